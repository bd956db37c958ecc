// Four-band Linkwitz-Riley splitter with all-pass phase compensation: the bands
// add up to the input passed through all-pass filters only (flat magnitude).
#pragma once

#include "Float4.h"

namespace quelm
{

/** One second-order Butterworth section in direct form II. */
struct CrossoverSection
{
    Float4 w1, w2;                  // state, newest first
    Float4 feedback1, feedback2;
    Float4 sectionGain;
    Float4 middleTap;               // +2 low-pass, -2 high-pass
    Float4 sampleRate { 44100.0f };
    Float4 lowPassFrequency, highPassFrequency;

    Float4 process (Float4 x) noexcept
    {
        const Float4 w = (feedback1 * w1 + feedback2 * w2) + x;
        const Float4 y = ((middleTap * w1 + w) + w2) * sectionGain;
        w2 = w1;
        w1 = w;
        return y;
    }

    void reset() noexcept { w1 = w2 = Float4(); }
};

/** A fourth-order low-pass, high-pass or all-pass unit made of two section pairs. */
struct CrossoverFilter
{
    enum Mode { lowPassMode = 0, highPassMode = 1, allPassMode = 2 };

    int mode = lowPassMode;
    CrossoverSection sections[4];   // 0-1 the low-pass pair, 2-3 the high-pass pair

    void makeLowPassSection (int section, Float4 frequency) noexcept;
    void makeHighPassSection (int section, Float4 frequency) noexcept;
    void setAllPass (Float4 frequency) noexcept;

    Float4 processLowPass (Float4 x) noexcept { return sections[1].process (sections[0].process (x)); }
    Float4 processHighPass (Float4 x) noexcept { return sections[3].process (sections[2].process (x)); }

    /** Low-pass and high-pass paths of the same input, added. */
    Float4 processAllPass (Float4 x) noexcept
    {
        const Float4 high = processHighPass (x);
        const Float4 low = processLowPass (x);
        return low + high;
    }
};

struct BandSplitter
{
    CrossoverFilter units[9];

    /** Takes effect at the next setCrossovers. */
    void setSampleRate (Float4 sampleRate) noexcept;

    /** Clears every section's state, keeping the coefficients. */
    void reset() noexcept;

    /** Crossover frequencies per lane, c1 < c2 < c3, all below half the sample rate. */
    void setCrossovers (Float4 c1, Float4 c2, Float4 c3) noexcept;

    /** One sample in, four bands out, lowest first. */
    void split (Float4 x, Float4& band0, Float4& band1, Float4& band2, Float4& band3) noexcept
    {
        band0 = units[2].processAllPass (units[1].processAllPass (units[0].processLowPass (x)));
        const Float4 h1 = units[3].processHighPass (x);
        const Float4 h2 = units[6].processHighPass (h1);
        band3 = units[8].processHighPass (h2);
        band1 = units[5].processAllPass (units[4].processLowPass (h1));
        band2 = units[7].processLowPass (h2);
    }
};

} // namespace quelm
