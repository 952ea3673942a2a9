// Ostric in rooms: his motion table against his sprite sets, the stage event's factory, the choice between
// the strike and a spell, the slots and points a spell needs, the rays cast again in the recovery, the strike
// that changes posture, the chant's posture and the air action he never has.
#include "game/player/cPlOstric.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "tests/game/player/cOstricRoomTest.h"

#include <set>
#include <string>

namespace
{
using cPlOstricTest = cOstricRoomTest;

/// Ostric with any sub-weapon id, also those the play-through record refuses to hold.
class cOstricAnySub : public cPlOstric
{
public:
    int32_t getSubWeapon() override { return sub; }
    int32_t sub = 0;
};

TEST_F(cPlOstricTest, TheFiftyFiveNamesHashToTheTableAndEachIsASequenceOfBothSpriteSets)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(cPlOstric::kMotionNames.size(), 55u);
    std::set<std::string> distinct;
    for (size_t i = 0; i < cPlOstric::kMotionNames.size(); ++i)
    {
        EXPECT_EQ(cPlOstric::kMotionHashes[i], IceNameHash(cPlOstric::kMotionNames[i])) << i;
        EXPECT_EQ(static_cast<uint32_t>(player->getMotionEntry(static_cast<int32_t>(i))),
                  cPlOstric::kMotionHashes[i])
            << i;
        distinct.insert(cPlOstric::kMotionNames[i]);
    }
    EXPECT_EQ(distinct.size(), 55u);
    // The names are data keys: spot checks of the spellings and places.
    EXPECT_STREQ(cPlOstric::kMotionNames[10], "attack_stand2");
    EXPECT_STREQ(cPlOstric::kMotionNames[22], "weapon_stand");
    EXPECT_STREQ(cPlOstric::kMotionNames[35], "reconciliation");
    EXPECT_STREQ(cPlOstric::kMotionNames[41], "demo_Bs10_stay");
    EXPECT_STREQ(cPlOstric::kMotionNames[46], "demo_stand_naname");
    EXPECT_STREQ(cPlOstric::kMotionNames[53], "demo_Bs09_backstand");
    EXPECT_STREQ(cPlOstric::kMotionNames[54], "demo_fade");
    EXPECT_EQ(player->getMotionEntry(55), 0);
    EXPECT_EQ(player->getMotionEntry(-1), 0);
    // Every motion plays from his own set, and from his double's, which copies his motions by name.
    IceObjSeq* seq = player->getSeq();
    ASSERT_NE(seq, nullptr);
    IceObjSeq* copy = nullptr;
    betweenFrames([&] { copy = player->createObjSeq(cPshOstric::kDoubleSpriteSet); });
    ASSERT_NE(copy, nullptr);
    for (size_t i = 0; i < cPlOstric::kMotionHashes.size(); ++i)
    {
        EXPECT_NE(seq->play(cPlOstric::kMotionHashes[i], IceObjSeq::defaultLabel(), 0.0f), nullptr)
            << cPlOstric::kMotionNames[i];
        EXPECT_NE(copy->play(cPlOstric::kMotionHashes[i], IceObjSeq::defaultLabel(), 0.0f), nullptr)
            << cPlOstric::kMotionNames[i];
    }
    // Every spell and effect motion plays from the shots' set.
    IceObjSeq* shots = nullptr;
    betweenFrames([&] { shots = player->createObjSeq(cPshWork::kSpriteSet); });
    for (const uint32_t hash : cPshOstric::kMotions)
    {
        EXPECT_NE(shots->play(hash, IceObjSeq::defaultLabel(), 0.0f), nullptr) << hash;
    }
}

TEST_F(cPlOstricTest, TheStageEventMakesHimForIndexTwoWithHisRecordAndStandMotions)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getCharacter(), cPlBase::kCharOstric);
    EXPECT_STREQ(player->getSpriteFile(), "PlOstric.osb");
    EXPECT_EQ(player->getVital(), record().getMember(cPlBase::kCharOstric).life);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kStay));
    // The demo pose stands him backwards.
    player->controlFlags |= cPlBase::kControlDemoPose1;
    EXPECT_EQ(player->getStandMotion(), cPlOstric::kDemoBs09Backstand);
    player->controlFlags &= ~cPlBase::kControlDemoPose1;
    EXPECT_EQ(player->getStandMotion(), cPlOstric::kStay);
    for (int32_t n = 0; n < cPlBase::kVoiceCount; ++n)
    {
        EXPECT_EQ(player->getVoice(n).hash, cPlOstric::kVoices[static_cast<size_t>(n)].hash) << n;
    }
    EXPECT_EQ(player->getVoice(10).hash, 0u);
}

