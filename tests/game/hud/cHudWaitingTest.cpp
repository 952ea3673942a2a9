/*
 * Tests for cHudWaiting's modes. A widget placed in a plain scene has no caption and no icon until
 * setMode is called. setMode picks the caption motion from the mode: loading for 0 and 2, saving
 * for 1 and 3, none for other values. It puts the new objects in the layer it is given and keeps a
 * single icon across later mode changes. Weak links let the tests see objects that are removed
 * only at the next step.
 */
#include "game/hud/cHudWaiting.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using cHudWaitingTest = cGameSceneTest;

// Reads the translation of the sequence's local matrix, which is the screen spot the widget placed
// it at.
IceVector3 at(const IceObjSeq* seq)
{
    return seq->getLocalMatrix().getTranslation();
}
} // namespace

TEST_F(cHudWaitingTest, EachModeShowsItsCaptionAndTheSaveIconStaysOnceShown)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudWaiting* waiting = place(new cHudWaiting, 18);
    EXPECT_EQ(waiting->getCaption().getObjSeq(), nullptr) << "nothing until a mode is set";
    EXPECT_EQ(waiting->getIcon().getObjSeq(), nullptr);

    waiting->setMode(3, 21);
    IceObjSeq* caption = waiting->getCaption().getObjSeq();
    IceObjSeq* icon = waiting->getIcon().getObjSeq();
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(icon, nullptr);
    // Checking both the current hash and hasSequence makes sure the named motion really exists in
    // the loaded set, not only that the hash was stored.
    EXPECT_EQ(caption->getCurrentHash(), IceNameHash("NOW_SAVING"));
    EXPECT_TRUE(caption->getSetup()->hasSequence(*caption, IceNameHash("NOW_SAVING")));
    EXPECT_EQ(caption->getLayer(), 21);
    EXPECT_FLOAT_EQ(at(caption).x, 103.0f);
    EXPECT_FLOAT_EQ(at(caption).y, -94.0f);
    EXPECT_EQ(icon->getCurrentHash(), IceNameHash("Guide_Scroll_Under"));
    EXPECT_TRUE(icon->getSetup()->hasSequence(*icon, IceNameHash("Guide_Scroll_Under")));
    EXPECT_EQ(icon->getLayer(), 21);
    EXPECT_FLOAT_EQ(at(icon).x, 0.0f);
    EXPECT_FLOAT_EQ(at(icon).y, -88.0f);

    // Mode 1 after 3: a new saving caption in the new layer; the old one ends, the icon stays.
    IceWeakLink<IceObjSeq> oldCaption = caption;
    waiting->setMode(1, 1);
    caption = waiting->getCaption().getObjSeq();
    ASSERT_NE(caption, nullptr);
    // Changing the mode builds a new caption object instead of relabelling the old one; the weak
    // link keeps track of the old object.
    EXPECT_NE(caption, oldCaption.get());
    EXPECT_EQ(caption->getCurrentHash(), IceNameHash("NOW_SAVING"));
    EXPECT_EQ(caption->getLayer(), 1);
    EXPECT_EQ(waiting->getIcon().getObjSeq(), icon);
    step(1);
    // The old caption still exists right after setMode and is only removed by the next step, which
    // is why the check comes after step(1).
    EXPECT_EQ(oldCaption.get(), nullptr) << "the replaced caption is gone";
    ASSERT_NE(waiting->getIcon().getObjSeq(), nullptr);

    struct Case
    {
        int32_t mode;
        const char* caption;
    };
    // The cases end with mode 1 after mode 3, so a saving caption is made again from a saving
    // caption; each case uses layer 18.
    const Case cases[] = {{0, "NOW_LOADING"}, {2, "NOW_LOADING"}, {3, "NOW_SAVING"}, {1, "NOW_SAVING"}};
    for (const Case& c : cases)
    {
        waiting->setMode(c.mode, 18);
        ASSERT_NE(waiting->getCaption().getObjSeq(), nullptr) << c.mode;
        EXPECT_EQ(waiting->getCaption().getObjSeq()->getCurrentHash(), IceNameHash(c.caption)) << c.mode;
        EXPECT_EQ(waiting->getIcon().getObjSeq(), icon) << "one icon, whatever the mode";
    }

    // Unknown modes above and below the range both clear the caption; the icon is not checked
    // here.
    waiting->setMode(4, 18);
    EXPECT_EQ(waiting->getCaption().getObjSeq(), nullptr) << "no caption for an unknown mode";
    waiting->setMode(-1, 18);
    EXPECT_EQ(waiting->getCaption().getObjSeq(), nullptr);
}

// The caption shows in the frame its mode is set and keeps showing, its picture held after its motion's
// last key, until the mode changes or the widget ends.
TEST_F(cHudWaitingTest, TheCaptionShowsFromItsFrameOnUntilReplacedOrEnded)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    // A weak link to the widget itself shows it is removed one step after requestEnd.
    IceWeakLink<cHudWaiting> waiting = place(new cHudWaiting, 18);
    waiting->setMode(1, 21);
    IceWeakLink<IceObjSeq> caption = waiting->getCaption().getObjSeq();
    ASSERT_NE(caption.get(), nullptr);
    EXPECT_TRUE(caption->isVisible());
    // Forty single steps; each frame checks that the caption still exists, is visible, keeps its
    // motion and still has nodes to draw.
    for (int32_t frame = 1; frame <= 40; ++frame)
    {
        step(1);
        ASSERT_NE(caption.get(), nullptr) << frame;
        ASSERT_TRUE(caption->isVisible()) << frame;
        ASSERT_EQ(caption->getCurrentHash(), IceNameHash("NOW_SAVING")) << frame;
        ASSERT_FALSE(caption->getCurrentNodes().empty()) << frame;
    }
    waiting->requestEnd();
    step(1);
    EXPECT_EQ(waiting.get(), nullptr);
    EXPECT_EQ(caption.get(), nullptr) << "the caption ends with its widget";
}
