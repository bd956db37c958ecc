// The whole plug-in chain per block, and the cost of a preset change.
//
// Instances: the time to construct and destroy one processor (the host's "create
// plug-in"), alone and while another instance is alive.
//
// Blocks: 48 kHz stereo, 256 samples. "core_percent" is the share of one core the
// chain needs in real time (time per block ÷ 256 / 48000 s × 100).
//
// Change blocks: the audio block that starts a preset change does the change's one-off
// work (copying the outgoing cabinet stages, handing over the resonances), and every block
// of the change (its lead and its fade, 50 ms) plays two chains; their times against the
// block's own duration say whether a change can make a host miss a block.

#include "bench/dsp/PerFrame.h"
#include "embedded/ResourceLookup.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/processor/MainParameterSpecs.h"
#include "engine/processor/StateStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace
{

using quelm::AmpSimAudioProcessor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<AmpSimAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void fill (juce::AudioBuffer<float>& buffer, long long start)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (double) (start + i) / sampleRate;
            buffer.setSample (c, i, (float) (0.3 * std::exp (-3.0 * std::fmod (t, 0.5))
                                             * std::sin (2.0 * M_PI * (110.0 + 55.0 * c) * t)));
        }
}

void runBlocks (benchmark::State& state, AmpSimAudioProcessor& processor)
{
    // A second of varied input, replayed block by block.
    constexpr int numBlocks = 188;
    std::vector<juce::AudioBuffer<float>> inputs (numBlocks, juce::AudioBuffer<float> (2, blockSize));
    for (int b = 0; b < numBlocks; ++b)
        fill (inputs[(size_t) b], (long long) b * blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int b = 0;

    for (int warmUp = 0; warmUp < 50; ++warmUp)
    {
        buffer.makeCopyOf (inputs[(size_t) (warmUp % numBlocks)], true);
        processor.processBlock (buffer, midi);
    }

    // The input copy (512 floats) is timed too: it is far below a block's cost.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        buffer.makeCopyOf (inputs[(size_t) b], true);
        b = (b + 1) % numBlocks;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    const double samples = (double) state.iterations() * blockSize;
    quelm::reportNanosecondsPerFrame (state, blockSize);
    state.counters["core_percent"] = elapsed / (samples / sampleRate) * 100.0;
}

void BM_ProcessBlock_InitialPreset (benchmark::State& state)
{
    auto processor = makeProcessor();
    runBlocks (state, *processor);
}
BENCHMARK (BM_ProcessBlock_InitialPreset)->UseRealTime();

/** The initial state with Reverb, Phaser, Multiband Gate and Distortion+ in slots 1-4,
    every knob of theirs at 0.5. */
void BM_ProcessBlock_FourHeavyPedals (benchmark::State& state)
{
    auto processor = makeProcessor();
    const int heavy[4] = { 5, 4, 14, 12 };   // reverb, phaser, multiband gate, super distortion
    for (int slot = 0; slot < 4; ++slot)
    {
        processor->pedalBoard.setPedalType (slot, heavy[slot]);
        for (int knob = 0; knob < 6; ++knob)
            processor->getHostParameter (quelm::firstBoardParameter + 6 * slot + knob)->setValueNotifyingHost (0.5f);
    }
    runBlocks (state, *processor);
}
BENCHMARK (BM_ProcessBlock_FourHeavyPedals)->UseRealTime();

void BM_CreateAndDestroy (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<AmpSimAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_CreateAndDestroy)->Unit (benchmark::kMillisecond)->UseRealTime();

/** As above with one instance alive throughout, as in a session that adds a track. */
void BM_CreateAndDestroy_AnotherAlive (benchmark::State& state)
{
    auto other = makeProcessor();
    for (auto _ : state)
    {
        auto processor = std::make_unique<AmpSimAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_CreateAndDestroy_AnotherAlive)->Unit (benchmark::kMillisecond)->UseRealTime();

/** The initial preset and a copy of it that selects another amplifier model (another
    table set), so every restore inflates a shaper-table set. */
void BM_PresetChange (benchmark::State& state)
{
    auto processor = makeProcessor();
    const auto preset = quelm::findResource ("GC_American_3_amp");
    if (preset.data == nullptr || preset.size != (std::size_t) quelm::StateLayout::presetSize)
    {
        state.SkipWithError ("initial preset missing");
        return;
    }

    std::vector<unsigned char> other (preset.data, preset.data + preset.size);
    const int model = 13, cabinet = 2, character = 5;
    // The three model indices follow the parameter floats.
    const int modelIndicesAt = 4 * quelm::StateLayout::parameterCount;
    std::memcpy (other.data() + modelIndicesAt, &model, 4);
    std::memcpy (other.data() + modelIndicesAt + 4, &cabinet, 4);
    std::memcpy (other.data() + modelIndicesAt + 8, &character, 4);

    bool flip = false;
    for (auto _ : state)
    {
        if (flip)
            processor->restoreState (preset.data, (int) preset.size, true);
        else
            processor->restoreState (other.data(), (int) other.size(), true);
        flip = ! flip;
    }
}
BENCHMARK (BM_PresetChange)->Unit (benchmark::kMillisecond)->UseRealTime();

/** Every factory preset in the browser's order, each restore timed on its own, with a
    block processed between them as a playing host would. An iteration is one walk
    through all of them; "worst_ms" and "median_ms" are that walk's slowest and median
    restore. */
void BM_PresetChange_AllFactoryPresets (benchmark::State& state)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    std::vector<double> seconds;
    double worst = 0.0, median = 0.0;
    for (auto _ : state)
    {
        seconds.clear();
        for (int category = 0; category < quelm::numPresetCategories; ++category)
            for (int index = 0; index < quelm::presetCounts[category]; ++index)
            {
                fill (buffer, 0);
                processor->processBlock (buffer, midi);   // adopts the previous preset's engine

                const auto start = std::chrono::steady_clock::now();
                processor->loadFactoryPreset (category, index);
                seconds.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
            }

        std::sort (seconds.begin(), seconds.end());
        worst = seconds.back();
        median = seconds[seconds.size() / 2];
        state.SetIterationTime (std::accumulate (seconds.begin(), seconds.end(), 0.0));
    }

    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["median_ms"] = median * 1000.0;
    state.counters["presets"] = (double) seconds.size();
}
BENCHMARK (BM_PresetChange_AllFactoryPresets)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);

