/*
 * Drives the close confirmation box through a room runner with a fake host window. A host close
 * request is dispatched, one frame is stepped, and then the box's backdrop can be looked up.
 * Helpers find widgets in the backdrop's subtree, either by name or by frame type. A button is
 * clicked by queuing a left press and a left release at its world position in the input engine.
 */
#include "game/framework/cAppCloseConfirm.h"

#include "game/framework/sApplication.h"

#include "engine/platform/IceSFrameWindow.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceWnd.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndFrame.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/support/FakeHostWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class cAppCloseConfirmTest : public cRoomRunner
{
protected:
    /// The window is asked to close, and the frame that follows.
    void requestClose()
    {
        // The fake host only queues the close. dispatchEvents() hands it to the frame window, and
        // the step lets the game open the box.
        windowHost()->pushClose();
        IceSFrameWindow::instance()->dispatchEvents();
        step(1);
    }

    static IceWnd* named(IceWnd& root, const char* name)
    {
        IceWnd* found = nullptr;
        root.forEachInSubtree(
            [&](IceWnd& w)
            {
                const char* text = w.getName().getText();
                // Keeps the first match in traversal order and skips widgets whose name has no
                // text.
                if (found == nullptr && text != nullptr && std::strcmp(text, name) == 0)
                {
                    found = &w;
                }
            });
        return found;
    }

    static IceWndFrame* frameOf(IceWnd& backdrop)
    {
        IceWndFrame* frame = nullptr;
        backdrop.forEachInSubtree(
            [&](IceWnd& w)
            {
                if (frame == nullptr)
                {
                    frame = dynamic_cast<IceWndFrame*>(&w);
                }
            });
        return frame;
    }

    /// Clicks the open box's button through the input engine's mouse queue.
    void clickButton(const char* name)
    {
        IceWnd* backdrop = cAppCloseConfirm::openBox();
        ASSERT_NE(backdrop, nullptr);
        IceWnd* button = named(*backdrop, name);
        ASSERT_NE(button, nullptr);
        // Both events are queued before the step, so one frame handles the press and the release
        // at the button's world translation.
        const IceVector3 at = button->getWorldMatrix().getTranslation();
        for (const int32_t kind :
             {IceSInputEng::IceMouseEvent::kLeftDown, IceSInputEng::IceMouseEvent::kLeftUp})
        {
            IceSInputEng::IceMouseEvent event;
            event.kind = kind;
            event.x = at.x;
            event.y = at.y;
            IceSInputEng::instance()->pushMouseEvent(event);
        }
        step(1);
    }
};

TEST_F(cAppCloseConfirmTest, TheBoxAsksInTheGamesLanguage)
{
    struct cCase
    {
        int32_t language;
        const char* title;
        const char* yes;
        const char* no;
    };
    // Languages 1 and 5 both expect the English captions, while 0 expects the Japanese ones. Each
    // case ends with No so that the next request opens a fresh box.
    for (const cCase c : {cCase{1, "Close game", "Yes", "No"}, cCase{5, "Close game", "Yes", "No"},
                          cCase{0, "終了確認", "はい", "いいえ"}})
    {
        sApplication::instance()->setLanguage(c.language);
        requestClose();
        IceWnd* backdrop = cAppCloseConfirm::openBox();
        ASSERT_NE(backdrop, nullptr) << c.language;
        IceWndFrame* frame = frameOf(*backdrop);
        ASSERT_NE(frame, nullptr);
        EXPECT_STREQ(frame->getTitle().getText(), c.title);
        // The buttons keep their names whatever their captions.
        EXPECT_STREQ(static_cast<IceWndButton*>(named(*backdrop, "Yes"))->getLabel().getText(), c.yes);
        EXPECT_STREQ(static_cast<IceWndButton*>(named(*backdrop, "No"))->getLabel().getText(), c.no);
        clickButton("No");
        EXPECT_FALSE(cAppCloseConfirm::isOpen());
    }
}

TEST_F(cAppCloseConfirmTest, NoAllowsANewBoxAndNoneComesWhileOneIsOpen)
{
    requestClose();
    EXPECT_TRUE(IceSFrameWindow::instance()->hasWindow());
    // The owning pointer keeps the first backdrop alive after No detaches it, so hasParent() can
    // still be asked.
    IceWnd::SPtr first(cAppCloseConfirm::openBox());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(cAppCloseConfirm::isOpen());
    requestClose();
    EXPECT_EQ(cAppCloseConfirm::openBox(), first.get());

    clickButton("No");
    EXPECT_FALSE(first->hasParent());
    EXPECT_EQ(cAppCloseConfirm::openBox(), nullptr);
    EXPECT_TRUE(IceSFrameWindow::instance()->hasWindow());

    requestClose();
    IceWnd* second = cAppCloseConfirm::openBox();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    clickButton("No");
}

TEST_F(cAppCloseConfirmTest, YesDestroysTheWindowAndTheFlagStaysSet)
{
    requestClose();
    clickButton("Yes");
    // Yes makes the host destroy the window exactly once, and the open flag is left set rather
    // than cleared.
    EXPECT_FALSE(IceSFrameWindow::instance()->hasWindow());
    EXPECT_EQ(windowHost()->destroyCalls, 1);
    EXPECT_TRUE(cAppCloseConfirm::isOpen());
}
} // namespace
