// The walkers in a room with a pit, a raised ledge and walls at both ends: when they emerge, how they walk,
// fall and turn, the patrol of the slow walker, the coin walker's burst, and their removal far off.

#include "game/enemy/cEm01.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Top of the room's ground; the pit's floor lies 16 px lower.
constexpr float kGroundTop = 32.0f;
/// The walls' faces: solid left of kWallLeft and right of kWallRight.
constexpr float kWallLeft = 32.0f;
constexpr float kWallRight = 608.0f;
/// The pit over x 320-384, 16 px deep, and a block two chips high over x 416-448.
constexpr float kPitLeft = 320.0f;
constexpr float kPitRight = 384.0f;

// Room fixture for the three walkers and the walker generator, built over the family room with
// their rows and sprite sets.
class cEm01Test : public cEmFamilyRoom
{
protected:
    // Rows run top to bottom in 16 px chips, 40 wide: two chips of wall at each end give faces at
    // x 32 and 608; two rows with a block at columns 26-27 give x 416-448; the next row leaves
    // columns 20-23 open, the pit at x 320-384 and 16 px deep; a full row lies under it. The
    // camera starts at (320, 112).
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm01::typeRow(), cEm01a::typeRow(), cEm01g::typeRow(),
                                                 cGnt01Temp::row()};
        cRoom room;
        room.rows.assign(8, "##" + std::string(36, '.') + "##");
        room.rows.push_back("##" + std::string(24, '.') + "##" + std::string(10, '.') + "##");
        room.rows.push_back("##" + std::string(24, '.') + "##" + std::string(10, '.') + "##");
        room.rows.push_back(std::string(20, '#') + "...." + std::string(16, '#'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cEm01::kSpriteSet, cEm01a::kSpriteSet, cEm01g::kSpriteSet}, room, 320.0f, 112.0f);
    }

    cTestActor* player(float x, float y = kGroundTop) { return standInPlayer(x, y); }

    // Walkers start 40 px above the ground by default, so they drop onto it in their first frames.
    template <class T> T* walker(float x, uint8_t flags, float y = kGroundTop + 40.0f)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0);
        return e;
    }

    // Counts records that are sound requests naming the hash as eight lowercase hex digits; 0x1A,
    // for example, is searched for as "0000001a".
    int32_t soundRequests(uint32_t hash) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", hash);
        return static_cast<int32_t>(std::count_if(records().begin(), records().end(), [&](const std::string& r)
                                                  {
                                                      return r.find(" sound ") != std::string::npos &&
                                                             (r.find(text) != std::string::npos);
                                                  }));
    }
    // A walker has emerged once it is in its move state.
    static bool emerged(cEm01Base* e) { return e->getState() == cEm01Base::kStateMove; }
};

// Player at 500 and walker at 200: direction 0 faces toward larger x, the side the player is on.
TEST_F(cEm01Test, RowsAndStartUp)
{
    player(500.0f);
    auto* e = walker<cEm01>(200.0f, 0);
    step(1);
    EXPECT_EQ(e->getTypeIndex(), 1);
    EXPECT_EQ(e->getVital(), 2);
    EXPECT_EQ(e->getHitParams().paramId, 24);
    EXPECT_FLOAT_EQ(e->getPos().y, kGroundTop) << "dropped onto the ground";
    EXPECT_EQ(e->getDirection(), 0) << "faces the player";
    EXPECT_FALSE(e->getOwnVisible());
    EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
    EXPECT_FLOAT_EQ(e->getAppearRange(), 128.0f);
    ASSERT_NE(e->getObjAdjust(), nullptr);
    // The body's ring link points back to itself, so it is linked to no other body.
    EXPECT_EQ(e->getObjAdjust()->getNext(), e->getObjAdjust()) << "nothing collides with the walker";

    auto* a = walker<cEm01a>(100.0f, 1);
    auto* g = walker<cEm01g>(150.0f, 0);
    step(1);
    EXPECT_EQ(a->getVital(), 5);
    EXPECT_EQ(a->getHitParams().paramId, 75);
    EXPECT_FLOAT_EQ(a->getViewMarginX(), 216.0f);
    EXPECT_EQ(g->getHitParams().paramId, 76);
    EXPECT_TRUE(g->getOwnVisible());
    // The coin walker is visible from the start and begins in its fall state rather than waiting.
    EXPECT_EQ(g->getHitEffectKind(), cActWork::kEffectSpark);
    EXPECT_EQ(g->getState(), cEm01Base::kStateFall);
}

