// The hovering shell-throwers in a flat room: waking, the dash toward a far player (at two game speeds) and
// the attack after three moves, the side-step after a hit, the close tackle's drop and swoop, the attack
// chooser, the five-shell volley and its shells (stopped by the floor, hurting the player, left flying by a
// slash, ending at once without their owner), and the member boss's death and boss-battle state.

#include "game/enemy/cEm30.h"

#include "game/enemy/shot/cEshEm30a.h"
#include "game/framework/sApplication.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The floor's top; the shells are expected to stop near this height.
constexpr float kEm30Ground = 16.0f;
constexpr float kEm30X = 300.0f;
// The hover height of a fresh enemy, 104 px above the floor.
constexpr float kEm30Y = 120.0f;

// Builds a flat room with both forms' type rows and keeps each spawned enemy alive in mKeep until
// tear-down.
class cEm30Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        // Both forms spawn through cEm30a-typed handles, so the boss form cEm30b derives from
        // cEm30a.
        const std::vector<IceSetObjInfo> rows = {cEm30a::typeRow(), cEm30b::typeRow()};
        setUpFamily(rows, {cEm30a::kPreload, cEm30b::kPreload, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    void TearDown() override
    {
        // Enemies are released before the base tear-down, while the room still exists.
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    cTestActor* player(float x, float y = kEm30Ground) { return bodyPlayer(x, y, 100000); }

    template <class T> T* make(float x = kEm30X, float y = kEm30Y)
    {
        // Every spawn uses flags 0, so any difference in waking comes from the form alone.
        auto* e = makeEnemy<T>(x, y, 0, 0, 0, 0, 0x30);
        mKeep.emplace_back(e);
        return e;
    }

    // Turns an index from cEm30Names into its motion hash for comparison with the current motion.
    static uint32_t motion(int32_t index) { return cEm30Names::kMotions[static_cast<size_t>(index)]; }
    // Counts as shown only while a sequence exists and is visible; the small form has none showing
    // before it wakes.
    static bool shown(cEm30a* e)
    {
        const IceObjSeq* seq = e->getObjSeq().getObjSeq();
        return seq != nullptr && seq->isVisible();
    }

    /// A woken enemy in its first stay.
    template <class T> T* awake(float x = kEm30X, float y = kEm30Y)
    {
        T* e = make<T>(x, y);
        // EXPECT rather than ASSERT: on a timeout the test still gets the enemy back and fails
        // later.
        EXPECT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionStay); }, 40));
        return e;
    }

    std::vector<cEshEm30a*> shells()
    {
        // The cEshEm30a shells still alive on the shot layer.
        return live<cEshEm30a>(cEshWork::kLayer);
    }

    std::vector<IceTSharedPointer<cEm30a>> mKeep;
};

