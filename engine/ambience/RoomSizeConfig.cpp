/*
 * Builds, for one of three room sizes and one sample rate, the four delay tables of the ambience:
 * early taps, an input diffuser, the combs and the modulated combs. Each builder takes constant
 * times in seconds, multiplies them by the rate in every lane to get samples, and stores them as
 * Float4 vectors through allocateDelaySet, which first frees what the set held and resets its
 * scale to 1. buildRoomSizeConfig runs the builders in a fixed order and stops at the first
 * allocation failure. The two longest-delay queries scan all three configurations and skip sets
 * that hold no vectors.
 */
#include "RoomSizeConfig.h"

#include <algorithm>

namespace quelm
{

namespace
{
    // Early reflection delays (s) and gains, and the comb delays (s), shared by the room sizes.
    constexpr float earlyDelays[20] = { 0.0043f, 0.0215f, 0.0225f, 0.0268f, 0.027f,  0.0298f, 0.0458f,
                                        0.0485f, 0.0572f, 0.0587f, 0.0595f, 0.0612f, 0.0707f, 0.0708f,
                                        0.0726f, 0.0741f, 0.0753f, 0.0797f, 0.0f,    0.0f };

    constexpr float earlyGains[20] = { 0.741f, 0.704f, 0.491f, 0.379f, 0.38f,  0.346f, 0.289f,
                                       0.272f, 0.192f, 0.193f, 0.217f, 0.181f, 0.18f,  0.181f,
                                       0.176f, 0.142f, 0.167f, 0.134f, 0.0f,   0.0f };

    constexpr float combDelays[20] = { 0.051043f, 0.054671f, 0.061655f, 0.069138f, 0.076848f,
                                       0.083923f, 0.091315f, 0.099161f, 0.107052f, 0.114308f,
                                       0.122834f, 0.130181f, 0.138118f, 0.145601f, 0.154036f,
                                       0.161655f, 0.170726f, 0.178526f, 0.186689f, 0.195533f };

    // Row r is floats 4r to 4r + 3 of a table; r = 1 of earlyDelays gives 0.027, 0.0298, 0.0458,
    // 0.0485. Callers keep r below 5, the last row of a 20-entry table.
    Float4 vectorOf (const float* values, int r) noexcept
    {
        return Float4 (values[4 * r], values[4 * r + 1], values[4 * r + 2], values[4 * r + 3]);
    }

    /** Spread offsets: b + j k for even j, -(b + j k) for odd j; the second half negates the first. */
    void fillSpreadOffsets (DelaySet& set, float base, float step) noexcept
    {
        // The first half of the vectors is written through a float view, four floats per vector.
        // With count 10, base 2.9 and step 0.0368420966, j runs 0..19: float 0 is 2.9, float 1 is
        // -2.9368421, float 19 is about -3.6.
        const int64_t half = set.count / 2;
        float* first = reinterpret_cast<float*> (set.spreadOffsets.get());

        for (int64_t j = 0; j < 4 * half; ++j)
        {
            const float s = base + (float) j * step;
            first[j] = (j % 2 == 0) ? s : -s;
        }

        // Vector half + r is vector r with every lane negated.
        for (int64_t r = 0; r < half; ++r)
            set.spreadOffsets[half + r] = Float4::negate (set.spreadOffsets[r]);
    }

    bool buildEarlyTaps (DelaySet& set, int roomSize, Float4 sr)
    {
        // Sizes 0 and 1 take the first five rows of the shared tables, with the same delays and
        // gains in both halves, and differ only in their spread offsets.
        if (roomSize < 2)
        {
            if (! allocateDelaySet (set, 10))
                return false;

            for (int r = 0; r < 5; ++r)
            {
                set.delays[r] = set.delays[5 + r] = vectorOf (earlyDelays, r) * sr;
                set.gains[r] = set.gains[5 + r] = vectorOf (earlyGains, r);
            }

            if (roomSize == 0)
                fillSpreadOffsets (set, 2.9f, 0.0368420966f);
            else
                fillSpreadOffsets (set, 2.8f, 0.0263157897f);
            return true;
        }

        // Any size of 2 or more has two rows per half; lanes 2 and 3 of the second row carry delay
        // and gain 0.
        if (! allocateDelaySet (set, 4))
            return false;

        const Float4 delays[2] = { Float4 (0.0199f, 0.0354f, 0.0389f, 0.0414f), Float4 (0.0699f, 0.0796f, 0.0f, 0.0f) };
        const Float4 gains[2] = { Float4 (1.02f, 0.818f, 0.635f, 0.719f), Float4 (0.267f, 0.242f, 0.0f, 0.0f) };

        for (int r = 0; r < 2; ++r)
        {
            set.delays[r] = set.delays[2 + r] = delays[r] * sr;
            set.gains[r] = set.gains[2 + r] = gains[r];
        }

        fillSpreadOffsets (set, 2.9f, 0.0285714008f);
        return true;
    }

    bool buildInputDiffuser (DelaySet& set, int roomSize, Float4 sr)
    {
        if (! allocateDelaySet (set, 1))
            return false;

        if (roomSize < 2)
        {
            set.delays[0] = Float4 (0.0126f, 0.0373333f, 0.0126f, 0.0373333f) * sr;
            set.coefficients[0] = Float4 (-0.707f, 0.707f, -0.707f, 0.707f);
        }
        else
        {
            set.delays[0] = Float4 (0.0077f, 0.0051f, 0.0077f, 0.0051f) * sr;
            set.coefficients[0] = Float4 (0.707f, -0.707f, 0.707f, -0.707f);
        }
        return true;
    }

