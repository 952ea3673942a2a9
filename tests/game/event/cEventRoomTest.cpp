// The stage event and a map task in a running room: waits, loading, wipes, scene fades, the player-death trap
// and the clearing of enemies on an area change.

#include "game/event/cEventBase.h"
#include "game/event/cEventMapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cCallRecorder.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cTestEvent = cCallRecorder<cEventBase>;
using cTestMapTask = cCallRecorder<cEventMapTask>;

// Factory for the runner. Every stage event in these tests is a call recorder over cEventBase,
// which event() casts back to.
cEventBase* makeEvent(const cSceneStageParams& params)
{
    return new cTestEvent(params);
}

/// Code 1 makes a test map task, any other code none.
IceTask* makeMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user, uint8_t code)
{
    // The user word is the stage event pointer that SetUp passes to addMapTaskLayer, cast back
    // here to be the task's owner. Any code other than 1, such as the left room's 0, gives no
    // task.
    return code == 1 ? new cTestMapTask(&scroll, reinterpret_cast<cEventBase*>(user), code) : nullptr;
}

/// A player that is dying until the test says otherwise; it runs none of the player's own steps.
class cDyingPlayer : public cPlBase
{
public:
    // The dying bit is set at construction and main only yields, so only the test clears it.
    cDyingPlayer() : cPlBase(0, 0, 0, 0) { stateFlags |= kStateDying; }
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
};

class cRoomEnemy : public cWork
{
public:
    // Typed as an enemy so that the clearing on an area change applies to it.
    cRoomEnemy() : cWork(0, 0, 0, 0) { setType(kKindEnemy); }
};

class cEventRoomTest : public cRoomRunner
{
protected:
    /// Two rooms of 25 chips: the map-task grid gives the left one code 0 and the right one code 1.
    static constexpr int32_t kColumns = 50;
    static constexpr float kLeftRoomX = 200.0f;
    static constexpr float kRightRoomX = 600.0f;

    void SetUp() override
    {
        setEventFactory(&makeEvent);
        startGame({});
        cRoom room;
        // Fourteen empty rows over one solid row give 15 rows of 50 chips. Areas "12" with an area
        // size of 25 split the width into two areas side by side.
        room.rows.assign(14, std::string(kColumns, '.'));
        room.rows.push_back(std::string(kColumns, '#'));
        room.areas = {"12"};
        room.areaSize = kColumns / 2;
        ASSERT_TRUE(buildRoom(room));
        mScroll = dynamic_cast<IceScroll*>(
            context().getLayer(IceSceneContext::kScrollLayer)->getChildren().front().get());
        ASSERT_NE(mScroll, nullptr);
        IceSharedBuffer::SPtr grid = new IceSharedBuffer(kColumns, true);
        // One byte per column. Columns 25 to 49 get code 1, so only the right room makes a map
        // task through makeMapTask.
        for (int32_t c = kColumns / 2; c < kColumns; ++c)
        {
            grid->data()[c] = 1;
        }
        (void)mScroll->addMapTaskLayer(grid, kColumns, &makeMapTask,
                                       reinterpret_cast<uintptr_t>(stageEvent()));
        // The camera starts in the left room and runs as the game's until a test pins it.
        step(1);
    }
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
    }

    // Valid only while the scene still holds the event that makeEvent made.
    cTestEvent& event() { return *static_cast<cTestEvent*>(stageEvent()); }
    /// The map task of the room the camera is in; null in the left room.
    cTestMapTask* mapTask() const
    {
        // Reads the last map task layer, which is the one SetUp added. Its current task changes as
        // the camera moves between rooms.
        return dynamic_cast<cTestMapTask*>(mScroll->getMapTaskLayers().back()->getCurrentTask());
    }
    cTestMapTask& enterRightRoom()
    {
        // x = 600 lies in the right room. One frame is run so the layer can make that room's task
        // before mapTask is read.
        lookAt(kRightRoomX, 120.0f);
        step(1);
        EXPECT_NE(mapTask(), nullptr);
        return *mapTask();
    }
    /// Wipe masks under the wipe layer that have not been told to end.
    std::vector<cHudScreenMask2*> liveMasks()
    {
        std::vector<cHudScreenMask2*> masks;
        for (const auto& child : context().getLayer(cEventBase::kWipeLayer)->getChildren())
        {
            auto* mask = dynamic_cast<cHudScreenMask2*>(child.get());
            // Masks that were asked to end are left out. A mask that a later wipe replaced
            // therefore does not count, even while it is still a child of the layer.
            if (mask != nullptr && !mask->isEndRequested())
            {
                masks.push_back(mask);
            }
        }
        return masks;
    }
    /// Runs frames until the recorder's call has returned; −1 when it has not within `limit`.
    template <class R> int32_t finish(R& recorder, int32_t limit = 200)
    {
        // Stops in the first frame in which took is no longer negative. A call that had already
        // returned when finish began leaves without a step and gives 0.
        for (int32_t i = 0; i < limit && recorder.took < 0; ++i)
        {
            step(1);
        }
        return recorder.took;
    }
    cSceneManager& manager() { return *scene()->getOwner(); }

    IceScroll* mScroll = nullptr;
};
} // namespace

