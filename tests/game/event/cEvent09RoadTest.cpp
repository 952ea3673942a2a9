// The whole program through the ninth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 9 (game type 1, the whole party joined), the stage map's fly-over, stage
// 9 from its start's ledge: the drop into the shaft with pause held (the warp scene skipped), Corvia's walk
// east to her battle room, Ostric's walk west to his, Vekkel's walk east to hers, each member's boss the
// game's own from the stage's placements, kept short (its vital lowered, its last blow landed once the fight
// has gone on a little), writing the defeat itself; the door scene skipped with pause held;
// the way east from the door's end, the drop down the shaft and the walk into the arena, where boss 10 of the
// stage's placement, with its director and copies, is kept short the same way, and in its reaper each skull
// fire is shot down through the hit flow, so that the Ostric copy's chant is released and the boss dies; the
// soul-release ending with decide held, into the credits (scene 6), the stage not coming back, and the whole
// staff roll, the epilogue of the game type and the auto-save to the title.

#include "game/event/cEvent09.h"
#include "game/event/cEvent09MapTask.h"

#include "game/actor/cHitWork.h"
#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/enemy/cEm20.h"
#include "game/enemy/cEm25.h"
#include "game/enemy/cEm30.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/event/cGmkDemo09.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneEpilogue.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageNineSave = "Stage09/GameData00.bin";
/// The play-through as the data set stores it: four lives, stage 9, the party joined.
const cSlot kStageNineSlot = {4, 0, 0, 9, true};
const cStage kStageNine = {cEvent09::kPhasePlay, {}};
/// The start's ledge.
const IceVector3 kNineStart{880.0f, 2432.0f, 0.0f};
/// The x the walks stop at: inside Corvia's room, inside Ostric's, inside Vekkel's.
constexpr float kCorviaRoomX = 4060.0f;
constexpr float kOstricRoomX = 5150.0f;
constexpr float kVekkelRoomX = 2460.0f;
/// The credits and the stage's own scene.
constexpr int32_t kNineCredits = 6;
constexpr int32_t kNineStageScene = 9;
constexpr int32_t kNinePause = cEvent09::kButtonPause;
/// The whole road's frame limit: the measured run (11,723 frames: the credits came at about 5,800, boss 10's
/// fight, death and reaper about 960 before them; the roll, the epilogue and the save about 5,900) with a
/// margin; the ending's own.
constexpr int32_t kNineRoadLimit = 12800;
constexpr int32_t kNineEndingLimit = 3000;

/// Frames of each member's fight before the keeper lands the last blow, and the blow's hit parameter.
constexpr int32_t kMemberFightFrames = 30;
constexpr int32_t kMemberBlowParam = 100;

/// How near the player a member's boss must be for its death to count: within its own room. (The stage's far
/// set layer makes the members' bosses of the neighbouring rooms long before their turn; a blow there would
/// end the wrong battle.)
constexpr float kMemberNear = 400.0f;

/// A member's boss as the keeper knows it: its row; the enemy itself as the work whose death counts, once
/// the player is in its room.
cBossKeeper::cBoss keptMember(const IceSetObjInfo& row)
{
    cBossKeeper::cBoss boss;
    boss.row = row;
    boss.blowParam = kMemberBlowParam;
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* work = dynamic_cast<cHitWork*>(&made);
        if (work == nullptr || cPlWork::getPlayerLink().get() == nullptr)
        {
            return {};
        }
        const IceVector3 player = cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f);
        const IceVector3 at = work->getLocalMatrix().getTranslation();
        const bool near = std::fabs(at.x - player.x) < kMemberNear && std::fabs(at.y - player.y) < kMemberNear;
        return near ? std::vector<cHitWork*>{work} : std::vector<cHitWork*>{};
    };
    return boss;
}

