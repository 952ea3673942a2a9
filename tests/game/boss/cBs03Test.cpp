// Boss 3 in its room, frame by frame: the intro in step with the stage event, the vital of the game types,
// the damage table, the kill during the intro, the freeze of the head and the body.

#include "tests/game/boss/cBs03RoomFixture.h"

#include "engine/world/IcePlayer.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Journal text of the defeat sound; the kill test reads its count after the kill and again after
// the fight to show the cue is played only once.
constexpr const char* kBs03DefeatCue = "0xba673b21";
/// The vital of type index 2 in game type 0.
constexpr int32_t kBs03TableVital = 300;
} // namespace

// The held room keeps the intro from starting, so everything checked here is the boss as built,
// before any intro step has moved it.
TEST_F(cBs03HeldRoomTest, ItWaitsOnTheFloorWithItsHeadHiddenAndItsPartsBuilt)
{
    cBs03* b = boss();
    // On the floor top itself; the intro later lifts it 48 pixels from here.
    EXPECT_FLOAT_EQ(b->getPos().y, kFloorTop);
    EXPECT_FALSE(b->getObjSeq().getObjSeq()->getOwnVisible());
    EXPECT_EQ(b->getVital(), kBs03TableVital);
    EXPECT_EQ(b->getHitParams().paramId, 128);
    EXPECT_EQ(b->getHitEffectKind(), cActWork::kEffectSpark);
    EXPECT_EQ(b->getDirection(), 0);
    // The head's table holds seven motions; a lookup past them finds nothing.
    EXPECT_EQ(b->getHeadMotionHash(6), IceNameHash("frozen1"));
    // Seven motions means indexes 0 to 6; index 7 falls past the table and answers 0.
    EXPECT_EQ(b->getHeadMotionHash(7), 0u);
    // The parts' motion table ends the same way: 62 is its last entry, 63 gives 0.
    EXPECT_EQ(b->getPartMotionHash(62), IceNameHash("frozen1"));
    EXPECT_EQ(b->getPartMotionHash(63), 0u);
    ASSERT_NE(b->getIntroCoin(), nullptr);
    // A raw command of 0 means nothing has been asked of the intro effect while the intro is held.
    EXPECT_EQ(b->getIntroCoin()->command().raw(), 0);
    // Body, R hand and L hand, hidden, on their draw layers, their boxes going to their own sets.
    const struct
    {
        // Sub-object key given to partSeq: 0 body, 1 right hand, 2 left hand.
        int32_t key;
        int32_t layer;
        // The manager's hit set the part's boxes must bind to, compared by address.
        cHitParams* set;
    } parts[] = {{0, 5, &this->parts()->bodySet()},
                 {1, 7, &this->parts()->handRSet()},
                 {2, 7, &this->parts()->handLSet()}};
    for (const auto& p : parts)
    {
        SCOPED_TRACE(p.key);
        IceObjSeq* seq = partSeq(p.key);
        ASSERT_NE(seq, nullptr);
        EXPECT_FALSE(seq->getOwnVisible());
        EXPECT_EQ(seq->getLayer(), p.layer);
        // Pointer equality: each part feeds its own set in the manager, not the boss's hit
        // parameters.
        EXPECT_EQ(seq->getHitBinding(), p.set);
        EXPECT_EQ(p.set->attackGroup, 1);
        EXPECT_EQ(p.set->bodyGroup, 1);
    }
    // The body shares param id 128 with the head; both hands share 129.
    EXPECT_EQ(this->parts()->bodySet().paramId, 128);
    EXPECT_EQ(this->parts()->handRSet().paramId, 129);
    EXPECT_EQ(this->parts()->handLSet().paramId, 129);
    // The head's draw layer 6 lies between the body's 5 and the hands' 7, and matches the
    // object-table row checked below.
    EXPECT_EQ(b->getObjSeq().getObjSeq()->getLayer(), 6);
    // The manager follows the boss and never takes damage.
    EXPECT_EQ(this->parts()->getType(), cWork::kKindBoss);
    // With both flags clear, a hit on the manager can neither register nor lower any vital.
    EXPECT_EQ(this->parts()->getHitFlags() & (cHitWork::kHitCanBeHit | cHitWork::kHitLowersVital), 0u);
    EXPECT_FLOAT_EQ(this->parts()->getPos().x, b->getPos().x);
    // The object table is searched by raw type value; the row found must give the same layer as
    // the head and the preload list and spawn margin the boss needs.
    const auto table = cObjectTypes::table();
    const auto row =
        std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x20002u; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6u);
    // The preload list is one string, with the sprite files separated by slashes.
    EXPECT_STREQ(row->preload, "Bs_03_head.osb/Bs_03.osb/Em_01_g.osb/Em_17_g.osb/Em_26_g.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 2000.0f);
}

