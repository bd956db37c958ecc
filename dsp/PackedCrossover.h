// A four-band splitter (BandSplitter) of two channels with its sections packed across lanes.
//
// The amplifier's first splitter carries the same value in every lane, and a pedal's
// splitter runs frames {L, R, 0, 0}: either way most lanes repeat or waste work. Here
// each lane of a packed section is one section of one channel's splitter (its own
// coefficients and state), laid out so that sections that run side by side share a
// vector: 12 packed sections do the work of two 36-section splitters in stereo, 8 that
// of one in mono. Every lane computes exactly what its section computes in
// BandSplitter::split. An owner either keeps the states here or loads them from its
// splitters before a block and hands them back after it.
#pragma once

#include "BandSplitter.h"

namespace quelm
{

struct PackedCrossover
{
    static constexpr int stereoSections = 12;
    static constexpr int monoSections = 8;

    /** One lane: section `section` of unit `unit` in channel `channel`'s splitA; unit -1 is unused. */
    struct LaneSource
    {
        int unit, section, channel;
    };

    CrossoverSection stereo[stereoSections];
    CrossoverSection mono[monoSections];

    /** Copies the coefficients of both channels' splitters (lane 0 of each section) into the packed sections. */
    void takeCoefficients (const BandSplitter& left, const BandSplitter& right) noexcept;

    /** Copies the states in before a block, or hands them back after it. */
    void loadStates (const BandSplitter& left, const BandSplitter& right, bool stereoLayout) noexcept;
    void storeStates (BandSplitter& left, BandSplitter& right, bool stereoLayout) const noexcept;

    /** {left, right} in; splitB's inputs (the four splitA bands of a channel) out. */
    void splitStereo (float left, float right, Float4& bandsLeft, Float4& bandsRight) noexcept
    {
        SimdVec bands01, bands23;
        splitStereoPairs (_mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)), bands01, bands23);

        const SimdVec b01 = _mm_shuffle_ps (bands01, bands01, _MM_SHUFFLE (3, 1, 2, 0));   // {b0 L, b1 L, b0 R, b1 R}
        const SimdVec b23 = _mm_shuffle_ps (bands23, bands23, _MM_SHUFFLE (3, 1, 2, 0));   // {b2 L, b3 L, b2 R, b3 R}
        bandsLeft = _mm_movelh_ps (b01, b23);
        bandsRight = _mm_movehl_ps (b23, b01);
    }

    /** {left, right} in lanes 0 and 1 of lr (lanes 2 and 3 are not read); the four bands of
        both channels out in pairs: {b0 L, b0 R, b1 L, b1 R} and {b2 L, b2 R, b3 L, b3 R}. */
    void splitStereoPairs (SimdVec lr, SimdVec& bands01, SimdVec& bands23) noexcept
    {
        CrossoverSection* p = stereo;
        const SimdVec x = _mm_movelh_ps (lr, lr);

        // {lp0 L, lp0 R, h1 L, h1 R}: unit 0 low-pass and unit 3 high-pass of x.
        const SimdVec s1 = p[1].process (p[0].process (x));
        // Unit 1 all-pass paths on lp0; unit 4 low-pass and unit 6 high-pass on h1.
        const SimdVec a1 = p[4].process (p[2].process (_mm_movelh_ps (s1, s1)));
        const SimdVec s2 = p[5].process (p[3].process (_mm_movehl_ps (s1, s1)));
        const SimdVec ap1 = _mm_add_ps (a1, _mm_movehl_ps (a1, a1));
        // Unit 2 all-pass on ap1, unit 5 all-pass on lp4, unit 7 low-pass and unit 8 high-pass on h2.
        const SimdVec a2 = p[9].process (p[6].process (_mm_movelh_ps (ap1, ap1)));
        const SimdVec a5 = p[10].process (p[7].process (_mm_movelh_ps (s2, s2)));
        const SimdVec s3 = p[11].process (p[8].process (_mm_movehl_ps (s2, s2)));

        const SimdVec band0 = _mm_add_ps (a2, _mm_movehl_ps (a2, a2));   // {L, R, ., .}
        const SimdVec band1 = _mm_add_ps (a5, _mm_movehl_ps (a5, a5));
        bands01 = _mm_movelh_ps (band0, band1);
        bands23 = s3;
    }

    /** Clears the states of every packed section, keeping the coefficients. */
    void clearStates() noexcept;

    Float4 splitMono (float input) noexcept
    {
        CrossoverSection* p = mono;
        const SimdVec x = _mm_set1_ps (input);

        // {lp0, h1, ., .}
        const SimdVec s1 = p[1].process (p[0].process (x));
        // {unit 1 low path, unit 1 high path, lp4, h2}
        const SimdVec s2 = p[3].process (p[2].process (_mm_unpacklo_ps (s1, s1)));
        const SimdVec ap1 = _mm_add_ps (s2, _mm_shuffle_ps (s2, s2, _MM_SHUFFLE (1, 1, 1, 1)));
        // {unit 2 paths on ap1, unit 5 paths on lp4}; {band 2, band 3} from unit 7 and unit 8 on h2.
        const SimdVec in4 = _mm_shuffle_ps (ap1, s2, _MM_SHUFFLE (2, 2, 0, 0));
        const SimdVec a = p[6].process (p[4].process (in4));
        const SimdVec s3 = p[7].process (p[5].process (_mm_shuffle_ps (s2, s2, _MM_SHUFFLE (3, 3, 3, 3))));

        const SimdVec sums = _mm_add_ps (a, _mm_shuffle_ps (a, a, _MM_SHUFFLE (3, 3, 1, 1)));   // {band 0, ., band 1, .}
        return _mm_movelh_ps (_mm_shuffle_ps (sums, sums, _MM_SHUFFLE (2, 2, 2, 0)), s3);
    }
};

} // namespace quelm
