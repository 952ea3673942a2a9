// Boss 9's whole fight on the tower's top: the real boss, its backdrops as the stage-8 event makes them and the
// stage-8 responder, against the real Torhaven with the whole party joined (so the normal death), played by
// boss 9's fight script by input alone; the tower sinks after the death. Its kept frame
// (docs/screenshots/boss9-fight.png) shows javelins stuck in the tower's top beside the boss.

#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss09/cEffBs09Scr.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs09RoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cBs09FightScript.h"
#include "tests/game/support/cRoomFight.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The arena's floor: the map's chips under the tower's top (y 2192), as in the stage's second arena.
constexpr int32_t kBs09FightFloorRows = static_cast<int32_t>(cBs09Room::kTowerTop / 16.0f);
/// Where Torhaven starts: on the tower's top, left of the boss.
constexpr float kBs09FightPlayerX = cBs09Room::kCameraX - 80.0f;
/// The opening: the intro (about 320 frames) and the boss's first moves, with the jump slashes it lands.
constexpr int32_t kBs09OpeningFrames = 700;
constexpr int32_t kBs09OpeningHits = 6;
/// Frames the whole fight may take, from the intro to the boss's removal: the recorded run (5,533 frames, the
/// boss beaten at 5,194) with a margin.
constexpr int32_t kBs09FightLimit = 6100;

class cBs09RoomFightTest : public cRoomFight
{
protected:
    cFightSetup fightSetup() override
    {
        cFightSetup setup;
        setup.room = cBs09Room::setup();
        setup.room.layout.floorRows = kBs09FightFloorRows;
        setup.room.layout.height = kBs09FightFloorRows + 30;
        setup.playerX = kBs09FightPlayerX;
        return setup;
    }

    void beforeStart() override { cEvent08Responder::install(); }

    /// The map drawn behind the boss and its shots, as the stage's map lies far below the tower's top.
    void editRoom(cRoom& room) override { room.mapBehind = true; }

    void beforeRoom() override
    {
        cRoomFight::beforeRoom();
        // The whole party joined: the normal death.
        cGameData* record = sDataManager::instance()->getGameData(0);
        for (int32_t m = 1; m < cGameData::kMemberCount; ++m)
        {
            record->setFlag(cGameData::kFlagFirstMember + m - 1);
        }
        if (cEvent08Responder* eight = cEvent08Responder::current())
        {
            eight->introAllowed = false;
        }
    }

    void SetUp() override
    {
        cRoomFight::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        cEvent08Responder* eight = cEvent08Responder::current();
        ASSERT_NE(eight, nullptr);
        eight->setScroll(scrollMap());
        betweenFrames([&] { cBs09Room::makeBackdrops(mStar, mTower); });
        ASSERT_NE(mTower.get(), nullptr);
        eight->introAllowed = true;
    }

    cEffBs09ScrTower* tower() { return static_cast<cEffBs09ScrTower*>(mTower.get()); }

    /// The opening of a fight, `frames` frames from the room's start, played by `script` as the whole fight
    /// plays it; the record and its moves outlive the game (the record's state watch lives beside the boss).
    void opening(cBossScript& script, int32_t frames)
    {
        bool fighting = false;
        const auto layer = static_cast<int32_t>(setup().row.layer);
        for (int32_t i = 0; i < frames; ++i)
        {
            mOpening.record.look(layer, bossSpawned());
            script.watch(mOpening.record);
            if (!fighting && cStageRoad::bossState() == cEventBase::kBossFight && !cFightMoves::isInputLocked())
            {
                fighting = true;
            }
            else if (fighting)
            {
                mOpening.moves.play(script);
            }
            step(1);
        }
        mOpening.moves.releaseAll();
    }

    IceWeakLink<cWork> mStar;
    IceWeakLink<cWork> mTower;

    /// The opening's pad: its buttons go to the next frame of the room.
    class cOpeningPad final : public cFightPad
    {
    public:
        explicit cOpeningPad(cBs09RoomFightTest& room) : mRoom(room) {}
        int32_t frame() const override { return mRoom.frame(); }
        void input(int32_t button, cInputScript::cAction action) override
        {
            mRoom.script(mRoom.frame() + 1, button, action);
        }

    private:
        cBs09RoomFightTest& mRoom;
    };
    struct cOpening
    {
        explicit cOpening(cBs09RoomFightTest& room) : pad(room), record(pad), moves(pad, record) {}
        cOpeningPad pad;
        cFightRecord record;
        cFightMoves moves;
    };
    cOpening mOpening{*this};
};

