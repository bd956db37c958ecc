// Amplifier models measured through the equaliser and the engine, as the
// processor runs them (denormals flushed), at fixed tone settings.
#pragma once

#include <string>
#include <vector>

namespace quelm::voicing
{

struct AmpTone
{
    float lowDb = 0.0f, midDb = 0.0f, highDb = 0.0f, presenceDb = 0.0f;

    /** The processor's mapping of host values p5-p8 (normalised) to the engine's tone controls. */
    static AmpTone fromHostValues (float p5, float p6, float p7, float p8);

    /** The initial preset's tone settings. */
    static AmpTone initialPreset() { return fromHostValues (0.424f, 0.412f, 0.548f, 0.388f); }
};

/** Frequencies of the small-signal response, Hz. */
const std::vector<double>& responseFrequencies();

struct AmpModelReport
{
    std::string name;
    bool drive = false;
    int tableSet = -1;
    bool loaded = false;
    double thd110 = 0.0, thd440 = 0.0;      // THD+N as a ratio, full-band left output
    double rms110Db = 0.0, rms440Db = 0.0;  // output RMS, dBFS
    long nonFinite = 0;                     // NaN or infinite output values
    long denormals = 0;                     // subnormal output values, tone and tail, flushing on
    long denormalsWithoutFlush = 0;         // the same run with flushing off (information only)
    std::vector<double> responseDb;         // gain at responseFrequencies(), -30 dBFS input
    double bandDriveDb[16] {};              // every band's gain into its curve at these tone settings
};

struct AmpMeasureOptions
{
    bool tones = true;                // THD, level and value checks at 110 Hz and 440 Hz
    double toneSeconds = 1.5;         // each test tone; the last analysisSeconds of it are analysed
    double analysisSeconds = 0.5;
    double tailSeconds = 1.0;         // silence after the tone, checked for stray values
    bool response = true;
    double responseSettleSeconds = 0.12, responseWindowSeconds = 0.1;
    bool denormalsWithoutFlush = true;

    /** Shorter runs for the tests: the same measurements, less settling. */
    static AmpMeasureOptions quick();
};

/** Measures one record (272 bytes) with its name; the engine takes its table set from the embedded resources. */
AmpModelReport measureAmpModel (const std::string& name, const unsigned char* record, const AmpTone& tone,
                                const AmpMeasureOptions& options = {});

/** Largest dB difference between two responses. */
double responseDistance (const std::vector<double>& a, const std::vector<double>& b);

} // namespace quelm::voicing
