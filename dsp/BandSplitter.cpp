/*
 * Designs the second-order sections of the crossover units and gives the nine units of
 * BandSplitter their roles at three crossover frequencies. designTerms turns a lane's sample rate
 * and frequency into shared terms, setFeedback derives the recursive coefficients common to both
 * section types, and the two section makers add gain and middle tap. Each section designs from its
 * own stored sampleRate, so setSampleRate must run before setCrossovers for a new rate to apply.
 */
#include "BandSplitter.h"

namespace quelm
{

namespace
{
    struct SectionDesign
    {
        Float4 k2, c, d;
    };

    SectionDesign designTerms (Float4 sampleRate, Float4 frequency) noexcept
    {
        // With frequency at a quarter of the sample rate, k = tan (π/4) = 1, so k2 = 1, c ≈ 1.414
        // and d ≈ 3.414.
        const Float4 k = Float4::tan ((Float4 (3.1415927f) * frequency) / sampleRate);
        const Float4 s = Float4::sin (Float4 (2.3561945f));   // sin (3π/4)
        const Float4 k2 = k * k;
        const Float4 c = (Float4 (2.0f) * k) * s;
        const Float4 d = (c + k2) + Float4 (1.0f);
        return { k2, c, d };
    }

    void setFeedback (CrossoverSection& section, const SectionDesign& t) noexcept
    {
        const Float4 one (1.0f);
        // Stored with the sign process adds them in; for k = 1 this gives feedback1 = 0 and
        // feedback2 ≈ -0.586 / 3.414 ≈ -0.172.
        section.feedback1 = ((one - t.k2) * Float4 (2.0f)) / t.d;
        section.feedback2 = (Float4() - ((t.k2 - t.c) + one)) / t.d;
    }
}

void CrossoverFilter::makeLowPassSection (int section, Float4 frequency) noexcept
{
    auto& s = sections[section];
    const auto t = designTerms (s.sampleRate, frequency);
    s.sectionGain = t.k2 / t.d;
    s.middleTap = Float4 (2.0f);
    setFeedback (s, t);
    s.lowPassFrequency = frequency;
}

void CrossoverFilter::makeHighPassSection (int section, Float4 frequency) noexcept
{
    auto& s = sections[section];
    const auto t = designTerms (s.sampleRate, frequency);
    s.sectionGain = Float4 (1.0f) / t.d;
    s.middleTap = Float4 (-2.0f);
    setFeedback (s, t);
    s.highPassFrequency = frequency;
}

void CrossoverFilter::setAllPass (Float4 frequency) noexcept
{
    mode = allPassMode;
    makeLowPassSection (0, frequency);
    makeLowPassSection (1, frequency);
    makeHighPassSection (2, frequency);
    makeHighPassSection (3, frequency);
}

void BandSplitter::setSampleRate (Float4 sampleRate) noexcept
{
    for (auto& unit : units)
        for (auto& section : unit.sections)
            section.sampleRate = sampleRate;
}

void BandSplitter::reset() noexcept
{
    for (auto& unit : units)
        for (auto& section : unit.sections)
            section.reset();
}

void BandSplitter::setCrossovers (Float4 c1, Float4 c2, Float4 c3) noexcept
{
    auto lowPass = [] (CrossoverFilter& unit, Float4 f)
    {
        unit.mode = CrossoverFilter::lowPassMode;
        unit.makeLowPassSection (0, f);
        unit.makeLowPassSection (1, f);
    };
    auto highPass = [] (CrossoverFilter& unit, Float4 f)
    {
        unit.mode = CrossoverFilter::highPassMode;
        unit.makeHighPassSection (2, f);
        unit.makeHighPassSection (3, f);
    };

    // Band 0 also passes all-passes at c2 and c3, and band 1 one at c3, so their phase matches the
    // bands split at those frequencies.
    lowPass (units[0], c1);
    units[1].setAllPass (c2);
    units[2].setAllPass (c3);
    highPass (units[3], c1);
    lowPass (units[4], c2);
    units[5].setAllPass (c3);
    highPass (units[6], c2);
    lowPass (units[7], c3);
    highPass (units[8], c3);
}

} // namespace quelm