/// Boss 10 as the keeper knows it: the boss itself counts; the skull fires of its reaper, still flying, are
/// shot down by a player shot each.
cBossKeeper::cBoss keptBossTen()
{
    cBossKeeper::cBoss boss;
    boss.row = cBs10::typeRow();
    boss.blowParam = kMemberBlowParam;
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* work = dynamic_cast<cHitWork*>(&made);
        return work != nullptr ? std::vector<cHitWork*>{work} : std::vector<cHitWork*>{};
    };
    boss.shotDown = [](IceWorkBase& /*made*/) -> std::vector<cHitWork*>
    {
        std::vector<cHitWork*> fires;
        const cScene* scene = sApplication::instance()->getCurrentScene();
        auto* layer = scene != nullptr ? scene->getContext().getLayer(cEshWork::kLayer) : nullptr;
        if (layer == nullptr)
        {
            return fires;
        }
        for (const auto& child : layer->getChildren())
        {
            auto* fire = dynamic_cast<cEshBs10SkullFire*>(child.get());
            if (fire != nullptr && !fire->isEndRequested() && !fire->isFinishing())
            {
                fires.push_back(fire);
            }
        }
        return fires;
    };
    boss.shotDownParam = cBs10::kHitParamSpin;
    boss.shotDownKind = cWork::kKindPlayerShot;
    return boss;
}

/// The final room's director while boss 10 lives.
cGmkBs10Control* bossTenDirector()
{
    const cScene* scene = sApplication::instance()->getCurrentScene();
    const auto bossLayer = static_cast<int32_t>(cBs10::typeRow().layer);
    auto* layer = scene != nullptr ? scene->getContext().getLayer(bossLayer) : nullptr;
    if (layer == nullptr)
    {
        return nullptr;
    }
    for (const auto& child : layer->getChildren())
    {
        if (auto* boss = dynamic_cast<cBs10*>(child.get()))
        {
            return dynamic_cast<cGmkBs10Control*>(boss->getDirectorWork());
        }
    }
    return nullptr;
}

cEvent09* nine()
{
    return stageEventAs<cEvent09>();
}
int32_t nineProgress()
{
    return nine() != nullptr ? nine()->progress : -1;
}
float playerX()
{
    return cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f).x;
}
/// The member task of the room under the camera, when it has staged its fight.
bool fightStaged()
{
    IceScroll* scroll = nine() != nullptr ? nine()->getScroll() : nullptr;
    if (scroll == nullptr || scroll->getMapTaskLayers().empty())
    {
        return false;
    }
    const auto* task = dynamic_cast<cEvent09MapTaskMember*>(scroll->getMapTaskLayers().front()->getCurrentTask());
    return task != nullptr && task->isStaged() && !task->isHandedOver();
}
bool inputLocked()
{
    const cScene* scene = sApplication::instance()->getCurrentScene();
    return scene != nullptr && scene->getContext().isInputLock();
}
/// In play with input free (a hand-over or scene over).
bool playFree()
{
    return nine() != nullptr && nine()->getPhase() == cEvent09::kPhasePlay &&
           nine()->getStageState() == cEventBase::kStagePlay && !inputLocked();
}

/// The member's fight against the room's own boss, its defeat, the hand-over to `next`.
void memberBattle(cRoadRunner& road, int32_t next)
{
    road.waitUntil(&fightStaged, 120);
    // (After the third win the stage moves the progress on to the door's in the same frame.)
    road.waitUntil([next] { return nineProgress() >= next; }, 600);
    if (next != cEvent09::kProgressThirdWon)
    {
        road.waitUntil(&playFree, 600);
    }
}