// Each case sets the player at start to fix the facing, moves them to trigger after one frame, and
// waits up to 30 frames for the walker to show; e.g. with flags 0 an offset of 127.9 in front
// appears but 128 does not.
TEST_F(cEm01Test, AppearTableOverFlagsAndFacing)
{
    struct cCase
    {
        const char* what;
        bool patroller;
        uint8_t flags;
        float start;   // the player at creation, against the walker's x
        float trigger; // the player afterwards
        bool appears;
    };
    // Facing is the side the player stood on at creation.
    const cCase cases[] = {
        {"front right, inside", false, 0, 300.0f, 127.9f, true},
        {"front right, at the range", false, 0, 300.0f, 128.0f, false},
        {"front right, at its x", false, 0, 300.0f, 0.0f, false},
        {"front right, behind", false, 0, 300.0f, -50.0f, false},
        {"front left, inside", false, 0, -300.0f, -127.9f, true},
        {"front left, at the range", false, 0, -300.0f, -128.0f, false},
        {"front left, at its x", false, 0, -300.0f, 0.0f, false},
        {"flags 1 range 208", false, 1, 300.0f, 207.9f, true},
        {"flags 1 past 208", false, 1, 300.0f, 208.0f, false},
        {"flags 2 in front", false, 2, 150.0f, 100.0f, false},
        {"flags 2 216 behind", false, 2, 150.0f, -216.0f, false},
        {"flags 2 past 216 behind", false, 2, 150.0f, -216.5f, true},
        {"flags 2 facing left, past 216 behind", false, 2, -150.0f, 216.5f, true},
        {"flags 2 facing left, 216 behind", false, 2, -150.0f, 216.0f, false},
        {"flags 3 anywhere", false, 3, 300.0f, 300.0f, true},
        {"flags 4 never", false, 4, 300.0f, 50.0f, false},
        {"patroller flags 2 behind 128", true, 2, 300.0f, -128.5f, true},
        {"patroller flags 2 at 128 behind", true, 2, 300.0f, -128.0f, false},
    };
    for (const cCase& c : cases)
    {
        constexpr float x = 240.0f;
        player(x + c.start);
        cEm01Base* e = c.patroller ? static_cast<cEm01Base*>(walker<cEm01a>(x, c.flags))
                                   : static_cast<cEm01Base*>(walker<cEm01>(x, c.flags));
        step(1);
        player(x + c.trigger);
        // Appearance is read from the walker's own visibility flag.
        const bool appeared = stepUntil([&] { return e->getOwnVisible(); }, 30);
        EXPECT_EQ(appeared, c.appears) << c.what;
        // Each case's walker is ended and a frame stepped so it cannot answer the next case.
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm01Test, EmergingPlaysTheAppearMotionAndSoundExceptFromBehind)
{
    player(300.0f);
    auto* e = walker<cEm01>(240.0f, 0);
    step(2);
    // Emerging in front plays the appear motion with one appear sound and turns its hits on while
    // it is still in the wait state.
    EXPECT_EQ(e->getMotionName(), cEm01Names::kAppear);
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 1);
    EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
    const int32_t emergedAt = frame();
    ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 40));
    // About 20 frames pass from the appear motion's start to the move state.
    EXPECT_NEAR(frame() - emergedAt, 20, 1) << "the appear motion's length";
    EXPECT_EQ(e->getMotionName(), cEm01Names::kWalk);
    e->requestEnd();

    // From behind: turns to the player and walks at once, silently.
    player(400.0f);
    // Flags 2 with the player on the right: it faces right, and the player then jumps to x -20,
    // 220 px behind it.
    auto* b = walker<cEm01>(200.0f, 2);
    step(1);
    EXPECT_EQ(b->getDirection(), 0);
    player(-20.0f);
    ASSERT_TRUE(stepUntil([&] { return b->getOwnVisible(); }, 5));
    step(1);
    EXPECT_TRUE(emerged(b));
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_EQ(b->getMotionName(), cEm01Names::kWalk);
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 1) << "no second sound";
}

