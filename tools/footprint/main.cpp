// quelm-footprint memory            heap and resident bytes of processor instances (also after they played)
// quelm-footprint hash [FILE]       render hashes; with FILE, compare against it (exit 1 on a difference)
// quelm-footprint construct [N] [alive]
//                                   constructs and destroys N instances one after another, with
//                                   "alive" while one more instance lives throughout (for a profiler:
//                                   valgrind --tool=callgrind --toggle-collect='*AmpSimAudioProcessor::AmpSimAudioProcessor*'
//                                   counts the constructors)

#include "HeapUsage.h"
#include "RenderHash.h"

#include "engine/processor/AmpSimAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace quelm;
using namespace quelm::footprint;

namespace
{
    // Converts to MiB (1024 × 1024 bytes); negative byte counts stay negative.
    double megabytes (long long bytes) { return (double) bytes / (1024.0 * 1024.0); }

    void report (const char* what, const MemoryUse& before, const MemoryUse& after, int instances = 1)
    {
        // Differences are taken in signed arithmetic, so memory returned to the system shows as
        // negative. They are then divided per instance, truncating toward zero.
        const long long heap = ((long long) after.heapBytes - (long long) before.heapBytes) / instances;
        const long long resident = ((long long) after.residentBytes - (long long) before.residentBytes) / instances;
        std::printf ("%-52s heap %10lld bytes (%6.2f MiB)   resident %10lld bytes (%6.2f MiB)\n",
                     what, heap, megabytes (heap), resident, megabytes (resident));
    }

    MemoryUse settledUse()
    {
        // Freed arena memory is handed back before measuring, so resident figures taken at
        // different moments compare.
        trimHeap();
        return currentMemoryUse();
    }

    /** Two seconds of a plucked tone in 512-sample blocks: the lines run through their memory. */
    void play (AmpSimAudioProcessor& processor, double rate)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // Steps 512 samples until two seconds are covered, so the last block may run past: at 48
        // kHz that is 188 blocks, 96256 samples.
        for (int start = 0; start < (int) (2.0 * rate); start += buffer.getNumSamples())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    // Time restarts at zero for each processor; the tone retriggers every 0.5 s,
                    // at 110 Hz on the left and 165 Hz on the right.
                    const double t = (start + i) / rate;
                    buffer.setSample (c, i, (float) (0.3 * std::exp (-3.0 * std::fmod (t, 0.5)) * std::sin (2.0 * M_PI * (110.0 + 55.0 * c) * t)));
                }
            processor.processBlock (buffer, midi);
        }
    }

    int memory()
    {
        // One instance made and dropped first: the framework's and the module's one-time
        // set-up is then not counted against the instances below.
        std::make_unique<AmpSimAudioProcessor>().reset();

        {
            // All three reports share this starting point, so each is cumulative: the prepared
            // figures include the construction.
            const MemoryUse start = settledUse();
            auto processor = std::make_unique<AmpSimAudioProcessor>();
            report ("one instance, constructed", start, settledUse());
            processor->prepareToPlay (48000.0, 512);
            report ("one instance, prepared at 48 kHz", start, settledUse());
            // Re-preparing the same instance at 192 kHz shows what the higher rate adds or frees
            // on top of the 48 kHz preparation.
            processor->prepareToPlay (192000.0, 512);
            report ("one instance, prepared at 192 kHz", start, settledUse());
        }

        for (double rate : { 48000.0, 192000.0 })
        {
            constexpr int count = 6;
            // The previous rate's vector is destroyed at the end of each loop pass, so the 192 kHz
            // measurement starts after the 48 kHz instances are freed.
            const MemoryUse start = settledUse();
            std::vector<std::unique_ptr<AmpSimAudioProcessor>> processors;
            for (int i = 0; i < count; ++i)
            {
                processors.push_back (std::make_unique<AmpSimAudioProcessor>());
                processors.back()->prepareToPlay (rate, 512);
            }
            const std::string what = "six instances at " + std::to_string ((int) (rate / 1000)) + " kHz, per instance";
            // Per-instance figures: the total change since start divided by six.
            report (what.c_str(), start, settledUse(), count);

            // Memory fresh from the system becomes resident as the blocks first reach it.
            for (auto& processor : processors)
                play (*processor, rate);
            report ((what + ", played 2 s").c_str(), start, settledUse(), count);
        }
        return 0;
    }

    int hash (const char* referenceFile)
    {
        // Reference lines are whitespace-separated name and value pairs. A repeated name keeps its
        // last value, and names that match no scenario are never consulted.
        std::map<std::string, std::string> reference;
        if (referenceFile != nullptr)
        {
            std::ifstream in (referenceFile);
            if (! in)
            {
                std::fprintf (stderr, "cannot read %s\n", referenceFile);
                return 2;
            }
            std::string name, value;
            while (in >> name >> value)
                reference[name] = value;
        }

        int differences = 0;
        for (const auto& result : renderAllScenarios())
        {
            char text[17];
            // Sixteen lowercase hex digits, zero-padded. Reference values are compared as text, so
            // they must be written in this same form.
            std::snprintf (text, sizeof text, "%016llx", (unsigned long long) result.hash);
            const char* verdict = "";
            if (referenceFile != nullptr)
            {
                const auto found = reference.find (result.scenario);
                // A scenario missing from the reference counts as different.
                const bool same = found != reference.end() && found->second == text;
                verdict = same ? "  same" : "  DIFFERENT";
                differences += same ? 0 : 1;
            }
            std::printf ("%s %s%s\n", result.scenario.c_str(), text, verdict);
        }

        if (referenceFile != nullptr)
            std::printf ("%d scenario(s) differ\n", differences);
        // Exits 0 when nothing differs or no file was given, and 1 on any difference; an
        // unreadable file has already returned 2.
        return differences == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    // With no arguments, the memory report runs.
    const std::string command = argc > 1 ? argv[1] : "memory";
    if (command == "memory")
        return memory();
    if (command == "construct")
    {
        // A non-numeric or non-positive count becomes 1.
        const int count = argc > 2 ? std::max (1, std::atoi (argv[2])) : 1;
        // The extra instance, when made, lives until main returns, across every construction in
        // the loop.
        std::unique_ptr<AmpSimAudioProcessor> other;
        if (argc > 3 && std::string (argv[3]) == "alive")
            other = std::make_unique<AmpSimAudioProcessor>();
        for (int i = 0; i < count; ++i)
            std::make_unique<AmpSimAudioProcessor>().reset();
        return 0;
    }
    if (command == "hash")
        return hash (argc > 2 ? argv[2] : nullptr);

    // Any other command prints usage and exits with 2.
    std::fprintf (stderr, "usage: quelm-footprint [memory | hash [reference-file]]\n");
    return 2;
}