/** Every factory preset in the browser's order while a note plays, in 64-sample blocks at
    the rate given: "worst_us" and "median_us" are the slowest and the median of the blocks
    that start a change, "during_worst_us" and "during_median_us" the same for the change's
    other blocks (its lead and its fade), "block_us" a block's own duration, "steady_us" the
    median of the blocks after a change. */
void BM_ChangeBlock_AllFactoryPresets (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    constexpr int frames = 64;
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    processor->setRateAndBufferSizeDetails (rate, frames);
    processor->prepareToPlay (rate, frames);

    juce::AudioBuffer<float> buffer (2, frames);
    juce::MidiBuffer midi;
    long long played = 0;
    const auto play = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * (double) (played + i) / rate)));
        played += frames;
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (buffer, midi);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };

    // Every change runs to its end before the next (an offer waits for a running change).
    const float r = (float) rate;
    const int changeBlocks = (quelm::Crossfade::changeLengthAt (r) + frames - 1) / frames;

    std::vector<double> changes, during, steady;
    for (auto _ : state)
    {
        changes.clear();
        during.clear();
        steady.clear();
        for (int category = 0; category < quelm::numPresetCategories; ++category)
            for (int index = 0; index < quelm::presetCounts[category]; ++index)
            {
                processor->loadFactoryPreset (category, index);
                changes.push_back (play());
                for (int b = 1; b < changeBlocks; ++b)
                    during.push_back (play());
                for (int b = 0; b < 16; ++b)
                    steady.push_back (play());
            }
        state.SetIterationTime (std::accumulate (changes.begin(), changes.end(), 0.0));
    }

    std::sort (changes.begin(), changes.end());
    std::sort (during.begin(), during.end());
    std::sort (steady.begin(), steady.end());
    state.counters["worst_us"] = changes.back() * 1e6;
    state.counters["median_us"] = changes[changes.size() / 2] * 1e6;
    state.counters["during_worst_us"] = during.back() * 1e6;
    state.counters["during_median_us"] = during[during.size() / 2] * 1e6;
    state.counters["steady_us"] = steady[steady.size() / 2] * 1e6;
    state.counters["block_us"] = frames / rate * 1e6;
}
BENCHMARK (BM_ChangeBlock_AllFactoryPresets)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (1);

} // namespace
