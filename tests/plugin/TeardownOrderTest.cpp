// The deliverables torn down in the orders hosts use, with the editor open in a window
// on the display, driven by bare hosts: the VST3 bundle through its factory and
// interfaces (with a run loop of our own, so that the plug-in's timers run on this
// thread when we pump it), the VST2 plug-in through its dispatcher. Whichever goes
// first, nothing may crash, and a sanitizer build sees any touch of freed memory.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ParentWindow.h"   // after the interfaces

namespace
{

using namespace Steinberg;
using quelm::test::ParentWindow;
using Clock = std::chrono::steady_clock;

constexpr int timerTicks = 20;   // about 20 of the editor's 16 ms ticks
constexpr int pumpMilliseconds = 16 * timerTicks;

/** A host's teardown order: the steps it takes, one after another. */
template <typename Step>
struct Order
{
    const char* label;
    std::vector<Step> steps;
};

struct OrderName
{
    template <typename Step>
    std::string operator() (const testing::TestParamInfo<Order<Step>>& info) const { return info.param.label; }
};

//==============================================================================
// VST3

bool sameId (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

/** The host's frame around the view, with the run loop a Linux plug-in asks it for:
    the plug-in's file descriptors and timers are served on this thread by pump(). */
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameId (iid, FUnknown_iid) || sameId (iid, IPlugFrame_iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (sameId (iid, Linux::IRunLoop_iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
            return (*obj = nullptr, kNoInterface);

        addRef();
        return kResultOk;
    }

    // The frame lives on the test's stack.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override { return view->onSize (size); }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        removeAll (handlers, handler);
        return kResultOk;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (ms), Clock::now() });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        removeAll (timers, handler);
        return kResultOk;
    }

    /** Serves the plug-in's descriptors and timers for the given time. */
    void pump (int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (milliseconds);
        while (Clock::now() < end)
        {
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back ({ h.fd, POLLIN, 0 });
            poll (fds.data(), fds.size(), 5);

            // A callback may change the registrations: each is served only while it stands.
            const auto registered = handlers;
            for (size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0 && isRegistered (registered[i]))
                    registered[i].handler->onFDIsSet (registered[i].fd);

            for (auto& t : timers)
                if (Clock::now() >= t.last + t.interval)
                {
                    t.last = Clock::now();
                    t.handler->onTimer();
                    break;   // the list may have changed
                }
        }
    }

    bool hasRegistrations() const noexcept { return ! handlers.empty() || ! timers.empty(); }

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point last;
    };

    /** Drops every registration of the handler. */
    template <typename Registration, typename HandlerType>
    static void removeAll (std::vector<Registration>& registrations, HandlerType* handler)
    {
        registrations.erase (std::remove_if (registrations.begin(), registrations.end(),
                                             [handler] (const Registration& r) { return r.handler == handler; }),
                             registrations.end());
    }

    bool isRegistered (const Handler& h) const
    {
        return std::any_of (handlers.begin(), handlers.end(),
                            [&h] (const Handler& other) { return other.handler == h.handler && other.fd == h.fd; });
    }

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

/** The bundle's module, entered once for the whole program (as hosts keep it loaded). */
class Vst3Module
{
public:
    static IPluginFactory* factory()
    {
        static Vst3Module module;
        return module.pluginFactory;
    }

private:
    Vst3Module()
    {
        const std::string path = std::string (QUELM_TEST_VST3_BUNDLE) + "/Contents/x86_64-linux/QUELM.so";
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (PLUGIN_API*) ();
        if (auto entry = (Entry) dlsym (handle, "ModuleEntry"); entry != nullptr && entry (handle))
            if (auto getFactory = (GetFactory) dlsym (handle, "GetPluginFactory"))
                pluginFactory = getFactory();
    }

    void* handle = nullptr;
    IPluginFactory* pluginFactory = nullptr;
};

enum class Vst3Step
{
    disconnect,
    terminateComponent,
    terminateController,
    releaseComponent,
    releaseController,
    removeView,
    releaseView,
    pump
};

using Vst3Order = Order<Vst3Step>;
using S3 = Vst3Step;