TEST(cStageNineRoad, FromItsSaveThroughTheThreeMembersAndTheBossToTheSoulReleaseEndingAndTheCredits)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kMemberFightFrames);
    cRoadRunner road;
    // The kept members' rows, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(keptMember(cEm20b::typeRow())),
                                          cBossKeeper::keep(keptMember(cEm25c::typeRow())),
                                          cBossKeeper::keep(keptMember(cEm30b::typeRow())),
                                          cBossKeeper::keep(keptBossTen())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    stageAt(road, saves, kStageNineSave, kStageNineSlot, kStageNine, kNineStart);
    // Off the ledge, pause held once the feet are low enough: the warp skipped, Corvia in the corridor.
    road.hold(kRight);
    road.waitUntil([] { return cPlWork::getPositionAt(cPlWork::getPlayerLink(), -1.0f).y <= cEvent09MapTaskWarp::kDropY; },
                   300);
    road.release(kRight);
    // Held once the scene has taken the input (before, pause opens the game's pause menu).
    road.waitUntil([] { return inputLocked(); }, 120);
    road.hold(kNinePause);
    road.waitUntil([] { return nineProgress() == cEvent09::kProgressWarped && playFree(); }, 600);
    road.release(kNinePause);
    // The kit's start point shortens each walk between the rooms to its last steps.
    placeAt(road, {kCorviaRoomX - 160.0f, 2432.0f, 0.0f});
    walkRightTo(road, kStageNine, kCorviaRoomX, 600);
    memberBattle(road, 2);
    // Ostric, from the east end of row 10, west to his room.
    placeAt(road, {kOstricRoomX + 160.0f, 2464.0f, 0.0f});
    road.hold(kLeft);
    road.waitUntil([] { return playerX() <= kOstricRoomX; }, 600);
    road.release(kLeft);
    memberBattle(road, 3);
    placeAt(road, {kVekkelRoomX - 160.0f, 1568.0f, 0.0f});
    walkRightTo(road, kStageNine, kVekkelRoomX, 600);
    memberBattle(road, cEvent09::kProgressThirdWon);
    // The door scene, skipped.
    road.waitUntil([] { return nine() != nullptr && nine()->getPhase() == cEvent09::kPhaseDoor; }, 120);
    road.waitUntil([] { return inputLocked(); }, 120);
    road.waitFrames(30);
    road.hold(kNinePause);
    road.waitUntil([] { return nineProgress() == cEvent09::kProgressDoor && playFree(); }, 900);
    road.release(kNinePause);
    // East to the hole and down the shaft into the arena; the boss's road begins.
    placeAt(road, {3900.0f, 1472.0f, 0.0f});
    walkRightUntil(
        road, kStageNine,
        [] { return dynamic_cast<cEvent09MapTaskBoss*>(bossRoad()) != nullptr && bossRoad()->isHoldingInput(); },
        900);
    road.release(kRight);
    // The reaper: the chant released, not broken.
    road.waitUntil(
        []
        {
            cGmkBs10Control* director = bossTenDirector();
            return director != nullptr && (director->isOstricChantReleased() || director->isOstricChantBroken());
        },
        2400);
    road.call(
        []
        {
            cGmkBs10Control* director = bossTenDirector();
            ASSERT_NE(director, nullptr);
            EXPECT_TRUE(director->isOstricChantReleased());
            EXPECT_FALSE(director->isOstricChantBroken());
        });
    waitForBossState(road, cEventBase::kBossDefeatHandled, 900);
    // The ending's picture once it has slid into place: the stage's second picture.
    road.waitUntil(
        []
        {
            const auto* task = dynamic_cast<cEvent09MapTaskBoss*>(bossRoad());
            const auto* picture = task != nullptr ? dynamic_cast<cGmkDemo09*>(task->picture.get()) : nullptr;
            return picture != nullptr && picture->hasDemoFlags(cGmkDemoStoryBits::kSlideDone);
        },
        1500);
    road.shoot();
    road.hold(kDecide);
    road.waitForScene(kNineCredits, kNineEndingLimit);
    road.release(kDecide);
    std::shared_ptr<cGameData> cleared;
    creditsToTheTitle(road, saves, cleared);

    ASSERT_TRUE(runRoad(road, kNineRoadLimit));
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Each member's boss writes its 9, turned back to 5 in the same frame; then the stage boss's road, the
    // director writing 9 and 11.
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 4) << "a last blow on each member's boss and on boss 10";
    EXPECT_GT(cBossKeeper::shotDownBlows(), 0) << "the skull fires shot down";
    EXPECT_TRUE(inOrder(boss, {0, 5, 0, 1, 4, 5, 7, 8, 9, 11})) << text(boss);
    bool credits = false;
    for (const cRoadRunner::cTopScene& top : road.trace())
    {
        credits = credits || top.id == kNineCredits;
        EXPECT_FALSE(credits && top.id == kNineStageScene) << road.traceText();
    }
    EXPECT_TRUE(credits) << road.traceText();
    // Game type 1's credits show its epilogue, then save and give the title back.
    EXPECT_TRUE(inOrder(topIds(road), {kNineCredits, cSceneEpilogue::kSceneId, kNineCredits,
                                       cSceneAutoSave::kSceneId, cSceneStartup::kTitleSceneId}))
        << road.traceText();
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->isFlag(cleared->getGameType())) << "the game type's clear flag";
    EXPECT_TRUE((cleared->getStageWord(9) >> cGameData::kStageCleared & 1u) != 0) << "stage 9 cleared";
    ASSERT_EQ(road.shots().size(), 1u);
    EXPECT_GT(road.shots()[0].middleLitShare(), 0.2) << "the picture shows";
    EXPECT_TRUE(road.shots()[0].keepFor("ending-soul-release"));
    cBossKeeper::setVital(3);
}
} // namespace
