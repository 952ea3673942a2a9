#pragma once

#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceSApplication.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWnd.h"
#include "engine/render/IceWndView.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"
#include "tests/support/IceEngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/// A handler that writes every call it receives into a shared log as "name:operation", where name is the
/// widget's. It can accept the focus and run an action on one operation.
class IceRecordingHandler : public IceWnd::IceHandler
{
public:
    using Log = std::vector<std::string>;
    using MouseEvent = IceWnd::IceMouseEvent;

    IceRecordingHandler(Log& log, bool acceptsFocus = false) : mLog(log), mAcceptsFocus(acceptsFocus) {}

    void onLButtonDown(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "LDown", l); }
    void onLButtonUp(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "LUp", l); }
    void onMButtonDown(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "MDown", l); }
    void onMButtonUp(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "MUp", l); }
    void onRButtonDown(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "RDown", l); }
    void onRButtonUp(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "RUp", l); }
    void onMouseMove(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "Move", l); }
    void onMouseEnter(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "Enter", l); }
    void onMouseLeave(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "Leave", l); }
    void onMouseWheel(IceWnd& w, const MouseEvent&, const IceVector3& l) override { note(w, "Wheel", l); }
    void onSetFocus(IceWnd& w) override { note(w, "SetFocus"); }
    void onKillFocus(IceWnd& w) override { note(w, "KillFocus"); }
    void onFocusChanged(IceWnd& w) override { note(w, "FocusChanged"); }
    void onRemoved(IceWnd& w) override { note(w, "Removed"); }
    void onKeyDown(IceWnd& w, const IceWnd::IceKeyEvent& e) override
    {
        note(w, "Key" + std::to_string(e.key));
    }
    void onTextInput(IceWnd& w, const IceWnd::IceTextEvent& e) override { note(w, "Text " + e.text); }
    void onBackspaceKey(IceWnd& w, const IceWnd::IceTextEvent&) override { note(w, "Backspace"); }
    void onImeComposition(IceWnd& w, const IceWnd::IceTextEvent& e) override { note(w, "Compose " + e.text); }
    void acceptsFocus(IceWnd&, bool& accepts) override
    {
        if (mAcceptsFocus)
        {
            accepts = true;
        }
    }

    /// Runs once the next time `operation` is noted, after noting it.
    void onNext(const std::string& operation, std::function<void(IceWnd&)> action)
    {
        mTrigger = operation;
        mAction = std::move(action);
    }

    /// The local point of the last noted mouse call.
    IceVector3 lastLocal;

private:
    void note(IceWnd& w, const std::string& operation, const IceVector3& local = {})
    {
        lastLocal = local;
        mLog.push_back(std::string(w.getName().getText()) + ":" + operation);
        if (mAction && operation == mTrigger)
        {
            const auto action = std::move(mAction);
            mAction = nullptr;
            action(w);
        }
    }

    Log& mLog;
    bool mAcceptsFocus;
    std::string mTrigger;
    std::function<void(IceWnd&)> mAction;
};

/// A task that runs `step` every frame; `step` answers whether the task is finished.
class IceStepTask final : public IceTaskNode
{
public:
    explicit IceStepTask(std::function<bool()> step) : mStep(std::move(step)) {}
    bool update() override { return mStep(); }

private:
    std::function<bool()> mStep;
};

/// The engine with its widget engine initialised (the first frame has run) on a 640 × 480 back buffer.
class IceWndFixture : public IceEngineFixture
{
protected:
    using MouseEvent = IceSInputEng::IceMouseEvent;

    static constexpr float kScreenWidth = 640.0f;
    static constexpr float kScreenHeight = 480.0f;

    void SetUp() override
    {
        IceEngineFixture::SetUp();
        initFrame();
    }

    static IceSWndEng& wnd() { return *IceSWndEng::instance(); }

    /// A font engine on this system's fonts, for widgets that lay text out; start-up makes none here, so
    /// the test stops it itself after the engine.
    static void startFonts()
    {
        if (IceSFontEng::instance() == nullptr)
        {
            IceSFontEng::create(iceCreateHostFontsFontconfig());
        }
    }
    static void stopFonts()
    {
        if (IceSFontEng::instance() != nullptr)
        {
            IceSFontEng::destroy();
        }
    }
    static IceWndView& rootView() { return *wnd().getRootView(); }

    /// A plain widget under `parent` (null: the root view) named `name`, with a recording handler.
    IceWnd* widget(const char* name, IceWnd* parent, float x, float y, float w, float h,
                   bool focusable = false)
    {
        auto* made = new IceWnd(parent);
        setUp(*made, name, x, y, w, h, focusable);
        return made;
    }
    IceWndView* view(const char* name, IceWnd* parent, float x, float y, float w, float h)
    {
        auto* made = new IceWndView(parent);
        setUp(*made, name, x, y, w, h, false);
        return made;
    }
    IceRecordingHandler& handlerOf(const IceWnd& w) const
    {
        return static_cast<IceRecordingHandler&>(*w.getHandlers().back());
    }

    static void mouse(int32_t kind, float x, float y)
    {
        MouseEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        IceSInputEng::instance()->pushMouseEvent(event);
    }
    static void key(int32_t keyIndex)
    {
        IceSInputEng::IceKeyEvent event;
        event.key = keyIndex;
        IceSInputEng::instance()->pushKeyEvent(event);
    }
    static void text(int32_t kind, const char* utf8)
    {
        IceSInputEng::IceTextEvent event;
        event.kind = kind;
        event.text = utf8;
        IceSInputEng::instance()->pushTextEvent(event);
    }
    /// Runs `action` once inside the next frame's update, where commands are recorded.
    void duringNextFrame(std::function<void()> action)
    {
        app().rootTask()->addChildTask(new IceStepTask(
            [action = std::move(action)]
            {
                action();
                return true;
            }));
    }
    /// Clicks (left down and up) at a point, in one frame.
    void click(float x, float y)
    {
        mouse(MouseEvent::kLeftDown, x, y);
        mouse(MouseEvent::kLeftUp, x, y);
        runFrames(1);
    }

    IceRecordingHandler::Log log;

private:
    void setUp(IceWnd& w, const char* name, float x, float y, float width, float height, bool focusable)
    {
        w.setName(name);
        w.addHandler(new IceRecordingHandler(log, focusable));
        w.setRect(x, y, width, height);
    }
};
