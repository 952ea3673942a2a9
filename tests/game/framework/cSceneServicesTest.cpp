/*
 * Checks three scene services: rectangle and point tests against the view around the camera,
 * waiting through cScene::waitProc in scaled scene time, and sync timers that hold during an area
 * change or a game pause. cWaitScene runs waitProc from its own coroutine and records the frames
 * before and after it. twoAreaMap gives the scroll slot a map with two side-by-side areas, so
 * moving the camera's followed work from one to the other starts an area change. Each test drives
 * the scene by running whole frames and reads timers through the static cWork accessors.
 */
#include "game/framework/cScene.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sGameManager.h"
#include "tests/engine/world/IceScrollTestSupport.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
/// A scene that waits from a coroutine of its own and records the frames it called and resumed in.
class cWaitScene : public cScene
{
public:
    // The params argument is ignored.
    cWaitScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
    }
    // The factory the test registers under a scene id.
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    {
        return new cWaitScene(manager, view, params, parent);
    }

    // frames is the wait in scene time; calledAt and resumedAt are frame counters read around the
    // wait.
    struct IceCoArgsrun : IceCoArgs
    {
        explicit IceCoArgsrun(float f) : frames(f) {}
        float frames;
        uint32_t calledAt = 0;
        uint32_t resumedAt = 0;
    };
    // Records the frame counter, waits through waitProc, then records the counter again; their
    // difference is the number of frames the wait cost.
    bool run(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsrun);
        args->calledAt = IceFrameClock::get().getFrameCounter();
        ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(args->frames));
        args->resumedAt = IceFrameClock::get().getFrameCounter();
        ICE_CO_FINISH();
    }
};

/// Two areas of one screen each side by side, codes 1 and 2.
IceScroll::SPtr twoAreaMap()
{
    // Each area is one block of 25 by 15 chips, all of chip 0, with area codes 1 and 2.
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

// Hashed at compile time; timers are looked up by these hashes.
constexpr uint32_t kTimer = IceNameHash("cGmkTestTimer");
constexpr uint32_t kBookTimer = IceNameHash("cGmkWorkSyncCtrlBoonBookTimer");

using cSceneServicesTest = cSceneTest;
} // namespace

TEST_F(cSceneServicesTest, ViewTestsCountTheScreenBordersAsOnScreen)
{
    cScene* scene = startScene();
    scene->getCamera()->setPosition({300.0f, 100.0f, 0.0f}, true);
    ASSERT_EQ(scene->getCameraPos(), IceVector3(300.0f, 100.0f, 0.0f));
    // With the camera at (300, 100) and a view 400 wide, the screen spans x 100..500.
    EXPECT_EQ(scene->getViewWidth(), 400);
    // The screen about the camera spans x 100..500 and y -20..220.
    struct Case
    {
        float x, y;
        int32_t width, height;
        bool inView, inScreen;
    };
    // isInView counts any overlap, borders included: a 20-wide rect centred at 510 spans 500..520
    // and touches the edge, while one centred at 511 does not, and at 21 wide the rect at 510
    // reaches 499.5. isRectInScreen needs the whole rect inside: centred at 490 it spans 480..500
    // and fits, while centred at 491 it does not.
    const Case cases[] = {
        {300.0f, 100.0f, 20, 20, true, true},   {510.0f, 100.0f, 20, 20, true, false},
        {511.0f, 100.0f, 20, 20, false, false}, {510.0f, 100.0f, 21, 20, true, false},
        {490.0f, 100.0f, 20, 20, true, true},   {491.0f, 100.0f, 20, 20, true, false},
        {110.0f, 210.0f, 20, 20, true, true},   {300.0f, 231.0f, 20, 20, false, false},
        {89.0f, 100.0f, 20, 20, false, false},  {300.0f, -30.0f, 20, 20, true, false},
    };
    for (const Case& c : cases)
    {
        const IceVector3 centre(c.x, c.y, 0.0f);
        EXPECT_EQ(scene->isInView(centre, c.width, c.height), c.inView) << c.x << ", " << c.y;
        EXPECT_EQ(scene->isRectInScreen(centre, c.width, c.height), c.inScreen) << c.x << ", " << c.y;
    }
    // Points on the corners count as on screen; 500.5 lies just past the right edge.
    EXPECT_TRUE(scene->isPointOnScreen({500.0f, 220.0f, 0.0f}));
    EXPECT_TRUE(scene->isPointOnScreen({100.0f, -20.0f, 0.0f}));
    EXPECT_FALSE(scene->isPointOnScreen({500.5f, 100.0f, 0.0f}));
}