TEST_F(cBs03HeldRoomTest, TheIntroRaisesTheMountainBreaksItRisesLaughsAndHandsOver)
{
    // Positions keyed by frame, so that later checks can read where the boss and each hand stood
    // on any frame the journal names.
    std::map<int32_t, IceVector3> at;
    std::map<int32_t, IceVector3> handR;
    std::map<int32_t, IceVector3> handL;
    afterEachFrame(
        [&]
        {
            // The hook runs on every frame, including any frame with no boss, so a null boss is
            // skipped.
            if (cBs03* b = boss())
            {
                at[frame()] = b->getPos();
                handR[frame()] = b->getSubObjPos(1);
                handL[frame()] = b->getSubObjPos(2);
            }
        });
    // Twenty frames with the intro held, to show nothing advances before it is allowed.
    step(20);
    // Held: the coins wait for the intro.
    EXPECT_EQ(boss()->getIntroCoin()->command().raw(), 0);
    cBossResponder::current()->introAllowed = true;
    // Fails the test if the stage event does not reach the boss-appeared state within 3000 frames.
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 3000));
    step(3);
    // The journal holds only states 0, 1, 4 and 5; states 2 and 3 never appear in this run.
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
    cBs03* b = boss();
    // Home under the camera on the floor, and 48 pixels up after the rise.
    EXPECT_FLOAT_EQ(b->getHomePos().x, kCameraX);
    EXPECT_FLOAT_EQ(b->getHomePos().y, kFloorTop);
    // A tolerance is needed because the 48-pixel rise builds up over many frames of float steps.
    EXPECT_NEAR(b->getPos().y, kFloorTop + 48.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->getPos().x, kCameraX);
    // The mountain broke into 32 coins and the effect is gone.
    EXPECT_EQ(b->getIntroCoin(), nullptr);
    // The frame the first intro sound is journaled marks the break; the second sound must follow
    // exactly 20 frames later.
    const int32_t broke = first("sound", "0xe854dfac");
    ASSERT_GT(broke, 0);
    EXPECT_EQ(first("sound", "0x59490ef2"), broke + 20);
    EXPECT_EQ(mJournal.frames("made", "debris").size(), 1u);
    // The hands boot at ±40 before the break, then spread to ±120 while the boss rises.
    const int32_t boot = first("motion", "start_hand_R1");
    ASSERT_GT(boot, 0);
    // The hands boot no later than the break, on the same frame as the body's start motion.
    EXPECT_LE(boot, broke);
    EXPECT_EQ(first("motion", "statr_body"), boot);
    EXPECT_FLOAT_EQ(handR[boot].x, -40.0f);
    EXPECT_FLOAT_EQ(handL[boot].x, 40.0f);
    // At boot the left hand is 64 pixels up as well as 40 to the side.
    EXPECT_FLOAT_EQ(handL[boot].y, 64.0f);
    const int32_t rise = first("motion", "start_hand_R2");
    ASSERT_GT(rise, broke);
    // Sixty-one frames after the rise motion starts, the hands have spread to ±120 and the boss
    // stands 48 pixels above where it was on the frame before the rise.
    EXPECT_NEAR(handR[rise + 61].x, -120.0f, 0.01f);
    EXPECT_NEAR(handL[rise + 61].x, 120.0f, 0.01f);
    EXPECT_NEAR(at[rise + 61].y - at[rise - 1].y, 48.0f, 0.01f);
    // Head shown, the laugh's three sounds at once, the return, then 4.
    const int32_t laugh = first("motion", "laugh_hand_R");
    ASSERT_GT(laugh, rise);
    EXPECT_EQ(first("motion", "lough_body"), laugh);
    // All three laugh sounds are journaled on the very frame the laugh motion starts.
    for (const char* sound : {"0xaa0cff9a", "0xaa0d8832", "0xaa0d88bf"})
    {
        EXPECT_EQ(first("sound", sound), laugh) << sound;
    }
    const int32_t back = first("motion", "return_hand_R");
    // The return motion starts exactly 60 frames after the laugh.
    EXPECT_EQ(back, laugh + 60);
    // The return waits out the hands' motions (30 frames).
    EXPECT_EQ(first("state", "4"), back + 30);
    EXPECT_TRUE(b->getObjSeq().getObjSeq()->getOwnVisible());
    // The fight: fighting, the idle moods.
    EXPECT_TRUE(b->stateFlags().has(cBs03Flags::kFighting));
    // The idle hand motion never starts before state 5 is journaled.
    EXPECT_GE(first("motion", "stay_hand_R"), first("state", "5"));
}

