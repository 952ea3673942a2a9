// The head throwers in a flat room: reach and facing, the throw's flight, drop and return, the overhead
// swing of the member-boss form and its shock wave, freezing with the head out, the chain's neck, the deaths
// (debris, the death motion and the boss-battle state), and the head's life tied to its owner.

#include "game/enemy/cEm20.h"

#include "engine/core/IceNameHash.h"
#include "game/enemy/shot/cEshEm20.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Top of the floor in every room that build makes. The bottom row is the floor, and positions are
// measured up from it.
constexpr float kEm20Ground = 16.0f;
// Default x of the enemy. The tests measure reach (192 px), swing range (112 px), head travel (160
// px) and neck offsets (32 px) from this point.
constexpr float kEm20X = 160.0f;

// The fixture has no SetUp of its own. Each test calls build, so a test can shape the floor before
// anything is placed, and mKeep holds the enemies it made.
class cEm20Test : public cEmFamilyRoom
{
protected:
    // Releases the held enemies before the base fixture tears down the room and layers they live
    // in.
    void TearDown() override
    {
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    /// A room 40 chips wide and 12 high, its floor's top at y 16; `bottom` replaces the floor row and
    /// `above` the row over it.
    void build(const std::string& bottom = std::string(40, '#'), const std::string& above = std::string(40, '.'))
    {
        cRoom room;
        // Ten open rows, then `above`, then `bottom`, give 12 rows. The chips are 16 px, so column
        // 18 starts at x 288 and the 40 columns span 640 px.
        room.rows.assign(10, std::string(40, '.'));
        room.rows.push_back(above);
        room.rows.push_back(bottom);
        const std::vector<IceSetObjInfo> rows = {cEm20a::typeRow(), cEm20b::typeRow()};
        // Registers both forms' type rows and loads their sets with the common effects. The view
        // is centred at x 320, the middle of the 640 px room.
        setUpFamily(rows, {cEm20a::kPreload, cEm20b::kPreload, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    // Puts the test player's body on the floor line unless a height is given.
    cTestActor* player(float x, float y = kEm20Ground) { return bodyPlayer(x, y, 100000); }

    // Makes an enemy with placement 0x20 and keeps a shared reference. The tests read
    // isEndRequested and isFinished after the enemy has ended, and this reference keeps it alive
    // for those checks.
    template <class T> T* make(uint8_t flags, float x = kEm20X, float y = kEm20Ground)
    {
        T* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x20);
        mKeep.emplace_back(e);
        return e;
    }

    // Looks up a motion index in cEm20Names::kMotions so it can be compared with motionOf. There
    // is no range check, so the index must lie inside that table.
    static uint32_t motion(int32_t index) { return cEm20Names::kMotions[static_cast<size_t>(index)]; }

    // Collects the live cEshEm20 objects of one mode on the shot layer and skips those already
    // asked to end. The tests use it to find shock waves and to check that a head went with its
    // owner.
    std::vector<cEshEm20*> heads(int32_t mode)
    {
        std::vector<cEshEm20*> out;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            if (auto* h = dynamic_cast<cEshEm20*>(child.get());
                h != nullptr && !h->isEndRequested() && h->getMode() == mode)
            {
                out.push_back(h);
            }
        }
        return out;
    }

    /// Steps until the enemy's head is out; null when none came.
    cEshEm20* waitHead(cEm20a* e, int32_t frames)
    {
        // Answers the head read after the last step, or null when stepUntil ran out of frames
        // first.
        return stepUntil([&] { return e->getHead() != nullptr; }, frames) ? e->getHead() : nullptr;
    }

    /// Debris pieces under the effect layer playing one of the fragment motions.
    int32_t fragments()
    {
        // Counts pieces on effect layer 8 whose current sequence is one of the kDebris hashes.
        // Pieces with no sequence are skipped. Earlier bursts stay in the layer, so the callers
        // compare a count taken before with one taken after.
        int32_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
            {
                for (const auto& piece : burst->getPieces())
                {
                    for (const uint32_t hash : cEm20Names::kDebris)
                    {
                        n += piece.seq != nullptr && piece.seq->getCurrentHash() == hash ? 1 : 0;
                    }
                }
            }
        }
        return n;
    }

    std::vector<IceTSharedPointer<cEm20a>> mKeep;
};

TEST_F(cEm20Test, APlayerUpTo192PxAheadDrawsTheWindUpAndOneMoreDoesNot)
{
    build();
    // The range test sits on both sides of 192: 192 px ahead or behind must start the wind-up, and
    // 193 px must not.
    for (const float dx : {192.0f, -192.0f, 193.0f, -193.0f})
    {
        SCOPED_TRACE(dx);
        cTestActor* p = player(kEm20X + dx);
        auto* e = make<cEm20a>(1);
        step(2);
        // Direction 1 means facing left. A player at a negative dx is to the left, so the enemy
        // must have turned to face him.
        EXPECT_EQ(e->getDirection(), dx < 0.0f ? 1 : 0) << "it faces the player";
        // 40 frames is long enough for the wind-up to begin whenever the player is in reach.
        const bool swung = stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 40);
        EXPECT_EQ(swung, std::fabs(dx) <= 192.0f);
        // Ends this enemy before the next case, so only the new enemy reacts to the next player
        // position.
        e->requestEnd();
        step(2);
        (void)p;
    }
}

