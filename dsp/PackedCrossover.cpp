/*
 * Moves coefficients and states between two channels' BandSplitters and the packed sections of
 * PackedCrossover. Each layout row names, for each of its four lanes, the unit, section and
 * channel of the splitter section behind that lane; unit -1 marks an unused lane. takeCoefficients
 * fills both packs, while loadStates gathers w1 and w2 into the pack the flag selects and
 * storeStates scatters them back. The same flag must be passed to both so that the states return
 * to the sections they came from.
 */
#include "PackedCrossover.h"

namespace quelm
{

namespace
{
    using Lane = PackedCrossover::LaneSource;
    // With unit -1, sourceOf returns null, gatherField puts 0 in the lane, and storeAll skips it.
    constexpr Lane none { -1, 0, 0 };

    // Stereo: lanes {left, right} of one section, then {left, right} of another.
    constexpr Lane stereoLayout[PackedCrossover::stereoSections][4] = {
        { { 0, 0, 0 }, { 0, 0, 1 }, { 3, 2, 0 }, { 3, 2, 1 } },
        { { 0, 1, 0 }, { 0, 1, 1 }, { 3, 3, 0 }, { 3, 3, 1 } },
        { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 2, 0 }, { 1, 2, 1 } },
        { { 4, 0, 0 }, { 4, 0, 1 }, { 6, 2, 0 }, { 6, 2, 1 } },
        { { 1, 1, 0 }, { 1, 1, 1 }, { 1, 3, 0 }, { 1, 3, 1 } },
        { { 4, 1, 0 }, { 4, 1, 1 }, { 6, 3, 0 }, { 6, 3, 1 } },
        { { 2, 0, 0 }, { 2, 0, 1 }, { 2, 2, 0 }, { 2, 2, 1 } },
        { { 5, 0, 0 }, { 5, 0, 1 }, { 5, 2, 0 }, { 5, 2, 1 } },
        { { 7, 0, 0 }, { 7, 0, 1 }, { 8, 2, 0 }, { 8, 2, 1 } },
        { { 2, 1, 0 }, { 2, 1, 1 }, { 2, 3, 0 }, { 2, 3, 1 } },
        { { 5, 1, 0 }, { 5, 1, 1 }, { 5, 3, 0 }, { 5, 3, 1 } },
        { { 7, 1, 0 }, { 7, 1, 1 }, { 8, 3, 0 }, { 8, 3, 1 } },
    };

    // Mono: up to four sections of the left channel.
    constexpr Lane monoLayout[PackedCrossover::monoSections][4] = {
        { { 0, 0, 0 }, { 3, 2, 0 }, none, none },
        { { 0, 1, 0 }, { 3, 3, 0 }, none, none },
        { { 1, 0, 0 }, { 1, 2, 0 }, { 4, 0, 0 }, { 6, 2, 0 } },
        { { 1, 1, 0 }, { 1, 3, 0 }, { 4, 1, 0 }, { 6, 3, 0 } },
        { { 2, 0, 0 }, { 2, 2, 0 }, { 5, 0, 0 }, { 5, 2, 0 } },
        { { 7, 0, 0 }, { 8, 2, 0 }, none, none },
        { { 2, 1, 0 }, { 2, 3, 0 }, { 5, 1, 0 }, { 5, 3, 0 } },
        { { 7, 1, 0 }, { 8, 3, 0 }, none, none },
    };

    const CrossoverSection* sourceOf (const Lane& lane, const BandSplitter& left, const BandSplitter& right) noexcept
    {
        if (lane.unit < 0)
            return nullptr;
        // Channel 0 selects left, and any other value selects right.
        const BandSplitter& s = lane.channel == 0 ? left : right;
        return &s.units[lane.unit].sections[lane.section];
    }

