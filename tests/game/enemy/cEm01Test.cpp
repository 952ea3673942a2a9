// The walkers in a room with a pit, a raised ledge and walls at both ends: when they emerge, how they walk,
// fall and turn, the patrol of the slow walker, the coin walker's burst, and their removal far off.

#include "game/enemy/cEm01.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr float kGroundTop = 32.0f;
/// The walls' faces: solid left of kWallLeft and right of kWallRight.
constexpr float kWallLeft = 32.0f;
constexpr float kWallRight = 608.0f;
/// The pit over x 320-384, 16 px deep, and a block two chips high over x 416-448.
constexpr float kPitLeft = 320.0f;
constexpr float kPitRight = 384.0f;

class cEm01Test : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cRoomRunner::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm01::typeRow(), cEm01a::typeRow(), cEm01g::typeRow(),
                                                 cGnt01Temp::row()};
        registerTypes(rows);
        cRoom room;
        room.rows.assign(8, "##" + std::string(36, '.') + "##");
        room.rows.push_back("##" + std::string(24, '.') + "##" + std::string(10, '.') + "##");
        room.rows.push_back("##" + std::string(24, '.') + "##" + std::string(10, '.') + "##");
        room.rows.push_back(std::string(20, '#') + "...." + std::string(16, '#'));
        room.rows.push_back(std::string(40, '#'));
        lookAt(320.0f, 112.0f);
        ASSERT_TRUE(buildRoom(room));
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm01::kSpriteSet, cEm01a::kSpriteSet, cEm01g::kSpriteSet})
                {
                    mSprites.push_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const auto& s : mSprites)
        {
            ASSERT_EQ(s->failed(), 0);
        }
        step(1);
    }

    void TearDown() override
    {
        mSprites.clear();
        cRoomRunner::TearDown();
    }

    cTestActor* player(float x, float y = kGroundTop)
    {
        if (mPlayer == nullptr)
        {
            mPlayer = new cTestActor(cWork::kKindPlayer, 0);
            mPlayer->setVital(12);
            mPlayer->attachToLayer(4, nullptr, true);
            stageEvent()->setPlayer(mPlayer);
        }
        mPlayer->setPos(IceVector3(x, y, 0.0f));
        return mPlayer;
    }

    template <class T> T* walker(float x, uint8_t flags, float y = kGroundTop + 40.0f)
    {
        auto* e = static_cast<T*>(T::create(IceVector3(x, y, 0.0f), T::kType, flags, 0, 0, 0, 0));
        e->attachToLayer(cEm01Base::kLayer, nullptr, true);
        return e;
    }

    template <class F> bool stepUntil(F done, int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i)
        {
            if (done())
            {
                return true;
            }
            step(1);
        }
        return done();
    }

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
    static bool emerged(cEm01Base* e) { return e->getState() == cEm01Base::kStateMove; }

    cTestActor* mPlayer = nullptr;
    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
};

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
    EXPECT_EQ(e->getObjAdjust()->getNext(), e->getObjAdjust()) << "nothing collides with the walker";

    auto* a = walker<cEm01a>(100.0f, 1);
    auto* g = walker<cEm01g>(150.0f, 0);
    step(1);
    EXPECT_EQ(a->getVital(), 5);
    EXPECT_EQ(a->getHitParams().paramId, 75);
    EXPECT_FLOAT_EQ(a->getViewMarginX(), 216.0f);
    EXPECT_EQ(g->getHitParams().paramId, 76);
    EXPECT_TRUE(g->getOwnVisible());
    EXPECT_EQ(g->getHitEffectKind(), cActWork::kEffectSpark);
    EXPECT_EQ(g->getState(), cEm01Base::kStateFall);
}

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
        {"flags 1 range 208", false, 1, 300.0f, 207.9f, true},
        {"flags 1 past 208", false, 1, 300.0f, 208.0f, false},
        {"flags 2 in front", false, 2, 150.0f, 100.0f, false},
        {"flags 2 216 behind", false, 2, 150.0f, -216.0f, false},
        {"flags 2 past 216 behind", false, 2, 150.0f, -216.5f, true},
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
        const bool appeared = stepUntil([&] { return e->getOwnVisible(); }, 30);
        EXPECT_EQ(appeared, c.appears) << c.what;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm01Test, EmergingPlaysTheAppearMotionAndSoundExceptFromBehind)
{
    player(300.0f);
    auto* e = walker<cEm01>(240.0f, 0);
    step(2);
    EXPECT_EQ(e->getMotionName(), cEm01Names::kAppear);
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 1);
    EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
    const int32_t emergedAt = frame();
    ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 40));
    EXPECT_NEAR(frame() - emergedAt, 20, 1) << "the appear motion's length";
    EXPECT_EQ(e->getMotionName(), cEm01Names::kWalk);
    e->requestEnd();

    // From behind: turns to the player and walks at once, silently.
    player(400.0f);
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
    player(600.0f, 200.0f);
    auto* a = walker<cEm01a>(100.0f, 3);
    auto* e = walker<cEm01>(200.0f, 3);
    step(2);
    EXPECT_TRUE(emerged(a));
    EXPECT_EQ(a->getMotionName(), cEm01Names::kWalk);
    EXPECT_EQ(e->getMotionName(), cEm01Names::kAppear);
    EXPECT_EQ(soundRequests(cEm01Base::kSoundAppear), 1);
}