TEST_F(cEm20Test, NonZeroFlagsNeverTurnAndFlagsZeroJumpsBackToFaceThePlayer)
{
    build();
    cTestActor* p = player(kEm20X + 100.0f);
    // `held` has flags 1 and must keep its first facing. `free` has flags 0 and starts at x 460,
    // left of nothing but to the right of the player at x 260, so it starts facing left.
    auto* held = make<cEm20a>(1, kEm20X);
    auto* free = make<cEm20a>(0, kEm20X + 300.0f);
    step(2);
    ASSERT_EQ(held->getDirection(), 0);
    ASSERT_EQ(free->getDirection(), 1);
    // The player slips behind both.
    p->setPos(IceVector3(kEm20X - 100.0f, kEm20Ground, 0.0f));
    step(40);
    EXPECT_EQ(held->getDirection(), 0);
    EXPECT_FALSE(held->isPlayerBehind());
    // At x 660 the player is right of `free` at 460. It turns to face right and jumps away from
    // him, to the left.
    p->setPos(IceVector3(kEm20X + 500.0f, kEm20Ground, 0.0f));
    const float x = free->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return motionOf(free) == motion(cEm20a::kMotionJumpStandby); }, 40));
    EXPECT_EQ(free->getDirection(), 0) << "it turns to the player";
    ASSERT_TRUE(stepUntil([&] { return motionOf(free) == motion(cEm20a::kMotionLanding); }, 80));
    // 460 − 144 gives a landing near x 316.
    EXPECT_NEAR(free->getPos().x, x - 144.0f, 6.0f) << "144 px backwards";
    EXPECT_NEAR(free->getPos().y, kEm20Ground, 1.0f) << "its body stands a pixel low";
}