TEST_F(cEm01Test, FlagsThreePatrollerWalksAtOncePlainWalkerEmerges)
{
    // The player stands high at (600, 200), far off, so flags 3 alone makes the walkers emerge.
    player(600.0f, 200.0f);
    auto* a = walker<cEm01a>(100.0f, 3);
    auto* e = walker<cEm01>(200.0f, 3);
    step(2);
    EXPECT_TRUE(emerged(a));
    EXPECT_EQ(a->getMotionName(), cEm01Names::kWalk);
    EXPECT_EQ(e->getMotionName(), cEm01Names::kAppear);
    // Only the plain walker plays the appear sound; the patroller walks without one.
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 1);
}

TEST_F(cEm01Test, WalksAtNinetyPixelsASecondAndHalfAtHalfStep)
{
    player(600.0f, 200.0f);
    auto* e = walker<cEm01>(100.0f, 3);
    ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 40));
    // Measured two frames after emerging, so the step read is a plain walking step.
    step(2);
    float x = e->getPos().x;
    step(1);
    // 1.5 px a frame is 90 px a second at 60 frames a second; a time scale of 0.5 halves it to
    // 0.75.
    EXPECT_NEAR(e->getPos().x - x, 1.5f, 1e-4f);
    e->setTimeScale(0.5f);
    step(1);
    x = e->getPos().x;
    step(1);
    EXPECT_NEAR(e->getPos().x - x, 0.75f, 1e-4f);
}

TEST_F(cEm01Test, DropsStraightDownAtALedgeAndTurnsAtWalls)
{
    // Walking right from x 250 it reaches the pit at 320, falls straight down and walks on at the bottom.
    player(40.0f, 200.0f);
    auto* e = walker<cEm01>(250.0f, 3);
    step(1);
    ASSERT_EQ(e->getDirection(), 1);
    // The player on the left turned the walker to direction 1, so it is pointed right, toward the
    // pit.
    e->setDirection(0);
    ASSERT_TRUE(stepUntil([&] { return e->getState() == cEm01Base::kStateFall && e->getPos().x > kPitLeft; },
                          200));
    const float fallX = e->getPos().x;
    EXPECT_GT(fallX, kPitLeft);
    // Half the walking gravity: -50 over 21 frames from rest.
    const float v0 = e->getMotionVelocity(IceObjMotion::kPosY);
    step(1);
    ASSERT_EQ(e->getState(), cEm01Base::kStateFall);
    // One frame of fall changes the vertical velocity by -100/441, about -0.227.
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosY) - v0, -100.0f / 441.0f, 1e-4f);
    ASSERT_TRUE(stepUntil([&] { return e->getState() == cEm01Base::kStateMove; }, 200));
    // The landing frame walks one step on.
    EXPECT_NEAR(e->getPos().x, fallX + 1.5f, 1e-3f) << "no horizontal speed carried into the fall";
    // Landed on the pit's floor, below the ground top.
    EXPECT_LT(e->getPos().y, kGroundTop);
    // At the pit's bottom it meets the pit's right wall and turns back.
    EXPECT_TRUE(stepUntil([&] { return e->getDirection() == 1; }, 120));
    // Turning back happens before reaching the pit's right edge at 384.
    EXPECT_LT(e->getPos().x, kPitRight);
}

