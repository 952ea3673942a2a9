/*
 * Checks the camera task inside a started test scene: how it follows a work toward its aim,
 * fixed-point mode, shake, aim limits, area snapping, and the area-change transition that freezes
 * layers and clears enemies. The fixture places a player work on layer 4 and makes the camera
 * follow it. aimAt moves that work so its position plus 16 up is the wanted aim. Tests advance
 * with runFrames and read the camera's position, transform and state.
 */
#include "game/framework/cTaskCamera.h"

#include "engine/core/IceCoroutine.h"
#include "tests/engine/world/IceScrollTestSupport.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/// Two areas of one screen each side by side, codes 1 and 2: blocks of 25 × 15 chips of 16 pixels.
IceScroll::SPtr cameraTwoAreaMap()
{
    // Each area is one block: 25 × 16 = 400 pixels wide and 15 × 16 = 240 high. So x 200 lies in
    // area 1 and x 600 in area 2.
    datagen::ScrollMapDesc map;
    map.blockWidth = 25;
    map.blockHeight = 15;
    map.areaWidth = 2;
    map.areaHeight = 1;
    map.area = {1, 2};
    map.chipDefs = {{0.0f, 1.0f}};
    map.blocks = {std::vector<uint16_t>(25 * 15, 0)};
    map.layers = {scrolltest::layerOf(2, 1, 0, [](int32_t, int32_t) { return 0; })};
    return scrolltest::makeScroll(map);
}

class cTaskCameraTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        scene = startScene();
        camera = scene->getCamera();
        ASSERT_NE(camera, nullptr);
        target = place(new cTestWork(cWork::kKindPlayer), 4);
        camera->setFollowed(target);
    }
    /// Puts the followed work so that the aim (its position plus the offset 16 up) is (x, y).
    void aimAt(float x, float y) { target->getLocalMatrix().setTranslation({x, y - 16.0f, 0.0f}); }
    float x() const { return camera->getPosition().x; }

    cScene* scene = nullptr;
    cTaskCamera* camera = nullptr;
    cTestWork* target = nullptr;
};
} // namespace

// 8 pixels a frame while a quarter of the remainder is at least 8, then a quarter, and onto the aim once
// within a pixel; the transform always holds whole pixels.
TEST_F(cTaskCameraTest, ApproachesAHundredPixelJumpInCappedSteps)
{
    aimAt(0.0f, 0.0f);
    runFrames(1);
    aimAt(100.0f, 0.0f);
    // Worked from a gap of 100. A quarter of the gap is at least 8 up to x = 64, so each frame
    // adds 8 until 72. At 72 the gap is 28 and a quarter is 7, giving 79. Then a gap of 21 gives
    // 84.25, and a gap of 15.75 gives 88.1875.
    const float expected[] = {8, 16, 24, 32, 40, 48, 56, 64, 72, 79, 84.25f, 88.1875f};
    for (float want : expected)
    {
        runFrames(1);
        ASSERT_FLOAT_EQ(x(), want);
        const IceVector3 t = camera->getLocalMatrix().getTranslation();
        // The transform holds the negated position truncated toward zero: x 84.25 becomes -84.
        EXPECT_EQ(t.x, std::trunc(-x()));
        EXPECT_TRUE(camera->isInTransition() == false) << "no area change without a map";
    }
    ASSERT_TRUE(runFramesUntil([&] { return x() == 100.0f; }, 40));
    EXPECT_FLOAT_EQ(camera->getFollowRate(), 0.25f);
}

TEST_F(cTaskCameraTest, SmallMovesLandAtOnceAndFixedXStepsByAnEighth)
{
    aimAt(0.0f, 0.0f);
    runFrames(1);
    aimAt(4.0f, -4.0f);
    runFrames(1);
    EXPECT_FLOAT_EQ(x(), 4.0f);
    EXPECT_FLOAT_EQ(camera->getPosition().y, -4.0f);

    camera->setFixedMode(true);
    camera->setFixedX(true);
    camera->setFixedPoint({44.0f, -4.0f, 0.0f});
    runFrames(1);
    // Fixed X moves by an eighth of the gap: (44 − 4) / 8 = 5, giving 9. The next gap is 35, so
    // the camera moves 35 / 8.
    EXPECT_FLOAT_EQ(x(), 9.0f) << "a 40-pixel jump moves 5";
    runFrames(1);
    EXPECT_FLOAT_EQ(x(), 9.0f + 35.0f / 8.0f);
    camera->setFixedPoint({49.0f, -4.0f, 0.0f});
    ASSERT_TRUE(runFramesUntil([&] { return x() == 49.0f; }, 60));
}