    /** Lane 0 of field of each lane's section (splitA holds one value in all lanes); 0 where unused. */
    void gatherField (const Lane (&lanes)[4], const BandSplitter& left, const BandSplitter& right,
                      Float4 CrossoverSection::*field, Float4& out) noexcept
    {
        float v[4];
        for (int k = 0; k < 4; ++k)
        {
            const CrossoverSection* s = sourceOf (lanes[k], left, right);
            // For mono row 0, this gives {unit 0 section 0, unit 3 section 2, 0, 0}, so the two
            // unused lanes carry zero coefficients and states.
            v[k] = s != nullptr ? (s->*field).getLane0() : 0.0f;
        }
        out = Float4 (v[0], v[1], v[2], v[3]);
    }

    template <int N>
    void takeAll (const Lane (&layout)[N][4], CrossoverSection (&packed)[N], const BandSplitter& left,
                  const BandSplitter& right) noexcept
    {
        for (int row = 0; row < N; ++row)
        {
            auto& p = packed[row];
            // Only the four coefficient fields are copied here, so the w1 and w2 states already in
            // the pack are kept.
            gatherField (layout[row], left, right, &CrossoverSection::feedback1, p.feedback1);
            gatherField (layout[row], left, right, &CrossoverSection::feedback2, p.feedback2);
            gatherField (layout[row], left, right, &CrossoverSection::sectionGain, p.sectionGain);
            gatherField (layout[row], left, right, &CrossoverSection::middleTap, p.middleTap);
        }
    }

    template <int N>
    void loadAll (const Lane (&layout)[N][4], CrossoverSection (&packed)[N], const BandSplitter& left,
                  const BandSplitter& right) noexcept
    {
        for (int row = 0; row < N; ++row)
        {
            gatherField (layout[row], left, right, &CrossoverSection::w1, packed[row].w1);
            gatherField (layout[row], left, right, &CrossoverSection::w2, packed[row].w2);
        }
    }

    template <int N>
    void storeAll (const Lane (&layout)[N][4], const CrossoverSection (&packed)[N], BandSplitter& left,
                   BandSplitter& right) noexcept
    {
        for (int row = 0; row < N; ++row)
            for (int k = 0; k < 4; ++k)
            {
                const Lane& lane = layout[row][k];
                if (lane.unit < 0)
                    continue;
                BandSplitter& s = lane.channel == 0 ? left : right;
                auto& section = s.units[lane.unit].sections[lane.section];
                // The Float4 built from one float fills every lane, so lane k's state goes into
                // all four lanes of its source section, matching the one-value-in-all-lanes form
                // of the splitter.
                section.w1 = Float4 (packed[row].w1.lane (k));
                section.w2 = Float4 (packed[row].w2.lane (k));
            }
    }
}

void PackedCrossover::takeCoefficients (const BandSplitter& left, const BandSplitter& right) noexcept
{
    // Both packs get coefficients whichever layout is in use, so a switch between stereo and mono
    // needs no new call here.
    takeAll (stereoLayout, stereo, left, right);
    takeAll (monoLayout, mono, left, right);
}

void PackedCrossover::clearStates() noexcept
{
    // Only the states are cleared; the coefficients from takeCoefficients stay.
    for (auto& section : stereo)
        section.reset();
    for (auto& section : mono)
        section.reset();
}

void PackedCrossover::loadStates (const BandSplitter& left, const BandSplitter& right, bool stereoLayoutInUse) noexcept
{
    // Only the selected pack is loaded, and the other pack keeps whatever states it held.
    if (stereoLayoutInUse)
        loadAll (stereoLayout, stereo, left, right);
    else
        loadAll (monoLayout, mono, left, right);
}

void PackedCrossover::storeStates (BandSplitter& left, BandSplitter& right, bool stereoLayoutInUse) const noexcept
{
    // The mono layout names channel 0 only, so in mono the right splitter is left unchanged.
    if (stereoLayoutInUse)
        storeAll (stereoLayout, stereo, left, right);
    else
        storeAll (monoLayout, mono, left, right);
}

} // namespace quelm