TEST_F(cPlOstricTest, AJumpPressedInTheAirNeverStartsAnAirAction)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    press(kJump);
    hold(kJump);
    step(10);
    ASSERT_FALSE(player->isOnGround());
    // What the common rule would allow, his limit of none refuses.
    player->inputCurrent.jumpPressed = 1;
    player->inputCurrent.y = 0.0f;
    EXPECT_TRUE(player->cPlBase::canStartAirAction());
    EXPECT_FALSE(player->canStartAirAction());
    release(kJump);
    step(1);
    press(kJump);
    step(3);
    EXPECT_EQ(player->getAirActionCount(), 0);
    EXPECT_FALSE(player->isOnGround());
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 120));
}

TEST_F(cPlOstricTest, TheSpellWinsWhenCastableAndTheStrikeRunsOtherwise)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    auto* player =
        static_cast<cOstricAnySub*>(placePlayer([] { return new cOstricAnySub; }, 100.0f, kFloorY));
    step(3);
    struct cCase
    {
        int32_t sub;
        int32_t points;
        bool attackToo;
        /// The motion two frames after the press.
        int32_t motion;
        /// The spell cast, −1 for none.
        int32_t kind;
        int32_t pointsAfter;
    };
    const cCase cases[] = {
        {1, 10, true, cPlOstric::kWeaponStand, cPshOstric::kKindSphere, 5},
        // Points equal to the cost cast and leave none.
        {1, 5, false, cPlOstric::kWeaponStand, cPshOstric::kKindSphere, 0},
        {4, 3, true, cPlOstric::kWeaponStand, cPshOstric::kKindDouble, 0},
        // A point short: the strike, for free.
        {1, 4, true, cPlOstric::kRowWindUp[0], -1, 4},
        {1, 4, false, cPlOstric::kStay, -1, 4},
        // Ids without a spell are refused; they would cost nothing.
        {5, 10, true, cPlOstric::kRowWindUp[0], -1, 10},
        {6, 10, false, cPlOstric::kStay, -1, 10},
        {7, 10, true, cPlOstric::kRowWindUp[0], -1, 10},
    };
    for (const cCase& c : cases)
    {
        player->sub = c.sub;
        EXPECT_EQ(player->getSubWeaponCost(),
                  c.sub <= 4 ? cPlOstric::kSubWeaponCosts[static_cast<size_t>(c.sub)] : 0);
        record().setWeaponPoints(static_cast<uint8_t>(c.points));
        press(kSub);
        if (c.attackToo)
        {
            press(kAttack);
        }
        step(2);
        EXPECT_EQ(currentMotion(*player), ostricMotion(c.motion)) << c.sub << " " << c.points;
        step(10);
        EXPECT_EQ(record().getWeaponPoints(), c.pointsAfter) << c.sub << " " << c.points;
        if (c.kind < 0)
        {
            EXPECT_TRUE(spells().empty()) << c.sub << " " << c.points;
        }
        else
        {
            ASSERT_EQ(spells().size(), 1u) << c.sub << " " << c.points;
            EXPECT_EQ(spells()[0]->getKind(), c.kind);
        }
        step(40);
        EXPECT_EQ(player->stateFlags & cPlBase::kStateAttackMotion, 0u) << "the attack is over";
        endSpells();
    }
}

TEST_F(cPlOstricTest, TheFrostSwordIsNotCastWhileTheLastOneLivesAndTheStrikeTakesThePress)
{
    cPlOstric* player = ostricInRoom(200.0f);
    ASSERT_NE(player, nullptr);
    // Facing left, the sword starts 24 ahead of his middle, to the left.
    hold(kLeft);
    step(2);
    release(kLeft);
    step(2);
    ASSERT_EQ(player->getDirection(), 1);
    arm(2, 20);
    press(kSub);
    step(7);
    ASSERT_EQ(spells().size(), 1u);
    cPshOstric* sword = spells()[0];
    EXPECT_EQ(slot(cPlOstric::kSlotFrost), sword);
    EXPECT_EQ(sounds(cPlOstric::kSoundFrost), 1);
    EXPECT_EQ(sounds(cPlOstric::kVoices[4].hash), 1);
    const IceVector3 centre = player->getCenterPos();
    EXPECT_FLOAT_EQ(sword->getPos().x, centre.x - 24.0f);
    EXPECT_FLOAT_EQ(sword->getPos().y, centre.y + 6.0f);
    EXPECT_EQ(record().getWeaponPoints(), 16);

    step(25);
    ASSERT_NE(slot(cPlOstric::kSlotFrost), nullptr);
    press(kSub);
    step(2);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kStay));
    press(kSub);
    press(kAttack);
    step(2);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kRowWindUp[0]));
    EXPECT_EQ(player->getHitParams().paramId, cPlOstric::kParamStrike);
    EXPECT_EQ(record().getWeaponPoints(), 16);
    EXPECT_EQ(spells().size(), 1u);

    // Gone, it frees its slot for the next.
    ASSERT_TRUE(runUntil([&] { return slot(cPlOstric::kSlotFrost) == nullptr; }, 300));
    step(40);
    press(kSub);
    step(9);
    EXPECT_EQ(spells().size(), 1u);
    EXPECT_EQ(record().getWeaponPoints(), 12);
}

