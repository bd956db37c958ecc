// quelm-add-instances: what a host pays to add tracks that carry the plug-in. It reads
// the plug-in's description once (a host does that when it scans), then creates N
// instances one after another and keeps them all: each is prepared at 48 kHz and
// plays one block of silence, as a host does with a track it has just added. Run it
// as a fresh process: the wall time of the whole process with N = 6 against N = 1 is
// what five added tracks cost, paid in memory fresh from the system as a host pays it.

#include "tools/host/PluginHosting.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Usage
{
    long minorFaults;
    double cpuMs;   // user and system time of the whole process
};

Usage usageNow()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (timeval t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return { usage.ru_minflt, ms (usage.ru_utime) + ms (usage.ru_stime) };
}

int run (const juce::File& path, int count)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (quelm::host::formatOfPath (path) == quelm::host::PluginFormat::vst3)
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, path.getFullPathName());
    if (found.isEmpty())
    {
        std::cerr << "quelm-add-instances: no plug-in found in " << path.getFullPathName() << "\n";
        return 1;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        const Usage before = usageNow();
        const auto start = std::chrono::steady_clock::now();

        juce::String error;
        auto instance = format->createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            std::cerr << "quelm-add-instances: " << error << "\n";
            return 1;
        }
        const auto created = std::chrono::steady_clock::now();

        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
        const auto prepared = std::chrono::steady_clock::now();

        buffer.clear();
        instance->processBlock (buffer, midi);
        const auto played = std::chrono::steady_clock::now();

        const Usage after = usageNow();
        const auto ms = [] (auto from, auto to) { return std::chrono::duration<double, std::milli> (to - from).count(); };
        std::printf ("instance %d: created %.2f ms, prepared %.2f ms, first block %.2f ms (CPU %.1f ms), %ld page faults\n",
                     i + 1, ms (start, created), ms (created, prepared), ms (prepared, played),
                     after.cpuMs - before.cpuMs, after.minorFaults - before.minorFaults);
        instances.push_back (std::move (instance));
    }

    // As a host does when it closes the session.
    const auto start = std::chrono::steady_clock::now();
    instances.clear();
    std::printf ("released all: %.2f ms\n", std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    return 0;
}

} // namespace

int main (int argc, char* argv[])
{
    const int count = argc > 2 ? juce::String (argv[2]).getIntValue() : 1;
    if (argc < 2 || argc > 3 || count < 1 || count > 64)
    {
        std::cout << "usage: quelm-add-instances PLUGIN [N]\n"
                     "  PLUGIN  QUELM.vst3 (the bundle folder) or QUELM.so (VST2)\n"
                     "  N       instances to add, 1 to 64 (default 1)\n";
        return 2;
    }

    // Plug-in hosting needs a message thread: this one.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), count);
}
