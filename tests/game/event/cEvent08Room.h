#pragma once

// The eighth stage's event on its own map of the data set, in the room runner, with the kit's scripted
// stand-ins for its two bosses and recorders in place of the boss-room effects; the scenes the stage leaves
// for are recorded and kept on top. The stage's battle tests and its ending tests derive from it.

#include "game/event/cEvent08.h"
#include "game/event/cEvent08MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss09/cBs09.h"
#include "game/event/cEvent01.h"
#include "game/event/cGmkDemo01.h"
#include "game/event/cGmkDemo02.h"
#include "game/event/cGmkDemo04.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk34.h"
#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

/// Row 11's floor, a point of the corridor west of the first boss room, boss 8's place; the second arena's
/// floor and boss 9's place.
constexpr float kEightFloorY = 2736.0f;
constexpr float kEightBeforeBossX = 2300.0f;
constexpr float kEightBossX = 2700.0f;
constexpr float kEightArenaY = 2192.0f;
constexpr float kEightSecondBossX = 8640.0f;
constexpr int32_t kEightButtonRight = 1;
constexpr int32_t kEightVekkel = 3;
constexpr int32_t kEightRoadLimit = 4000;
constexpr int32_t kEightCreditsScene = 6;
constexpr int32_t kEightCongratulationsScene = 15;

cEventBase* makeStageEight(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(8, 7);
    return new cEvent08(stage);
}

/// One call of a maker, and the frame it came in.
struct cEightMade
{
    int32_t kind = 0;
    IceVector3 at;
    float sizeA = 0.0f;
    float sizeB = 0.0f;
    uint32_t tag = 0;
    int32_t frame = -1;
};
std::vector<cEightMade> sEightPieces;
std::vector<cEightMade> sEightBackdrops;

cWork* recordEightPiece(int32_t kind, const IceVector3& at, float sizeA, float sizeB, uint32_t tag)
{
    sEightPieces.push_back({kind, at, sizeA, sizeB, tag});
    // A piece not made: the cue goes on without it.
    return nullptr;
}

/// A backdrop: a plain work the maker attaches under the effects' layer itself.
class cEightBackdrop : public cWork
{
public:
    cEightBackdrop() : cWork(0, 0, 0, 0) {}
};
cWork* recordEightBackdrop(const IceVector3& at, uint32_t tag)
{
    sEightBackdrops.push_back({0, at, 0.0f, 0.0f, tag});
    auto* work = new cEightBackdrop;
    work->setPlacement(tag);
    work->attachToLayer(8, nullptr, true);
    return work;
}

/// Both bosses' places: the scripted boss the tests make plays the boss.
const IceSetObjInfo kEightStandIns[] = {{cBs08::kType, 1, "", &cStillStandIn::make, 64.0f},
                                        {cBs09::kType, 1, "", &cStillStandIn::make, 64.0f}};

/// The scenes the stage leaves for, recorded and kept on top.
std::vector<int32_t> sEightOpened;
class cEightStayScene final : public cScene
{
public:
    cEightStayScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent)
    {
    }
};
template <int32_t Id>
cScene* makeEightStay(cSceneManager* m, IceWndView* v, cSceneParams* /*p*/, cScene* parent)
{
    sEightOpened.push_back(Id);
    return new cEightStayScene(m, v, parent);
}

class cEvent08Test : public cStageRoadRoom<cEvent08, cEvent08MapTaskBoss>
{
protected:
    void SetUp() override
    {
        sEightPieces.clear();
        sEightBackdrops.clear();
        sEightOpened.clear();
        cEvent08::effectMakers() = {&recordEightPiece, &recordEightBackdrop, &recordEightBackdrop};
    }
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
        cEvent08::effectMakers() = {};
    }

    /// Stage 8 in play for a new game of `type` that has reached it, the scenes it leaves for recorded.
    void begin(int32_t type = 0, bool bossRush = false, int32_t member = 0)
    {
        beginStage({.factory = &makeStageEight,
                    .stage = 8,
                    .playPhase = cEvent08::kPhasePlay,
                    .type = type,
                    .bossRush = bossRush,
                    .member = member,
                    .types = kEightStandIns});
        scenes().put(kEightCreditsScene, &makeEightStay<kEightCreditsScene>);
        scenes().put(kEightCongratulationsScene, &makeEightStay<kEightCongratulationsScene>);
        // Each piece made is stamped with the frame it came in.
        afterEachFrame(
            [this]
            {
                for (cEightMade& made : sEightPieces)
                {
                    made.frame = made.frame < 0 ? frame() : made.frame;
                }
            });
    }

    void putPlayer(float x, float y = kEightFloorY)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// From the corridor west of the first boss room, walked right over the trigger line.
    void walkIntoTheFirstBattle()
    {
        putPlayer(kEightBeforeBossX);
        cScriptedBoss::spawn(kEightBossX, kEightFloorY);
        script(frame() + 1, kEightButtonRight, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 600)) << "walked over the trigger line";
        script(frame() + 1, kEightButtonRight, cAction::kRelease);
    }

    cTaskCamera* camera() { return scene()->getCamera(); }
    /// Whether `work` stands directly under scene task layer `layer`.
    bool underLayer(int32_t layer, const IceTask* work)
    {
        for (const auto& child : scene()->getContext().getLayer(layer)->getChildren())
        {
            if (child.get() == work)
            {
                return true;
            }
        }
        return false;
    }
    bool demoControl() { return cPlWork::isDemoControl(cPlWork::getPlayerLink()); }
    bool demoPose()
    {
        return player() != nullptr && (player()->controlFlags & cPlBase::kControlDemoPose1) != 0;
    }
    cGmk34* towerOf(cEvent08MapTaskBoss* task) { return dynamic_cast<cGmk34*>(task->tower.get()); }

    /// The number of pieces made in frame `f`.
    size_t piecesIn(int32_t f) const
    {
        return static_cast<size_t>(std::count_if(sEightPieces.begin(), sEightPieces.end(),
                                                 [f](const cEightMade& m) { return m.frame == f; }));
    }
    /// Whether a sound of `hash` started on `channel`.
    bool soundStarted(int32_t channel, uint32_t hash) const
    {
        char line[64];
        std::snprintf(line, sizeof line, "sound %d 0x%08x started", channel, hash);
        return std::any_of(records().begin(), records().end(),
                           [&](const std::string& r) { return r.find(line) != std::string::npos; });
    }

};

} // namespace