TEST_F(cEm30Test, TheSmallOneWakesWithin128PxTheBossFormAtOnce)
{
    // At 129 px the small form stays hidden and cannot be hit, while the boss form appears and is
    // hittable at once. Moving the player to 128 px on the other side wakes the small one within
    // two frames.
    player(kEm30X + 129.0f);
    cEm30a* a = make<cEm30a>();
    cEm30b* b = make<cEm30b>(kEm30X, kEm30Y + 60.0f);
    step(3);
    EXPECT_FALSE(shown(a));
    EXPECT_EQ(a->getHitFlags() & cHitWork::kHitActive, 0u) << "it cannot be hit";
    EXPECT_TRUE(shown(b));
    EXPECT_EQ(b->currentMotion(), motion(cEm30a::kMotionAppear));
    EXPECT_NE(b->getHitFlags() & cHitWork::kHitActive, 0u);
    step(30);
    EXPECT_FALSE(shown(a));
    player(kEm30X - 128.0f);
    step(2);
    EXPECT_TRUE(shown(a));
    EXPECT_NE(a->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(a->currentMotion(), motion(cEm30a::kMotionAppear));
}

TEST_F(cEm30Test, AFarPlayerDrawsA64PxDashIn16FramesAtEitherSpeedAndAFourthTriggerAnAttack)
{
    for (const float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        player(kEm30X + 100.0f);
        cEm30a* e = awake<cEm30a>();
        // Both the dash length and its frame count are checked at full and half speed.
        e->setTimeScale(scale);
        for (int32_t move = 1; move <= 3; ++move)
        {
            SCOPED_TRACE(move);
            // 200 px aside at its height, alternately left and right.
            const float side = move % 2 == 0 ? -1.0f : 1.0f;
            // 200 px to the side and 16 px below its height, swapping sides on each move.
            player(e->getPos().x + side * 200.0f, e->getPos().y - 16.0f);
            float start = e->getPos().x;
            ASSERT_TRUE(stepUntil(
                [&]
                {
                    const bool moving = e->currentMotion() == motion(cEm30a::kMotionMove);
                    // start follows the enemy until the move begins, so it holds the x of the
                    // dash's first frame.
                    start = moving ? start : e->getPos().x;
                    return moving;
                },
                40));
            int32_t frames = 1;
            // frames starts at 1 for the first move frame and counts up to the first stay frame.
            ASSERT_TRUE(stepUntil([&] { return ++frames, e->currentMotion() == motion(cEm30a::kMotionStay); }, 60));
            // The dash keeps its 64 px at half speed: twice the frames, half the step. Counted from its first
            // frame to the first of the next stay, which the launch of the stay adds two frames to.
            EXPECT_NEAR(e->getPos().x - start, side * 64.0f, 0.01f);
            // At scale 1 this is 16 + 2 = 18 frames; at 0.5 it is 32 + 2 = 34.
            EXPECT_EQ(frames, static_cast<int32_t>(16.0f / scale) + 2);
            EXPECT_EQ(e->getMoveCount(), move);
        }
        player(e->getPos().x + 200.0f, e->getPos().y - 16.0f);
        // After three moves, the fourth trigger either resets the move count to 0 for a volley or
        // starts timer 0 for a tackle.
        ASSERT_TRUE(stepUntil([&] { return e->getMoveCount() == 0 || e->getTimer(0) > 0.0f; }, 60))
            << "a volley or a tackle, no fourth move";
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm30Test, AHitInItsStaySideSteps32PxAwayFirstThenToward)
{
    player(kEm30X + 100.0f);
    cEm30a* e = awake<cEm30a>();
    e->setVital(1000);
    // With the player to the right, the first hit sends it 32 px left, away from the player, and
    // the second 32 px right.
    for (const float expected : {-32.0f, 32.0f})
    {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionStay); }, 60));
        const float start = e->getPos().x;
        // A vital of 1000 lets it survive the 2 damage, so it side-steps instead of dying.
        cHitInjector::hit(*e, 2);
        EXPECT_TRUE(e->wasHit());
        ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionMove); }, 40));
        ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionStay); }, 30));
        EXPECT_NEAR(e->getPos().x - start, expected, 0.01f);
        EXPECT_FALSE(e->wasHit()) << "forgotten with the new stay";
        // Back to the player's side of the distance for the next one.
        player(e->getPos().x + 100.0f);
    }
}

TEST_F(cEm30Test, OnlyTheKillingBlowCutsItsStateShortForDeadWhateverItWasDoing)
{
    // Killed in its stay and in the middle of the side-step's move: "dead" replaces either within two frames,
    // while the blow it survives before leaves the state running.
    for (const int32_t killedIn : {cEm30a::kMotionStay, cEm30a::kMotionMove})
    {
        SCOPED_TRACE(killedIn);
        player(kEm30X + 100.0f);
        cEm30a* e = awake<cEm30a>();
        e->setVital(1000);
        cHitInjector::hit(*e, 2);
        ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionMove); }, 40));
        if (killedIn == cEm30a::kMotionStay)
        {
            ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == motion(cEm30a::kMotionStay); }, 30));
        }
        // One more frame makes sure the chosen motion is really playing before the killing blow.
        step(1);
        ASSERT_EQ(e->currentMotion(), motion(killedIn));
        EXPECT_FALSE(e->isDeadRequested());
        e->setVital(1);
        // A vital of 1 with 100 damage kills it, and "dead" must replace either state within two
        // frames.
        cHitInjector::hit(*e, 100);
        step(2);
        EXPECT_TRUE(e->isDeadRequested());
        EXPECT_EQ(e->currentMotion(), motion(cEm30a::kMotionDead));
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 40));
    }
}

TEST_F(cEm30Test, APlayerRightUnderItDrawsADrop64PxAndASwoop160PxBackToHomeHeight)
{
    player(kEm30X + 100.0f);
    cEm30a* e = awake<cEm30a>();
    // A player 10 px to its side counts as right under it and starts the tackle, seen as timer 0
    // running.
    player(kEm30X + 10.0f);
    ASSERT_TRUE(stepUntil([&] { return e->getTimer(0) > 0.0f; }, 5)) << "the tackle starts";
    const IceVector3 home = e->getHome();
    // It drops straight down 64 px within 14 frames, with its x unchanged.
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y <= home.y - 63.99f; }, 14));
    EXPECT_NEAR(e->getPos().x, home.x, 0.01f);
    // After 8 frames low it swoops along its curve, toward the player and back up.
    ASSERT_TRUE(stepUntil([&] { return e->getPos().x >= home.x + 159.95f; }, 60));
    EXPECT_NEAR(e->getPos().x, home.x + 160.0f, 0.05f);
    EXPECT_NEAR(e->getPos().y, home.y, 0.05f);
    const IceVector3 end = e->getPos();
    step(3);
    EXPECT_NEAR(e->getPos().x, end.x, 0.01f) << "the swoop has ended there";
}