TEST_F(cPlOstricTest, PressesInTheRecoveryCastARayPerFreeSlotAndTheFourthNone)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    arm(3, 16);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return spells().size() == 1; }, 10));
    const int32_t firstCast = frame();
    // Each press in the recovery casts in the next frame, so no recovery ever runs out between them.
    for (int32_t ray = 2; ray <= 4; ++ray)
    {
        step(3);
        press(kSub);
        step(2);
        EXPECT_EQ(spells().size(), static_cast<size_t>(std::min(ray, 3))) << ray;
    }
    EXPECT_EQ(record().getWeaponPoints(), 4);
    ASSERT_EQ(spells().size(), 3u);
    // Slots in order, each ray at its slot's place ahead of his middle.
    const IceVector3 centre = player->getCenterPos();
    const float offsets[3][2] = {{24.0f, 4.0f}, {8.0f, 28.0f}, {8.0f, -20.0f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* ray = dynamic_cast<cPshOstric*>(slot(cPlOstric::kSlotRay + i));
        ASSERT_NE(ray, nullptr) << i;
        EXPECT_EQ(ray->getKind(), cPshOstric::kKindRay);
        EXPECT_FLOAT_EQ(ray->getPos().x, centre.x + offsets[i][0]) << i;
        EXPECT_FLOAT_EQ(ray->getPos().y, centre.y + offsets[i][1]) << i;
    }
    EXPECT_EQ(sounds(cPlOstric::kVoices[5].hash), 1) << "one chant for the whole cast";
    // The last cast's recovery runs out; the three rays are still waiting.
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateAttackMotion) == 0; }, 30));
    EXPECT_LT(frame() - firstCast, 40);
    EXPECT_EQ(spells().size(), 3u);
}

TEST_F(cPlOstricTest, ASphereCastWhileAnotherLivesEndsTheOldOneAtOnce)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    arm(1, 10);
    press(kSub);
    step(9);
    ASSERT_EQ(spells().size(), 1u);
    cPshOstric* first = spells()[0];
    IceWeakLink<cWork> firstLink = first;
    EXPECT_EQ(slot(cPlOstric::kSlotSphere), first);
    EXPECT_EQ(first->getPos().x, player->getPos().x);
    step(40);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return spells().size() == 2; }, 10));
    step(1);
    cPshOstric* second = spells()[1];
    EXPECT_EQ(slot(cPlOstric::kSlotSphere), second);
    EXPECT_NE(first->controlBits & cPshOstric::kControlEnd, 0u);
    EXPECT_EQ(first->getMotionIndex(), cPshOstric::kMotionCircleEnd);
    EXPECT_EQ(first->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(second->getMotionIndex(), cPshOstric::kMotionCircle);
    EXPECT_EQ(record().getWeaponPoints(), 0);
    ASSERT_TRUE(runUntil([&] { return firstLink.get() == nullptr; }, 20));
    EXPECT_FALSE(second->isEndRequested());
}

TEST_F(cPlOstricTest, AStrikeThatLeavesTheGroundGoesOnInTheAirFromItsRunningFrame)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    press(kAttack);
    step(12);
    ASSERT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kRowStrike[0]));
    EXPECT_EQ(sounds(cPlOstric::kVoices[cPlOstric::kVoiceStrike].hash), 1);
    const float before = player->getMotionTime();
    ASSERT_GT(before, 3.0f);
    // Lifted into the air, as a floor that gives way would leave him.
    betweenFrames([&] { player->setPos({player->getPos().x, 64.0f, 0.0f}); });
    step(2);
    ASSERT_EQ(player->motionClass, 2);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kRowStrike[2]));
    EXPECT_STREQ(cPlOstric::kMotionNames[cPlOstric::kRowStrike[2]], "attack_jump1");
    EXPECT_GT(player->getMotionTime(), before);
    EXPECT_LT(player->getMotionTime(), before + 4.0f);
    // Landing goes back to the standing strike, again from where it was.
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    step(1);
    if ((player->stateFlags & cPlBase::kStateAttackMotion) != 0)
    {
        EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kRowStrike[0]));
        EXPECT_GT(player->getMotionTime(), before);
    }
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateAttackMotion) == 0; }, 40));
}

TEST_F(cPlOstricTest, TheChantStandsUpFromACrouchAndIsTheJumpChantInTheAir)
{
    cPlOstric* player = ostricInRoom();
    ASSERT_NE(player, nullptr);
    hold(kDown);
    step(3);
    ASSERT_EQ(player->motionClass, 1);
    arm(4, 6);
    press(kSub);
    step(2);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kWeaponStand));
    release(kDown);
    step(40);
    endSpells();

    press(kJump);
    hold(kJump);
    step(4);
    ASSERT_EQ(player->motionClass, 2);
    press(kSub);
    step(2);
    EXPECT_EQ(currentMotion(*player), ostricMotion(cPlOstric::kWeaponJump));
    step(8);
    EXPECT_EQ(spells(cPshOstric::kKindDouble).size(), 1u);
}
} // namespace
