// The engine's four-lane path: the x86-64 baseline, and the reference the AVX kernel matches.
#include "AmpEngine.h"

#include "SharedSectionSplit.h"

namespace quelm
{

void AmpEngine::processMono (const float* input, int numSamples) noexcept
{
    Float4* out = outputFrames;
    BandSplitter& splitB = channelUnits[0].splitB;
    // Only the mono path scales by 0.707, because the same shaped row is written to both channel
    // elements.
    const Float4 scale (0.707f);

    // The packed first splitters work on copies of the channels' splitA states, and storeStates
    // after the loop carries them into the next block.
    packedSplitA.loadStates (channelUnits[0].splitA, channelUnits[1].splitA, false);

    // When controls are settled, nextControls runs once for the whole block; while they ramp it
    // runs once per sample.
    const bool settled = ! controlsRamping();
    float k = settled ? nextControls() : 0.0f;

    // Each sample owns framesPerSample Float4 of output, and row s fills elements 2s and 2s + 1.
    for (int n = 0; n < numSamples; ++n, out += framesPerSample)
    {
        if (! settled)
            k = nextControls();
        const Float4 mix (k), dry (1.0f - k);

        Float4 r[numRows];
        // One mono first-split result feeds channel 0's second splitter, which yields the four
        // rows.
        splitSharingSections (splitB, packedSplitA.splitMono (input[n]), r[0], r[1], r[2], r[3]);

        for (int s = 0; s < numRows; ++s)
            out[2 * s] = out[2 * s + 1] = scale * shapeRow (0, s, r[s], mix, dry);
    }

    packedSplitA.storeStates (channelUnits[0].splitA, channelUnits[1].splitA, false);
}

void AmpEngine::processStereo (const float* left, const float* right, int numSamples) noexcept
{
    Float4* out = outputFrames;
    BandSplitter& splitB0 = channelUnits[0].splitB;
    BandSplitter& splitB1 = channelUnits[1].splitB;

    packedSplitA.loadStates (channelUnits[0].splitA, channelUnits[1].splitA, true);

    const bool settled = ! controlsRamping();
    float k = settled ? nextControls() : 0.0f;

    for (int n = 0; n < numSamples; ++n, out += framesPerSample)
    {
        if (! settled)
            k = nextControls();
        const Float4 mix (k), dry (1.0f - k);

        Float4 yl, yr, rl[numRows], rr[numRows];
        packedSplitA.splitStereo (left[n], right[n], yl, yr);
        splitSharingSections (splitB0, yl, rl[0], rl[1], rl[2], rl[3]);
        // Each channel has its own second splitter, so its state stays separate from the other
        // channel's.
        splitSharingSections (splitB1, yr, rr[0], rr[1], rr[2], rr[3]);

        for (int s = 0; s < numRows; ++s)
        {
            // Left goes to the even element and right to the odd element, unscaled.
            out[2 * s] = shapeRow (0, s, rl[s], mix, dry);
            out[2 * s + 1] = shapeRow (1, s, rr[s], mix, dry);
        }
    }

    packedSplitA.storeStates (channelUnits[0].splitA, channelUnits[1].splitA, true);
}

} // namespace quelm