TEST_F(cEm30Test, TheChooserFiresAVolleyTenTimesInSixteenNeverTwiceRunning)
{
    player(kEm30X + 100.0f);
    cEm30a* e = awake<cEm30a>();
    sApplication* application = sApplication::instance();
    // Only the low four bits of the queued random value change between cases.
    for (uint32_t low = 0; low < 16; ++low)
    {
        for (const bool afterVolley : {false, true})
        {
            SCOPED_TRACE(testing::Message() << low << (afterVolley ? " after a volley" : ""));
            // The last action: a tackle clears the volley flag, a volley sets it.
            afterVolley ? e->launchShot() : e->launchTackle();
            application->queueRandom(0xABCD0u | low);
            e->chooseAttack();
            // chooseAttack must use exactly the one queued random value.
            EXPECT_EQ(application->queuedRandomCount(), 0u);
            // A volley shows as the shot flag set, the move count at 0 and timer 0 not started.
            const bool volley = e->lastWasShot() && e->getMoveCount() == 0 && e->getTimer(0) == 0.0f;
            // With no volley just before, low values 0 to 9 pick a volley: 10 in 16. Straight
            // after a volley it never picks one.
            EXPECT_EQ(volley, !afterVolley && low < 10);
        }
    }
    application->clearQueuedRandom();
    // A stay left alone runs its 60 frames and ends in one of them.
    e->launchStay();
    int32_t frames = 0;
    ASSERT_TRUE(stepUntil([&] { return ++frames, e->currentMotion() != motion(cEm30a::kMotionStay); }, 80));
    // A stay left alone lasts about 61 frames before another motion replaces it.
    EXPECT_NEAR(frames, 61, 1);
}

TEST_F(cEm30Test, AVolleyIsFiveShellsEightFramesApartAlongOneAimStoppedByTheFloor)
{
    cTestActor* p = player(kEm30X + 100.0f);
    cEm30a* e = awake<cEm30a>();
    e->launchShot();
    step(1);
    EXPECT_EQ(e->currentMotion(), motion(cEm30a::kMotionAttackStandby));
    std::vector<int32_t> fired;
    std::vector<IceVector3> velocities;
    // Shells are told apart by creation serial. Each one's first frame and velocity are logged
    // once.
    std::vector<uint64_t> seen;
    for (int32_t frame = 1; frame <= 80; ++frame)
    {
        // The player moves away once the aim is taken: every shell keeps the first aim.
        if (frame == 10)
        {
            p->setPos(IceVector3(kEm30X - 100.0f, kEm30Ground, 0.0f));
        }
        step(1);
        for (cEshEm30a* s : shells())
        {
            if (std::find(seen.begin(), seen.end(), s->getCreationSerial()) == seen.end())
            {
                seen.push_back(s->getCreationSerial());
                fired.push_back(frame);
                velocities.push_back(IceVector3(s->getMotion().getVelocity(IceObjMotion::kPosX),
                                                s->getMotion().getVelocity(IceObjMotion::kPosY), 0.0f));
            }
        }
    }
    ASSERT_EQ(fired.size(), 5u);
    // The first shell comes about 35 frames after launch and each of the next four exactly 8
    // frames later. All five share the first one's velocity.
    EXPECT_NEAR(fired[0], 35, 2);
    for (size_t i = 1; i < fired.size(); ++i)
    {
        EXPECT_EQ(fired[i] - fired[i - 1], 8);
        EXPECT_FLOAT_EQ(velocities[i].x, velocities[0].x);
        EXPECT_FLOAT_EQ(velocities[i].y, velocities[0].y);
    }
    // The speed is 4, aimed right and down at where the player stood when it aimed.
    EXPECT_NEAR(std::sqrt(velocities[0].x * velocities[0].x + velocities[0].y * velocities[0].y), 4.0f, 1e-4f);
    EXPECT_GT(velocities[0].x, 0.0f) << "aimed at where the player stood";
    EXPECT_LT(velocities[0].y, 0.0f);
    EXPECT_EQ(soundRequests(cEm30a::kRow.shellSound.hash), 5);
}

