// The scene's dimming and wipe masks, made on demand and faded through the scene's helpers.

#include "game/framework/cScene.h"

#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudScreenMask2.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Reads the mask's current alpha from its sequence's own mod colour; the scene must already have a
// screen mask.
float maskAlpha(const cScene& scene)
{
    return scene.getScreenMask()->getSeq().getObjSeq()->getOwnModColor().a;
}

using cSceneMaskTest = cGameSceneTest;
} // namespace

// None of the helpers may create a mask or start a fade when the scene has none.
TEST_F(cSceneMaskTest, WithoutAMaskTheHelpersDoNothing)
{
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    scene->dimScreen();
    scene->dimScreenOver(4.0f);
    scene->undimScreen();
    scene->fadeScreenMaskTo(0.5f, 4.0f);
    scene->fadeScreenMaskFrom(0.5f, 4.0f);
    EXPECT_FALSE(scene->isScreenMaskFading());
    EXPECT_FALSE(cWork::isSceneMaskFading());
    EXPECT_EQ(scene->getScreenMask(), nullptr);
}

TEST_F(cSceneMaskTest, MasksAreMadeOnceAndDimToThreeQuartersBlackOverSixteenFrames)
{
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    // The second argument becomes the mask's layer (19) and the first its sequence's layer (24). A
    // later call is ignored while the mask lives.
    scene->createScreenMask(24, 19);
    cHudScreenMask* mask = scene->getScreenMask();
    ASSERT_NE(mask, nullptr);
    scene->createScreenMask(0, 18);
    EXPECT_EQ(scene->getScreenMask(), mask) << "one mask while it lives";
    EXPECT_EQ(mask->getLayer(), 19);
    EXPECT_EQ(mask->getSeq().getObjSeq()->getLayer(), 24);
    EXPECT_EQ(mask->getType(), cWork::kKindHud);

    scene->createScreenMask2();
    cHudScreenMask2* wipe = scene->getScreenMask2();
    ASSERT_NE(wipe, nullptr);
    scene->createScreenMask2();
    EXPECT_EQ(scene->getScreenMask2(), wipe);
    EXPECT_EQ(wipe->getLayer(), cScene::kMask2Layer);
    EXPECT_EQ(wipe->getSeq().getObjSeq()->getLayer(), cScene::kMask2Priority);

    scene->dimScreen();
    EXPECT_TRUE(scene->isScreenMaskFading());
    EXPECT_TRUE(cWork::isSceneMaskFading());
    // dimScreen takes the first of its 16 steps in the call itself, so 7 frames later alpha is
    // 0.75 × 8/16 = 0.375, and 8 more frames reach 0.75.
    step(7);
    EXPECT_FLOAT_EQ(maskAlpha(*scene), 0.75f * 8.0f / 16.0f);
    step(8);
    EXPECT_FALSE(scene->isScreenMaskFading());
    EXPECT_FLOAT_EQ(maskAlpha(*scene), 0.75f);
    EXPECT_EQ(mask->getCurrentColor(), (IceColor{0.0f, 0.0f, 0.0f, 0.75f}));

    scene->undimScreen();
    // Undimming also takes its first step in the call, so 15 frames complete its 16 steps back to
    // 0.
    step(15);
    EXPECT_FALSE(scene->isScreenMaskFading());
    EXPECT_FLOAT_EQ(maskAlpha(*scene), 0.0f);

    scene->fadeScreenMaskTo(0.5f, 2.0f);
    // A two-step fade to 0.5 reaches 0.5 after a single frame, because its first step happens in
    // the call.
    step(1);
    EXPECT_EQ(mask->getCurrentColor(), (IceColor{0.0f, 0.0f, 0.0f, 0.5f}));
    // The fade starts at 1.0, and its first of four steps, taken in the call, leaves 0.75.
    scene->fadeScreenMaskFrom(1.0f, 4.0f);
    EXPECT_EQ(mask->getCurrentColor(), (IceColor{0.0f, 0.0f, 0.0f, 0.75f})) << "the first step at once";

    // A mask that has gone is made anew.
    mask->requestEnd();
    // One frame after requestEnd the scene's pointer is cleared, which is what allows
    // createScreenMask to build a new mask.
    step(1);
    EXPECT_EQ(scene->getScreenMask(), nullptr);
    scene->createScreenMask(0, 19);
    EXPECT_NE(scene->getScreenMask(), nullptr);
}