TEST_F(cBs03HeldRoomTest, TheMountainWaitsForASecondJumpAndEveryCoinLandsFastEnough)
{
    ASSERT_NE(boss()->getIntroCoin(), nullptr);
    // First frame the mountain's local y rises above -128, or -1 until then.
    int32_t moved = -1;
    // First frame a coin that was shown is hidden again, meaning it was taken into the pile.
    int32_t absorbed = -1;
    bool slow = false;
    std::map<int32_t, IceVector3> last;
    // Per coin: whether it has touched y 0 since it was last shown.
    std::map<int32_t, bool> bounced;
    std::map<int32_t, bool> shown;
    afterEachFrame(
        [&]
        {
            cBs03* b = boss();
            // Once the effect is gone the boss reports no coin, and the hook has nothing left to
            // track.
            cEffBs03AppCoin* c = b != nullptr ? b->getIntroCoin() : nullptr;
            if (c == nullptr)
            {
                return;
            }
            IceObjSeq* mountain = c->sequenceOf(cEffBs03AppCoin::kMountain);
            // Only the first crossing is kept; later frames leave moved as it is.
            if (moved < 0 && mountain != nullptr && mountain->getLocalMatrix().getTranslation().y > -128.0f)
            {
                moved = frame();
            }
            for (int32_t key = 0; key < cEffBs03AppCoin::kCoinCount; ++key)
            {
                IceObjSeq* seq = c->sequenceOf(key);
                // A missing or hidden coin ends its current jump: its tracking is reset, so a coin
                // that jumps again starts with no old position and no bounce.
                if (seq == nullptr || !seq->getOwnVisible())
                {
                    if (shown[key] && absorbed < 0)
                    {
                        absorbed = frame();
                    }
                    shown[key] = false;
                    last.erase(key);
                    bounced[key] = false;
                    continue;
                }
                shown[key] = true;
                const IceVector3 p = seq->getLocalMatrix().getTranslation();
                // After a bounce a coin moves at least a pixel a frame across.
                if (bounced[key] && last.count(key) != 0 && std::fabs(p.x - last[key].x) < 1.0f - 1e-4f)
                {
                    slow = true;
                }
                // A local y of exactly 0 is taken as touching the ground; from then on the coin's
                // sideways speed is checked.
                if (p.y == 0.0f)
                {
                    bounced[key] = true;
                }
                last[key] = p;
            }
        });
    cBossResponder::current()->introAllowed = true;
    // Every coin lands in the pile: the effect answers done.
    ASSERT_TRUE(runUntil(
        [&]
        {
            // Done is reached either when the effect is gone or when it sets its done command.
            return boss()->getIntroCoin() == nullptr ||
                   boss()->getIntroCoin()->command().has(cEffBs03AppCoin::kDone);
        },
        3000));
    // More than ten coin start motions show that many coins were thrown, not just one.
    EXPECT_GT(mJournal.frames("motion", "startcoin").size(), 10u);
    ASSERT_GT(absorbed, 0);
    // The mountain rises with the first coin that jumps again, the frame after one was taken in.
    EXPECT_GT(moved, absorbed);
    EXPECT_FALSE(slow);
    // Both coin sounds must be journaled at least once during the run.
    EXPECT_FALSE(mJournal.frames("sound", "0x2fd9c484").empty());
    EXPECT_FALSE(mJournal.frames("sound", "0xa76fd2e2").empty());
}

class cBs03NoEventTest : public cBs03RoomTest
{
protected:
    // The player is placed and the stage event removed before the room is built, so the boss
    // starts with no event to wait on.
    void beforeRoom() override
    {
        player(kPlayerX);
        scene()->setStageEvent(nullptr);
    }
};

TEST_F(cBs03NoEventTest, TheIntroNeitherWaitsNorWritesAState)
{
    ASSERT_TRUE(
        runUntil([&] { return boss() != nullptr && boss()->stateFlags().has(cBs03Flags::kFighting); }, 1500));
    // With no stage event, state 4 is never journaled.
    EXPECT_TRUE(mJournal.frames("state", "4").empty());
    // The home point is still taken under the camera.
    EXPECT_FLOAT_EQ(boss()->getHomePos().x, kCameraX);
}

