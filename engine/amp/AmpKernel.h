// The eight-lane form of the engine's per-sample work, run on AVX processors.
//
// The engine's own structures (splitters, filters) stay the state between blocks. For a
// block the engine copies what the kernel needs into an AmpKernelState, hands it chunks
// of samples with their band gains, and copies the states back afterwards. The state is
// plain floats, so the AVX translation unit touches no inline function that SSE2 code
// shares (an AVX copy of one could otherwise be linked into the SSE2 path).
//
// Lanes 0-3 and 4-7 of every eight-lane value are two Float4 of the engine: in stereo the
// left and the right channel of one row, in mono two rows (0 and 1, or 2 and 3) of the one
// channel. Every lane computes exactly what the engine's four-lane code computes for it.
#pragma once

namespace quelm
{

struct alignas (32) AmpLanes8
{
    float f[8];
};

/** One crossover section (see CrossoverSection). */
struct AmpSection8
{
    AmpLanes8 w1, w2, feedback1, feedback2, sectionGain, middleTap;
};

/** One biquad (see SimdBiquad). */
struct AmpBiquad8
{
    AmpLanes8 b0, b1, b2, a1, a2, z1, z2;
};

struct alignas (64) AmpKernelState
{
    static constexpr int chunkLength = 64;
    static constexpr int numRows = 4;

    /** The packed first splitters (PackedCrossover's sections, placed by ampSplitAPlaces). */
    AmpSection8 splitA[8];

    /** The second splitters, [unit][section]: left | right in stereo, lanes 0-3 alone in mono. */
    AmpSection8 splitB[9][4];

    /** [vector][first, second]: stereo vector s is row s, left | right; mono vector j is rows 2j | 2j + 1. */
    AmpBiquad8 lowPass[numRows][2];

    /** Band-major shaping tables: band b's 65536 entries start at b × 65536. */
    const float* bandTables = nullptr;

    // Work space of one chunk: [sample][vector].
    AmpLanes8 bands[chunkLength][numRows];
    AmpLanes8 shaped[chunkLength][numRows];
};

/** Where PackedCrossover's section i runs in AmpKernelState::splitA: sections that run side
    by side there share one eight-lane section; a section alone uses lanes 0-3. */
struct AmpSplitAPlace
{
    int section, half;
};

constexpr AmpSplitAPlace ampSplitAStereoPlaces[12] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 3, 0 }, { 3, 1 },
                                                       { 4, 0 }, { 4, 1 }, { 6, 0 }, { 5, 0 }, { 5, 1 }, { 7, 0 } };
constexpr AmpSplitAPlace ampSplitAMonoPlaces[8] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 },
                                                    { 4, 0 }, { 4, 1 }, { 5, 0 }, { 5, 1 } };

/** The band gains of a chunk: per sample four rows of pre gains and of post gains (16 floats
    each, row-major), the mix and 1 - mix. stride 0 gives every sample the first entry. */
struct AmpChunkGains
{
    const float* pre;
    const float* post;
    const float* mix;
    const float* dry;
    int stride;
};

/** The AVX kernel; only call it where supportsAvxKernel() holds. numSamples is 1..chunkLength;
    out receives eight Float4 per sample (the engine's output layout). */
void runAmpStereoChunkAvx (AmpKernelState& state, const float* left, const float* right, int numSamples,
                           const AmpChunkGains& gains, float* out) noexcept;

void runAmpMonoChunkAvx (AmpKernelState& state, const float* input, int numSamples, const AmpChunkGains& gains,
                         float* out) noexcept;

/** True when this processor and its operating system run the AVX kernel. */
bool supportsAvxKernel() noexcept;

} // namespace quelm