TEST_F(cEm01Test, TurnsAtAWallWhileWalking)
{
    player(600.0f, 200.0f);
    auto* e = walker<cEm01>(100.0f, 3);
    step(1);
    // Pointed left, toward the wall face at x 32.
    e->setDirection(1);
    ASSERT_TRUE(stepUntil([&] { return e->getDirection() == 0 && emerged(e); }, 200));
    // Its x never comes closer than 8 px to the wall face, allowing 0.01 for float error.
    EXPECT_GE(e->getPos().x - 8.0f, kWallLeft - 0.01f);
    const float x = e->getPos().x;
    step(3);
    EXPECT_GT(e->getPos().x, x) << "walks back the other way";
}

// Over 2000 frames from x 120, pointed right, its extremes settle near 312 (192 ahead) and 56 (64
// behind).
TEST_F(cEm01Test, PatrollerTurnsAt192AheadAnd64Behind)
{
    player(40.0f, 200.0f);
    auto* a = walker<cEm01a>(120.0f, 3);
    step(1);
    a->setDirection(0);
    float maxX = 0.0f;
    float minX = 1000.0f;
    for (int32_t i = 0; i < 2000; ++i)
    {
        step(1);
        maxX = std::max(maxX, a->getPos().x);
        minX = std::min(minX, a->getPos().x);
    }
    EXPECT_NEAR(maxX, 120.0f + 192.0f, 1.0f);
    EXPECT_NEAR(minX, 120.0f - 64.0f, 1.0f);
}

TEST_F(cEm01Test, PatrollerTurnsEarlierAtALedgeAndAWall)
{
    player(600.0f, 200.0f);
    // Right of it the pit at 320 lies 70 px away: it turns 8 px before the edge.
    auto* a = walker<cEm01a>(250.0f, 3);
    step(1);
    a->setDirection(0);
    float maxX = 0.0f;
    for (int32_t i = 0; i < 600; ++i)
    {
        step(1);
        maxX = std::max(maxX, a->getPos().x);
    }
    // The furthest x falls between 310.5 and 313, just short of the pit's edge at 320.
    EXPECT_LE(maxX, kPitLeft - 7.0f);
    EXPECT_GE(maxX, kPitLeft - 9.5f);
    EXPECT_FLOAT_EQ(a->getPos().y, kGroundTop) << "never dropped";
    a->requestEnd();

    // Left of it the wall at 32, 50 px away: the wall turns it before 64 behind.
    auto* b = walker<cEm01a>(90.0f, 3);
    step(1);
    b->setDirection(1);
    float minX = 1000.0f;
    for (int32_t i = 0; i < 600; ++i)
    {
        step(1);
        minX = std::min(minX, b->getPos().x);
    }
    EXPECT_NEAR(minX, kWallLeft + 8.0f, 1.0f);
}

TEST_F(cEm01Test, CoinWalkerLandsWalksAndBurstsAtTheWall)
{
    // The camera at x 480 keeps the coin walker in view, so its landing sound is made.
    lookAt(480.0f, 112.0f);
    player(40.0f, 200.0f);
    // Started at y 100, it falls onto the ground before walking.
    auto* g = walker<cEm01g>(500.0f, 0, 100.0f);
    step(1);
    g->setDirection(0);
    ASSERT_TRUE(stepUntil([&] { return g->getState() == cEm01Base::kStateMove; }, 120));
    EXPECT_EQ(soundRequests(cEm01g::kSoundLand), 1) << "landing in view";
    step(1);
    const float x = g->getPos().x;
    step(1);
    // The coin walker walks at 50 px a second, 50/60 px a frame.
    EXPECT_NEAR(g->getPos().x - x, 50.0f / 60.0f, 1e-4f);
    // Pointed right from x 500, it reaches the wall face at 608 and breaks.
    ASSERT_TRUE(stepUntil([&] { return g->isBroken(); }, 200));
    step(1);
    EXPECT_TRUE(g->isEndRequested());
    EXPECT_EQ(soundRequests(cEm01g::kSoundBreak), 1);
    EXPECT_EQ(brokenPiecesIn(context(), 16), cEm01g::kCoinCount);
}