// Each parameter is a pair: the game type, then the vital the boss must start with.
class cBs03GameTypeTest : public cBs03RoomTest,
                          public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    // Set before the room is built, because the boss reads its vital from the game type when it is
    // made.
    void beforeRoom() override { cBossSwitches::setGameType(GetParam().first); }
};

TEST_P(cBs03GameTypeTest, TheVitalFollowsTheGameType)
{
    // Four frames are enough for the boss to exist and hold its vital.
    step(4);
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(boss()->getVital(), GetParam().second);
    EXPECT_EQ(boss()->getMaxVital(), GetParam().second);
}

// Game type 0 uses the table vital of 300; types 1 and 2 both give 350.
INSTANTIATE_TEST_SUITE_P(Types, cBs03GameTypeTest,
                         testing::Values(std::pair{0, kBs03TableVital}, std::pair{1, 350},
                                         std::pair{2, 350}));

TEST_F(cBs03HeldRoomTest, DamageDependsOnTheAttackerAndTheFreeze)
{
    cBs03* b = boss();
    // Each case feeds a base damage of 5: the player's hit doubles it to 10 and doubles again to
    // 20 on a frozen boss; a shot keeps 5 and doubles to 10 when frozen; the boss's own sets stay
    // at 5 and leave the ice whole.
    struct cCase
    {
        const char* name;
        int32_t attackerKind;
        bool frozen;
        int32_t damage;
        bool thawed;
    };
    // -1 stands for the boss's own hit sets.
    const cCase cases[] = {
        {"player", cWork::kKindPlayer, false, 10, false},
        {"player, frozen", cWork::kKindPlayer, true, 20, true},
        {"player shot", cWork::kKindPlayerShot, false, 5, false},
        {"player shot, frozen", cWork::kKindPlayerShot, true, 10, true},
        {"itself", -1, false, 5, false},
        {"itself, frozen", -1, true, 5, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.frozen)
        {
            b->startFrozen();
            // One frame after the freeze starts, the boss is frozen and vulnerable.
            step(1);
            ASSERT_TRUE(b->isFrozenVulnerable());
        }
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(23));
        // The -1 marker turns the attacker into a boss-kind work.
        attacker->setType(c.attackerKind < 0 ? cWork::kKindBoss : static_cast<uint32_t>(c.attackerKind));
        attacker->setPos(b->getPos());
        // For the self cases the boss is both target and source of the record.
        const auto record = c.attackerKind < 0 ? cScriptedAttacker::makeRecord(*b, *b, true)
                                               : cScriptedAttacker::makeRecord(*b, *attacker, true);
        // The sound counted here is journaled once for each thaw, so the difference after the hit
        // shows whether this hit broke the ice.
        const size_t shatters = mJournal.frames("sound", "0x5ff668f0").size();
        EXPECT_EQ(b->modifyDamageTaken(record, 5), c.damage);
        step(1);
        EXPECT_EQ(mJournal.frames("sound", "0x5ff668f0").size() - shatters, c.thawed ? 1u : 0u);
        // Only a frozen case whose hit did not thaw leaves the boss frozen and vulnerable.
        EXPECT_EQ(b->isFrozen(), c.frozen && !c.thawed);
        EXPECT_EQ(b->isFrozenVulnerable(), c.frozen && !c.thawed);
        // Thaw what is left for the next case.
        while (b->isFrozen())
        {
            step(1);
        }
    }
}

TEST_F(cBs03HeldRoomTest, AKillDuringTheIntroActsOnceAndDiesOnlyOnceTheFightBegins)
{
    cBs03* b = boss();
    {
        // A repeating sound in the death-sensitive group.
        auto* beep = new cActWork::IceCoArgscoFrameSound;
        // Every 5 frames, repeating until its group is stopped.
        beep->interval = 5.0f;
        beep->sound = cBs03::kSoundLaughC;
        beep->flags = cBs03::kVoice3;
        beep->repeat = true;
        // Launched in the death group, which is the group the kill stops.
        b->launchCoroutine(&cActWork::coFrameSound, beep, cActWork::kGroupDeath);
    }
    // Twelve frames give the beep time to sound at least twice.
    step(12);
    const size_t beeps = mJournal.frames("sound", "0xaa0d88bf").size();
    ASSERT_GT(beeps, 0u);
    b->onKilled(cActWork::LastHit{});
    // Killed twice on purpose: the second call must do nothing more.
    b->onKilled(cActWork::LastHit{});
    EXPECT_TRUE(b->isKilled());
    // The kill takes the boss out of the hit pass at once.
    EXPECT_EQ(b->getHitFlags() & cHitWork::kHitActive, 0u);
    step(20);
    // The death-sensitive group stopped with the kill.
    EXPECT_EQ(mJournal.frames("sound", "0xaa0d88bf").size(), beeps);
    // The two kill calls produce exactly one defeat cue.
    EXPECT_EQ(mJournal.frames("sound", kBs03DefeatCue).size(), 1u);
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 3000));
    // Even though the kill came first, the defeated state 7 follows the fight state 5 and is
    // written only once.
    const int32_t fight = first("state", "5");
    const int32_t defeated = first("state", "7");
    ASSERT_GT(fight, 0);
    EXPECT_GT(defeated, fight);
    EXPECT_EQ(mJournal.frames("state", "7").size(), 1u);
    EXPECT_EQ(mJournal.frames("sound", kBs03DefeatCue).size(), 1u);
}