TEST_F(cEm20Test, ADropInAndAJumpBackIntoAPitGoOnAfterTheirLimitWithALineEach)
{
    // Columns 18-21 (x 288 to 352) are open through the floor: the boss form dropping in over them and a
    // free one jumping back 144 px from x 460 into them find no ground to land on.
    std::string floor(40, '#');
    // Opens columns 18 to 21 of the floor row, which is x 288 to 352.
    floor.replace(18, 4, "....");
    build(floor);
    cTestActor* p = player(kEm20X + 400.0f);
    // Capture starts before either enemy exists, so both lines written while they wait are caught.
    testing::internal::CaptureStderr();
    // The boss form is placed over x 320 in the middle of the pit, 120 px up, so its drop-in finds
    // no floor.
    auto* dropped = make<cEm20b>(1, 320.0f, 120.0f);
    ASSERT_TRUE(stepUntil([&] { return motionOf(dropped) == motion(cEm20a::kMotionAppearLanding); },
                          cEm20a::kFallLimit + 60));
    EXPECT_LT(dropped->getPos().y, kEm20Ground - 64.0f) << "it fell into the pit";

    // The jumper at 460 faces the player at 260 (direction 1). Moving the player to 660 turns it,
    // and its 144 px jump back ends near x 316, inside the pit.
    auto* jumper = make<cEm20a>(0, 460.0f);
    p->setPos(IceVector3(kEm20X + 100.0f, kEm20Ground, 0.0f));
    step(2);
    ASSERT_EQ(jumper->getDirection(), 1);
    p->setPos(IceVector3(kEm20X + 500.0f, kEm20Ground, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return motionOf(jumper) == motion(cEm20a::kMotionJumpStandby); }, 40));
    ASSERT_TRUE(stepUntil([&] { return motionOf(jumper) == motion(cEm20a::kMotionLanding); },
                          cEm20a::kFallLimit + 60));
    EXPECT_LT(jumper->getPos().y, kEm20Ground - 64.0f) << "it fell into the pit";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cEm20b waited 300 frames for its first fall to land"), std::string::npos) << said;
    EXPECT_NE(said.find("cEm20a waited 300 frames for its jump to land"), std::string::npos) << said;
}

TEST_F(cEm20Test, AThrownHeadSlowsToRest160PxOutIn56FramesDropsAndIsPulledBackIn128)
{
    build();
    // At 180 px ahead the player is within the 192 px reach, so a throw comes.
    player(kEm20X + 180.0f);
    auto* e = make<cEm20a>(1);
    cEshEm20* head = waitHead(e, 300);
    ASSERT_NE(head, nullptr);
    const float y0 = head->getPos().y;
    // The head starts 32 px ahead of the body, at x 192.
    EXPECT_FLOAT_EQ(head->getPos().x, kEm20X + 32.0f);
    // Two start heights, 25 px and 2 px over the floor, tell the upper throw from the lower one.
    EXPECT_TRUE(y0 == kEm20Ground + 25.0f || y0 == kEm20Ground + 2.0f) << y0;
    IceTSharedPointer<cEshEm20> keep(head);
    int32_t frames = 0;
    float last = head->getPos().x;
    // Steps until x stops changing (after the first two frames) or the head touches ground, for at
    // most 80 frames. The loop breaks on the first repeated x, so the count ends one frame past
    // the flight, which gives 57 for a 56-frame slowdown.
    while (frames < 80 && !head->isOnGroundFlag())
    {
        step(1);
        ++frames;
        if (head->getPos().x == last && frames > 2)
        {
            break;
        }
        last = head->getPos().x;
    }
    // The head comes to rest 160 px beyond its start, at x 352.
    EXPECT_NEAR(head->getPos().x, kEm20X + 32.0f + 160.0f, 2.0f);
    EXPECT_NEAR(frames, 57, 3);
    step(1);
    // One frame later the move direction is still zero on both axes: the head has stopped but has
    // not yet begun to drop.
    const IceVector3 still = head->getMoveDir();
    EXPECT_EQ(still.x, 0.0f) << "at rest in the air before it drops";
    EXPECT_EQ(still.y, 0.0f);
    // Four links hang between the neck and the head, on the body's sprite set and its "chain".
    int32_t links = 0;
    // Counts the live cEffEm20 links on layer 8; the chain between neck and head must have four.
    for (const auto& child : context().getLayer(8)->getChildren())
    {
        const auto* link = dynamic_cast<cEffEm20*>(child.get());
        links += link != nullptr && !link->isEndRequested() ? 1 : 0;
    }
    EXPECT_EQ(links, 4);
    EXPECT_EQ(e->getChainMotion(), IceNameHash("chain"));
    EXPECT_STREQ(e->getChainSpriteFile(), cEm20a::kPreload);
    // The done flag marks the end of the drop. After it the head lies on the floor, moving
    // straight down, and one impact sound has been requested.
    ASSERT_TRUE(stepUntil([&] { return (head->getStateFlags() & cEshEm20::kStateDone) != 0; }, 120));
    EXPECT_EQ(head->getPos().y, kEm20Ground) << "it dropped to the floor";
    EXPECT_EQ(head->getMoveDir().y, -1.0f);
    EXPECT_EQ(soundRequests(cEshEm20::kSoundImpact), 1);
    // The return flag follows within 40 frames, and the owner reports that it is retracting.
    ASSERT_TRUE(stepUntil([&] { return (head->getStateFlags() & cEshEm20::kStateReturn) != 0; }, 40));
    EXPECT_TRUE(e->isRetracting());
    // Counts the frames until the head ends, capped at 200, to time the pull back.
    const int32_t returning = [&]
    {
        int32_t n = 0;
        while (!head->isEndRequested() && n < 200)
        {
            step(1);
            ++n;
        }
        return n;
    }();
    EXPECT_NEAR(returning, 129, 3);
    // The head's centre ends 32 px behind the owner, near x 128.
    EXPECT_NEAR(head->getCenter().x, kEm20X - 32.0f, 2.0f) << "pulled to 32 px behind its owner";
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 40)) << "and attacks again";
}