TEST_F(cEm30Test, AShellHurtsThePlayerASlashLeavesItFlyingAndTheFloorEndsIt)
{
    cTestActor* p = player(kEm30X + 100.0f);
    cEm30a* e = awake<cEm30a>();
    cEshEm30a::cCreateParam param;
    param.position = IceVector3(kEm30X, 150.0f, 0.0f);
    // The z speed of 7 must be ignored; only the 2 px per frame fall counts.
    param.velocity = IceVector3(0.0f, -2.0f, 7.0f);
    cEshEm30a* s = nullptr;
    // betweenFrames creates the shell outside a frame's update, and the shared pointer keeps it
    // readable after it ends.
    betweenFrames([&] { s = cEshEm30a::create(e, param); });
    IceTSharedPointer<cEshEm30a> held(s);
    step(2);
    EXPECT_EQ(s->getObjSeq().getObjSeq()->getCurrentHash(), motion(cEm30a::kMotionShell));
    const int32_t vital = p->getVital();
    cHitInjector::touch(*p, *s);
    // Touching the player takes 4 vital.
    EXPECT_EQ(vital - p->getVital(), 4) << "attack value 4";
    // A slash does not stop the shell: it keeps falling at −2.
    cHitInjector::hit(*s, 2);
    step(1);
    EXPECT_FALSE(s->isEnding());
    EXPECT_FLOAT_EQ(s->getMotion().getVelocity(IceObjMotion::kPosY), -2.0f);
    EXPECT_FLOAT_EQ(s->getPos().z, 0.0f) << "the depth velocity is ignored";
    ASSERT_TRUE(stepUntil([&] { return s->isEnding(); }, 80));
    const float stopped = s->getPos().y;
    // The floor stops it within 2.5 px of the ground. It plays its end motion and leaves the hit
    // pass.
    EXPECT_NEAR(stopped, kEm30Ground, 2.5f);
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(s->getObjSeq().getObjSeq()->getCurrentHash(), motion(cEm30a::kMotionShellEnd));
    EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u);
    step(3);
    // Three more frames must not move it.
    EXPECT_FLOAT_EQ(s->getPos().y, stopped) << "no bounce, no slide";
    ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 20));

    // With its owner gone a shell ends at once where it stops.
    betweenFrames([&] { s = cEshEm30a::create(e, param); });
    IceTSharedPointer<cEshEm30a> orphan(s);
    e->requestEnd();
    // Ending the owner and dropping its handle leaves the shell without an owner within ten
    // frames.
    mKeep.clear();
    ASSERT_TRUE(stepUntil([&] { return orphan->getOwner() == nullptr; }, 10));
    ASSERT_TRUE(stepUntil([&] { return orphan->isEnding(); }, 80));
    step(1);
    // Without an owner it asks to end one frame after it stops, without waiting out an end motion.
    EXPECT_TRUE(orphan->isEndRequested());
}

/// The member-boss form under a stage event that answers the boss hand-shake.
class cEm30BossTest : public cEm30Test
{
protected:
    void SetUp() override
    {
        // The responder is installed before the base set-up, so the boss form finds it when it
        // spawns. It is removed after the base tear-down.
        cBossResponder::install();
        cEm30Test::SetUp();
    }
    void TearDown() override
    {
        cEm30Test::TearDown();
        cBossResponder::uninstall();
    }
};

TEST_F(cEm30BossTest, TheBossFormWritesNineAfterDeadOrAtOnceWhenFrozen)
{
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    player(kEm30X + 100.0f);
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen);
        // Each pass starts the event in the fight state.
        event->setBossState(cEventBase::kBossFight);
        cEm30b* e = awake<cEm30b>();
        e->setVital(50);
        if (frozen)
        {
            cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
            ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
        }
        e->setVital(1);
        cHitInjector::hit(*e, 100);
        step(2);
        if (frozen)
        {
            // A kill while frozen switches the boss state to the death demo at once and ends the
            // enemy.
            EXPECT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
            EXPECT_TRUE(e->isEndRequested());
            continue;
        }
        // Without freezing, the state stays fight until "dead" has played out and the enemy asks
        // to end.
        EXPECT_EQ(cWork::getBossState(), cEventBase::kBossFight) << "not before \"dead\" has played";
        EXPECT_EQ(e->currentMotion(), motion(cEm30a::kMotionDead));
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 40));
        EXPECT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
        // Setting fight again must stick, which shows the death-demo state was written only once.
        event->setBossState(cEventBase::kBossFight);
        step(2);
        EXPECT_EQ(cWork::getBossState(), cEventBase::kBossFight) << "nine is written once";
    }
}
TEST_F(cEm30Test, WithoutTheirSpriteSetsBothFormsLeaveUndefeatedWithALineEach)
{
    struct cBareA : cEm30a
    {
        cBareA() : cEm30a(IceVector3(kEm30X, kEm30Y, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_30_a_missing.osb"; }
    };
    struct cBareB : cEm30b
    {
        cBareB() : cEm30b(IceVector3(kEm30X + 40.0f, kEm30Y, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_30_b_missing.osb"; }
    };
    player(kEm30X);
    // Both forms, pointed at sprite sets that do not exist, must leave undefeated, each with its
    // own missing-file line.
    expectLeaveWithoutSprites(cEm30a::kLayer, {new cBareA, new cBareB},
                              {"Em_30_a_missing.osb", "Em_30_b_missing.osb"});
}
} // namespace
