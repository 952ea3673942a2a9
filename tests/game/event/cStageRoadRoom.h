#pragma once

// A stage's event in the room runner, watched as its roads run: every value the boss hand-shake, the fellow
// scene, the stage state, the phase and the music took, in order, and what play looked like in the frame each
// boss state was first seen and around the frame the boss road stopped play. Each stage's room tests derive
// from it with their event and boss task.

#include "engine/world/IceScroll.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmkDoor.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPshOstric.h"
#include "game/player/cPshWork.h"
#include "tests/game/support/cBoxAttacker.h"
#include "tests/game/support/cRoomRunner.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

/// What play looked like in one frame.
struct cRoadSnapshot
{
    int32_t bgm = 0;
    bool locked = false;
    bool counting = false;
    bool clamp = false;
    float minX = 0.0f;
    float cameraX = 0.0f;
    bool fixed = false;
    float fixedX = 0.0f;
    IceVector3 player;
    float walkTarget = 0.0f;
    uint32_t removeMask = 0;
};

/// An enemy as the removal mask sees it: a work of the enemies' kind that accepts removal requests.
class cPlainEnemy : public cWork
{
public:
    cPlainEnemy() : cWork(0, 0, 0, 0) { setType(1); }
};

/// Stands where a placed character or boss of the game waits, and does nothing: a row of it in a test's types
/// leaves the part to the test's scripted fellow or boss.
class cStillStandIn : public cWork
{
public:
    cStillStandIn() : cWork(0, 0, 0, 0) {}
    static IceWorkBase* make(const IceVector3& position, uint32_t, uint8_t, uint32_t, uint32_t, uint32_t,
                             uint32_t)
    {
        auto* still = new cStillStandIn;
        still->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
        return still;
    }
    bool acceptsRemoveRequest() override { return false; }
};