TEST_F(cEm20Test, TheSwingSoundPlaysEachLoopOfTheWindUpAndStopsBeforeTheThrow)
{
    build();
    player(kEm20X + 150.0f);
    auto* e = make<cEm20a>(1);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 40));
    ASSERT_NE(waitHead(e, 200), nullptr);
    // 90 frames of a 20-frame loop: five loops begin, and the sixth starts after the sound was stopped.
    EXPECT_EQ(soundRequests(cEm20a::kSoundSwing), 5);
    // Sixty more frames run past the throw, and the count must stay at five.
    step(60);
    EXPECT_EQ(soundRequests(cEm20a::kSoundSwing), 5);
}

TEST_F(cEm20Test, FreezingItDuringTheWindUpStopsTheSwingSound)
{
    build();
    player(kEm20X + 150.0f);
    auto* e = make<cEm20a>(1);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 40));
    // Twenty-five frames into the wind-up, loops have begun at frames 0 and 20, which gives two
    // sound requests.
    step(25);
    const int32_t heard = soundRequests(cEm20a::kSoundSwing);
    ASSERT_EQ(heard, 2) << "two loops of the wind-up begun";
    e->setVital(100);
    // The injected hit carries kAttackFreezes. After the freeze, sixty more frames must add no
    // swing sound.
    cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    step(60);
    EXPECT_EQ(soundRequests(cEm20a::kSoundSwing), heard);
}

/// Enemy 20a drawn from a faulty copy of its set: its "swing" lasts no frame and it has no "head".
struct cEm20Faulty : cEm20a
{
    // A sprite set whose swing motion has no length and which has no head motion.
    static constexpr const char* kFaultySet = "Em_20_z.osb";
    cEm20Faulty() : cEm20a(IceVector3(kEm20X, kEm20Ground, 0.0f), 1, 0, 0, 0, 0) {}
    // The override makes this enemy load the faulty set in place of cEm20a::kPreload.
    const char* getSpriteFile() override { return kFaultySet; }
};

TEST_F(cEm20Test, AZeroLengthSwingAndAHeadWithoutItsMotionStillThrowAndPullBack)
{
    build();
    // The faulty set is loaded and checked first. Without it the enemy would take the missing-set
    // path shown later and end undefeated.
    betweenFrames([&] { mSprites.push_back(new IceResUpdaterLoadOSB(cEm20Faulty::kFaultySet, false)); });
    ASSERT_EQ(mSprites.back()->failed(), 0);
    player(kEm20X + 150.0f);
    // Built directly because make can only create the shown classes, not this subclass.
    IceTSharedPointer<cEm20Faulty> e(new cEm20Faulty);
    e->attachToLayer(cEm20a::kLayer, nullptr, true);
    // The wind-up stands at its start and ends after its wait; the head flies without its motion.
    cEshEm20* head = waitHead(e.get(), 200);
    ASSERT_NE(head, nullptr);
    IceTSharedPointer<cEshEm20> keep(head);
    // The head's position must stay a real number even though the motion it would follow is
    // absent.
    EXPECT_FALSE(std::isnan(head->getPos().x) || std::isnan(head->getPos().y));
    ASSERT_TRUE(stepUntil([&] { return head->isEndRequested(); }, 400)) << "it is pulled back";
    EXPECT_FALSE(e->isEndRequested());
    EXPECT_NE(waitHead(e.get(), 400), nullptr) << "and it throws again";
}

