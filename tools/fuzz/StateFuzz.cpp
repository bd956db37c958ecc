/*
 * Fuzzes state restoring. Each worker owns one prepared processor and drives it from three threads
 * at once: an audio thread processing and checking blocks, a loader thread changing models,
 * cabinets and ambience characters, and the worker's own thread restoring generated blobs and
 * checking the processor and its re-save. Blobs are random bytes with bad words planted, a valid
 * state cut short by the restore size, or a valid state with bad words written into it. All
 * workers share one Failures record under a mutex and one atomic progress counter. runStateFuzz
 * divides the restores among workers, reports progress from another thread and sums each worker's
 * counts once all have joined.
 */
#include "StateFuzz.h"

#include "embedded/ResourceLookup.h"
#include "engine/processor/AmpSimAudioProcessor.h"
#include "engine/processor/FactoryPresetTable.h"
#include "engine/models/ModelNames.h"
#include "pedals/board/PedalTypes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace quelm::fuzz
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // The exact length a re-save must have; damaged states plant bad words only inside these
    // bytes.
    constexpr int stateSize = 200;
    // Every generated blob is this long, and restores pass sizes from 0 up to it, never more than
    // the blob holds.
    constexpr int largestBlob = 400;
    // Only the first twenty messages are kept, but every failure is counted.
    constexpr std::size_t maxFailuresKept = 20;

    /** Words a broken or hostile state may hold: NaNs, infinities, extreme integers. */
    constexpr std::uint32_t badWords[] = { 0x7fc00000u, 0xffc00001u, 0x7f800000u, 0xff800000u, 0x7fffffffu,
                                           0x80000000u, 0xffffffffu, 0x00000017u, 0x0000000fu, 0x00000400u,
                                           0x3f800001u, 0xbf800000u, 0x00000001u, 0x0000000au };

    // Values index WorkerResult::bySource and FuzzReport::restoresBySource, so this order must
    // match those arrays.
    enum Source { randomBytes, truncatedState, damagedState };

    struct Failures
    {
        std::mutex lock;
        std::vector<std::string> kept;
        long long count = 0;

        // Audio and restore threads of every worker add here, hence the lock; messages beyond
        // twenty are dropped.
        void add (std::string what)
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (kept.size() < maxFailuresKept)
                kept.push_back (std::move (what));
            ++count;
        }

        long long total()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return count;
        }
    };

    void putWord (std::vector<std::uint8_t>& blob, std::size_t at, std::uint32_t word)
    {
        // Little-endian: the low byte goes first. at + 3 must lie inside the blob.
        for (int b = 0; b < 4; ++b)
            blob[at + (std::size_t) b] = (std::uint8_t) (word >> (8 * b));
    }

    std::uint32_t floatBits (float f)
    {
        std::uint32_t w;
        std::memcpy (&w, &f, sizeof w);
        return w;
    }

    /** A well-formed 200-byte state of random valid values, followed by random bytes. */
    std::vector<std::uint8_t> validState (std::mt19937& rng)
    {
        // Bytes past the valid words stay random, so restores longer than the state read noise.
        std::vector<std::uint8_t> blob (largestBlob);
        for (auto& b : blob)
            b = (std::uint8_t) rng();

        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::size_t at = 0;
        // One float word per host parameter, each drawn from [0, 1).
        for (int i = 0; i < numHostParameters; ++i, at += 4)
            putWord (blob, at, floatBits (unit (rng)));

        // The category is drawn once, so the preset index can be bounded by that category's own
        // count.
        const int category = (int) (rng() % numPresetCategories);
        const auto below = [&rng] (int n) { return (std::uint32_t) (rng() % (std::uint32_t) n); };
        // The index words, in order: amplifier model, cabinet, ambience character, four pedal
        // types, preset category, preset index, and a 0-or-1 flag.
        const std::uint32_t words[] = { below (numAmpModels), below (numCabinets), below (numAmbienceCharacters),
                                        below (numPedalTypes), below (numPedalTypes), below (numPedalTypes),
                                        below (numPedalTypes), (std::uint32_t) category,
                                        below (presetCounts[category]), below (2) };
        for (std::uint32_t w : words)
        {
            putWord (blob, at, w);
            at += 4;
        }
        return blob;
    }

    std::vector<std::uint8_t> makeBlob (Source source, std::mt19937& rng)
    {
        if (source == randomBytes)
        {
            std::vector<std::uint8_t> blob (largestBlob);
            for (auto& b : blob)
                b = (std::uint8_t) rng();
            // Eight bad words at random word-aligned offsets anywhere in the 400 bytes, possibly
            // overwriting one another.
            for (int k = 0; k < 8; ++k)
                putWord (blob, 4 * (rng() % (largestBlob / 4)), badWords[rng() % std::size (badWords)]);
            return blob;
        }

        auto blob = validState (rng);
        // One to four bad words, only within the first 200 bytes. A truncated state is the valid
        // state unchanged; its cut comes from the size given to restoreState.
        if (source == damagedState)
            for (int k = 1 + (int) (rng() % 4); k > 0; --k)
                putWord (blob, 4 * (rng() % (stateSize / 4)), badWords[rng() % std::size (badWords)]);
        return blob;
    }

    bool inUnitRange (float v) { return v >= 0.0f && v <= 1.0f; }   // false for NaN

    /** What a restore must leave, checked on the processor and on a re-save; empty when all holds. */
    std::string checkAfterRestore (AmpSimAudioProcessor& processor)
    {
        // Returns the first problem found, checking the live processor before its re-save.
        for (int i = 0; i < numHostParameters; ++i)
            if (! inUnitRange (processor.getHostParameter (i)->get()))
                return "host parameter " + std::to_string (i) + " outside 0..1";

        if (processor.getAmpModel() < 0 || processor.getAmpModel() >= numAmpModels)
            return "amplifier model " + std::to_string (processor.getAmpModel());
        if (processor.getCabinet() < 0 || processor.getCabinet() >= numCabinets)
            return "cabinet " + std::to_string (processor.getCabinet());
        if (processor.getAmbienceCharacter() < 0 || processor.getAmbienceCharacter() >= numAmbienceCharacters)
            return "ambience character " + std::to_string (processor.getAmbienceCharacter());
        for (int slot = 0; slot < PedalBoard::numSlots; ++slot)
            if (! isValidPedalType (processor.pedalBoard.getSelectedType (slot)))
                return "pedal type of slot " + std::to_string (slot);
        if (! isValidFactoryPreset (processor.getPresetSelection().category, processor.getPresetSelection().index))
            return "preset selection";

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // The size is checked before any word is read, so the lookups below stay within the 200
        // bytes.
        if (saved.getSize() != (std::size_t) stateSize)
            return "re-save of " + std::to_string (saved.getSize()) + " bytes";

        const auto* bytes = static_cast<const std::uint8_t*> (saved.getData());
        const auto word = [bytes] (int index)
        {
            // Words are assembled little-endian, the same layout putWord writes.
            std::uint32_t w = 0;
            for (int b = 0; b < 4; ++b)
                w |= (std::uint32_t) bytes[4 * index + b] << (8 * b);
            return w;
        };

        for (int i = 0; i < numHostParameters; ++i)
        {
            float v;
            const std::uint32_t w = word (i);
            std::memcpy (&v, &w, sizeof v);
            if (! inUnitRange (v))
                return "re-saved parameter " + std::to_string (i) + " outside 0..1";
        }

        const std::uint32_t limits[] = { numAmpModels, numCabinets, numAmbienceCharacters,
                                         numPedalTypes, numPedalTypes, numPedalTypes, numPedalTypes };
        // Words are unsigned, so a negative index stored as an integer fails the same test as one
        // too large.
        for (int k = 0; k < (int) std::size (limits); ++k)
            if (word (numHostParameters + k) >= limits[k])
                return "re-saved index word " + std::to_string (numHostParameters + k);

        // Preset category, index and flag sit at word indices 47 to 49, bytes 188 to 199: the last
        // three words of the state.
        if (! isValidFactoryPreset ((int) word (47), (int) word (48)) || word (49) > 1)
            return "re-saved preset fields";

        return {};
    }

    struct WorkerResult
    {
        long long restores = 0, presetRestores = 0, blocks = 0, loaderCalls = 0;
        // Counts per Source value.
        long long bySource[3] {};
        int loads = 0;
    };

    // Each field of result is written by one thread only: blocks by the audio thread, loaderCalls
    // by the loader, the rest here. Both threads are joined before the result is read.
    WorkerResult runWorker (long long restores, std::uint32_t seed, Failures& failures, std::atomic<long long>& progress)
    {
        WorkerResult result;
        AmpSimAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        std::atomic<bool> stop { false };

        // The host's audio thread: blocks of a tone, every output sample checked.
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            long long position = 0;

            while (! stop.load())
            {
                // The input repeats every 109 samples, with the right channel one radian ahead in
                // phase.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (c, i, 0.3f * std::sin (0.0577f * (float) ((position + i) % 109) + (float) c));
                position += blockSize;

                processor.processBlock (buffer, midi);
                ++result.blocks;

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                        {
                            failures.add ("non-finite output in block " + std::to_string (result.blocks));
                            // Pushing c past the channel count and breaking leaves both loops, so
                            // a block adds at most one failure.
                            c = 2;
                            break;
                        }

                // The sleep lets restores and loads interleave with processing instead of queuing
                // behind it.
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        // The editor: models, cabinets and ambience characters, in and out of range, and
        // embedded amplifier records cut to any length. (Records are the program's own
        // data: their values are not fuzzed.)
        std::thread loader ([&]
        {
            std::mt19937 rng (seed ^ 0x9e3779b9u);

            while (! stop.load())
            {
                // Amplifier models load slowest (a 4 MiB table set each): one call in eight.
                const int pick = (int) (rng() % 30) - 3;
                // Of eight outcomes, one sets an amplifier model, three a cabinet, three an
                // ambience character, and one loads a record.
                switch (rng() % 8)
                {
                    case 0: processor.setAmpModel (pick); break;
                    case 1: case 2: case 3: processor.setCabinet (pick); break;
                    case 4: case 5: case 6: processor.setAmbienceCharacter (pick); break;
                    default:
                    {
                        const ResourceData record = findResource (ampModelResourceNames[rng() % numAmpModels]);
                        // The length is anywhere from 0 to the full record size inclusive; a
                        // record that is not found is passed with length 0.
                        processor.loadAmpModel (record.data, record.data != nullptr ? rng() % (record.size + 1) : 0);
                        break;
                    }
                }
                ++result.loaderCalls;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        // The host's state thread: every blob size from 0 to 400, in a stride that spreads
        // even a short run over the whole range (401 is prime).
        std::mt19937 rng (seed);
        for (long long r = 0; r < restores; ++r)
        {
            // Source and preset flag are drawn before makeBlob consumes the generator, and only
            // this thread uses rng, so a seed fixes every blob and size.
            const auto source = (Source) (rng() % 3);
            // Since 401 is prime and 37 is not a multiple of it, any 401 consecutive restores hit
            // every size from 0 to 400 once: r = 1 gives 37, r = 11 gives 407 - 401 = 6.
            const int size = (int) ((r * 37) % (largestBlob + 1));
            // One restore in four uses the preset rules.
            const bool isPreset = (rng() % 4) == 0;
            const auto blob = makeBlob (source, rng);

            processor.restoreState (blob.data(), size, isPreset);

            const auto problem = checkAfterRestore (processor);
            if (! problem.empty())
                failures.add (problem + " after restoring " + std::to_string (size) + " bytes"
                              + (isPreset ? " as a preset" : ""));

            ++result.restores;
            ++progress;
            ++result.bySource[source];
            result.presetRestores += isPreset ? 1 : 0;
        }

        // stop is set only after the last restore, and both threads are joined before the load
        // count is read.
        stop = true;
        audio.join();
        loader.join();
        result.loads = processor.getAmpModelLoadCount();
        return result;
    }
}

FuzzReport runStateFuzz (const FuzzOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    // At least one worker, even when zero or fewer are asked for.
    const int workers = std::max (1, options.workers);
    Failures failures;
    std::atomic<long long> progress { 0 };
    std::vector<WorkerResult> results ((std::size_t) workers);
    std::vector<std::thread> threads;

    for (int w = 0; w < workers; ++w)
    {
        // The remainder goes to the first workers: 100000 restores over 3 workers give 33334,
        // 33333 and 33333.
        const long long share = options.restores / workers + (w < options.restores % workers ? 1 : 0);
        // Each thread writes only its own preallocated results element; worker seeds differ by
        // multiples of 7919.
        threads.emplace_back ([&, w, share] { results[(std::size_t) w] = runWorker (share, options.seed + 7919u * (std::uint32_t) w, failures, progress); });
    }

    // A line every half minute, for long runs.
    std::atomic<bool> done { false };
    std::thread reporter ([&]
    {
        for (int tick = 1; ! done.load(); ++tick)
        {
            // Polls every 100 ms, so it ends soon after done is set. Every 300th tick, about 30 s,
            // it calls progress when one is set.
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            if (options.progress && tick % 300 == 0)
                options.progress (progress.load(), failures.total());
        }
    });

    for (auto& t : threads)
        t.join();

    // Set only after all workers have joined, so the reporter stops after them.
    done = true;
    reporter.join();

    FuzzReport report;
    for (const auto& r : results)
    {
        report.restores += r.restores;
        report.presetRestores += r.presetRestores;
        report.blocks += r.blocks;
        report.loaderCalls += r.loaderCalls;
        report.amplifierLoads += r.loads;
        for (int s = 0; s < 3; ++s)
            report.restoresBySource[s] += r.bySource[s];
    }

    // Read after every thread that adds failures has been joined.
    report.failures = failures.kept;
    report.failureCount = failures.count;
    // The time covers the whole run, including worker start-up and joins.
    report.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return report;
}

} // namespace quelm::fuzz