template <class Event, class BossTask> class cStageRoadRoom : public cRoomRunner
{
protected:
    Event* stage() { return dynamic_cast<Event*>(stageEvent()); }
    cPlBase* player() { return stage() != nullptr ? dynamic_cast<cPlBase*>(stage()->getPlayer()) : nullptr; }
    bool isPlaying() { return stage()->getStageState() == cEventBase::kStagePlay && player() != nullptr; }

    /// The map task of the room the camera is in.
    IceTask* mapTask()
    {
        IceScroll* scroll = stage() != nullptr ? stage()->getScroll() : nullptr;
        if (scroll == nullptr || scroll->getMapTaskLayers().empty())
        {
            return nullptr;
        }
        return scroll->getMapTaskLayers().front()->getCurrentTask();
    }
    BossTask* bossTask() { return dynamic_cast<BossTask*>(mapTask()); }

    cRoadSnapshot snapshot()
    {
        cRoadSnapshot s;
        s.bgm = sApplication::instance()->getBgmNumber();
        s.locked = scene()->getContext().isInputLock();
        s.counting = sGameManager::instance()->isCounting();
        s.clamp = player() != nullptr && (player()->controlFlags & cPlBase::kControlScreenClamp) != 0;
        s.minX = scene()->getContext().cameraMinX;
        IceVector3 camera;
        stage()->getCameraPosition(camera);
        s.cameraX = camera.x;
        if (const cTaskCamera* task = scene()->getCamera())
        {
            s.fixed = task->isFixedMode();
            s.fixedX = task->getFixedPoint().x;
        }
        s.removeMask = sApplication::instance()->getRemoveMask();
        s.player = player() != nullptr ? player()->getPos() : IceVector3();
        s.walkTarget = player() != nullptr ? player()->demoTargetX : 0.0f;
        return s;
    }

    /// How a stage is begun: its event, its number, the phase it is played in, the new game's type, a boss
    /// rush toward its boss, the party member who plays it (0 Torhaven), with the game's own characters in
    /// place of the test's, and object types the test adds.
    struct cBegin
    {
        cEventFactory factory = nullptr;
        int32_t stage = 0;
        int32_t playPhase = 0;
        int32_t type = 0;
        bool bossRush = false;
        int32_t member = 0;
        bool gameCharacters = false;
        std::span<const IceSetObjInfo> types{};
        /// Data files taken out of the data set (cOptions::missingFiles).
        std::vector<std::string> missingFiles{};
    };
    /// The stage in play for a new game that has reached it (in a boss rush once it is in its play phase),
    /// watched from its first frame, and two frames more.
    void beginStage(const cBegin& how)
    {
        forgetRoad();
        setEventFactory(how.factory);
        cOptions options;
        options.missingFiles = how.missingFiles;
        if (how.gameCharacters)
        {
            options.beforeStartup = [] { cEventBase::setPlayerFactory(nullptr); };
        }
        startGame(options);
        registerTypes(how.types);
        cGameData& record = startNewGame(how.type);
        record.setStage(how.stage);
        if (how.member != 0)
        {
            record.setFlag(cGameData::kFlagFirstMember + how.member - 1);
            record.setCurrentMember(how.member);
        }
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        if (how.bossRush)
        {
            sGameManager::instance()->setBossRush(true, false, false);
            sGameManager::instance()->setBossRushBossNumber(how.stage);
        }
        watchRoad();
        ASSERT_TRUE(runUntil(
            [&] {
                return stage() != nullptr && stage()->getPhase() == how.playPhase &&
                       (how.bossRush || isPlaying());
            },
            1500));
        step(2);
    }

    /// The camera's removal pulse, and a door's as it takes the player over (the door at `doorX` on the floor
    /// at `floorY`, entered from the west), each clear an enemy while the stage's event exists, and leave the
    /// mask clear.
    void expectCameraAndDoorPulsesClearEnemies(float doorX, float floorY)
    {
        constexpr int32_t kButtonRight = 1;
        {
            SCOPED_TRACE("the camera's pulse");
            IceWeakLink<cWork> enemy(new cPlainEnemy);
            enemy.get()->attachToLayer(6, nullptr, true);
            step(2);
            ASSERT_NE(enemy.get(), nullptr);
            scene()->getCamera()->launchCoroutine(&cTaskCamera::setEnemyRemove, new IceTask::IceCoArgs, 1000);
            step(3);
            EXPECT_TRUE(enemy.get() == nullptr || enemy.get()->isEndRequested());
            EXPECT_EQ(sApplication::instance()->getRemoveMask(), 0u);
        }
        SCOPED_TRACE("a door's pulse as it takes the player over");
        stage()->placePlayer({doorX - 40.0f, floorY + 8.0f, 0.0f}, 1.0f);
        step(2);
        IceWeakLink<cWork> enemy(new cPlainEnemy);
        enemy.get()->attachToLayer(6, nullptr, true);
        auto* door =
            static_cast<cGmkDoor*>(cGmk01::create({doorX, floorY, 0.0f}, cGmk01::kType, 0, 0, 0, 0, 0));
        door->attachToLayer(2, nullptr, true);
        step(2);
        ASSERT_NE(enemy.get(), nullptr);
        script(frame() + 1, kButtonRight, cAction::kHold);
        ASSERT_TRUE(stepUntil([&] { return door->isBusy(); }, 120)) << "the door took the player over";
        script(frame() + 1, kButtonRight, cAction::kRelease);
        step(2);
        EXPECT_TRUE(enemy.get() == nullptr || enemy.get()->isEndRequested());
        ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, 600));
        door->requestEnd();
        step(2);
        EXPECT_EQ(sApplication::instance()->getRemoveMask(), 0u);
    }

    /// Ostric's own spell of `kind`, cast at `at` between frames.
    void castOstric(cPlOstric& ostric, int32_t kind, const IceVector3& at)
    {
        betweenFrames(
            [&]
            {
                cPlOstric::cCreateParam record;
                record.owner = &ostric;
                record.holder = ostric.getSeq();
                record.position = at;
                record.kind = kind;
                ASSERT_NE(cPshOstric::create(record), nullptr);
            });
    }

    /// Whether every freezing shot of Ostric's has gone within `frames`: while one is on screen, the
    /// cell-hit detector reports its freezing points first and holds back any strike.
    bool freezingShotsGone(int32_t frames)
    {
        return runUntil(
            [&]
            {
                for (const auto& child : scene()->getContext().getLayer(cPshWork::kLayer)->getChildren())
                {
                    const auto* shot = dynamic_cast<cPshOstric*>(child.get());
                    if (shot != nullptr && !shot->isEndRequested() &&
                        (shot->getHitParams().attackFlags & cHitParams::kAttackFreezes) != 0)
                    {
                        return false;
                    }
                }
                return true;
            },
            frames);
    }

    /// A blow of the player's side at `at`, between frames: a player's shot with one 16-pixel attack box.
    void strikeAt(const IceVector3& at)
    {
        betweenFrames(
            [&]
            {
                (new cBoxAttacker(cWork::kKindPlayerShot, 0, {{0, 0, 16, 16, 0}}))
                    ->place(at, false, cRoomRunner::kPlayerLayer);
            });
    }

    /// Forgets what an earlier run in the same test watched.
    void forgetRoad()
    {
        mStates.clear();
        mFellow.clear();
        mStageStates.clear();
        mStageFrames.clear();
        mPhases.clear();
        mBgms.clear();
        mAt.clear();
        mFrameOf.clear();
        mTriggerFrame = -1;
        mTriggerSeen = {};
        mAfterTrigger = {};
    }

    /// Watches the road from the next frame on.
    void watchRoad()
    {
        afterEachFrame(
            [this]
            {
                if (stage() == nullptr)
                {
                    return;
                }
                const auto note = [](std::vector<int32_t>& values, int32_t v)
                {
                    if (values.empty() || values.back() != v)
                    {
                        values.push_back(v);
                        return true;
                    }
                    return false;
                };
                if (note(mStates, stage()->getBossState()))
                {
                    mAt[stage()->getBossState()] = snapshot();
                    mFrameOf[stage()->getBossState()] = frame();
                }
                note(mFellow, stage()->getFellowState());
                if (note(mStageStates, stage()->getStageState()))
                {
                    mStageFrames.push_back(frame());
                }
                note(mPhases, stage()->getPhase());
                note(mBgms, sApplication::instance()->getBgmNumber());
                if (mTriggerFrame >= 0 && frame() == mTriggerFrame + 1)
                {
                    mAfterTrigger = snapshot();
                }
                if (mTriggerFrame < 0 && scene()->getContext().isInputLock() && bossTask() != nullptr)
                {
                    mTriggerSeen = snapshot();
                    mTriggerFrame = frame();
                }
            });
    }

    /// Every value bossState, the fellow state, the stage state, the phase and the music took, in order.
    std::vector<int32_t> mStates;
    std::vector<int32_t> mFellow;
    std::vector<int32_t> mStageStates;
    /// The frame each stage state of mStageStates was first seen in.
    std::vector<int32_t> mStageFrames;
    std::vector<int32_t> mPhases;
    std::vector<int32_t> mBgms;
    /// Play in the frame each boss state was first seen, and that frame.
    std::map<int32_t, cRoadSnapshot> mAt;
    std::map<int32_t, int32_t> mFrameOf;
    /// The frame the boss road stopped play, and play then and in the frame after.
    int32_t mTriggerFrame = -1;
    cRoadSnapshot mTriggerSeen;
    cRoadSnapshot mAfterTrigger;
};