TEST_F(cEm20Test, BothThrowsComeByTheDraw)
{
    build();
    player(kEm20X + 150.0f);
    auto* e = make<cEm20a>(1);
    int32_t upper = 0;
    int32_t lower = 0;
    for (int32_t i = 0; i < 8; ++i)
    {
        // Each head's start height classifies it as an upper throw (25 px over the floor) or a
        // lower one.
        cEshEm20* head = waitHead(e, 600);
        ASSERT_NE(head, nullptr);
        (head->getPos().y == kEm20Ground + 25.0f ? upper : lower) += 1;
        // The next throw can only come after the head is gone, so the loop waits for the owner to
        // drop it.
        ASSERT_TRUE(stepUntil([&] { return e->getHead() == nullptr; }, 400));
    }
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
}

TEST_F(cEm20Test, OnlyTheBossFormSwingsAndOnlyWithin112Px)
{
    build();
    struct cCase
    {
        bool boss;
        float dx;
        int32_t mode;
    };
    // The plain form at 100 px throws. The boss form swings at 112 px and throws at 113 px.
    const std::vector<cCase> cases = {{false, 100.0f, cEshEm20::kModeThrow},
                                      {true, 112.0f, cEshEm20::kModeSwing},
                                      {true, 113.0f, cEshEm20::kModeThrow}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.dx);
        player(kEm20X + c.dx);
        // cEm20b is used through its cEm20a base, so one pointer serves both kinds of case.
        cEm20a* e = c.boss ? static_cast<cEm20a*>(make<cEm20b>(1)) : make<cEm20a>(1);
        cEshEm20* head = waitHead(e, 500);
        ASSERT_NE(head, nullptr);
        IceTSharedPointer<cEshEm20> keep(head);
        EXPECT_EQ(head->getMode(), c.mode);
        e->requestEnd();
        step(2);
        // Ending the owner must end the head within two frames.
        EXPECT_TRUE(head->isEndRequested() || heads(c.mode).empty()) << "the head ends with its owner";
    }
}

/// The swing of a 20b at kEm20X facing right over `bottom`; answers the head's impact point and the wave's
/// position through the out-parameters, false when none came.
class cEm20SwingTest : public cEm20Test
{
protected:
    void swingOver(const std::string& above, float ground, IceVector3& impact, IceVector3& wavePos)
    {
        build(std::string(40, '#'), above);
        // The player stands 100 px ahead, inside the boss form's 112 px swing range.
        player(kEm20X + 100.0f, ground);
        auto* e = make<cEm20b>(1, kEm20X, ground);
        cEshEm20* head = waitHead(e, 500);
        ASSERT_NE(head, nullptr);
        ASSERT_EQ(head->getMode(), cEshEm20::kModeSwing);
        IceTSharedPointer<cEshEm20> keep(head);
        // The shock wave appears as a head of kModeShockwave. Its position and the head's position
        // are read on that same frame.
        ASSERT_TRUE(stepUntil([&] { return !heads(cEshEm20::kModeShockwave).empty(); }, 80));
        wavePos = heads(cEshEm20::kModeShockwave).front()->getPos();
        impact = head->getPos();
        // Made at floor level, the boss form still drops in. Its landing makes the first impact
        // sound and the slam makes the second.
        EXPECT_EQ(soundRequests(cEshEm20::kSoundImpact), 2) << "the drop-in's landing, then the impact";
        // The done flag must follow within 10 frames of the wave, and the head must then be pulled
        // back.
        ASSERT_TRUE(stepUntil([&] { return (head->getStateFlags() & cEshEm20::kStateDone) != 0; }, 10));
        ASSERT_TRUE(stepUntil([&] { return head->isEndRequested(); }, 400)) << "pulled back";
    }
};