    bool buildCombs (DelaySet& set, int roomSize, Float4 sr)
    {
        // Sizes 0 and 1 use comb rows 0-4, size 2 rows 0-3; the scale set below follows this
        // count.
        const int perChannel = roomSize < 2 ? 5 : 4;

        if (! allocateDelaySet (set, 2 * perChannel))
            return false;

        Float4 leftOffset, rightOffset;

        // Size 0 shifts alternate lanes by 0.000473 s, left in lanes 1 and 3, right in lanes 0 and
        // 2; the other sizes shift only the right channel, by one amount in every lane.
        if (roomSize == 0)
        {
            leftOffset = Float4 (0.0f, 0.000473f, 0.0f, 0.000473f);
            rightOffset = Float4 (0.000473f, 0.0f, 0.000473f, 0.0f);
        }
        else
        {
            rightOffset = Float4 (roomSize == 1 ? 0.00043f : 0.00032249998f);
        }

        // Example at 48000 Hz, size 1, r = 0, lane 0: left 0.051043 × 48000 = 2450.064 samples,
        // right (0.051043 + 0.00043) × 48000 = 2470.704.
        for (int r = 0; r < perChannel; ++r)
        {
            const Float4 k = vectorOf (combDelays, r);
            set.delays[r] = (roomSize == 0 ? k + leftOffset : k) * sr;
            set.delays[perChannel + r] = (k + rightOffset) * sr;
        }

        // Both channels' comb outputs are summed: 1 / (2 × comb vectors per channel).
        set.scale = Float4 (roomSize < 2 ? 0.1f : 0.125f);
        return true;
    }

    bool buildModulatedCombs (DelaySet& set, Float4 sr)
    {
        if (! allocateDelaySet (set, 1))
            return false;

        set.delays[0] = Float4 (0.0223f, 0.0227f, 0.0229f, 0.0233f) * sr;
        return true;
    }
}

bool allocateDelaySet (DelaySet& set, int64_t count)
{
    // The old arrays go first, so a rebuild holds only the new ones. If any allocation fails, all
    // four are released and count stays 0, so a set never has some arrays missing; count is
    // written only after every allocation succeeded.
    releaseDelaySet (set);

    const auto n = (std::size_t) count;
    set.delays = makeAlignedArray<Float4> (n);
    set.gains = makeAlignedArray<Float4> (n);
    set.coefficients = makeAlignedArray<Float4> (n);
    set.spreadOffsets = makeAlignedArray<Float4> (n);
    set.scale = Float4 (1.0f);

    if (set.delays == nullptr || set.gains == nullptr || set.coefficients == nullptr || set.spreadOffsets == nullptr)
    {
        releaseDelaySet (set);
        return false;
    }

    set.count = count;
    return true;
}

void releaseDelaySet (DelaySet& set) noexcept
{
    set.delays.reset();
    set.gains.reset();
    set.coefficients.reset();
    set.spreadOffsets.reset();
    set.count = 0;
}

bool buildRoomSizeConfig (RoomSizeConfig& config, int roomSize, float sampleRate)
{
    const Float4 sr (sampleRate);

    // Short-circuiting: after a failure the remaining sets are left untouched, while the ones
    // already built keep their new arrays.
    return buildEarlyTaps (config.earlyTaps, roomSize, sr)
        && buildInputDiffuser (config.inputDiffuser, roomSize, sr)
        && buildCombs (config.combs, roomSize, sr)
        && buildModulatedCombs (config.modulatedCombs, sr);
}

void releaseRoomSizeConfig (RoomSizeConfig& config) noexcept
{
    releaseDelaySet (config.earlyTaps);
    releaseDelaySet (config.inputDiffuser);
    releaseDelaySet (config.combs);
    releaseDelaySet (config.modulatedCombs);
}

namespace
{
    float largestLane (Float4 x) noexcept
    {
        return std::max (std::max (x.lane (0), x.lane (1)), std::max (x.lane (2), x.lane (3)));
    }
}

float longestCombDelaySamples (const RoomSizeConfig (&configs)[numRoomSizes], int comb) noexcept
{
    float longest = 0.0f;
    for (const auto& config : configs)
    {
        // Left comb i takes delay vector i, right comb i vector n + i (n per channel).
        const int64_t n = config.combs.count / 2;
        // Configs whose comb count leaves index comb out of range, including those never built
        // (count 0), are skipped; comb 4 exists only in sizes 0 and 1. The result is 0 when no
        // config has the comb.
        if (comb < n)
            longest = std::max ({ longest, largestLane (config.combs.delays[comb]),
                                  largestLane (config.combs.delays[n + comb]) });
    }
    return longest;
}

float longestFirstDelaySamples (const RoomSizeConfig (&configs)[numRoomSizes], DelaySet RoomSizeConfig::*set) noexcept
{
    float longest = 0.0f;
    for (const auto& config : configs)
        if ((config.*set).count > 0)
            longest = std::max (longest, largestLane ((config.*set).delays[0]));
    return longest;
}

} // namespace quelm
