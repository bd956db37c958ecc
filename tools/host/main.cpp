// quelm-host: a headless host for the built deliverables. It loads QUELM.vst3
// or QUELM.so through JUCE's plug-in hosting, lists what the host sees,
// renders a WAV file (or a synthesized guitar riff) through it at 48 kHz and
// reports the output level and the real-time factor; or opens its editor and
// writes a screenshot of it.

#include "tools/host/EditorScreenshot.h"
#include "tools/host/FactoryPresetState.h"
#include "tools/host/GuitarRiff.h"
#include "tools/host/PluginHosting.h"
#include "tools/host/Render.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace
{

// Every render, and every WAV written, runs at this rate; input at any other rate is resampled to
// it.
constexpr double renderRate = 48000.0;
// The upper limit that parseOptions accepts for --tail.
constexpr double longestTailSeconds = 600.0;

struct Options
{
    juce::File plugin;
    juce::File input;
    // Resolved against the working directory at the time Options is built.
    juce::File output { juce::File::getCurrentWorkingDirectory().getChildFile ("quelm-render.wav") };
    juce::File state;
    juce::File screenshot;
    float scale = 1.0f;
    juce::String presetCategory, presetName;
    bool listPresets = false;
    // parseOptions accepts 1 to 65536.
    int blockSize = 512;
    quelm::host::TailRule tail;   // by default: until the output has died away, at most 60 s
};

void printUsage()
{
    std::cout <<
        "usage: quelm-host PLUGIN [--input IN.wav] [--output OUT.wav] [--state FILE]\n"
        "                  [--preset \"CATEGORY/NAME\"] [--block N] [--tail SECONDS]\n"
        "       quelm-host PLUGIN --screenshot FILE.png [--scale S] [--preset \"CATEGORY/NAME\"]\n"
        "       quelm-host --list-presets\n"
        "  PLUGIN    QUELM.vst3 (the bundle folder) or QUELM.so (VST2)\n"
        "  --input   WAV to render, mono or stereo (resampled to 48 kHz);\n"
        "            without it a synthesized guitar DI riff is rendered\n"
        "  --output  rendered 48 kHz stereo WAV, 32-bit float (default quelm-render.wav)\n"
        "  --state   a saved processor state (the bytes the plug-in's own state\n"
        "            holds) restored before rendering\n"
        "  --preset  a factory preset restored before rendering, e.g.\n"
        "            \"Guitar Clean/American 1\" (see --list-presets)\n"
        "  --block   block size in samples (default 512)\n"
        "  --tail    seconds rendered after the input, 0 to 600; by default the render\n"
        "            goes on until the output has stayed below -100 dBFS for 1.5 s\n"
        "            (reverbs and delays have died away), at most 60 s\n"
        "  --screenshot  opens the editor with the riff playing and writes its pixels\n"
        "            to a PNG instead of rendering (needs a display: xvfb-run -a)\n"
        "  --scale   pixels per editor pixel for --screenshot, 1 to 4 (default 1)\n";
}

// Fills options from argv; false sends main to printUsage and exit code 2. Relative paths resolve
// against the working directory. A value option given as the last argument, an unknown flag, or a
// second bare argument all fall to the final else and fail.
bool parseOptions (int argc, char* argv[], Options& options)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    bool havePlugin = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;

        if (arg == "--input" && hasValue)
            options.input = cwd.getChildFile (argv[++i]);
        else if (arg == "--output" && hasValue)
            options.output = cwd.getChildFile (argv[++i]);
        else if (arg == "--state" && hasValue)
            options.state = cwd.getChildFile (argv[++i]);
        else if (arg == "--preset" && hasValue)
        {
            const juce::String preset (argv[++i]);
            // Text is split at the first slash, so "Guitar Clean/American 1" gives category
            // "Guitar Clean" and name "American 1"; any later slashes stay in the name.
            if (! preset.contains ("/"))
                return false;
            options.presetCategory = preset.upToFirstOccurrenceOf ("/", false, false);
            options.presetName = preset.fromFirstOccurrenceOf ("/", false, false);
        }
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--screenshot" && hasValue)
            options.screenshot = cwd.getChildFile (argv[++i]);
        else if (arg == "--scale" && hasValue)
            options.scale = juce::String (argv[++i]).getFloatValue();
        else if (arg == "--block" && hasValue)
            options.blockSize = juce::String (argv[++i]).getIntValue();
        else if (arg == "--tail" && hasValue)
        {
            const juce::String seconds (argv[++i]);
            // Only digits and dots pass, so negative and exponent forms fail here. "--tail 5"
            // renders exactly 5 s of tail with untilSilent off, and "--tail 0" renders no tail.
            if (! seconds.containsOnly ("0123456789."))
                return false;
            options.tail = { seconds.getDoubleValue(), false };
        }
        else if (! arg.startsWith ("-") && ! havePlugin)
        {
            options.plugin = cwd.getChildFile (arg);
            havePlugin = true;
        }
        else
            return false;
    }

    // --list-presets needs no plug-in and skips the range checks.
    if (options.listPresets)
        return true;

    return havePlugin && options.blockSize > 0 && options.blockSize <= 65536
           && options.scale >= 1.0f && options.scale <= 4.0f
           && options.tail.maxSeconds >= 0.0 && options.tail.maxSeconds <= longestTailSeconds;
}