TEST_F(cEm20SwingTest, TheSwingSlamsNearItsEndPointAndTheWaveStands24PxAheadOnTheFloor)
{
    IceVector3 impact;
    IceVector3 wave;
    swingOver(std::string(40, '.'), kEm20Ground, impact, wave);
    EXPECT_NEAR(impact.x, kEm20X + 112.0f, 10.0f);
    // The wave stands exactly 24 px ahead of the impact point.
    EXPECT_FLOAT_EQ(wave.x, impact.x + 24.0f);
    EXPECT_EQ(wave.y, kEm20Ground);
}

TEST_F(cEm20SwingTest, OverAPitTheSwingTurnsPastItsEndPointUntilItMeetsGround)
{
    // The owner stands on a floor whose top is at y 32; a pit one chip deep runs from 32 px to 240 px ahead
    // of it, over the end point 112 px ahead.
    std::string floor(40, '#');
    // Columns 12 to 24 of the `above` row are open, which is x 192 to 400, or 32 px to 240 px
    // ahead of x 160. The owner stands on that row's top at y 32, and the full floor row below it
    // is the pit's floor.
    for (size_t c = 12; c < 25; ++c)
    {
        floor[c] = '.';
    }
    IceVector3 impact;
    IceVector3 wave;
    swingOver(floor, kEm20Ground + 16.0f, impact, wave);
    // The impact lands on the lower floor at y 16, not at the level of the end point.
    EXPECT_EQ(impact.y, kEm20Ground) << "it went on down past the end point to the pit's floor";
    EXPECT_GT(impact.x, kEm20X + 32.0f);
    EXPECT_LT(impact.x, kEm20X + 240.0f) << "in the pit, past the end point's level";
    EXPECT_EQ(wave.y, kEm20Ground);
}

TEST_F(cEm20Test, ASwingInOpenSpaceStrikesAfterOneTurn)
{
    // Both rows are open, so no chip lies anywhere below the owner.
    build(std::string(40, '.'));
    player(kEm20X + 100.0f, 400.0f);
    // The owner hangs in the air: no floor below at all.
    struct cEm20Floating : cEm20b
    {
        cEm20Floating() : cEm20b(IceVector3(kEm20X, 120.0f, 0.0f), 1, 0, 0, 0, 0x20) {}
    };
    IceTSharedPointer<cEm20Floating> e(new cEm20Floating);
    e->attachToLayer(cEm20a::kLayer, nullptr, true);
    // The head is created straight into swing mode, 24 px behind and 48 px above the owner, with
    // time 8. With nothing to meet, it must still finish within 80 frames and leave a shock wave.
    auto* head = cEshEm20::create(e.get(), [] {
        cEshEm20::cCreateParam p;
        p.mode = cEshEm20::kModeSwing;
        p.position = IceVector3(kEm20X - 24.0f, 120.0f + 48.0f, 0.0f);
        p.time = 8.0f;
        return p;
    }());
    ASSERT_NE(head, nullptr);
    IceTSharedPointer<cEshEm20> keep(head);
    ASSERT_TRUE(stepUntil([&] { return (head->getStateFlags() & cEshEm20::kStateDone) != 0; }, 80))
        << "it never waits for ever";
    EXPECT_FALSE(heads(cEshEm20::kModeShockwave).empty());
}