TEST_F(cTaskCameraTest, ShakeAlternatesWithinItsDecayingBoundThenStops)
{
    aimAt(0.0f, 0.0f);
    runFrames(1);
    camera->shakeHorizontal(4.0f, 20.0f);
    float previous = 0.0f;
    for (int32_t n = 0; n < 20; ++n)
    {
        runFrames(1);
        const float offset = camera->getShakeOffset().x;
        // Amplitude 4 over 20 frames bounds frame n by 4 · (1 − n / 20), for example 2 at frame
        // 10. 1e-5 allows for float rounding.
        EXPECT_LE(std::fabs(offset), 4.0f * (1.0f - static_cast<float>(n) / 20.0f) + 1e-5f) << n;
        if (n > 0 && offset != 0.0f && previous != 0.0f)
        {
            EXPECT_LT(offset * previous, 0.0f) << "the sign alternates, frame " << n;
        }
        EXPECT_EQ(camera->getShakeOffset().y, 0.0f);
        EXPECT_EQ(camera->getLocalMatrix().getTranslation().x, std::trunc(offset)) << "whole pixels";
        previous = offset;
    }
    runFrames(3);
    EXPECT_EQ(camera->getShakeOffset().x, 0.0f);
}

TEST_F(cTaskCameraTest, DoubleSpeedApproachesTwiceAndShakesTwiceAsFast)
{
    aimAt(0.0f, 0.0f);
    runFrames(1);
    // Time step 2 applies the single-speed step twice per frame. Frame one reaches 8 + 8 = 16, and
    // after five frames the camera is at 79, the tenth single-speed value.
    IceFrameClock::get().setTimeStep(2.0f);
    aimAt(100.0f, 0.0f);
    camera->shakeVertical(3.0f, 10.0f);
    runFrames(1);
    EXPECT_FLOAT_EQ(x(), 16.0f);
    runFrames(4);
    EXPECT_FLOAT_EQ(x(), 79.0f);
    EXPECT_NE(camera->getShakeOffset().y, 0.0f);
    runFrames(1);
    EXPECT_EQ(camera->getShakeOffset().y, 0.0f) << "10 frames of shake end after 5 at speed 2";
}