TEST_F(cEm01Test, RemovedFarFromTheCameraUnlessWaiting)
{
    player(600.0f, 200.0f);
    (void)walker<cEm01>(100.0f, 4);
    (void)walker<cEm01a>(100.0f, 3);
    step(2);
    // The camera is moved 401 px right of both walkers.
    lookAt(100.0f + 401.0f, 112.0f);
    step(3);
    std::vector<uint32_t> left;
    for (const auto& child : context().getLayer(cEm01Base::kLayer)->getChildren())
    {
        if (auto* e = dynamic_cast<cEm01Base*>(child.get()); e != nullptr && !e->isEndRequested())
        {
            left.push_back(e->getType() == cWork::kKindEnemy ? e->getTypeIndex() : -1);
        }
    }
    // Type index 1 is the plain walker, the one left waiting.
    EXPECT_EQ(left, std::vector<uint32_t>{1}) << "only the waiting walker stays";
}

TEST_F(cEm01Test, GeneratorWalkerUsesFlagsOneAndStaysOutOfView)
{
    player(600.0f, 200.0f);
    IceTSharedPointer<IceWorkBase> generator(
        cGnt01Temp::create(IceVector3(200.0f, 40.0f, 0.0f), cGnt01Temp::kType, 0, 0, 0, 0, 0));
    // spawnEnemy's result is attached to the walkers' layer by hand, as the generator itself would
    // not be stepped here.
    auto* e = dynamic_cast<cEm01*>(static_cast<cGnt01Temp*>(generator.get())
                                       ->spawnEnemy({IceVector3(200.0f, 40.0f, 0.0f), 0, 0}));
    ASSERT_NE(e, nullptr);
    e->attachToLayer(cEm01Base::kLayer, nullptr, true);
    EXPECT_EQ(e->getFlags(), 1u);
    EXPECT_FLOAT_EQ(e->getAppearRange(), 208.0f);
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
    EXPECT_EQ(cGnt01Temp::row().type, 0xA0001u);
    EXPECT_STREQ(cGnt01Temp::row().preload, "Em_01.osb");
    // Waiting 300 px left of the camera, well out of view but within 400 px: the screen-out check would
    // have ended it.
    IceWeakLink<cEm01> link(e);
    lookAt(500.0f, 112.0f);
    step(10);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_FALSE(e->isEndRequested());
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
}

TEST_F(cEm01Test, AWaitingWalkerNeitherHurtsNorIsHurtUntilItEmerges)
{
    // In view, so that blows on it count.
    cTestActor* p = player(450.0f);
    // The hidden walker never appears (flags 4); the shown one emerges at once (flags 3).
    auto* hidden = walker<cEm01>(240.0f, 4);
    auto* shown = walker<cEm01>(300.0f, 3);
    auto* attacker = new cScriptedAttacker(23);
    attacker->setPos(IceVector3(240.0f, kGroundTop, 0.0f));
    attacker->attachToLayer(7, nullptr, true);
    ASSERT_TRUE(stepUntil([&] { return emerged(shown); }, 40));
    const int32_t vital = p->getVital();
    cScriptedAttacker::deliver(*hidden, *attacker, true);
    EXPECT_EQ(hidden->getVital(), 2) << "a waiting walker is not hit";
    // The waiting walker is delivered as the attacker against the player.
    cScriptedAttacker::deliver(*p, *hidden, true);
    EXPECT_EQ(p->getVital(), vital) << "nor does it hurt";
    // A victim takes one delivery of records a frame.
    step(1);
    cScriptedAttacker::deliver(*p, *shown, true);
    // Two vital points: the emerged walker's attack value.
    EXPECT_EQ(p->getVital(), vital - 2) << "an emerged one hurts with its attack value";
    step(1);
    // The attacker is moved onto the walker so the blow lands.
    attacker->setPos(shown->getPos());
    cScriptedAttacker::deliver(*shown, *attacker, true);
    EXPECT_TRUE(shown->isEndRequested()) << "and is hit";
}