TEST_F(cEventRoomTest, MapTaskComesWithItsRoomAndGoesWithIt)
{
    EXPECT_EQ(mapTask(), nullptr);
    cTestMapTask& task = enterRightRoom();
    EXPECT_EQ(task.getOwnerEvent(), stageEvent());
    EXPECT_EQ(task.getScroll(), mScroll);
    // A weak link, because leaving the room destroys the task and the reference from
    // enterRightRoom would then dangle.
    IceWeakLink<IceTask> link(&task);
    lookAt(kLeftRoomX, 120.0f);
    step(1);
    EXPECT_EQ(link.get(), nullptr);
}

TEST_F(cEventRoomTest, MapTaskWaitCountsDownForNPlusOneFrames)
{
    cTestMapTask& task = enterRightRoom();
    struct Case
    {
        float frames;
        int32_t took;
    };
    // A wait returns one frame past its count, with fractions rounded up and negative counts
    // returning at once: 30 takes 31, 0 takes 1, 2.5 takes 3 and −1 takes 0.
    for (const Case& c : {Case{30.0f, 31}, Case{0.0f, 1}, Case{-1.0f, 0}, Case{2.5f, 3}})
    {
        SCOPED_TRACE(c.frames);
        task.call(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(c.frames));
        EXPECT_EQ(finish(task), c.took);
    }
    scene()->setTimeScale(0.5f);
    task.call(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(30.0f));
    EXPECT_EQ(finish(task), 61) << "half speed: 60 frames of scene time and the one past the end";
    scene()->setTimeScale(1.0f);
}

TEST_F(cEventRoomTest, LoadOSBLoadsEachPieceInOrderAndGoesOnPastAMissingSet)
{
    cTestMapTask& task = enterRightRoom();
    task.call(&cEventMapTask::loadOSB, new cEventMapTask::IceCoArgsloadOSB({}));
    EXPECT_EQ(finish(task), 0) << "an empty list returns at once";

    testing::internal::CaptureStderr();
    // The first entry names two sets separated by a slash. The missing middle entry is logged and
    // skipped, and the third set still loads after it.
    task.call(&cEventMapTask::loadOSB,
              new cEventMapTask::IceCoArgsloadOSB(
                  {"TestSquare00.osb/TestSquare01.osb", "Missing00.osb", "Debris00.osb"}));
    EXPECT_GT(finish(task), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("sprite set \"Missing00.osb\""), std::string::npos) << log;
    std::vector<std::string> held;
    // Every held set is ready by the time the call returns. The sets are in list order, and the
    // missing name is absent.
    for (const IceRes::SPtr& set : task.getHeldSpriteSets())
    {
        EXPECT_EQ(set->ready(), 1);
        held.push_back(set->name());
    }
    EXPECT_EQ(held, (std::vector<std::string>{"TestSquare00.osb", "TestSquare01.osb", "Debris00.osb"}));
}

