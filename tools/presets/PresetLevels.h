// Renders a factory preset through the plug-in processor, as the preset browser
// loads it, and measures the output level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quelm::presets
{

constexpr double levelSampleRate = 48000.0;
constexpr int levelBlockSize = 512;

struct PresetLevel
{
    bool loaded = false;       // the preset was found and restored
    bool finite = true;        // no NaN or Inf at the output
    double rmsDb = 0.0;        // both output channels together, over the signal and its tail
    double peakDb = 0.0;       // largest |sample| of either channel
};

/** What a preset made of a signal: both output channels from the signal's start on. */
struct PresetOutput
{
    bool loaded = false;
    bool finite = true;
    std::vector<float> left, right;
};

/** One plug-in processor, prepared at 48 kHz with a stereo input and output. The tools
    use a meter per preset, so that nothing of one preset's sound carries into the next
    one's figures; a meter belongs to one thread. */
class PresetLevelMeter
{
public:
    PresetLevelMeter();
    ~PresetLevelMeter();

    /** Chooses preset (category, index) as the preset browser does, while the host
        plays, lets it settle in a quarter second of silence, plays `signal` in both
        input channels and measures the output from the signal's start to one second
        after its end. The host restarts playback before each preset (prepareToPlay),
        so nothing of the previous one is left. `presetData` given: those bytes are
        restored as the preset (restoreState with isPreset true) instead of the
        embedded resource. */
    PresetLevel measure (int category, int index, const std::vector<float>& signal,
                         const std::vector<std::uint8_t>* presetData = nullptr);

    /** The same run, keeping the output from the signal's start to `tailSeconds` after its end. */
    PresetOutput render (int category, int index, const std::vector<float>& signal,
                         const std::vector<std::uint8_t>* presetData = nullptr, double tailSeconds = 1.0);

private:
    struct Host;
    std::unique_ptr<Host> host;
};

/** Frames [start, start + length) of a run that plays `signal` after `preRoll` frames of
    silence, in both channels (silence after the signal too). */
void fillFromSignal (float* left, float* right, int length, std::size_t start, std::size_t preRoll,
                     const std::vector<float>& signal);

struct LevelSpread
{
    double medianRmsDb = 0.0;
    double lowestDb = 0.0, highestDb = 0.0;   // relative to the median
};

/** Median RMS of the levels and the largest deviations from it. */
LevelSpread spreadOf (const std::vector<PresetLevel>& levels);

} // namespace quelm::presets
