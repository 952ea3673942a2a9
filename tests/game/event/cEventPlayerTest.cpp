/*
 * Drives a cEventBase in a started scene with a scripted player. The player's coroutine steps x
 * toward demoTargetX for as long as the demo control flag is set. SetUp links the event and the
 * player to each other and to the scene. Each test then gives an event command and runs frames. It
 * then reads the player's position, direction and flags, or the event's log and live contexts.
 */
#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/engine/world/IceScrollTestSupport.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
/// A player whose scripted input walks it 4 pixels a frame straight to its walk target.
class cWalkingPlayer : public cPlBase
{
public:
    cWalkingPlayer() : cPlBase(0, 0, 0, 0) {}

    // Only sets the flag that main polls each frame. The walk's target reaches the walker through
    // demoTargetX, which it reads from the base.
    bool startDemoInput(bool /*flag*/) override
    {
        controlFlags |= kControlDemo;
        return true;
    }
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            // Checked every frame, so clearing the flag stops the walk on the next frame, even
            // short of the target.
            if ((controlFlags & kControlDemo) != 0)
            {
                IceVector3 p = getPos();
                // The clamp limits a step to 4 pixels either way and lands exactly on the target.
                // From 872 toward 880 the step is 4; from 878 it is 2.
                p.x += std::clamp(demoTargetX - p.x, -kStep, kStep);
                setPos(p);
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    static constexpr float kStep = 4.0f;
};

class cEventPlayerTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        mScene = startScene();
        // The event is made the scene's stage event and also one of its child tasks, so its
        // coroutines run with the scene's frames.
        mEvent = new cEventBase(mStage);
        mScene->setStageEvent(mEvent.get());
        mScene->addChildTask(mEvent.get());
        mPlayer = place(new cWalkingPlayer, 4);
        mEvent->setPlayer(mPlayer.get());
    }
    void TearDown() override
    {
        // The scene's link to the event is cleared before the test's reference is dropped. This
        // way the scene keeps no pointer to an event that reset may free.
        mScene->setStageEvent(nullptr);
        mEvent.reset();
        cSceneTest::TearDown();
    }

    /// Rooms of 24 chips of 16 pixels: 384 pixels wide.
    static IceScroll::SPtr roomsMap()
    {
        // One block row of 24 chips. The 384-pixel room width that roomLeftEdge divides by comes
        // from this block width times the 16-pixel chip.
        datagen::ScrollMapDesc map = scrolltest::baseMap();
        map.blockWidth = 24;
        map.blockHeight = 1;
        map.blocks = {std::vector<uint16_t>(24, 0)};
        map.layers.push_back(scrolltest::layerOf(4, 1, 0, [](int32_t, int32_t) { return 0; }));
        return scrolltest::makeScroll(map);
    }

    cSceneStageParams mStage{1, 0};
    cScene* mScene = nullptr;
    IceTSharedPointer<cEventBase> mEvent;
    IceWeakLink<cWalkingPlayer> mPlayer;
};
} // namespace

