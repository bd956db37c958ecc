// Cabinets measured on a band-split impulse: the amplifier's 16 bands (no
// shaping) through the delay stage, summed per channel, then the cabinet
// filters and the resonator, with the processor's resonator feedback.
#pragma once

#include <string>
#include <vector>

namespace quelm::voicing
{

struct CabinetReport
{
    std::string name;
    double binHz = 0.0;
    // Magnitude responses against the amplifier's band split alone (its 16 bands summed), so
    // that only what the cabinet does remains.
    std::vector<double> left, right;      // the whole cabinet
    std::vector<double> filtersOnly;      // filters and resonator, without the delay stage (left)
    std::vector<double> delayStageOnly;   // the delay stage alone (left)
    std::vector<double> filterDesign;     // |H| of the high-pass and low-pass designs alone

    double lowEndDb = 0.0;                // 40-100 Hz against 300 Hz-3 kHz, whole cabinet (left)
    double at80HzDb = 0.0;                // third octave at 80 Hz against the one at 1 kHz, whole cabinet (left)
    double at8kHzDb = 0.0;                // third octave at 8 kHz against the one at 2 kHz, whole cabinet (left)
    double bandwidthOctaves = 0.0;        // span of the 1/3-octave-smoothed response within 10 dB of its top
    // The resonator's own contribution (filters and resonator over the filter designs): its
    // highest peak, how high it rises, and its width at half that height in dB, in octaves.
    double resonanceHz = 0.0;
    double resonancePeakDb = 0.0;
    double resonanceWidthOctaves = 0.0;
    double stereoDifferenceDb = 0.0;      // RMS of left/right dB difference, 200 Hz-10 kHz
    double deviationFromFiltersDb = 0.0;  // largest |whole cabinet / filter designs|, 40 Hz-16 kHz, in dB
    double delayStageDeviationDb = 0.0;   // largest |delay stage alone|, 40 Hz-16 kHz, in dB
    double delayStageFlatUpToHz = 0.0;    // the delay stage alone stays within 0.5 dB from 40 Hz up to here
    double resonatorDeviationDb = 0.0;    // largest |filters and resonator / filter designs|, 40 Hz-16 kHz
};

CabinetReport measureCabinet (const std::string& name, const unsigned char* record);

/** Largest dB difference of the left responses, 50 Hz-15 kHz, 1/3-octave smoothed. */
double cabinetDistance (const CabinetReport& a, const CabinetReport& b);

} // namespace quelm::voicing