/// The arena stands as the stage's: Torhaven on the tower's top (the floor under it, the platform on it), the
/// intro through the backdrops and the responder to the fight, and the boss hovering within a jump slash: from
/// beside its body, clear of the attack box over it, every jump slash lands 4, and no standing slash could.
TEST_F(cBs09RoomFightTest, OnTheTowerTopTheIntroLeadsToTheFightAndHisJumpSlashesReachTheHoveringBoss)
{
    ASSERT_NE(torhaven(), nullptr);
    EXPECT_FLOAT_EQ(torhaven()->getPos().y, cBs09Room::kTowerTop);
    ASSERT_NE(tower(), nullptr);
    cBs09Script script;
    opening(script, kBs09OpeningFrames);
    EXPECT_EQ(mOpening.record.stateValues(), (std::vector<int32_t>{0, 1, 4, 5})) << mOpening.record.traceText();
    EXPECT_EQ(script.vitalAtStart(), 140);
    cBs09* boss = cBs09Script::findBoss();
    ASSERT_NE(boss, nullptr);
    // The boss's first attacks come after the slashes of the opening: none of them has hurt him yet.
    EXPECT_EQ(mOpening.record.lifeLost(), 0) << mOpening.record.traceText();
    EXPECT_LE(boss->getVital(), 140 - 4 * kBs09OpeningHits) << mOpening.record.traceText();
    EXPECT_EQ((140 - boss->getVital()) % 4, 0);
    EXPECT_GE(script.slashes(), kBs09OpeningHits);
}

/// Stands in for the stage's ending, which takes the scene and the boss with it once the death scene is over
/// (the boss itself idles until then): as the fellow select begins, the boss is ended, and the fight with it.
/// Everything else is boss 9's script.
class cBs09ToTheEnding final : public cBossScript
{
public:
    explicit cBs09ToTheEnding(cBs09Script& script) : mScript(script) {}
    void watch(cFightRecord& record) override
    {
        mScript.watch(record);
        cBs09* boss = cBs09Script::findBoss();
        if (boss != nullptr && cStageRoad::bossState() == cEventBase::kBossFellowSelect)
        {
            mDeathDone = boss->hasFlag(cBs09::kFlagDeathDone);
            record.note("the stage's ending takes the boss");
            boss->requestEnd();
        }
    }
    void play(cFightMoves& moves) override { mScript.play(moves); }
    /// Whether the normal death had sunk the tower by the ending.
    bool deathDone() const { return mDeathDone; }

private:
    cBs09Script& mScript;
    bool mDeathDone = false;
};

/// The javelins: some stuck in the tower's top, one still falling from its warm hole.
bool bs09JavelinsFalling()
{
    return cBs09Script::landedJavelins() >= 3 && cBs09Script::fallingJavelins() >= 1;
}

/// The whole fight: Torhaven wins it by input alone and lives; the boss runs its states from the intro to the
/// ending (9 is written and at once followed by 11 in the same step of the death, so no frame shows it; the
/// death's frame-stepped tests hold its order), and the normal death sinks the tower. Every attack comes:
/// both scythe attacks, the javelins, the satellite and the moon fall below half vital.
TEST_F(cBs09RoomFightTest, TorhavenBeatsBossNineByInputAloneAndTheTowerSinks)
{
    cBs09Script script;
    cBs09ToTheEnding fightToTheEnding(script);
    keepFrameWhen(&bs09JavelinsFalling, "boss9-fight",
                  [this] { return std::vector<cShownWorks::cShown>{{"boss 9", findBoss<cBs09>()}}; });
    ASSERT_TRUE(fight(fightToTheEnding, kBs09FightLimit));
    ASSERT_NE(torhaven(), nullptr) << "Torhaven lives through the fight";
    EXPECT_GT(torhaven()->getVital(), 0) << record().traceText();
    EXPECT_EQ(record().stateValues(),
              (std::vector<int32_t>{cEventBase::kBossIdle, cEventBase::kBossIntro, cEventBase::kBossAppeared,
                                    cEventBase::kBossFight, cEventBase::kBossDying, cEventBase::kBossDefeated,
                                    cEventBase::kBossDefeatHandled, cEventBase::kBossDeathDemoDone,
                                    cEventBase::kBossFellowSelect}))
        << record().traceText();
    EXPECT_EQ(script.vitalAtStart(), 140);
    EXPECT_GE(script.slashes(), 140 / 4) << "every strike at the boss lands 4";
    EXPECT_EQ(script.attacksSeen(), cBs09Script::kSawLunges | cBs09Script::kSawArcs | cBs09Script::kSawJavelins |
                                        cBs09Script::kSawSatellite | cBs09Script::kSawMoon);
    EXPECT_GT(script.refugeFrames(), 0);
    EXPECT_TRUE(fightToTheEnding.deathDone()) << "the normal death ran to its end";
    ASSERT_NE(tower(), nullptr);
    EXPECT_TRUE(tower()->isSinking());

    // The kept frame: javelins stuck in the tower's top and falling, read back from its file.
    ASSERT_FALSE(keptFile().empty());
    ASSERT_TRUE(keptPicture().has_value()) << keptFile();
    EXPECT_GT(keptPicture()->middleLitShare(), 0.2) << "the picture is not black";
}
} // namespace