TEST_F(cEventPlayerTest, ScriptedWalkGoesToTheOffsetInThePlayersRoomThenTurnsAsAsked)
{
    IceScroll::SPtr rooms = roomsMap();
    struct Case
    {
        const char* name;
        bool map;
        float startX;
        float offset;
        uint8_t faceLeft;
        float targetX;
    };
    // Room left edges are multiples of 384. Both 800 and 1100 lie in the room that starts at 768
    // (800 / 384 = 2.08, 1100 / 384 = 2.86), so from either side the target is 768 + 112 = 880. x
    // = 40 lies in the room that starts at 0, which gives 112.
    const Case cases[] = {
        {"rightwards in the room at 768", true, 800.0f, 112.0f, 1, 880.0f},
        {"leftwards in the room at 768", true, 1100.0f, 112.0f, 0, 880.0f},
        {"first room", true, 40.0f, 112.0f, 1, 112.0f},
        // Without a map the room's left edge is 0, not a division by a room width of 0.
        {"no scroll map", false, 800.0f, 112.0f, 0, 112.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mEvent->setScroll(c.map ? rooms.get() : nullptr);
        mPlayer->setPos({c.startX, 64.0f, 0.0f});
        // Each case starts facing away from the requested facing, so the final check sees a turn
        // the walk made.
        mPlayer->setDirection(c.faceLeft != 0 ? 0 : 1);
        mEvent->startMovePlayer(c.faceLeft, c.offset);
        runFrames(1);
        // One frame in, the walker has moved at most 4 pixels, so it cannot yet be on a target at
        // least 72 pixels away.
        EXPECT_NE(mPlayer->getPos().x, c.targetX) << "the walk takes frames";
        // Frames for the distance at 4 pixels a frame, plus two spare. 80 pixels from 800 gives 20
        // + 2 = 22 frames; 220 pixels from 1100 gives 55 + 2 = 57.
        const int32_t frames =
            static_cast<int32_t>(std::fabs(c.targetX - c.startX) / cWalkingPlayer::kStep) + 2;
        runFrames(frames);
        EXPECT_FLOAT_EQ(mPlayer->getPos().x, c.targetX);
        EXPECT_EQ(mPlayer->getDirection(), c.faceLeft != 0 ? 1 : 0) << "the facing is set once there";
        // Clearing the demo flag stops the walker, so it does not keep moving toward the old
        // target while the next case is set up.
        mPlayer->controlFlags &= ~cPlBase::kControlDemo;
    }
    // The scroll is still null from the last case, so any x gives 0. With the map, 1151 rounds
    // down to 2 × 384 = 768, while 1152 is exactly 3 × 384.
    EXPECT_FLOAT_EQ(mEvent->roomLeftEdge(1151.0f), 0.0f);
    mEvent->setScroll(rooms.get());
    EXPECT_FLOAT_EQ(mEvent->roomLeftEdge(1151.0f), 768.0f);
    EXPECT_FLOAT_EQ(mEvent->roomLeftEdge(1152.0f), 1152.0f);
}

TEST_F(cEventPlayerTest, AWalkWithoutAPlayerLogsAndEnds)
{
    mEvent->setPlayer(nullptr);
    testing::internal::CaptureStderr();
    mEvent->startMovePlayer(0, 112.0f);
    runFrames(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("game: movePlayer: no player"), std::string::npos) << log;
    // The count shows that the walk's coroutine ended after logging instead of staying to wait for
    // a player.
    EXPECT_EQ(mEvent->getLiveContextCount(), 2) << "only main and the HUD update are left";
}

TEST_F(cEventPlayerTest, PlayerCommandsReachThePlayerAndTheCamera)
{
    mEvent->setPlayerScreenClamp(true);
    EXPECT_NE(mPlayer->controlFlags & cPlBase::kControlScreenClamp, 0u);
    mEvent->setPlayerScreenClamp(false);
    EXPECT_EQ(mPlayer->controlFlags & cPlBase::kControlScreenClamp, 0u);

    mEvent->requestCharacterChange(2);
    EXPECT_NE(mPlayer->controlFlags & cPlBase::kControlForcedChange, 0u);
    EXPECT_EQ(mPlayer->forcedCharacter, 2);

    // With the camera following the player, placePlayer also moves the camera to x = 600 at once,
    // without a frame being run.
    mScene->getCamera()->setFollowed(mPlayer.get());
    // A facing of −1 gives direction 1 and a facing of 1 gives direction 0. This matches the walk
    // test, where faceLeft 1 ends at direction 1.
    mEvent->placePlayer({600.0f, 200.0f, 0.0f}, -1.0f);
    EXPECT_FLOAT_EQ(mPlayer->getPos().x, 600.0f);
    EXPECT_EQ(mPlayer->getDirection(), 1);
    EXPECT_FLOAT_EQ(mScene->getCamera()->getPosition().x, 600.0f) << "the camera jumps to the player";
    mEvent->placePlayer({300.0f, 200.0f, 0.0f}, 1.0f);
    EXPECT_EQ(mPlayer->getDirection(), 0);
}