TEST_F(cEm01Test, WalksAtNinetyPixelsASecondAndHalfAtHalfStep)
{
    player(600.0f, 200.0f);
    auto* e = walker<cEm01>(100.0f, 3);
    ASSERT_TRUE(stepUntil([&] { return emerged(e); }, 40));
    step(2);
    float x = e->getPos().x;
    step(1);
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
    e->setDirection(0);
    ASSERT_TRUE(stepUntil([&] { return e->getState() == cEm01Base::kStateFall && e->getPos().x > kPitLeft; },
                          200));
    const float fallX = e->getPos().x;
    EXPECT_GT(fallX, kPitLeft);
    ASSERT_TRUE(stepUntil([&] { return e->getState() == cEm01Base::kStateMove; }, 200));
    // The landing frame walks one step on.
    EXPECT_NEAR(e->getPos().x, fallX + 1.5f, 1e-3f) << "no horizontal speed carried into the fall";
    EXPECT_LT(e->getPos().y, kGroundTop);
    // At the pit's bottom it meets the pit's right wall and turns back.
    EXPECT_TRUE(stepUntil([&] { return e->getDirection() == 1; }, 120));
    EXPECT_LT(e->getPos().x, kPitRight);
}

TEST_F(cEm01Test, TurnsAtAWallWhileWalking)
{
    player(600.0f, 200.0f);
    auto* e = walker<cEm01>(100.0f, 3);
    step(1);
    e->setDirection(1);
    ASSERT_TRUE(stepUntil([&] { return e->getDirection() == 0 && emerged(e); }, 200));
    EXPECT_GE(e->getPos().x - 8.0f, kWallLeft - 0.01f);
    const float x = e->getPos().x;
    step(3);
    EXPECT_GT(e->getPos().x, x) << "walks back the other way";
}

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
    lookAt(480.0f, 112.0f);
    player(40.0f, 200.0f);
    auto* g = walker<cEm01g>(500.0f, 0, 100.0f);
    step(1);
    g->setDirection(0);
    ASSERT_TRUE(stepUntil([&] { return g->getState() == cEm01Base::kStateMove; }, 120));
    EXPECT_EQ(soundRequests(cEm01g::kSoundLand), 1) << "landing in view";
    step(1);
    const float x = g->getPos().x;
    step(1);
    EXPECT_NEAR(g->getPos().x - x, 50.0f / 60.0f, 1e-4f);
    ASSERT_TRUE(stepUntil([&] { return g->isBroken(); }, 200));
    step(1);
    EXPECT_TRUE(g->isEndRequested());
    EXPECT_EQ(soundRequests(cEm01g::kSoundBreak), 1);
    int32_t coins = 0;
    for (int32_t layer = 0; layer < 16; ++layer)
    {
        if (context().getLayer(layer) == nullptr)
        {
            continue;
        }
        for (const auto& child : context().getLayer(layer)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()); burst != nullptr)
            {
                coins += static_cast<int32_t>(burst->getPieces().size());
            }
        }
    }
    EXPECT_EQ(coins, cEm01g::kCoinCount);
}

TEST_F(cEm01Test, RemovedFarFromTheCameraUnlessWaiting)
{
    player(600.0f, 200.0f);
    (void)walker<cEm01>(100.0f, 4);
    (void)walker<cEm01a>(100.0f, 3);
    step(2);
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
    EXPECT_EQ(left, std::vector<uint32_t>{1}) << "only the waiting walker stays";
}

TEST_F(cEm01Test, GeneratorWalkerUsesFlagsOne)
{
    auto* e = new cEm01(IceVector3(200.0f, 40.0f, 0.0f), 1, 0, 0, 0, 0);
    e->attachToLayer(cEm01Base::kLayer, nullptr, true);
    EXPECT_FLOAT_EQ(e->getAppearRange(), 208.0f);
    EXPECT_EQ(e->getState(), cEm01Base::kStateWait);
    EXPECT_EQ(cGnt01Temp::row().type, 0xA0001u);
    EXPECT_STREQ(cGnt01Temp::row().preload, "Em_01.osb");
}

TEST_F(cEm01Test, NoPlayerFacesRightAndNeverAppearsButFlagsThree)
{
    auto* e = walker<cEm01>(200.0f, 0);
    auto* t = walker<cEm01>(300.0f, 3);
    step(10);
    EXPECT_EQ(e->getDirection(), 0);
    EXPECT_FALSE(e->getOwnVisible());
    EXPECT_TRUE(t->getOwnVisible());
}
} // namespace