TEST_F(cEm20Test, FreezingTheOwnerFreezesAndDropsTheHeadWhichIsPulledBackAfterTheThaw)
{
    build();
    player(kEm20X + 180.0f);
    auto* e = make<cEm20a>(1);
    cEshEm20* head = waitHead(e, 300);
    ASSERT_NE(head, nullptr);
    IceTSharedPointer<cEshEm20> keep(head);
    // Ten frames into an upper throw the head is still above the floor.
    step(10);
    ASSERT_GT(head->getPos().y, kEm20Ground + 1.0f) << "still in flight (upper throw)";
    e->setVital(100);
    cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    // The head is checked for the x it had when the owner froze. It must fall at that x.
    const float x = head->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return head->isOnGroundFlag() != 0; }, 60));
    EXPECT_NEAR(head->getPos().x, x, 1.0f) << "it stopped and dropped";
    // The done flag stays clear while the owner is frozen, so the head waits on the floor.
    EXPECT_EQ(head->getStateFlags() & cEshEm20::kStateDone, 0) << "kept while its owner is frozen";
    const IceVector3 neck = e->getNeckPos();
    // While frozen, the neck stands 32 px behind the body.
    EXPECT_FLOAT_EQ(neck.x, kEm20X - 32.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 900));
    // Only after the thaw is the head pulled back. The owner then begins a new wind-up.
    ASSERT_TRUE(stepUntil([&] { return head->isEndRequested(); }, 300)) << "pulled back after the thaw";
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 60));
}

TEST_F(cEm20Test, TheNeckMovesFrom8To32PxBehindOnceThePullBackPassesTime8)
{
    build();
    player(kEm20X + 180.0f);
    auto* e = make<cEm20a>(1);
    const IceVector3 base(kEm20X, kEm20Ground, 0.0f);
    step(2);
    // Before any throw, the neck is 32 px ahead and 24 px up.
    EXPECT_FLOAT_EQ(e->getNeckPos().x, kEm20X + 32.0f);
    EXPECT_FLOAT_EQ(e->getNeckPos().y, kEm20Ground + 24.0f);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionBack1); }, 400));
    // When the first pull-back motion starts, the neck moves to 8 px behind and 16 px up. Ten
    // frames later it is 32 px behind.
    EXPECT_FLOAT_EQ(e->getNeckPos().x, kEm20X - 8.0f);
    EXPECT_FLOAT_EQ(e->getNeckPos().y, kEm20Ground + 16.0f);
    step(10);
    EXPECT_FLOAT_EQ(e->getNeckPos().x, kEm20X - 32.0f);
    (void)base;
}

TEST_F(cEm20Test, AHeadLostEarlyReleasesTheOwnerAndAnOwnerRemovedEndsItsHead)
{
    build();
    player(kEm20X + 180.0f);
    auto* e = make<cEm20a>(1);
    cEshEm20* head = waitHead(e, 300);
    ASSERT_NE(head, nullptr);
    // Ending the head from outside must clear the owner's pointer within two frames, and the owner
    // goes on to attack again.
    head->requestEnd();
    step(2);
    EXPECT_EQ(e->getHead(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionSwing); }, 80))
        << "its waits on the head end at once and it attacks again";

    cEshEm20* next = waitHead(e, 400);
    ASSERT_NE(next, nullptr);
    IceTSharedPointer<cEshEm20> keep(next);
    // Once the owner is asked to end, its head is asked to end on the very next frame.
    e->requestEnd();
    step(1);
    EXPECT_TRUE(next->isEndRequested()) << "the frame its owner is gone";
}

TEST_F(cEm20Test, KilledItBurstsIntoEightFragmentsButFrozenOnlyTheIceBreaks)
{
    build();
    player(kEm20X - 300.0f);
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen);
        // Debris from the first case may still be on the layer, so the count is taken before and
        // compared after.
        const int32_t before = fragments();
        auto* e = make<cEm20a>(1, frozen ? kEm20X + 100.0f : kEm20X);
        step(2);
        e->setVital(50);
        if (frozen)
        {
            cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
            ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
        }
        // One point of vitality left and a 100-point hit kill it.
        e->setVital(1);
        cHitInjector::hit(*e, 100);
        step(2);
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_EQ(fragments() - before, frozen ? 0 : 8) << "the ice breaks, but no fragments fly";
        // Gives the first case's effects time to play out before the second case starts.
        step(200);
    }
}