TEST_F(cEm01Test, DefeatPaysTheScoreAndRollsDropTableSixtyThreeButTheCoinWalkerBurstsForNothing)
{
    player(600.0f, 200.0f);
    sApplication* app = sApplication::instance();
    ASSERT_NE(app, nullptr);
    auto* attacker = new cScriptedAttacker(23);
    attacker->attachToLayer(7, nullptr, true);
    struct cCase
    {
        int32_t kind; // 0 cEm01, 1 cEm01a, 2 cEm01g
        uint32_t seed;
        uint32_t score;
    };
    // Table 63 gives nothing for 76 in 100, item 3 for 12 and item 8 for 12; the seeds roll all three.
    std::vector<int32_t> rolled;
    for (const cCase& c : {cCase{0, 1, 150}, cCase{0, 2, 150}, cCase{0, 3, 150}, cCase{0, 4, 150},
                           cCase{0, 5, 150}, cCase{0, 6, 150}, cCase{0, 7, 150}, cCase{0, 8, 150},
                           cCase{1, 1, 200}, cCase{2, 1, 0}})
    {
        // Eight seeds on the plain walker, one on the patroller, one on the coin walker; the coin
        // walker has flags 0 because it needs no trigger.
        cEm01Base* e = c.kind == 0   ? static_cast<cEm01Base*>(walker<cEm01>(200.0f, 3))
                       : c.kind == 1 ? static_cast<cEm01Base*>(walker<cEm01a>(200.0f, 3))
                                     : static_cast<cEm01Base*>(walker<cEm01g>(200.0f, 0));
        ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 60));
        attacker->setPos(e->getPos());
        app->getRand().seed(c.seed);
        IceRand roll = predictDraws();
        const uint32_t r = roll.random(100);
        // The coin walker drops nothing and pays no score whatever the roll.
        const int32_t expected = c.kind == 2 ? -1 : r < 76 ? -1 : r < 88 ? 3 : 8;
        rolled.push_back(expected);
        const uint32_t score = sGameManager::instance()->getScore();
        const size_t items = context().getLayer(cActWork::kItemLayer)->getChildren().size();
        const int32_t breaks = soundRequests(cEm01g::kSoundBreak);
        cScriptedAttacker::deliver(*e, *attacker, true);
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_EQ(sGameManager::instance()->getScore(), score + c.score) << c.kind;
        const auto& children = context().getLayer(cActWork::kItemLayer)->getChildren();
        if (expected < 0)
        {
            EXPECT_EQ(children.size(), items) << c.kind << " seed " << c.seed;
        }
        else
        {
            ASSERT_EQ(children.size(), items + 1) << "seed " << c.seed;
            auto* item = dynamic_cast<cWork*>(children.back().get());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getTypeIndex(), expected) << "seed " << c.seed;
            // A dropped item is ended so the next case's item count starts clean.
            item->requestEnd();
        }
        // The break sound counts one up only for the coin walker.
        EXPECT_EQ(soundRequests(cEm01g::kSoundBreak), breaks + (c.kind == 2 ? 1 : 0));
        step(2);
    }
    // The seeds must have rolled every outcome of the table at least once.
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), -1), rolled.end());
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), 3), rolled.end());
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), 8), rolled.end());
}

