/*
 * Checks the screen mask that a work creates: a black sequence, hidden at first, played under the
 * work on the work's layer. A fade-out raises its alpha to 0.75, and a fade-in lowers it to 0 and
 * then hides it. The fades count frames from the frame clock, not from the work's own time scale,
 * and the tests trace how many updates each fade takes, including fades of zero or negative
 * length.
 */
#include "game/framework/cScreenMask.h"

#include "engine/core/IceNameHash.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using cScreenMaskTest = cGameSceneTest;

// The veil's opacity is the alpha of the sequence's own modulation colour.
float alpha(const cScreenMask& mask)
{
    return mask.getSeq()->getOwnModColor().a;
}
} // namespace

TEST_F(cScreenMaskTest, AWorksVeilPlaysTheBlackSetHiddenAndFadesInApplicationFrames)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    cScreenMask* mask = work->createScreenMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getParent(), work);
    IceObjSeq* seq = mask->getSeq();
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("BlackBg"));
    EXPECT_NE(seq->getPlayer(), nullptr);
    EXPECT_EQ(seq->getLayer(), 6);
    EXPECT_EQ(seq->IceObjParams::getParent(), work);
    EXPECT_FALSE(seq->getOwnVisible());
    EXPECT_FALSE(mask->isBusy());

    // Twice the frame factor: a 30-frame fade is dark after 15 updates and done in the next. The work's own
    // time scale does not reach it.
    work->setTimeScale(0.25f);
    // At 2 frames per update, 14 updates cover 28 of the 30 frames, giving 28 / 30 × 0.75 = 0.7.
    // The 15th update reaches 0.75, and the mask stays busy until the 16th.
    IceFrameClock::get().setTimeStep(2.0f);
    mask->startFadeOut(30.0f);
    EXPECT_TRUE(mask->isBusy());
    step(14);
    EXPECT_TRUE(seq->getOwnVisible());
    EXPECT_FLOAT_EQ(alpha(*mask), 0.7f);
    step(1);
    EXPECT_FLOAT_EQ(alpha(*mask), 0.75f);
    EXPECT_TRUE(mask->isBusy());
    step(1);
    EXPECT_FALSE(mask->isBusy());

    // The fade-in keeps the veil visible at alpha 0 until the update after it reaches 0, and only
    // then hides it.
    mask->startFadeIn(30.0f);
    step(15);
    EXPECT_FLOAT_EQ(alpha(*mask), 0.0f);
    EXPECT_TRUE(seq->getOwnVisible());
    step(1);
    EXPECT_FALSE(seq->getOwnVisible());
    EXPECT_FALSE(mask->isBusy());
}

TEST_F(cScreenMaskTest, FadesOfNoLengthEndOnTheirFirstUpdateAndAFadeInOfAHiddenVeilStaysHidden)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    cScreenMask* mask = work->createScreenMask();
    // The veil is still hidden here, so this fade-in must not show it in any of its updates.
    mask->startFadeIn(10.0f);
    for (int i = 0; i < 11; ++i)
    {
        step(1);
        EXPECT_FALSE(mask->getSeq()->getOwnVisible());
    }
    EXPECT_FALSE(mask->isBusy());
    EXPECT_FLOAT_EQ(alpha(*mask), 0.0f);

    // A zero length reaches the full 0.75 alpha and shows the veil in a single update. The
    // negative-length fade-in below likewise ends in one update, hidden at 0.
    mask->startFadeOut(0.0f);
    step(1);
    EXPECT_FALSE(mask->isBusy());
    EXPECT_FLOAT_EQ(alpha(*mask), 0.75f);
    EXPECT_TRUE(mask->getSeq()->getOwnVisible());
    mask->startFadeIn(-3.0f);
    step(1);
    EXPECT_FALSE(mask->isBusy());
    EXPECT_FLOAT_EQ(alpha(*mask), 0.0f);
    EXPECT_FALSE(mask->getSeq()->getOwnVisible());
}