TEST_F(cEventRoomTest, SeqFadePairsEachWipeWithItsSceneFade)
{
    struct Case
    {
        int32_t index;
        bool fadeShown;
        float tone;
    };
    // Reveals end with the scene's fade object hidden; covers with it shown, black or white.
    const Case cases[] = {{0, false, 0.0f}, {1, true, 0.0f},  {2, false, 0.0f}, {3, true, 0.0f},
                          {4, true, 0.0f},  {5, false, 0.0f}, {6, true, 1.0f},  {7, false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        event().call(&cEventBase::seqFade, new cEventBase::IceCoArgsseqFade(c.index));
        step(1);
        // Only one mask is live a frame after the call. So the previous case's mask, which stayed
        // on screen, has been asked to end by the new wipe.
        ASSERT_EQ(liveMasks().size(), 1u);
        cHudScreenMask2* mask = liveMasks().front();
        // The mask plays the wipe sequence named for this index.
        EXPECT_EQ(mask->getSeq().getObjSeq()->getCurrentHash(),
                  IceNameHash(cHudScreenMask2::getWipeName(c.index)));
        const int32_t took = finish(event());
        EXPECT_GE(took, 30) << "the wipe plays to its end";
        // The bounds allow the wipe's 30 frames plus a few frames for starting and returning.
        EXPECT_LT(took, 36);
        EXPECT_FALSE(mask->isWipePlaying());
        EXPECT_FALSE(manager().isFading());
        IceObjSeq* fade = manager().getFadeObject();
        EXPECT_EQ(fade->getOwnVisible(), c.fadeShown);
        EXPECT_FLOAT_EQ(fade->getOwnAddColor().r, c.tone);
        EXPECT_EQ(liveMasks().size(), 1u) << "the mask stays on screen after a normal end";
    }
    // kWipeCount is one past the last index. The call returns at once and makes no mask.
    event().call(&cEventBase::seqFade, new cEventBase::IceCoArgsseqFade(cEventBase::kWipeCount));
    EXPECT_EQ(finish(event()), 0) << "index 8 does nothing";
    EXPECT_EQ(liveMasks().front(), event().getWipeMask()) << "and leaves the last mask alone";
}

TEST_F(cEventRoomTest, WhiteCoverWaitsForTheWipeBeforeTheWhiteFade)
{
    event().call(&cEventBase::seqFade, new cEventBase::IceCoArgsseqFade(6));
    // Ten frames into a wipe that takes at least 30, the white fade must not have begun yet.
    step(10);
    EXPECT_FALSE(manager().isFading()) << "no fade while the wipe plays";
    EXPECT_FALSE(manager().getFadeObject()->getOwnVisible());
    ASSERT_GT(finish(event()), 0);
    EXPECT_TRUE(manager().getFadeObject()->getOwnVisible());
    EXPECT_FLOAT_EQ(manager().getFadeObject()->getOwnAddColor().r, 1.0f);
}

TEST_F(cEventRoomTest, ACoverThenARevealLeaveOnlyTheRevealsMask)
{
    // The boarding's cover then reveal in a map task, and the event's cover then a map task's reveal.
    cTestMapTask& task = enterRightRoom();
    // Cover 1 and then reveal 0, both from the map task. The cover's mask is the event's wipe
    // mask, and the reveal's mask replaces it.
    task.call(&cEventMapTask::seqFade, new cEventBase::IceCoArgsseqFade(1));
    ASSERT_GT(finish(task), 0);
    cHudScreenMask2* cover = event().getWipeMask();
    ASSERT_NE(cover, nullptr);
    task.call(&cEventMapTask::seqFade, new cEventBase::IceCoArgsseqFade(0));
    ASSERT_GT(finish(task), 0);
    step(1);
    ASSERT_EQ(liveMasks().size(), 1u);
    EXPECT_NE(liveMasks().front(), cover);
    EXPECT_EQ(liveMasks().front()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Yoko_In"));

    // Here the cover comes from the event and the reveal from the map task. They still end with a
    // single mask, the reveal's.
    event().call(&cEventBase::seqFade, new cEventBase::IceCoArgsseqFade(4));
    ASSERT_GT(finish(event()), 0);
    task.call(&cEventMapTask::seqFade, new cEventBase::IceCoArgsseqFade(5));
    ASSERT_GT(finish(task), 0);
    step(1);
    ASSERT_EQ(liveMasks().size(), 1u);
    EXPECT_EQ(liveMasks().front()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Center_In"));
}

TEST_F(cEventRoomTest, AWipeEndedEarlyTakesItsMaskAway)
{
    event().call(&cEventBase::seqFade, new cEventBase::IceCoArgsseqFade(3));
    step(5);
    ASSERT_EQ(liveMasks().size(), 1u);
    // Killing the recorder's call group in the middle of a wipe ends its mask at once. The event's
    // wipe mask pointer is cleared one frame later.
    event().killTaskGroup(cTestEvent::kCallGroup);
    EXPECT_TRUE(liveMasks().empty());
    step(1);
    EXPECT_EQ(event().getWipeMask(), nullptr);
}

TEST_F(cEventRoomTest, SceneFadesWaitForTheManager)
{
    struct Case
    {
        cTestEvent::Body body;
        bool shown;
        float tone;
    };
    const Case cases[] = {{&cEventBase::fadeOut, true, 0.0f},
                          {&cEventBase::fadeIn, false, 0.0f},
                          {&cEventBase::fadeOutWhite, true, 1.0f},
                          {&cEventBase::fadeInWhite, false, 1.0f}};
    cTestMapTask& task = enterRightRoom();
    const cTestMapTask::Body taskBodies[] = {&cEventMapTask::fadeOut, &cEventMapTask::fadeIn,
                                             &cEventMapTask::fadeOutWhite, &cEventMapTask::fadeInWhite};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        // Twelve frames of fade take 12 or 13 frames of call time. The map task's fade with the
        // same count must take exactly as long as the event's.
        event().call(cases[i].body, new cEventBase::IceCoArgsframes(12.0f));
        const int32_t took = finish(event());
        EXPECT_GE(took, 12);
        EXPECT_LE(took, 13);
        EXPECT_EQ(manager().getFadeObject()->getOwnVisible(), cases[i].shown);
        EXPECT_FLOAT_EQ(manager().getFadeObject()->getOwnAddColor().r, cases[i].tone);
        task.call(taskBodies[i], new cEventBase::IceCoArgsframes(12.0f));
        EXPECT_EQ(finish(task), took) << "the map task's fade is the event's";
    }
}

TEST_F(cEventRoomTest, PlayerDeadTrapHoldsWhileThePlayerIsDying)
{
    cTestMapTask& task = enterRightRoom();
    // The event has no player yet, so the trap returns without running a frame.
    task.call(&cEventMapTask::playerDeadTrap, new IceTask::IceCoArgs);
    EXPECT_EQ(finish(task), 0) << "no player: nothing to wait for";

    auto* player = new cDyingPlayer;
    player->attachToLayer(4, nullptr, true);
    stageEvent()->setPlayer(player);
    task.call(&cEventMapTask::playerDeadTrap, new IceTask::IceCoArgs);
    // took stays −1 through these 20 frames, so the trap is still waiting on the dying player.
    step(20);
    EXPECT_EQ(task.took, -1) << "a dying player holds the trap";
    player->stateFlags &= ~cPlBase::kStateDying;
    EXPECT_EQ(finish(task), 20) << "it returns in the first frame that finds the player active";
    task.call(&cEventMapTask::playerDeadTrap, new IceTask::IceCoArgs);
    EXPECT_EQ(finish(task), 0) << "a living player passes at once";
}

TEST_F(cEventRoomTest, AnAreaChangeRemovesAnEnemyThatAcceptsRemovalWhileTheEventExists)
{
    // The camera runs as the game's: it follows a marker from the first area into the second.
    ASSERT_NE(stageEvent(), nullptr);
    ASSERT_TRUE(stageEvent()->isRemoveEnable());
    cTaskCamera* camera = scene()->getCamera();
    // Arms the camera to clear objects on an area change. The two asserts above require that the
    // stage event exists and allows removal.
    camera->clearOnAreaChange = true;
    auto* marker = new cWork(0, 0, 0, 0);
    marker->setType(cWork::kKindGimmick);
    marker->attachToLayer(2, nullptr, true);
    // The marker sits in the left area at x = 200, and the camera that follows it stays there for
    // the first five frames.
    marker->getLocalMatrix().setTranslation({kLeftRoomX, 120.0f, 0.0f});
    camera->setFollowed(marker);
    auto* enemy = new cRoomEnemy;
    enemy->attachToLayer(6, nullptr, true);
    IceWeakLink<cWork> link(enemy);
    step(5);
    ASSERT_NE(link.get(), nullptr) << "no area change yet";
    // Moving the marker to x = 600 carries the camera into the second area. The enemy must be gone
    // within 120 frames.
    marker->getLocalMatrix().setTranslation({kRightRoomX, 120.0f, 0.0f});
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 120));
}