TEST_F(cBs03HeldRoomTest, AFrozenBossHoldsHeadAndBodyWhileTheHandsGoOn)
{
    cBs03* b = boss();
    // The hash of the head's first frozen motion.
    const uint32_t frozen0 = cBs03Names::kHeadMotions[cBs03Names::kHeadFrozen0];
    b->startFrozen();
    step(2);
    ASSERT_TRUE(b->isFrozen());
    // The boss's groups keep running: no frozen state bit.
    EXPECT_EQ(b->getStateBits() & (1u << cActWork::kStateFrozen), 0u);
    EXPECT_EQ(b->getObjSeq().getObjSeq()->getCurrentHash(), frozen0);
    EXPECT_EQ(partSeq(0)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kFrozen0));
    // New motions are requested for the head, body and right hand while frozen: the head and body
    // keep the frozen motion, the hand plays its new one.
    b->playHeadMotion(cBs03Names::kHeadAnger, true);
    b->reqSubObjSeq(0, cBs03Names::kAngerBody, true);
    b->reqSubObjSeq(1, cBs03Names::kAngerHandR, true);
    step(1);
    EXPECT_EQ(b->getObjSeq().getObjSeq()->getCurrentHash(), frozen0);
    EXPECT_EQ(partSeq(0)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kFrozen0));
    EXPECT_EQ(partSeq(1)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kAngerHandR));
    // A slash of the player breaks the ice: the body stands again.
    IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(23));
    attacker->setType(cWork::kKindPlayer);
    attacker->setPos(b->getPos());
    // The attacker is a player-kind work standing on the boss.
    cScriptedAttacker::deliver(*b, *attacker, true);
    step(2);
    EXPECT_FALSE(b->isFrozen());
    // After the thaw the body goes back to its stay motion, not to the anger motion requested
    // during the freeze.
    EXPECT_EQ(partSeq(0)->getCurrentHash(), cBs03Names::partHash(cBs03Names::kStayBody));
}

TEST_F(cBs03HeldRoomTest, GoingItEndsItsCarpetItsDeathsManagersAndItsPartsButNotTheCoinsOfAnAttack)
{
    cBs03* b = boss();
    // Each call makes a bare effect work on the effect layer, cast to cWork so it can sit in the
    // boss's links.
    const auto make = []
    {
        auto* work = new cEffWork(0);
        EXPECT_TRUE(work->attachToEffectLayer());
        return static_cast<cWork*>(work);
    };
    // A link counts as gone when its work is freed or has asked to end.
    const auto gone = [](const auto& link) { return link.get() == nullptr || link.get()->isEndRequested(); };
    const IceWeakLink<cWork> carpet(make());
    const IceWeakLink<cWork> release(make());
    const IceWeakLink<cWork> fall(make());
    const IceWeakLink<cWork> attack(make());
    b->goldCarpetLink() = carpet.get();
    b->coinReleaseLink() = release.get();
    b->fallCoinLink() = fall.get();
    // The coin manager link holds the attack's coins, which must outlive the boss.
    b->coinManagerLink() = attack.get();
    const IceWeakLink<cBs03BodyManager> manager(b->getBodyManager());
    const IceWeakLink<cEffBs03AppCoin> intro(b->getIntroCoin());
    const IceWeakLink<cBs03> self(b);
    b->requestEnd();
    // The boss itself must be freed within 10 frames of its end request.
    ASSERT_TRUE(runUntil([&] { return self.get() == nullptr; }, 10));
    step(1);
    EXPECT_TRUE(gone(manager));
    EXPECT_TRUE(gone(carpet));
    EXPECT_TRUE(gone(release));
    EXPECT_TRUE(gone(fall));
    // The attack's coins and the intro effect stay alive after the boss goes.
    EXPECT_FALSE(gone(attack));
    EXPECT_FALSE(gone(intro));
}