TEST_F(cTaskCameraTest, LimitsClampTheAimAndSetPositionJumps)
{
    // The minimum x of 50 lifts the aim x of 0, and the maximum y of −10 caps the aim y of 0.
    scene->getContext().cameraMinX = 50.0f;
    scene->getContext().cameraMaxY = -10.0f;
    aimAt(0.0f, 0.0f);
    // With false, setPosition recalculates and clamps to the limits. The call with true below
    // keeps the given point as is, even beyond them.
    camera->setPosition({30.0f, 0.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(x(), 50.0f);
    EXPECT_FLOAT_EQ(camera->getPosition().y, -10.0f);
    EXPECT_EQ(camera->getLocalMatrix().getTranslation().x, -50.0f);
    camera->setPosition({-20.5f, 3.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(x(), -20.5f) << "no recalculation";
}

// A map whose header gives areas of size 0 on an axis must not divide by zero: that axis is not snapped.
TEST_F(cTaskCameraTest, WithoutAMapOrWithZeroSizedAreasNothingSnaps)
{
    aimAt(123.0f, 77.0f);
    IceVector3 out;
    // With no map, calcTargetPos returns 0 and the aim is returned unchanged.
    EXPECT_EQ(camera->calcTargetPos(out), 0);
    EXPECT_FLOAT_EQ(out.x, 123.0f);
    EXPECT_FLOAT_EQ(out.y, 77.0f);

    datagen::ScrollMapDesc map;
    // Areas zero blocks wide give a zero area width on x. The check only requires finite output.
    map.blockWidth = 0;
    map.blockHeight = 15;
    map.area = {1};
    map.chipDefs = {{0.0f, 1.0f}};
    map.blocks = {std::vector<uint16_t>(1, 0)};
    map.layers = {scrolltest::layerOf(1, 1, 0, [](int32_t, int32_t) { return 0; })};
    std::vector<uint8_t> bytes;
    std::string error;
    // If datagen refuses such a map, the map part of the test is skipped.
    if (datagen::writeScrollMap(map, bytes, error))
    {
        scene->getContext().getScrollSlot().scroll =
            new IceScroll(scrolltest::mapPart(bytes), nullptr, nullptr, IceScroll::kStageViewSize);
        runFrames(1);
        (void)camera->calcTargetPos(out);
        EXPECT_TRUE(std::isfinite(out.x));
        EXPECT_TRUE(std::isfinite(out.y));
    }
}

namespace
{
/// Counts the frames in which its layer ran.
class cCountingWork : public cTestWork
{
public:
    explicit cCountingWork(uint32_t kind) : cTestWork(kind) {}
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        // ICE_CO_YIELD suspends after each increment, so each call of main adds exactly one frame.
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ++frames;
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    int32_t frames = 0;
};
} // namespace

TEST_F(cTaskCameraTest, AreaChangeFreezesObjectLayersAndClearsEnemiesUnlessHeld)
{
    struct Case
    {
        const char* name;
        bool hold;
        bool enemiesGo;
    };
    // With hold set the enemy and its shot survive the area change; otherwise both are removed.
    for (const Case& c : {Case{"clear", false, true}, Case{"hold", true, false}})
    {
        SCOPED_TRACE(c.name);
        IceScroll::SPtr map = cameraTwoAreaMap();
        ASSERT_TRUE(map->getMap().ok());
        ASSERT_EQ(map->getAreaCode({600.0f, 100.0f, 0.0f}), 2);
        scene->getContext().getScrollSlot().scroll = map;
        runFrames(1);
        ASSERT_EQ(cTaskCamera::areaCodeAt({600.0f, 100.0f, 0.0f}), 2);
        aimAt(200.0f, 120.0f);
        camera->setPosition({200.0f, 120.0f, 0.0f}, false);
        // Waits until the jump into area 1 has finished any transition and the scene is back in
        // sub-state 0.
        ASSERT_TRUE(
            runFramesUntil([&] { return !camera->isInTransition() && scene->getSubState() == 0; }, 100));
        EXPECT_EQ(camera->getLastAreaCode(), 1);
        camera->clearOnAreaChange = true;
        camera->hold = c.hold;
        IceWeakLink<cWork> enemy = place(new cTestWork(cWork::kKindEnemy), 6);
        IceWeakLink<cWork> shot = place(new cTestWork(cWork::kKindEnemyShot), 7);
        std::vector<cCountingWork*> counters;
        // Counters sit on layers 3, 4, 6, 17 and 19. The checks below expect only 4 and 6 to be
        // frozen during the change.
        for (int32_t layer : {3, 4, 6, 17, 19})
        {
            counters.push_back(place(new cCountingWork(cWork::kKindGimmick), layer));
        }
        runFrames(1);

        aimAt(600.0f, 120.0f);
        // Three frames after the aim crosses into area 2, the transition is running and the scene
        // is in its area-change sub-state.
        runFrames(3);
        EXPECT_EQ(camera->getLastAreaCode(), 2);
        EXPECT_TRUE(camera->isInTransition());
        EXPECT_EQ(scene->getSubState(), cScene::kSubStateAreaChange);
        EXPECT_TRUE(scene->getContext().isImmediateRun());
        // A removed work ends at its next walk, which waits for its layer to thaw.
        const auto gone = [](const IceWeakLink<cWork>& w)
        { return w.get() == nullptr || w->isEndRequested(); };
        EXPECT_EQ(gone(enemy), c.enemiesGo);
        EXPECT_EQ(gone(shot), c.enemiesGo);
        // The remove mask is already clear again, because the request lasts one frame.
        EXPECT_EQ(game().getRemoveMask(), 0u) << "the request lasts one frame";

        std::vector<int32_t> before;
        for (const cCountingWork* w : counters)
        {
            before.push_back(w->frames);
        }
        runFrames(10);
        EXPECT_EQ(counters[0]->frames, before[0] + 10) << "layer 3 runs";
        EXPECT_EQ(counters[1]->frames, before[1]) << "layer 4 stands still";
        EXPECT_EQ(counters[2]->frames, before[2]) << "layer 6 stands still";
        EXPECT_EQ(counters[3]->frames, before[3] + 10) << "layer 17 runs";
        EXPECT_EQ(counters[4]->frames, before[4] + 10) << "layer 19 runs";
        EXPECT_TRUE(scene->getContext().getLayer(4)->isSkip());

        // After the transition, the camera sits on the aim at 600 and the frozen layers run again.
        ASSERT_TRUE(runFramesUntil([&] { return scene->getSubState() == 0; }, 100));
        EXPECT_FLOAT_EQ(x(), 600.0f);
        EXPECT_FALSE(scene->getContext().isImmediateRun());
        EXPECT_FALSE(scene->getContext().getLayer(4)->isSkip());
        runFrames(1);
        EXPECT_EQ(enemy.get() == nullptr, c.enemiesGo);
        const int32_t thawed = counters[1]->frames;
        runFrames(1);
        EXPECT_EQ(counters[1]->frames, thawed + 1);
        // Rebuilds the update tasks, then takes the camera again and gives it a new followed
        // player, so the next case starts as SetUp left things.
        scene->createUpdateTasks();
        camera = scene->getCamera();
        target = place(new cTestWork(cWork::kKindPlayer), 4);
        camera->setFollowed(target);
    }
}
