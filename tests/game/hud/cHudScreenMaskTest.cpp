/*
 * Checks the two full-screen HUD masks and the work they are built on. The solid mask fades
 * linearly between two colours over a duration in frames. The wipe mask plays one of a fixed set
 * of wipe sequences chosen by index. Each test pushes a plain scene, places a mask, steps frames
 * through the fixture and reads the colour or sequence back from the mask's sprite. The last test
 * restarts the game with both sprite sets missing and checks that neither mask keeps a caller
 * waiting or disappears.
 */
#include "game/hud/cHudScreenMask.h"

#include "engine/core/IceNameHash.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/hud/cHudWork.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr IceColor kClear = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr IceColor kBlackColor = {0.0f, 0.0f, 0.0f, 1.0f};

/// The mask's colour as its sprite shows it: additive red, green, blue and multiplicative alpha.
IceColor shown(cHudScreenMask& mask)
{
    const IceObjSeq* seq = mask.getSeq().getObjSeq();
    const IceColor& add = seq->getOwnAddColor();
    return {add.r, add.g, add.b, seq->getOwnModColor().a};
}

using cHudScreenMaskTest = cGameSceneTest;
} // namespace

TEST(cHudWork, PassesItsValueOnAsTheFirstCreationValueAndIsOfTheHudKind)
{
    // The one constructor value becomes the flags, and the three other creation values stay zero.
    IceTSharedPointer<cHudWork> work(new cHudWork(5));
    EXPECT_EQ(work->getFlags(), 5u);
    EXPECT_EQ(work->getP1(), 0u);
    EXPECT_EQ(work->getP2(), 0u);
    EXPECT_EQ(work->getP3(), 0u);
    EXPECT_EQ(work->getType(), cWork::kKindHud);
}

TEST_F(cHudScreenMaskTest, FadesLinearlyInTheWorksTimeAndAZeroDurationShowsTheEndAtOnce)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    // The constructor value 24 becomes the sprite's layer, as the next checks show.
    cHudScreenMask* mask = place(new cHudScreenMask(24), 19);
    ASSERT_NE(mask->getSeq().getObjSeq(), nullptr);
    EXPECT_EQ(mask->getSeq().getObjSeq()->getLayer(), 24);
    EXPECT_FALSE(mask->getOwnVisible()) << "hidden until a fade starts";
    EXPECT_FALSE(mask->isFading());

    // The start runs the first step: 15 frames in after 14 more.
    mask->startFade(kClear, kBlackColor, 30.0f);
    EXPECT_TRUE(mask->getOwnVisible());
    EXPECT_TRUE(mask->isFading());
    // startFade runs the first frame itself, so after 14 more frames 15 of 30 have passed: 15 / 30
    // = 0.5 alpha.
    step(14);
    EXPECT_FLOAT_EQ(shown(*mask).a, 0.5f);
    step(14);
    EXPECT_TRUE(mask->isFading());
    step(1);
    // 1 + 14 + 14 + 1 = 30 frames reach the duration, and the fade stops on the end colour.
    EXPECT_FALSE(mask->isFading()) << "30 frames with the first step";
    EXPECT_EQ(shown(*mask), kBlackColor);
    EXPECT_TRUE(mask->getOwnVisible()) << "the mask stays shown";

    const IceColor red = {1.0f, 0.0f, 0.0f, 0.25f};
    // A zero duration applies the end colour at once, on both the sprite and getCurrentColor,
    // without starting a fade.
    mask->startFade(kBlackColor, red, 0.0f);
    EXPECT_FALSE(mask->isFading());
    EXPECT_EQ(shown(*mask), red);
    EXPECT_EQ(mask->getCurrentColor(), red);

    // Twice the frame factor: twice the step, the colour mixed per channel.
    IceFrameClock::get().setTimeStep(2.0f);
    const IceColor white = {1.0f, 1.0f, 1.0f, 1.0f};
    mask->startFade(kClear, white, 10.0f);
    step(2);
    const IceColor c = shown(*mask);
    EXPECT_FLOAT_EQ(c.r, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 0.6f);
    step(2);
    EXPECT_FALSE(mask->isFading());
    EXPECT_EQ(shown(*mask), white);
}

TEST_F(cHudScreenMaskTest, WipesPlayByIndexAndReportThemselvesOnlyWhilePlaying)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudScreenMask2* wipe = place(new cHudScreenMask2(24), 19);
    ASSERT_NE(wipe->getSeq().getObjSeq(), nullptr);
    EXPECT_FALSE(wipe->isWipePlaying()) << "nothing played yet";
    EXPECT_FALSE(wipe->getOwnVisible());

    wipe->playWipe(3);
    EXPECT_TRUE(wipe->getOwnVisible());
    EXPECT_TRUE(wipe->isWipePlaying());
    EXPECT_EQ(wipe->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Tate_Out"));
    // ASSERT stops the test if the wipe has not finished within 60 frames.
    ASSERT_TRUE(runUntil([&] { return !wipe->isWipePlaying(); }, 60));
    wipe->playWipe(3);
    EXPECT_TRUE(wipe->isWipePlaying()) << "the same wipe plays again";

    // The expected kind for each wipe index, checked together with the existence of that wipe's
    // sequence in the loaded set.
    const int32_t kinds[] = {0, 1, 0, 1, 1, 0, 3, 2};
    for (int32_t i = 0; i < cHudScreenMask2::kWipeCount; ++i)
    {
        EXPECT_EQ(cHudScreenMask2::getWipeKind(i), kinds[i]) << i;
        ASSERT_NE(cHudScreenMask2::getWipeName(i), nullptr);
        EXPECT_TRUE(wipe->getSeq().getObjSeq()->getSetup()->hasSequence(
            *wipe->getSeq().getObjSeq(), IceNameHash(cHudScreenMask2::getWipeName(i))))
            << "the wipe set has " << cHudScreenMask2::getWipeName(i);
    }
    // Indices past either end give kKindNone.
    EXPECT_EQ(cHudScreenMask2::getWipeKind(8), cHudScreenMask2::kKindNone);
    EXPECT_EQ(cHudScreenMask2::getWipeKind(-1), cHudScreenMask2::kKindNone);
}

TEST_F(cHudScreenMaskTest, WithABrokenSpriteSetTheMasksShowNothingAndNeverWaitForever)
{
    // Start-up loads both sets; a missing file leaves its resource empty in the pool.
    stopGame();
    cOptions options;
    // Both mask sprite sets are listed as missing, so start-up leaves their resources empty.
    options.missingFiles = {"Fade.osb", "BlackBg00.osb"};
    startGame(options);
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    // Weak links let the last checks prove that neither mask ended itself over the empty set.
    IceWeakLink<cHudScreenMask2> wipe = place(new cHudScreenMask2(24), 19);
    wipe->playWipe(0);
    EXPECT_FALSE(wipe->isWipePlaying()) << "a caller waiting for the wipe goes on";
    IceWeakLink<cHudScreenMask> mask = place(new cHudScreenMask(24), 19);
    mask->startFade(kClear, kBlackColor, 4.0f);
    // Six frames exceed the duration of 4, so the fade must have ended even with nothing to draw.
    step(6);
    EXPECT_FALSE(mask->isFading());
    EXPECT_NE(wipe.get(), nullptr);
    EXPECT_NE(mask.get(), nullptr);
}
