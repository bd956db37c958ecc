// Measures the embedded model data in the real stages and prints the voicing
// tables: shaper-table sets, amplifier models, cabinets, ambience characters.
// Usage: quelm-voicing [shapers|amps|cabinets|ambience]...   (all when none given)

#include "AmbienceVoicing.h"
#include "AmpVoicing.h"
#include "CabinetVoicing.h"
#include "RecordReaders.h"
#include "ShaperVoicing.h"
#include "SignalAnalysis.h"

#include "embedded/ResourceLookup.h"
#include "engine/amp/AmpBandLayout.h"
#include "engine/models/ModelNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace quelm;
using namespace quelm::voicing;

namespace
{
    // With no arguments every section is wanted; otherwise only sections named exactly by some
    // argument are printed. Unknown arguments are ignored.
    bool wanted (int argc, char** argv, const char* what)
    {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], what) == 0)
                return true;
        return false;
    }

    /** The two reports nearest each other by distance, as "a / b", and that distance. */
    template <typename Report, typename Distance>
    std::pair<std::string, double> closestPair (const std::vector<Report>& reports, Distance distance)
    {
        // With fewer than two reports the pair name stays empty and 1e9 is returned. The strict
        // comparison keeps the first pair found on ties.
        double closest = 1e9;
        std::string pair;
        for (size_t a = 0; a < reports.size(); ++a)
            for (size_t b = a + 1; b < reports.size(); ++b)
            {
                const double d = distance (reports[a], reports[b]);
                if (d < closest)
                {
                    closest = d;
                    pair = reports[a].name + " / " + reports[b].name;
                }
            }
        return { pair, closest };
    }

    /** The resource when it is there with the expected size (any size for 0); otherwise
        the table's "missing" row for model i and no data. */
    ResourceData resourceOrMissingRow (int i, const char* name, std::size_t expectedSize = 0)
    {
        // An expectedSize of 0 accepts any size; a resource found with another size is reported as
        // missing, the same as an absent one.
        const auto resource = findResource (name);
        if (resource.data != nullptr && (expectedSize == 0 || resource.size == expectedSize))
            return resource;

        std::printf ("| %d | %s | missing |\n", i, name);
        return { nullptr, 0 };
    }

    /** Ends a table's header line and writes the separator row for a name column and n more. */
    void printSeparatorRow (size_t n)
    {
        // Begins with a newline because the caller leaves its header line open; n = 2 prints
        // |---|---|---|.
        std::printf ("\n|---|");
        for (size_t i = 0; i < n; ++i)
            std::printf ("---|");
        std::printf ("\n");
    }

    void printShapers()
    {
        std::printf ("## Shaper-table sets\n\n");
        std::printf ("| # | set | KB | size, 0, rising, finite | max | 1 dB point b0/b5/b10/b15 | at 0.5, dB b0/b5/b10/b15 | 6 dB/1 dB point b5 | rows differ by |\n");
        std::printf ("|---|---|---|---|---|---|---|---|---|\n");
        // Compressed bytes summed over all sets, printed at the end in MB (÷ 1048576).
        size_t total = 0;

        // This table writes no "missing" row: every set index is measured and printed with
        // whatever findResource returned.
        for (int i = 0; i < AmpBandLayout::numTableSets; ++i)
        {
            const auto resource = findResource (shaperTableSetNames[i]);
            const auto r = measureShaperSet (shaperTableSetNames[i], resource.data, resource.size);
            total += r.compressedBytes;
            // A row is "ok" only when all four structural checks hold and no stored value exceeds
            // 1.5 in magnitude.
            const bool ok = r.sizeOk && r.entryZeroIsZero && r.nonDecreasing && r.finite && r.maxAbs <= 1.5f;
            // KB truncates by integer division (150000 bytes print as 146). The "6 dB/1 dB point"
            // column is the ratio x6dB / x1dB for band 5.
            std::printf ("| %d | %s | %zu | %s | %.3f | %.3f / %.3f / %.3f / %.3f | %.2f / %.2f / %.2f / %.2f | %.1f | %.3f |\n",
                         i, r.name.c_str(), r.compressedBytes / 1024, ok ? "ok" : "FAIL", r.maxAbs,
                         r.x1dB[0], r.x1dB[5], r.x1dB[10], r.x1dB[15],
                         r.compressionAtHalfDb[0], r.compressionAtHalfDb[5], r.compressionAtHalfDb[10], r.compressionAtHalfDb[15],
                         r.x6dB[5] / r.x1dB[5], r.smallestRowDifference);
        }
        std::printf ("\nAll sets together: %.2f MB compressed.\n\n", total / 1048576.0);
    }

    void printAmps()
    {
        // Every model is measured under the same initial preset, so the rows compare like with
        // like.
        const auto tone = AmpTone::initialPreset();
        std::printf ("## Amplifier models\n\nTone: LOW %.3f dB, MID %.3f dB, HIGH %.3f dB, presence %.3f dB; "
                     "sine at -18 dBFS into the equaliser and engine, full-band left output.\n\n",
                     tone.lowDb, tone.midDb, tone.highDb, tone.presenceDb);
        std::printf ("| # | model | kind | set | THD+N 110 Hz | THD+N 440 Hz | RMS 110 Hz | RMS 440 Hz | NaN/Inf | denormals (flush on / off) |\n");
        std::printf ("|---|---|---|---|---|---|---|---|---|---|\n");

        std::vector<AmpModelReport> reports;
        for (int i = 0; i < numAmpModels; ++i)
        {
            const auto resource = resourceOrMissingRow (i, ampModelResourceNames[i], ampModelRecordBytes);
            if (resource.data == nullptr)
                continue;
            auto r = measureAmpModel (ampModelResourceNames[i], resource.data, tone);
            // Odd indexes are drive models and even indexes clean ones; this replaces whatever
            // drive value the report held.
            r.drive = (i % 2) == 1;
            std::printf ("| %d | %s | %s | %d | %.2f%% | %.2f%% | %.1f dB | %.1f dB | %ld | %ld / %ld |\n",
                         i, r.name.c_str(), r.drive ? "drive" : "clean", r.tableSet,
                         100.0 * r.thd110, 100.0 * r.thd440, r.rms110Db, r.rms440Db, r.nonFinite,
                         r.denormals, r.denormalsWithoutFlush);
            reports.push_back (r);
        }

        // The range covers both the 110 Hz and 440 Hz output levels of every measured model; with
        // no reports it stays at 1e9 / -1e9.
        double lo = 1e9, hi = -1e9;
        for (const auto& r : reports)
            for (double v : { r.rms110Db, r.rms440Db })
            {
                lo = std::min (lo, v);
                hi = std::max (hi, v);
            }

        // The pair is judged by responseDistance over the small-signal dB responses.
        const auto [pair, closest] = closestPair (reports, [] (const AmpModelReport& a, const AmpModelReport& b)
                                                  { return responseDistance (a.responseDb, b.responseDb); });

        std::printf ("\nOutput RMS from %.1f to %.1f dBFS (spread %.1f dB).\n", lo, hi, hi - lo);
        std::printf ("Most similar small-signal responses (-30 dBFS, %zu frequencies 50 Hz-8 kHz): %s, largest difference %.2f dB.\n\n",
                     responseFrequencies().size(), pair.c_str(), closest);

        // The header row is left open; printSeparatorRow ends it.
        std::printf ("Gain into the curves at these tone settings, dB, bands 0-15:\n\n| model |");
        for (int band = 0; band < 16; ++band)
            std::printf (" b%d |", band);
        printSeparatorRow (16);
        for (const auto& r : reports)
        {
            std::printf ("| %s |", r.name.c_str());
            for (int band = 0; band < 16; ++band)
                std::printf (" %.1f |", r.bandDriveDb[band]);
            std::printf ("\n");
        }
        std::printf ("\n");

        std::printf ("Small-signal response, dB:\n\n| model |");
        for (double f : responseFrequencies())
            std::printf (" %g |", f);
        printSeparatorRow (responseFrequencies().size());
        for (const auto& r : reports)
        {
            std::printf ("| %s |", r.name.c_str());
            for (double v : r.responseDb)
                std::printf (" %.1f |", v);
            std::printf ("\n");
        }
        std::printf ("\n");
    }

    // Fixed positions in the cabinet tables, used only to single cabinets out in the summary line.
    constexpr int radiolaCabinetIndex = 7, bassCabinetIndex = 8, passthroughCabinetIndex = 9;

    void printCabinets()
    {
        std::printf ("## Cabinets\n\n");
        std::printf ("| # | cabinet | display | 80 Hz vs 1 kHz | 8 kHz vs 2 kHz | 40-100 Hz vs 300 Hz-3 kHz | -10 dB bandwidth | main resonance | its height, width at half height | L/R difference | largest deviation from its filters 40 Hz-16 kHz: whole / delay stage alone / resonator |\n");
        std::printf ("|---|---|---|---|---|---|---|---|---|---|---|\n");

        std::vector<CabinetReport> reports;
        // lowestLowEnd tracks the smallest 80 Hz-versus-1 kHz value. weakestRollOff tracks the
        // largest 8 kHz-versus-2 kHz value, the least high-end cut.
        double lowestLowEnd = 1e9, weakestRollOff = -1e9;
        std::string lowestName, weakestName;
        for (int i = 0; i < numCabinets; ++i)
        {
            const auto resource = resourceOrMissingRow (i, cabinetResourceNames[i], cabinetRecordBytes);
            if (resource.data == nullptr)
                continue;
            const auto r = measureCabinet (cabinetResourceNames[i], resource.data);
            std::printf ("| %d | %s | %s | %.1f dB | %.1f dB | %.1f dB | %.2f oct | %.0f Hz | %.1f dB, %.3f oct | %.2f dB | %.2f / %.2f / %.2f dB |\n",
                         i, r.name.c_str(), cabinetDisplayNames[i], r.at80HzDb, r.at8kHzDb, r.lowEndDb, r.bandwidthOctaves,
                         r.resonanceHz, r.resonancePeakDb, r.resonanceWidthOctaves, r.stereoDifferenceDb, r.deviationFromFiltersDb,
                         r.delayStageDeviationDb, r.resonatorDeviationDb);
            reports.push_back (r);

            // Guitar cabinets: all but the bass cabinet and the passthrough; the radiola may
            // stay narrow at the low end.
            if (i != bassCabinetIndex && i != passthroughCabinetIndex)
            {
                // The radiola is left out of the low-end minimum only; it still counts for the
                // roll-off.
                if (i != radiolaCabinetIndex && r.at80HzDb < lowestLowEnd)
                {
                    lowestLowEnd = r.at80HzDb;
                    lowestName = cabinetDisplayNames[i];
                }
                if (r.at8kHzDb > weakestRollOff)
                {
                    weakestRollOff = r.at8kHzDb;
                    weakestName = cabinetDisplayNames[i];
                }
            }
        }

        std::printf ("\nGuitar cabinets (third octaves): weakest low end %.1f dB at 80 Hz against 1 kHz (%s, radiola "
                     "aside); weakest roll-off %.1f dB at 8 kHz against 2 kHz (%s).\n",
                     lowestLowEnd, lowestName.c_str(), weakestRollOff, weakestName.c_str());

        // Distance between cabinets is cabinetDistance over their reports.
        const auto [pair, closest] = closestPair (reports, cabinetDistance);
        std::printf ("Most similar cabinets (1/3-octave, 50 Hz-15 kHz): %s, largest difference %.2f dB.\n",
                     pair.c_str(), closest);
        // The passthrough is picked out by its resource name here, not by passthroughCabinetIndex.
        for (const auto& r : reports)
            if (r.name == "cab_zero_cbt")
                std::printf ("Passthrough: the delay stage alone stays within 0.5 dB from 40 Hz up to %.0f Hz.\n", r.delayStageFlatUpToHz);
        std::printf ("\n");

        std::printf ("Left response at octave-band centres, dB (whole cabinet / filters and resonator alone):\n\n| cabinet |");
        const double centres[] = { 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
        for (double f : centres)
            std::printf (" %g |", f);
        // One column per octave centre: ten.
        printSeparatorRow (std::size (centres));
        for (const auto& r : reports)
        {
            std::printf ("| %s |", r.name.c_str());
            // Each cell gives the whole cabinet, then its filters and resonator alone, read at the
            // nearest bin to the centre.
            for (double f : centres)
                std::printf (" %.1f / %.1f |", dbAt (r.left, r.binHz, f), dbAt (r.filtersOnly, r.binHz, f));
            std::printf ("\n");
        }
        std::printf ("\n");
    }

    void printAmbience()
    {
        std::printf ("## Ambience characters\n\n");
        std::printf ("| # | character | tail centroid | below 250 Hz | 250 Hz-2 kHz | above 4 kHz | highs over mids | tail level | its part below 250 Hz |\n");
        std::printf ("|---|---|---|---|---|---|---|---|---|\n");

        for (int i = 0; i < numAmbienceCharacters; ++i)
        {
            // No expected size is passed, so ambience resources of any size are measured.
            const auto resource = resourceOrMissingRow (i, ambienceResourceNames[i]);
            if (resource.data == nullptr)
                continue;
            const auto r = measureAmbience (ambienceResourceNames[i], resource.data, resource.size);
            // The tilt and the low-band level come from the report's own helpers, not from fields.
            std::printf ("| %d | %s | %.0f Hz | %.1f dB | %.1f dB | %.1f dB | %.1f dB | %.1f dB | %.1f dB |\n",
                         i, ambienceDisplayNames[i], r.centroidHz, r.lowShareDb, r.midShareDb, r.highShareDb, r.tiltDb(),
                         r.tailLevelDb, r.lowLevelDb());
        }
        std::printf ("\nAn impulse into both channels, room size 1, decay 1.3 s; the tail is the left output from 100 ms "
                     "to 1.5 s. Shares are each band's part of the tail's energy; levels are against the impulse's.\n\n");
    }
}

int main (int argc, char** argv)
{
    // Sections always print in this order, whatever the order of the arguments; the exit code is 0
    // even when rows are missing or failing.
    if (wanted (argc, argv, "shapers"))
        printShapers();
    if (wanted (argc, argv, "amps"))
        printAmps();
    if (wanted (argc, argv, "cabinets"))
        printCabinets();
    if (wanted (argc, argv, "ambience"))
        printAmbience();
    return 0;
}