// Prints the description's fields, the MIDI, latency and tail the instance reports, and a row per
// parameter with its index, ID, name, default and current value as text.
void printIdentity (const quelm::host::LoadedPlugin& loaded)
{
    const auto& d = loaded.description;
    auto& plugin = *loaded.instance;

    std::cout << "plug-in       " << d.name << " (" << d.pluginFormatName << ")\n"
              << "manufacturer  " << d.manufacturerName << "\n"
              << "version       " << d.version << "\n"
              << "category      " << d.category << (d.isInstrument ? ", instrument" : ", effect") << "\n"
              << "channels      " << d.numInputChannels << " in, " << d.numOutputChannels << " out\n"
              << "midi          " << (plugin.acceptsMidi() ? "in" : "no in") << ", "
                                  << (plugin.producesMidi() ? "out" : "no out") << "\n"
              << "latency       " << plugin.getLatencySamples() << " samples, tail "
                                  << plugin.getTailLengthSeconds() << " s\n";

    const auto& parameters = plugin.getParameters();
    std::cout << "parameters    " << parameters.size() << "\n";

    for (auto* parameter : parameters)
    {
        juce::String id;
        // Only hosted parameters carry an ID; for the others the column stays empty.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::printf ("  %3d  %-24s %-24s default %.4f  now %s\n",
                     parameter->getParameterIndex(),
                     id.toRawUTF8(),
                     parameter->getName (64).toRawUTF8(),
                     static_cast<double> (parameter->getDefaultValue()),
                     parameter->getCurrentValueAsText().toRawUTF8());
    }
}

// Reads at most two channels into buffer at renderRate; returns false, with error set, when no
// registered format can open the file.
bool readInput (const juce::File& file, juce::AudioBuffer<float>& buffer, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    const int channels = static_cast<int> (juce::jmin (reader->numChannels, 2u));
    const int length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> original (channels, length);
    // The left channel is always read; the right channel only when two channels are kept.
    reader->read (&original, 0, length, 0, true, channels > 1);

    // Only an exact 48000 Hz passes through unresampled.
    if (reader->sampleRate == renderRate)
    {
        buffer = std::move (original);
        return true;
    }

    // For example, 44100 / 48000 = 0.91875, so 44100 input samples become 44100 / 0.91875 = 48000.
    const double ratio = reader->sampleRate / renderRate;
    const int resampledLength = static_cast<int> (length / ratio);
    buffer.setSize (channels, resampledLength);

    for (int channel = 0; channel < channels; ++channel)
    {
        // A fresh interpolator per channel, so no channel starts with another's history.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, original.getReadPointer (channel), buffer.getWritePointer (channel),
                              resampledLength, length, 0);
    }

    return true;
}

bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    // FileOutputStream writes after existing content, so an old file is removed first; otherwise
    // the WAV would be appended to it.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), renderRate, static_cast<unsigned int> (buffer.getNumChannels()),
                             32, {}, 0));
    if (writer == nullptr)
        return false;

    // The release happens only after the writer exists; if creation fails, the unique_ptr still
    // deletes the stream.
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// Returns 0 on success and 1 on any failure after parsing. Steps: list presets and stop; resolve
// the preset; load the plug-in; print its identity; restore the state file, then the preset; then
// either take a screenshot or render, write and report.
int run (const Options& options)
{
    if (options.listPresets)
    {
        for (const auto& preset : quelm::host::listFactoryPresets())
            std::cout << preset << "\n";
        return 0;
    }

    // Look the preset up first, so that a misspelt name fails before any loading.
    quelm::host::FactoryPresetState preset;
    if (options.presetCategory.isNotEmpty())
    {
        preset = quelm::host::makeFactoryPresetState (options.presetCategory, options.presetName);
        // An empty state is how a failed lookup shows; preset.error says why.
        if (preset.state.isEmpty())
        {
            std::cerr << "quelm-host: " << preset.error << " (see --list-presets)\n";
            return 1;
        }
    }

    juce::String error;
    // loadPlugin must run on the message thread that main's initialiser set up.
    auto loaded = quelm::host::loadPlugin (options.plugin, renderRate, options.blockSize, error);

    if (loaded.instance == nullptr)
    {
        std::cerr << "quelm-host: " << error << "\n";
        return 1;
    }

    printIdentity (loaded);

    // Restoring a state is also where a factory preset comes in: a preset is
    // a processor state too.
    if (options.state != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.state.loadFileAsData (state))
        {
            std::cerr << "quelm-host: cannot read " << options.state.getFullPathName() << "\n";
            return 1;
        }

        // The bytes go through the format's container, as a host would restore them.
        quelm::host::writeProcessorState (*loaded.instance, state);
        std::cout << "state         " << state.getSize() << " bytes from " << options.state.getFileName() << "\n";
    }

    // A factory preset reaches the plug-in as a whole saved state, through the format.
    if (! preset.state.isEmpty())
    {
        // Written after any --state file, so with both given the preset is the state rendered.
        quelm::host::writeProcessorState (*loaded.instance, preset.state);
        std::cout << "preset        " << options.presetCategory << " / " << options.presetName << "\n";
    }

    // Printed after the restore, since the restored state can change the tail the plug-in reports.
    if (options.state != juce::File() || ! preset.state.isEmpty())
        std::cout << "tail          " << loaded.instance->getTailLengthSeconds() << " s, as the plug-in reports it now\n";

    if (options.screenshot != juce::File())
    {
        // An empty string means success; the screenshot path returns before any audio is rendered.
        error = quelm::host::writeEditorScreenshot (*loaded.instance, options.scale, options.screenshot);
        if (error.isNotEmpty())
        {
            std::cerr << "quelm-host: " << error << "\n";
            return 1;
        }
        std::cout << "screenshot    " << options.screenshot.getFullPathName() << " (scale " << options.scale << ")\n";
        return 0;
    }

    juce::AudioBuffer<float> input;
    juce::String source;

    if (options.input != juce::File())
    {
        if (! readInput (options.input, input, error))
        {
            std::cerr << "quelm-host: " << error << "\n";
            return 1;
        }
        source = options.input.getFileName();
    }
    else
    {
        const auto riff = quelm::host::synthesizeGuitarRiff (renderRate);
        // The riff is mono, so renderThroughPlugin asks for the mono-to-stereo layout.
        input.setSize (1, static_cast<int> (riff.size()));
        input.copyFrom (0, 0, riff.data(), static_cast<int> (riff.size()));
        source = "synthesized guitar DI riff";
    }

    // Kept to report the input's duration next to the tail's.
    const int inputLength = input.getNumSamples();
    const auto render = quelm::host::renderThroughPlugin (*loaded.instance, input, renderRate, options.blockSize,
                                                          options.tail);
    if (render.error.isNotEmpty())
    {
        std::cerr << "quelm-host: " << render.error << "\n";
        return 1;
    }

    if (! writeOutput (options.output, render.output))
    {
        std::cerr << "quelm-host: cannot write " << options.output.getFullPathName() << "\n";
        return 1;
    }

    // The whole output, tail included.
    const double seconds = render.output.getNumSamples() / renderRate;
    // The suffix says the tail died away; otherwise, under an untilSilent rule, that it reached
    // maxSeconds still above -100 dBFS; with a fixed --tail, nothing.
    std::printf ("input         %s, %d channel%s, %.2f s + %.2f s tail%s\n", source.toRawUTF8(),
                 input.getNumChannels(), input.getNumChannels() == 1 ? "" : "s",
                 inputLength / renderRate, render.tailSeconds,
                 render.diedAway ? " (the output died away)"
                     : options.tail.untilSilent ? " (the longest: still above -100 dBFS, see --tail)" : "");
    std::printf ("output        %s (48 kHz, stereo, %.2f s)\n", options.output.getFullPathName().toRawUTF8(), seconds);

    for (int channel = 0; channel < render.output.getNumChannels(); ++channel)
    {
        const auto levels = quelm::host::measureLevels (render.output, channel);
        std::printf ("level %s       peak %.2f dBFS, RMS %.2f dBFS\n", channel == 0 ? "L" : "R",
                     levels.peakDb, levels.rmsDb);
    }

    // Processing time over audio time: 0.5 s of processing for 10 s of audio gives 0.05, printed
    // as 20x faster than real time.
    const double factor = render.processingSeconds / seconds;
    std::printf ("real-time     %.3f s of processing for %.2f s of audio: real-time factor %.4f (%.0fx faster than real time)\n",
                 render.processingSeconds, seconds, factor, factor > 0.0 ? 1.0 / factor : 0.0);
    return 0;
}

} // namespace

int main (int argc, char* argv[])
{
    Options options;
    if (! parseOptions (argc, argv, options))
    {
        printUsage();
        // Exit code 2 marks bad usage; run returns 1 for failures.
        return 2;
    }

    // Plug-in hosting needs a message thread: this one.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Runs while the initialiser is alive, so hosting and any editor have their message thread.
    return run (options);
}