const Vst3Order vst3Orders[] = {
    // The processor goes while its editor is open and ticking.
    { "ProcessorBeforeTheView", { S3::terminateComponent, S3::terminateController, S3::releaseComponent,
                                  S3::releaseController, S3::pump, S3::removeView, S3::releaseView } },
    { "ProcessorBeforeTheViewThenNoRemoved", { S3::terminateComponent, S3::terminateController, S3::releaseComponent,
                                               S3::releaseController, S3::pump, S3::releaseView } },
    { "ViewFirst", { S3::removeView, S3::releaseView, S3::pump, S3::disconnect, S3::terminateComponent,
                     S3::terminateController, S3::releaseComponent, S3::releaseController } },
    { "ComponentThenViewThenController", { S3::terminateComponent, S3::releaseComponent, S3::pump, S3::removeView,
                                           S3::releaseView, S3::terminateController, S3::releaseController } },
    { "ControllerThenViewThenComponent", { S3::terminateController, S3::releaseController, S3::pump, S3::removeView,
                                           S3::releaseView, S3::terminateComponent, S3::releaseComponent } },
};

/** One plug-in instance as a host builds it: component and controller connected, the
    editor's view attached to a window on the display. */
class Vst3Instance
{
public:
    Vst3Instance (IPluginFactory& factory, unsigned long window)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};
            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory.createInstance (info.cid, Vst::IComponent_iid, (void**) &component);
        }
        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        TUID controllerId;
        if (component->getControllerClassId (controllerId) != kResultOk
            || factory.createInstance (controllerId, Vst::IEditController_iid, (void**) &controller) != kResultOk
            || controller->initialize (nullptr) != kResultOk)
            return;

        component->queryInterface (Vst::IConnectionPoint_iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &controllerPoint);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);

        view = controller->createView (Vst::ViewType::kEditor);
        if (view == nullptr || view->setFrame (&frame) != kResultOk)
            return;

        attached = view->attached ((void*) window, kPlatformTypeX11EmbedWindowID) == kResultTrue;
    }

    ~Vst3Instance()
    {
        // Whatever an order left standing goes in the usual order.
        for (auto step : { S3::removeView, S3::releaseView, S3::disconnect, S3::terminateComponent,
                           S3::terminateController, S3::releaseComponent, S3::releaseController })
            run (step);
    }

    bool isOpen() const noexcept { return attached; }
    HostFrame& getFrame() noexcept { return frame; }

    void run (Vst3Step step)
    {
        switch (step)
        {
            case S3::disconnect:
                if (componentPoint != nullptr && controllerPoint != nullptr)
                {
                    componentPoint->disconnect (controllerPoint);
                    controllerPoint->disconnect (componentPoint);
                }
                releaseOnce (componentPoint);
                releaseOnce (controllerPoint);
                break;
            case S3::terminateComponent:
                if (component != nullptr && ! componentTerminated)
                    component->terminate();
                componentTerminated = true;
                break;
            case S3::terminateController:
                if (controller != nullptr && ! controllerTerminated)
                    controller->terminate();
                controllerTerminated = true;
                break;
            case S3::releaseComponent:
                releaseOnce (componentPoint);
                releaseOnce (component);
                break;
            case S3::releaseController:
                releaseOnce (controllerPoint);
                releaseOnce (controller);
                break;
            case S3::removeView:
                if (view != nullptr && attached)
                    view->removed();
                attached = false;
                break;
            case S3::releaseView:
                releaseOnce (view);
                break;
            case S3::pump:
                frame.pump (pumpMilliseconds);
                break;
        }
    }

private:
    template <typename Interface>
    static void releaseOnce (Interface*& object)
    {
        if (object != nullptr)
            object->release();
        object = nullptr;
    }

    HostFrame frame;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    IPlugView* view = nullptr;
    bool attached = false, componentTerminated = false, controllerTerminated = false;
};

class Vst3TeardownTest : public testing::TestWithParam<Vst3Order>
{
};