TEST_F(cEm20Test, WithoutItsSpriteSetItLeavesUndefeatedAndAHeadWithoutAnOwnerEnds)
{
    struct cEm20Bare : cEm20a
    {
        cEm20Bare() : cEm20a(IceVector3(kEm20X, kEm20Ground, 0.0f), 0, 0, 0, 0, 0) {}
        // A sprite file that the loader cannot find.
        const char* getSpriteFile() override { return "Em_20_missing.osb"; }
    };
    build();
    player(kEm20X + 50.0f);
    IceTSharedPointer<cEm20Bare> e(new cEm20Bare);
    e->attachToLayer(cEm20a::kLayer, nullptr, true);
    step(2);
    // Without its set it ends within two frames but is not counted as finished (defeated).
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());

    // A head made with no owner answers 0 for any owner motion and ends after one frame.
    auto* orphan = cEshEm20::create(nullptr, cEshEm20::cCreateParam{});
    ASSERT_NE(orphan, nullptr);
    IceTSharedPointer<cEshEm20> keep(orphan);
    EXPECT_EQ(orphan->getOwnerMotion(cEm20a::kMotionHead), 0u);
    step(1);
    EXPECT_TRUE(orphan->isEndRequested());
}

/// The member-boss form under a stage event that answers the boss hand-shake.
class cEm20BossTest : public cEm20Test
{
protected:
    void SetUp() override
    {
        // The responder is installed before the base SetUp and removed after the base TearDown, so
        // it exists for the whole life of the room.
        cBossResponder::install();
        cEm20Test::SetUp();
    }
    void TearDown() override
    {
        cEm20Test::TearDown();
        cBossResponder::uninstall();
    }
};

TEST_F(cEm20BossTest, TheBossFormDropsInDiesWithItsMotionAndWritesNineOnceFrozenToo)
{
    build();
    player(kEm20X - 300.0f);
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen);
        cBossResponder* event = cBossResponder::current();
        ASSERT_NE(event, nullptr);
        // Each case starts from the fight state, because the previous defeat left the state at the
        // death demo.
        event->setBossState(cEventBase::kBossFight);
        auto* e = make<cEm20b>(1, kEm20X, 120.0f);
        // Placed 120 px up, the boss form drops in and lands on the floor.
        ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionAppearLanding); }, 60));
        EXPECT_NEAR(e->getPos().y, kEm20Ground, 1.0f) << "it dropped onto the floor";
        ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionStay); }, 120));
        e->setVital(50);
        if (frozen)
        {
            cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
            ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
        }
        e->setVital(1);
        cHitInjector::hit(*e, 100);
        step(2);
        // The defeat moves the stage event to the death demo state, whether or not the boss was
        // frozen.
        EXPECT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
        if (frozen)
        {
            // Frozen, it ends at once without a death motion.
            EXPECT_TRUE(e->isEndRequested());
            continue;
        }
        // Otherwise it plays the dead motion first and ends within 60 frames, with no debris.
        EXPECT_EQ(motionOf(e), motion(cEm20a::kMotionDead));
        EXPECT_FALSE(e->isEndRequested());
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 60));
        EXPECT_EQ(fragments(), 0);
    }
}

TEST_F(cEm20BossTest, EachDefeatOfTheBossFormWritesNineOnlyOnce)
{
    build();
    player(kEm20X - 300.0f);
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    for (int32_t defeat = 0; defeat < 2; ++defeat)
    {
        SCOPED_TRACE(defeat);
        event->setBossState(cEventBase::kBossFight);
        auto* e = make<cEm20b>(1, kEm20X, 120.0f);
        ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm20a::kMotionStay); }, 180));
        e->setVital(1);
        cHitInjector::hit(*e, 100);
        // A single frame after the killing hit, the state is already the death demo.
        step(1);
        ASSERT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
        // Back to the fight: its death motion and its end write nothing more.
        event->setBossState(cEventBase::kBossFight);
        ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 60));
        step(5);
        EXPECT_EQ(cWork::getBossState(), cEventBase::kBossFight);
    }
}
} // namespace