TEST_F(cSceneServicesTest, WaitCountsTheCurrentScenesTimeAndZeroReturnsAtOnce)
{
    mScenes.put(9, &cWaitScene::make);
    ASSERT_TRUE(mManager->push(9, nullptr, false, false));
    runFrames(1);
    auto* scene = dynamic_cast<cWaitScene*>(mManager->getTopScene());
    ASSERT_NE(scene, nullptr);

    // A wait of 0 is expected to return without a frame passing.
    IceTSharedPointer<cWaitScene::IceCoArgsrun> none(new cWaitScene::IceCoArgsrun(0.0f));
    scene->launchCoroutine(&cWaitScene::run, none, 0);
    runFrames(1);
    ASSERT_TRUE(none->isEnd);
    EXPECT_EQ(none->resumedAt, none->calledAt) << "no frame passes";

    // At time scale 0.5 each update adds half a frame of scene time, so a wait of 60 needs 120
    // updates' worth.
    scene->setTimeScale(0.5f);
    IceTSharedPointer<cWaitScene::IceCoArgsrun> wait(new cWaitScene::IceCoArgsrun(60.0f));
    scene->launchCoroutine(&cWaitScene::run, wait, 0);
    runFrames(120);
    EXPECT_FALSE(wait->isEnd) << "120 updates add 60 only by the end of the 120th";
    runFrames(1);
    ASSERT_TRUE(wait->isEnd);
    EXPECT_EQ(wait->resumedAt - wait->calledAt, 120u) << "it returns in its 121st update";
    EXPECT_FLOAT_EQ(scene->timeStep(), 0.5f);
}

TEST_F(cSceneServicesTest, SyncTimersStandStillDuringAnAreaChangeAndWhileTheGameIsPaused)
{
    cScene* scene = startScene();
    cTaskCamera* camera = scene->getCamera();
    cTestWork* target = place(new cTestWork(cWork::kKindPlayer), 4);
    // The camera follows the player work, so moving that work moves the camera and can start an
    // area change.
    camera->setFollowed(target);
    const auto aimAt = [&](float x) { target->getLocalMatrix().setTranslation({x, 104.0f, 0.0f}); };
    IceScroll::SPtr map = twoAreaMap();
    scene->getContext().getScrollSlot().scroll = map;
    aimAt(200.0f);
    camera->setPosition({200.0f, 120.0f, 0.0f}, false);
    // Waits until the camera has settled and the scene's sub-state is back to 0 before any timer
    // is set.
    ASSERT_TRUE(runFramesUntil([&] { return !camera->isInTransition() && scene->getSubState() == 0; }, 100));

    scene->setSyncTimer(kTimer, 5.0f);
    scene->setSyncTimer(kBookTimer, 0.0f);
    EXPECT_TRUE(cWork::hasSyncTimer(kTimer));
    EXPECT_FALSE(cWork::hasSyncTimer(IceNameHash("cGmkNoTimer")));
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(IceNameHash("cGmkNoTimer")), 0.0f);
    runFrames(4);
    // At scale 1 each frame adds 1, so 5 plus 4 frames gives 9.
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kTimer), 9.0f);

    // A timer without the area-change bit in its mask keeps counting through it.
    scene->setSyncTimer(IceNameHash("cGmkFreeTimer"), 0.0f);
    scene->findSyncTimer(IceNameHash("cGmkFreeTimer"))->stopMask = 0;
    // Moves the followed work into the other area, which starts the area-change sub-state.
    aimAt(600.0f);
    ASSERT_TRUE(runFramesUntil([&] { return scene->getSubState() == cScene::kSubStateAreaChange; }, 10));
    const float atChange = cWork::getSyncTimer(kTimer);
    const float freeAtChange = cWork::getSyncTimer(IceNameHash("cGmkFreeTimer"));
    // During these 5 frames kTimer stays put while the free timer gains 5.
    runFrames(5);
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kTimer), atChange);
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(IceNameHash("cGmkFreeTimer")), freeAtChange + 5.0f);
    ASSERT_TRUE(runFramesUntil([&] { return scene->getSubState() == 0; }, 100));
    const float after = cWork::getSyncTimer(kTimer);
    EXPECT_LE(after - atChange, 1.0f) << "it goes on from the value it stopped at";
    runFrames(3);
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kTimer), after + 3.0f);

    // Creates and initialises the game manager whose pause and resume are tested next.
    sGameManager::create()->init();
    sGameManager* gm = sGameManager::instance();
    const float book = cWork::getSyncTimer(kBookTimer);
    gm->pause();
    EXPECT_FALSE(gm->isCounting());
    runFrames(3);
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kBookTimer), book);
    // kTimer gained 3 frames before the pause and 3 during it, so only the book timer is held.
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kTimer), after + 6.0f) << "only the book timer is held";
    gm->resume();
    EXPECT_TRUE(gm->isCounting());
    runFrames(2);
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(kBookTimer), book + 2.0f);

    // Without a running scene only the count changes.
    game().setCurrentScene(nullptr);
    gm->pause();
    EXPECT_FALSE(gm->isCounting());
    // Without a current scene, pausing does not set the book timer's paused flag.
    EXPECT_FALSE(scene->findSyncTimer(kBookTimer)->paused);
    gm->resume();
    EXPECT_TRUE(gm->isCounting());
    sGameManager::destroy();

    // Setting an existing timer replaces its value, and the timer's stop mask is the scene's
    // default constant.
    scene->setSyncTimer(kTimer, 1.0f);
    EXPECT_FLOAT_EQ(scene->findSyncTimer(kTimer)->value, 1.0f) << "setting again overwrites";
    EXPECT_EQ(scene->findSyncTimer(kTimer)->stopMask, cScene::kSyncTimerStopMask);
}