TEST_F(cEventRoomTest, MusicStartsAtFullVolumeOnEveryChannelThatPlays)
{
    sApplication& app = *sApplication::instance();
    ASSERT_TRUE(runUntil([&] { return app.isCommonResourceLoaded(); }, 120));
    // The second time the music is already current: it goes on, turned back up from the lowered volume.
    for (int32_t n : {0, 0})
    {
        SCOPED_TRACE(n);
        // The volume is lowered before each call, so each channel that plays must be turned back
        // up to 1, including on the second call, where the music is already current.
        app.setBgmVolume(0.25f);
        cEventBase::playBgm(n);
        EXPECT_EQ(app.getBgmNumber(), n);
        int32_t playing = 0;
        // Channels without a player are skipped, but at least one channel must be playing.
        for (int32_t channel = 0; channel < sApplication::kBgmChannels; ++channel)
        {
            if (IceSSoundEng::IcePlayer* player = app.getBgmPlayer(channel))
            {
                EXPECT_FLOAT_EQ(player->impl().volume(), 1.0f) << channel;
                ++playing;
            }
        }
        EXPECT_GT(playing, 0);
    }
}

TEST_F(cEventRoomTest, TheRunnerRecordsTheStateWordsWithTheirFrames)
{
    cEventBase* e = stageEvent();
    // Each watch records its value together with the frame number. The expected lines show that
    // only the first value and later changes are recorded.
    watch("phase", [e] { return e->getPhase(); });
    watch("bossState", [e] { return e->getBossState(); });
    watch("stageState", [e] { return e->getStageState(); });
    watch("fellowState", [e] { return e->getFellowState(); });
    step(1);
    // The frame of the next step, the one in which the change of boss state is recorded.
    const int32_t defeat = frame() + 1;
    e->setBossState(cEventBase::kBossDefeated);
    step(1);
    e->startBossDeadDemoSoulOut();
    step(1);
    std::vector<std::string> lines;
    for (const std::string& line : records())
    {
        // Keeps only the watched state lines and drops the runner's other records.
        if (line.find("State = ") != std::string::npos || line.find("phase = ") != std::string::npos)
        {
            lines.push_back(line);
        }
    }
    // All four values are recorded as 0 in the first step. bossState then becomes 7 in the defeat
    // frame and 10 in the frame after startBossDeadDemoSoulOut.
    const std::vector<std::string> expected = {
        std::to_string(defeat - 1) + " phase = 0",      std::to_string(defeat - 1) + " bossState = 0",
        std::to_string(defeat - 1) + " stageState = 0", std::to_string(defeat - 1) + " fellowState = 0",
        std::to_string(defeat) + " bossState = 7",      std::to_string(defeat + 1) + " bossState = 10",
    };
    EXPECT_EQ(lines, expected);
}
