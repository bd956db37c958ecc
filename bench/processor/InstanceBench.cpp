// What a host pays when a track with the plug-in is added: instances made in memory fresh
// from the system. Made and destroyed in a loop, instances reuse the memory the one before
// freed (BM_CreateAndDestroy); a host adding tracks gets new pages, which are paid for as
// they are first touched. So every iteration runs in a child process of its own, which
// makes one instance first (the track already there: the process-wide tables are loaded)
// and then measures.
//
// BM_AddInstance_FreshMemory: five more instances, all kept; the time is per added
// instance. Argument 0: construction alone; 1: construction, prepareToPlay at 48 kHz
// (512-sample blocks) and one block, as a host does with a track it has just added.
// "page_faults" counts an added instance's page faults, "release_ms" the time to destroy
// one of them afterwards (a track removed).
//
// BM_FirstSeconds_FreshMemory: the first two seconds an added instance plays (blocks of
// the argument's length, of a guitar-like signal at 48 kHz), in which its delay lines
// first run through memory no block has used yet. The time is the mean block;
// "worst_block_ms" the slowest, "page_faults" the faults of the two seconds, and
// "again_block_ms" the mean block of the same two seconds played once more.

#include "engine/processor/AmpSimAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using quelm::AmpSimAudioProcessor;
using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int addedInstances = 5;
constexpr int secondsPlayed = 2;

/** What a child reports; the meaning of each field is the benchmark's. */
struct Measured
{
    double seconds = 0.0;
    double pageFaults = 0.0;
    double extra[2] {};
};

long minorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void prepare (AmpSimAudioProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Block b of a plucked two-string signal, both channels. */
void fillBlock (juce::AudioBuffer<float>& buffer, int b)
{
    const int length = buffer.getNumSamples();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) (b * length + i) / sampleRate;
            buffer.setSample (c, i, (float) (0.3 * std::exp (-3.0 * std::fmod (t, 0.5))
                                             * std::sin (2.0 * M_PI * (110.0 + 55.0 * c) * t)));
        }
}

std::unique_ptr<AmpSimAudioProcessor> addInstance (bool prepareAndPlay)
{
    auto processor = std::make_unique<AmpSimAudioProcessor>();
    if (prepareAndPlay)
    {
        prepare (*processor);
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillBlock (buffer, 0);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }
    return processor;
}

Measured measureAddedInstances (bool prepareAndPlay)
{
    std::vector<std::unique_ptr<AmpSimAudioProcessor>> instances;
    instances.push_back (addInstance (prepareAndPlay));

    Measured measured;
    const long faults = minorFaults();
    const auto start = Clock::now();
    for (int i = 0; i < addedInstances; ++i)
        instances.push_back (addInstance (prepareAndPlay));
    measured.seconds = secondsSince (start) / addedInstances;
    measured.pageFaults = (double) (minorFaults() - faults) / addedInstances;

    const auto releaseStart = Clock::now();
    instances.resize (1);
    measured.extra[0] = secondsSince (releaseStart) / addedInstances;
    return measured;
}

Measured measureFirstSeconds (int blockLength)
{
    auto first = addInstance (true);
    auto added = std::make_unique<AmpSimAudioProcessor>();
    added->setRateAndBufferSizeDetails (sampleRate, blockLength);
    added->prepareToPlay (sampleRate, blockLength);

    const int numBlocks = secondsPlayed * (int) sampleRate / blockLength;
    std::vector<juce::AudioBuffer<float>> inputs ((size_t) numBlocks, juce::AudioBuffer<float> (2, blockLength));
    for (int b = 0; b < numBlocks; ++b)
        fillBlock (inputs[(size_t) b], b);

    juce::AudioBuffer<float> buffer (2, blockLength);
    juce::MidiBuffer midi;
    const auto play = [&] (double& worst)
    {
        const auto start = Clock::now();
        for (const auto& input : inputs)
        {
            buffer.makeCopyOf (input, true);
            const auto blockStart = Clock::now();
            added->processBlock (buffer, midi);
            worst = std::max (worst, secondsSince (blockStart));
        }
        return secondsSince (start) / numBlocks;
    };

    Measured measured;
    double worst = 0.0, worstAgain = 0.0;
    const long faults = minorFaults();
    measured.seconds = play (worst);
    measured.pageFaults = (double) (minorFaults() - faults);
    measured.extra[0] = worst;
    measured.extra[1] = play (worstAgain);
    return measured;
}

/** Runs measure in a fresh child process; false when that failed. */
template <typename Measure>
bool measureInChild (Measure measure, Measured& result)
{
    // What this process freed goes back to the system first, so that the child's heap has
    // no used memory to hand out again.
    malloc_trim (0);

    int fds[2];
    if (pipe (fds) != 0)
        return false;

    const pid_t child = fork();
    if (child < 0)
    {
        close (fds[0]);
        close (fds[1]);
        return false;
    }

    if (child == 0)
    {
        close (fds[0]);
        const Measured measured = measure();
        const bool written = write (fds[1], &measured, sizeof measured) == (ssize_t) sizeof measured;
        _exit (written ? 0 : 1);
    }

    close (fds[1]);
    const bool read = ::read (fds[0], &result, sizeof result) == (ssize_t) sizeof result;
    close (fds[0]);
    int status = 0;
    waitpid (child, &status, 0);
    return read && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

/** Runs each iteration's measure in a child; the time and the counters are means. */
template <typename Measure>
void runInChildren (benchmark::State& state, Measure measure, const char* extra0, const char* extra1 = nullptr)
{
    Measured sum;
    for (auto _ : state)
    {
        Measured m;
        if (! measureInChild (measure, m))
        {
            state.SkipWithError ("the measuring child process failed");
            return;
        }
        state.SetIterationTime (m.seconds);
        sum.pageFaults += m.pageFaults;
        sum.extra[0] += m.extra[0];
        sum.extra[1] += m.extra[1];
    }

    const double n = (double) state.iterations();
    state.counters["page_faults"] = sum.pageFaults / n;
    state.counters[extra0] = sum.extra[0] / n * 1000.0;
    if (extra1 != nullptr)
        state.counters[extra1] = sum.extra[1] / n * 1000.0;
}

void BM_AddInstance_FreshMemory (benchmark::State& state)
{
    const bool prepareAndPlay = state.range (0) != 0;
    runInChildren (state, [prepareAndPlay] { return measureAddedInstances (prepareAndPlay); }, "release_ms");
}
BENCHMARK (BM_AddInstance_FreshMemory)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (20);

void BM_FirstSeconds_FreshMemory (benchmark::State& state)
{
    const int blockLength = (int) state.range (0);
    runInChildren (state, [blockLength] { return measureFirstSeconds (blockLength); }, "worst_block_ms", "again_block_ms");
}
BENCHMARK (BM_FirstSeconds_FreshMemory)->Arg (512)->Arg (64)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (10);

} // namespace