TEST_F(cEm01Test, OnlyThePlainWalkerTurnsAtAWallWhileFalling)
{
    player(600.0f, 200.0f);
    struct cCase
    {
        int32_t kind; // 0 cEm01, 1 cEm01a, 2 cEm01g
        bool turns;
    };
    for (const cCase& c : {cCase{0, true}, cCase{1, false}, cCase{2, false}})
    {
        cEm01Base* e = c.kind == 0   ? static_cast<cEm01Base*>(walker<cEm01>(kWallLeft + 8.0f, 3))
                       : c.kind == 1 ? static_cast<cEm01Base*>(walker<cEm01a>(kWallLeft + 8.0f, 3))
                                     : static_cast<cEm01Base*>(walker<cEm01g>(kWallLeft + 8.0f, 0));
        ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 60));
        // Pressed against the left wall, then falling: the fall reads the wall of that last move.
        e->setDirection(1);
        e->setPos(IceVector3(kWallLeft + 8.0f, kGroundTop + 48.0f, 0.0f));
        // A 2 px move left into the wall sets its wall flag, which the forced fall then reads.
        e->movePosWithParams(IceVector3(-2.0f, 0.0f, 0.0f), cEm01Base::kMoveBody, false, true);
        ASSERT_NE(e->isWallLeft(), 0);
        e->changeState(cEm01Base::kStateFall);
        step(1);
        EXPECT_EQ(e->getDirection(), c.turns ? 0 : 1) << c.kind;
        // The x must not change during the fall frame.
        EXPECT_FLOAT_EQ(e->getPos().x, kWallLeft + 8.0f) << "straight down";
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm01Test, TheCoinWalkerLandsSilentlyOutOfView)
{
    // The camera at x 100 leaves the coin walker at x 480 out of view.
    lookAt(100.0f, 112.0f);
    player(40.0f, 200.0f);
    auto* g = walker<cEm01g>(480.0f, 0, 100.0f);
    ASSERT_TRUE(stepUntil([&] { return g->getState() == cEm01Base::kStateMove; }, 120));
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(soundRequests(cEm01g::kSoundLand), 0);
}

TEST_F(cEm01Test, WithoutItsSpriteSetAWalkerEndsAtOnceWithoutCountingAsDefeated)
{
    player(500.0f);
    // All the family's sprite sets are dropped, and two frames pass before a walker is made.
    mSprites.clear();
    step(2);
    ASSERT_FALSE(cWork::isResourceLoaded(cEm01::kSpriteSet));
    auto* e = walker<cEm01>(200.0f, 3);
    EXPECT_TRUE(e->isEndRequested());
    // Ended but not finished, so its placement can make it again.
    EXPECT_FALSE(e->isFinished()) << "its placement may make it again";
    EXPECT_FALSE(e->getOwnVisible());
    EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u);
    step(3);
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 0);
}

TEST_F(cEm01Test, NoPlayerFacesRightAndNeverAppearsButFlagsThree)
{
    // With no player, a flags-0 walker keeps direction 0 and never appears; a flags-3 walker
    // appears anyway.
    auto* e = walker<cEm01>(200.0f, 0);
    auto* t = walker<cEm01>(300.0f, 3);
    step(10);
    EXPECT_EQ(e->getDirection(), 0);
    EXPECT_FALSE(e->getOwnVisible());
    EXPECT_TRUE(t->getOwnVisible());
}
} // namespace

namespace
{
// Stage runner with nothing added; the test loads the first stage's map itself.
class cEm01StageTest : public cRoomRunner
{
};

TEST_F(cEm01StageTest, TheFirstStagesGeneratorMakesWaitingWalkersOfRangeTwoHundredAndEight)
{
    registerTypes({});
    lookAt(2450.0f, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    (void)standInPlayer(2300.0f, 1712.0f);
    std::vector<cEm01*> made;
    // The list is rebuilt every frame, and the loop stops once the generator has made a flags-1
    // walker, within 400 frames.
    ASSERT_TRUE(runUntil(
        [&]
        {
            made.clear();
            for (const auto& child : context().getLayer(cEm01Base::kLayer)->getChildren())
            {
                // The placed walkers near here have flags 2 and 3; the generator's have flags 1.
                if (auto* e = dynamic_cast<cEm01*>(child.get()); e != nullptr && e->getFlags() == 1)
                {
                    made.push_back(e);
                }
            }
            return !made.empty();
        },
        400));
    for (cEm01* e : made)
    {
        EXPECT_FLOAT_EQ(e->getAppearRange(), 208.0f);
        EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
        // Made within 48 px of the camera's x of 2450.
        EXPECT_NEAR(e->getPos().x, 2450.0f, 48.0f);
        EXPECT_FLOAT_EQ(e->getPos().y, 1712.0f) << "set on the corridor's floor";
    }
}
} // namespace
