// The editor of each deliverable, opened through JUCE's hosting as a host opens
// it: it paints at one and two pixels per editor pixel, a drag on its gain knob
// reaches the host, and it opens and closes again while audio plays.

#include "DeliverableTestSupport.h"

#include "tools/host/EditorWindow.h"

#include <atomic>
#include <set>
#include <thread>

namespace
{

using namespace quelm::test;
using quelm::host::EditorWindow;
using quelm::host::pumpMessages;

struct EditorDeliverable
{
    const char* label;
    const char* path;
};

const EditorDeliverable editorDeliverables[] = {
    { "VST3", QUELM_TEST_VST3_BUNDLE },
    { "VST2", QUELM_TEST_VST2_BINARY },
};

constexpr int settleMilliseconds = 300;   // the plug-in's first paint and timer ticks

/** How many colours a coarse grid of the image holds: one when nothing was painted. */
size_t coloursOnGrid (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return colours.size();
}

/** The window's pixels once the editor has painted at the given width. A loaded
    machine (or a sanitizer build) can take far longer than usual for the first
    paint, so this waits for it, up to a generous limit, instead of a fixed time. */
juce::Image captureWhenPainted (EditorWindow& window, int width)
{
    juce::Image image;
    for (int waited = 0; waited < 10000; waited += 50)
    {
        image = window.capture();
        if (image.isValid() && image.getWidth() == width && coloursOnGrid (image) > 1)
            break;
        pumpMessages (50);
    }
    return image;
}

/** Plays a quiet tone through the hosted plug-in on a thread of its own. */
class HostAudioThread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        plugin.prepareToPlay (hostSampleRate, hostBlockSize);
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, hostBlockSize);
            juce::MidiBuffer midi;
            for (int block = 0; running; ++block)
            {
                fillSine (buffer, 2, block * hostBlockSize, 0.2f, 220.0f);
                plugin.processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
    }

    ~HostAudioThread()
    {
        running = false;
        thread.join();
        plugin.releaseResources();
    }

private:
    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

class EditorDeliverableTest : public LoadedDeliverableTest<EditorDeliverable>
{
};

TEST_P (EditorDeliverableTest, PaintsAtBothScalesAndPassesAKnobDragToTheHost)
{
    ASSERT_TRUE (plugin().hasEditor());
    EditorWindow window (plugin());
    ASSERT_TRUE (window.isOpen());
    pumpMessages (settleMilliseconds);

    const auto single = captureWhenPainted (window, 1112);
    ASSERT_TRUE (single.isValid());
    EXPECT_EQ (single.getWidth(), 1112);
    EXPECT_EQ (single.getHeight(), 364);
    EXPECT_GT (coloursOnGrid (single), 1u);

    // The gain knob, 100 px high at (20, 20): 40 px up raise it by 0.18.
    auto* gain = processorParameters (plugin())[0];
    const float before = gain->getValue();
    ASSERT_TRUE (window.drag ({ 70, 70 }, 0, -40));
    pumpMessages (100);
    EXPECT_NEAR (gain->getValue(), before + 40.0f * 0.45f / 100.0f, 0.01f);

    window.setScale (2.0f);
    pumpMessages (settleMilliseconds);
    const auto twice = captureWhenPainted (window, 2224);
    ASSERT_TRUE (twice.isValid());
    EXPECT_EQ (twice.getWidth(), 2224);
    EXPECT_EQ (twice.getHeight(), 728);
    EXPECT_GT (coloursOnGrid (twice), 1u);
}

/** What a host hears of changes that are not parameter values. */
struct ChangeNotices : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // VST3 asks the host to mark the project modified; VST2 can only say that
        // something changed (audioMasterUpdateDisplay), which the host reads as a program change.
        if (details.nonParameterStateChanged || details.programChanged)
            ++count;
    }

    int count = 0;
};

TEST_P (EditorDeliverableTest, AModelChosenInTheEditorTellsTheHost)
{
    EditorWindow window (plugin());
    ASSERT_TRUE (window.isOpen());
    captureWhenPainted (window, 1112);

    ChangeNotices notices;
    plugin().addListener (&notices);

    // The amplifier picker's next arrow, at the right end of its bar (260, 76, 199, 38).
    ASSERT_TRUE (window.click ({ 452, 95 }));
    for (int waited = 0; waited < 2000 && notices.count == 0; waited += 50)
        pumpMessages (50);

    plugin().removeListener (&notices);
    EXPECT_GE (notices.count, 1);
}

TEST_P (EditorDeliverableTest, OpensAndClosesWhileAudioPlays)
{
    HostAudioThread audio (plugin());
    for (int i = 0; i < 5; ++i)
    {
        EditorWindow window (plugin());
        ASSERT_TRUE (window.isOpen());
        pumpMessages (60);
    }
    EXPECT_EQ (plugin().getActiveEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorDeliverableTest, testing::ValuesIn (editorDeliverables), LabelName());

} // namespace
