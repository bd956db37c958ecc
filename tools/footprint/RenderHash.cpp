/*
 * Drives the processor through a fixed list of scenarios and reduces each one's output to a 64-bit
 * hash. Every scenario builds a fresh prepared processor and may set a preset, pedals or models. A
 * Render then feeds it blocks from a TestSignal and folds every output sample into one Hash.
 * Because the TestSignal and the Hash live in the Render, both input and hash carry on across
 * successive blocks() calls, even when block length or channel count changes between them.
 * renderAllScenarios names each scenario, runs them in list order and returns the name and hash
 * pairs.
 */
#include "RenderHash.h"

#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/MainParameterSpecs.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace quelm::footprint
{

namespace
{
    /** FNV-1a over the bit patterns of the output samples. */
    struct Hash
    {
        // Starts at the 64-bit FNV-1a offset basis; the multiplier below is the matching 64-bit
        // FNV prime.
        std::uint64_t value = 1469598103934665603ull;

        void add (const float* samples, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                std::uint32_t bits;
                // Hashing the raw bit pattern rather than the value means 0.0 and -0.0, or NaNs
                // with different payloads, hash differently, so any bit-level change in output
                // shows. Bytes are fed from least to most significant, whatever the memory order.
                std::memcpy (&bits, samples + i, 4);
                for (int b = 0; b < 4; ++b)
                {
                    value ^= (bits >> (8 * b)) & 0xffu;
                    value *= 1099511628211ull;
                }
            }
        }
    };

    /** A plucked two-voice signal with a little noise: the same every run. */
    class TestSignal
    {
    public:
        explicit TestSignal (double sampleRate) : rate (sampleRate) {}

        void fill (juce::AudioBuffer<float>& buffer)
        {
            // position persists across calls, so consecutive buffers continue one waveform instead
            // of restarting at zero.
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            {
                const double t = (double) position / rate;
                // The envelope restarts every 0.37 s: at t = 0.5 the fmod gives 0.13 and the
                // envelope is 0.6 * exp(-0.52), about 0.36.
                const double envelope = 0.6 * std::exp (-4.0 * std::fmod (t, 0.37));
                // A 32-bit linear congruential step; unsigned wrap-around makes the sequence
                // identical on every run.
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits are scaled into 0..1, centred and shrunk, giving hiss within
                // ±0.005 that all channels share.
                const float hiss = ((float) (noise >> 8) / 16777216.0f - 0.5f) * 0.01f;
                // Each channel gets its own pitch: 98 Hz on channel 0 and 147.5 Hz on channel 1.
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, (float) (envelope * std::sin (2.0 * M_PI * (98.0 + 49.5 * c) * t)) + hiss);
            }
        }

    private:
        double rate;
        long long position = 0;
        std::uint32_t noise = 12345u;
    };

    struct Render
    {
        AmpSimAudioProcessor& processor;
        TestSignal signal;
        Hash hash;
        juce::MidiBuffer midi;

        Render (AmpSimAudioProcessor& p, double sampleRate) : processor (p), signal (sampleRate) {}

        // The buffer is sized to the requested block and processed in place. Every channel is then
        // hashed, in channel order.
        void blocks (int numChannels, int blockSize, int numBlocks)
        {
            juce::AudioBuffer<float> buffer (numChannels, blockSize);
            for (int b = 0; b < numBlocks; ++b)
            {
                signal.fill (buffer);
                processor.processBlock (buffer, midi);
                for (int c = 0; c < numChannels; ++c)
                    hash.add (buffer.getReadPointer (c), blockSize);
            }
        }
    };

    std::unique_ptr<AmpSimAudioProcessor> preparedProcessor (double sampleRate, int blockSize)
    {
        auto processor = std::make_unique<AmpSimAudioProcessor>();
        // The rate and block size are set on the processor before prepareToPlay, as a host would.
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    void setHost (AmpSimAudioProcessor& p, int index, float value)
    {
        p.getHostParameter (index)->setValueNotifyingHost (value);
    }

    /** Puts the type into the slot and sets its six knobs to a spread of values. */
    void choosePedal (AmpSimAudioProcessor& p, int slot, int type, float base)
    {
        p.pedalBoard.setPedalType (slot, type);
        // Knob k gets (base + 0.17 k) mod 1; with base 0.35 that is 0.35, 0.52, 0.69, 0.86, 0.03,
        // 0.20. Each slot owns six consecutive host parameters starting at firstBoardParameter.
        for (int knob = 0; knob < 6; ++knob)
            setHost (p, firstBoardParameter + 6 * slot + knob, std::fmod (base + 0.17f * (float) knob, 1.0f));
    }

    using Scenario = std::function<std::uint64_t()>;

    std::uint64_t initialPreset (double rate, int numChannels, int blockSize, int numBlocks)
    {
        auto p = preparedProcessor (rate, blockSize);
        Render r (*p, rate);
        r.blocks (numChannels, blockSize, numBlocks);
        return r.hash.value;
    }

    std::uint64_t factoryPreset (int category, int index, double rate)
    {
        auto p = preparedProcessor (rate, 512);
        p->loadFactoryPreset (category, index);
        Render r (*p, rate);
        r.blocks (2, 512, 120);
        // Forty 17-sample blocks after preparing for 512 exercise a block length unlike the
        // prepared one.
        r.blocks (2, 17, 40);
        return r.hash.value;
    }

    std::uint64_t pedalType (int type, double rate)
    {
        auto p = preparedProcessor (rate, 256);
        // Pedal type t goes into slot t mod 4 with knob base 0.35 + 0.04 t, so type 5 lands in
        // slot 1 with base 0.55.
        choosePedal (*p, type % 4, type, 0.35f + 0.04f * (float) type);
        Render r (*p, rate);
        // About 0.8 s of stereo: 150 blocks at 48 kHz, 300 at 96 kHz.
        r.blocks (2, 256, (int) (rate / 256.0 * 0.8));
        r.blocks (1, 256, 30);   // the one-channel path of every stage
        return r.hash.value;
    }

    std::uint64_t fourPedalsAndChanges (double rate)
    {
        auto p = preparedProcessor (rate, 333);
        const int chain[4] = { 1, 2, 6, 9 };   // delay, chorus, vibrato, compressor
        for (int slot = 0; slot < 4; ++slot)
            choosePedal (*p, slot, chain[slot], 0.3f + 0.1f * (float) slot);

        Render r (*p, rate);
        r.blocks (2, 333, 100);
        p->setAmpModel (13);
        setHost (*p, ambienceRoomSizeParameter, 0.5f);
        setHost (*p, ambienceMixParameter, 0.6f);
        r.blocks (2, 333, 100);
        choosePedal (*p, 1, 3, 0.8f);   // flanger
        choosePedal (*p, 2, 7, 0.2f);   // tremolo
        p->setCabinet (3);
        p->setAmbienceCharacter (5);
        setHost (*p, ambienceRoomSizeParameter, 1.0f);
        // Two 20000-sample blocks, far beyond the 333 samples the processor was prepared for.
        r.blocks (2, 20000, 2);         // longer than one chunk
        r.blocks (2, 333, 60);
        return r.hash.value;
    }

    std::uint64_t rateChange()
    {
        auto p = preparedProcessor (44100.0, 256);
        choosePedal (*p, 0, 1, 0.9f);
        // The test signal keeps being generated at 44.1 kHz after the re-preparations below, so
        // only the processor's rate changes.
        Render r (*p, 44100.0);
        r.blocks (2, 256, 100);
        p->prepareToPlay (192000.0, 256);
        r.blocks (2, 256, 300);
        p->prepareToPlay (48000.0, 256);
        r.blocks (2, 256, 100);
        return r.hash.value;
    }
}

