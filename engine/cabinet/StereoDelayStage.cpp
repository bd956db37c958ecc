/*
 * Runs four delay units, one per engine row, each delaying one channel of its row and cross-mixing
 * it with the other. New delays are taken in one of three ways: applyDelays jumps to them and
 * restarts the lines, refresh crossfades to them, and switchDelays jumps while keeping the lines'
 * content. process then works through the block unit by unit in 64-frame chunks.
 */
#include "StereoDelayStage.h"

#include <algorithm>

namespace quelm
{

void StereoDelayStage::init()
{
    sampleRate = Float4 (44100.0f);
    resetDelaySamples();

    for (int j = 0; j < 4; ++j)
    {
        auto& unit = units[j];
        unit.resize (lineFrames);
        unit.setDelayImmediately (Float4());

        delayTimes[j] = Float4 (0.0001f);
        delaySamples[j] = Float4 (1.0f);
        mixes[j] = Float4 (1.0f);
    }
}

void StereoDelayStage::applyDelays() noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        units[j].setDelayImmediately (delaySamples[j]);
        units[j].restart();
    }
}

void StereoDelayStage::resetDelaySamples() noexcept
{
    for (auto& d : delaySamples)
        d = Float4 (1.0f);
}

void StereoDelayStage::refresh() noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        // A delay time of 0.001 s at 44100 Hz gives (0.001 + 0.000027) × 44100, about 45.3
        // samples.
        delaySamples[j] = delaySamplesOf (j);
        units[j].crossfadeToDelay (delaySamples[j]);
    }
}

void StereoDelayStage::switchDelays() noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        delaySamples[j] = delaySamplesOf (j);
        units[j].setDelayImmediately (delaySamples[j]);
    }
}

void StereoDelayStage::copyStateFrom (const StereoDelayStage& other) noexcept
{
    sampleRate = other.sampleRate;
    for (int j = 0; j < 4; ++j)
    {
        delayTimes[j] = other.delayTimes[j];
        delaySamples[j] = other.delaySamples[j];
        mixes[j] = other.mixes[j];
        units[j].copyStateFrom (other.units[j]);
    }
}

void StereoDelayStage::process (Float4* frames, int numSamples) noexcept
{
    if (frames == nullptr)
        return;

    // The mixes are live fields a cabinet load may rewrite: take them once per block.
    Float4 mix[4], rest[4];
    for (int j = 0; j < 4; ++j)
    {
        mix[j] = mixes[j];
        // With mix 1 the delayed channel replaces its own and the other channel is left untouched;
        // with mix 0.5 both outputs get an equal blend.
        rest[j] = Float4 (1.0f) - mix[j];
    }

    // Unit by unit over chunks that stay in the cache: each unit runs a stretch at a time,
    // its row's mix follows.
    constexpr int chunkLength = 64;
    Float4 delayed[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = std::min (chunkLength, numSamples - start);
        // Each frame holds eight Float4, so the chunk starts 8 × start elements in.
        Float4* chunk = frames + 8 * start;

        for (int j = 0; j < 4; ++j)
        {
            // Rows 0 and 2 delay their left channel, rows 1 and 3 their right one.
            const bool delaysLeft = j % 2 == 0;
            // The unit reads its row's left or right element with a stride of 8 and writes n
            // delayed values into the scratch buffer.
            units[j].process (chunk + 2 * j + (delaysLeft ? 0 : 1), 8, delayed, n);

            for (int i = 0; i < n; ++i)
            {
                Float4* e = chunk + 8 * i + 2 * j;
                const Float4 d = delayed[i];
                if (delaysLeft)
                {
                    // Saved first because e[1] is overwritten below, while both outputs still need
                    // the undelayed value.
                    const Float4 r = e[1];
                    e[0] = mix[j] * d + rest[j] * r;
                    e[1] = mix[j] * r + rest[j] * d;
                }
                else
                {
                    const Float4 l = e[0];
                    e[0] = mix[j] * l + rest[j] * d;
                    e[1] = mix[j] * d + rest[j] * l;
                }
            }
        }
    }
}

} // namespace quelm
