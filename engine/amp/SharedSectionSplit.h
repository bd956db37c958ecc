// BandSplitter::split with each shared recursion computed once.
//
// A low-pass and a high-pass section at the same crossover fed the same signal (the
// first sections of every all-pass unit, and of the low-pass and high-pass units that
// split one signal) have the same feedback coefficients, so their states stay equal
// sample after sample: the recursion runs once and only the two outputs differ.
// Every band value is the one BandSplitter::split computes.
#pragma once

#include "dsp/BandSplitter.h"

namespace quelm
{

namespace shared_section_detail
{
    /** Low-pass section a and high-pass section b on the same input x. */
    inline void sectionPair (CrossoverSection& a, CrossoverSection& b, Float4 x, Float4& low, Float4& high) noexcept
    {
        const Float4 w1 = a.w1, w2 = a.w2;
        const Float4 w = (a.feedback1 * w1 + a.feedback2 * w2) + x;
        low = ((a.middleTap * w1 + w) + w2) * a.sectionGain;
        high = ((b.middleTap * w1 + w) + w2) * b.sectionGain;
        a.w2 = b.w2 = w1;   // b's state kept equal, so the splitter stays valid for split()
        a.w1 = b.w1 = w;
    }

    inline Float4 allPass (CrossoverFilter& unit, Float4 x) noexcept
    {
        Float4 low, high;
        sectionPair (unit.sections[0], unit.sections[2], x, low, high);
        const Float4 h = unit.sections[3].process (high);
        const Float4 l = unit.sections[1].process (low);
        return l + h;
    }
}

inline void splitSharingSections (BandSplitter& s, Float4 x, Float4& band0, Float4& band1, Float4& band2,
                                  Float4& band3) noexcept
{
    using namespace shared_section_detail;
    CrossoverFilter* u = s.units;

    Float4 low0, high3;
    sectionPair (u[0].sections[0], u[3].sections[2], x, low0, high3);
    const Float4 lowPass0 = u[0].sections[1].process (low0);
    const Float4 h1 = u[3].sections[3].process (high3);

    Float4 low4, high6;
    sectionPair (u[4].sections[0], u[6].sections[2], h1, low4, high6);
    const Float4 lowPass4 = u[4].sections[1].process (low4);
    const Float4 h2 = u[6].sections[3].process (high6);

    Float4 low7, high8;
    sectionPair (u[7].sections[0], u[8].sections[2], h2, low7, high8);
    band2 = u[7].sections[1].process (low7);
    band3 = u[8].sections[3].process (high8);

    band1 = allPass (u[5], lowPass4);
    band0 = allPass (u[2], allPass (u[1], lowPass0));
}

} // namespace quelm