// Forty-two scenarios in all: three initial ones, eight factory presets given as category and
// index pairs, pedal types 1 to 14 at two rates each, two four-pedal runs and one rate change. The
// names are the keys that the hash command matches a reference file against.
std::vector<RenderResult> renderAllScenarios()
{
    std::vector<std::pair<std::string, Scenario>> scenarios;
    scenarios.push_back ({ "initial-48k-stereo", [] { return initialPreset (48000.0, 2, 256, 400); } });
    scenarios.push_back ({ "initial-44k-mono", [] { return initialPreset (44100.0, 1, 128, 300); } });
    scenarios.push_back ({ "initial-192k-stereo", [] { return initialPreset (192000.0, 2, 1024, 200); } });

    const int presets[][2] = { { 1, 3 }, { 2, 5 }, { 3, 0 }, { 3, 7 }, { 5, 2 }, { 6, 4 }, { 8, 1 }, { 9, 6 } };
    for (const auto& preset : presets)
        scenarios.push_back ({ "preset-" + std::to_string (preset[0]) + "-" + std::to_string (preset[1]),
                               [preset] { return factoryPreset (preset[0], preset[1], 48000.0); } });

    for (int type = 1; type < 15; ++type)
        for (double rate : { 48000.0, 96000.0 })
            scenarios.push_back ({ "pedal-" + std::to_string (type) + "-" + std::to_string ((int) rate),
                                   [type, rate] { return pedalType (type, rate); } });

    scenarios.push_back ({ "four-pedals-changes-48k", [] { return fourPedalsAndChanges (48000.0); } });
    scenarios.push_back ({ "four-pedals-changes-192k", [] { return fourPedalsAndChanges (192000.0); } });
    scenarios.push_back ({ "rate-change", [] { return rateChange(); } });

    std::vector<RenderResult> results;
    for (auto& [name, run] : scenarios)
        results.push_back ({ name, run() });
    return results;
}

} // namespace quelm::footprint