TEST_P (Vst3TeardownTest, EveryOrderIsClean)
{
    ParentWindow window;
    ASSERT_TRUE (window.isOpen());
    auto* factory = Vst3Module::factory();
    ASSERT_NE (factory, nullptr);

    {
        Vst3Instance instance (*factory, window.id());
        ASSERT_TRUE (instance.isOpen());
        instance.getFrame().pump (pumpMilliseconds);   // the editor paints and ticks

        for (auto step : GetParam().steps)
        {
            instance.run (step);
            window.drain();
        }

        // Everything the plug-in registered with the host's run loop went with the view.
        EXPECT_FALSE (instance.getFrame().hasRegistrations());
    }
}

INSTANTIATE_TEST_SUITE_P (Orders, Vst3TeardownTest, testing::ValuesIn (vst3Orders), OrderName());

//==============================================================================
// VST2

t_fstPtrInt vst2HostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* openVst2Effect()
{
    static void* handle = dlopen (QUELM_TEST_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;

    using Main = AEffect* (*) (audioMasterCallback);
    auto main = (Main) dlsym (handle, "VSTPluginMain");
    return main != nullptr ? main (vst2HostCallback) : nullptr;
}

/** The dispatcher calls: effEditOpen, effEditClose, a while of effEditIdle, effClose. */
enum class Vst2Step { editOpen, editClose, idle, close };

using Vst2Order = Order<Vst2Step>;
using S2 = Vst2Step;

// Every order closes the editor before the effect. An effClose with the editor still
// open is left out: there the framework's VST2 wrapper restarts its own message thread
// before it has deleted the editor's window, and that thread may run the window's
// repaint timer while this thread deletes the window (a race inside the wrapper, after
// the plug-in's editor is gone).
const Vst2Order vst2Orders[] = {
    { "EditorClosedFirst", { S2::editOpen, S2::idle, S2::editClose, S2::idle, S2::close } },
    { "EditorOpenedAgainWithoutAClose", { S2::editOpen, S2::idle, S2::editOpen, S2::idle, S2::editClose, S2::close } },
    { "EditorReopenedAfterAClose", { S2::editOpen, S2::editClose, S2::editOpen, S2::idle, S2::editClose, S2::close } },
    { "EditorClosedTwice", { S2::editOpen, S2::idle, S2::editClose, S2::editClose, S2::idle, S2::close } },
    { "EditorClosedThatNeverOpened", { S2::editClose, S2::idle, S2::close } },
};

class Vst2TeardownTest : public testing::TestWithParam<Vst2Order>
{
};

TEST_P (Vst2TeardownTest, EveryOrderIsClean)
{
    ParentWindow window;
    ASSERT_TRUE (window.isOpen());
    AEffect* effect = openVst2Effect();
    ASSERT_NE (effect, nullptr);

    const auto dispatch = [effect] (int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
    { return effect->dispatcher (effect, opcode, index, value, ptr, opt); };

    dispatch (effOpen, 0, 0, nullptr, 0.0f);
    dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch (effSetBlockSize, 0, 256, nullptr, 0.0f);
    dispatch (effMainsChanged, 0, 1, nullptr, 0.0f);

    for (auto step : GetParam().steps)
    {
        switch (step)
        {
            case S2::editOpen:
                EXPECT_EQ (dispatch (effEditOpen, 0, 0, (void*) window.id(), 0.0f), 1);
                break;
            case S2::editClose:
                dispatch (effEditClose, 0, 0, nullptr, 0.0f);
                break;
            case S2::idle:
                // The host's idle calls serve the plug-in's messages (its editor's ticks).
                for (int tick = 0; tick < timerTicks; ++tick)
                {
                    dispatch (effEditIdle, 0, 0, nullptr, 0.0f);
                    window.drain();
                    std::this_thread::sleep_for (std::chrono::milliseconds (16));
                }
                break;
            case S2::close:
                dispatch (effMainsChanged, 0, 0, nullptr, 0.0f);
                dispatch (effClose, 0, 0, nullptr, 0.0f);
                effect = nullptr;
                break;
        }
    }

    EXPECT_EQ (effect, nullptr);
}

INSTANTIATE_TEST_SUITE_P (Orders, Vst2TeardownTest, testing::ValuesIn (vst2Orders), OrderName());

} // namespace
