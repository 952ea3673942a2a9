// Torhaven in rooms with the third stage's enemies: a patrolling charger sees him, dashes and lunges under
// his jump, its fire springing up beneath him, and he slashes it dead; a ground pounder's shock waves stop at
// a wall before him.

#include "game/enemy/cEm17.h"
#include "game/enemy/cEm26.h"
#include "game/enemy/shot/cEshEm17.h"
#include "game/enemy/shot/cEshEm26.h"
#include "game/player/cPlTorhaven.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class cTorhavenMeetsPoundersTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {"Em_26_b.osb", "Em_17_a.osb", "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
    }

    void TearDown() override
    {
        mEnemies.clear();
        cTorhavenRoomTest::TearDown();
    }

    template <class T> T* enemy(float x, uint8_t flags)
    {
        T* e = nullptr;
        betweenFrames(
            [&]
            {
                e = static_cast<T*>(T::create(IceVector3(x, kFloorY, 0.0f), T::kType, flags, 0, 0, 0, 0));
                e->attachToLayer(6, nullptr, true);
                mEnemies.emplace_back(e);
            });
        return e;
    }

    int32_t life() { return record().getMember(cPlBase::kCharTorhaven).life; }

    std::vector<IceTSharedPointer<cEmCommonBaseWork>> mEnemies;
    /// Where the waves seen so far stood.
    std::vector<float> mWaveXs;
};

/// 25 chips wide, walled at both ends, the floor's top at y 16.
const std::vector<std::string> kTorhavenChargerRoom = {
    "#.......................#", "#.......................#", "#.......................#",
    "#.......................#", "#.......................#", "#.......................#",
    "#########################",
};
/// The same with a wall two chips high over chip 10 (x 160-176).
const std::vector<std::string> kTorhavenPounderRoom = {
    "#.......................#", "#.......................#", "#.......................#",
    "#.......................#", "#..........#............#", "#..........#............#",
    "#########################",
};
} // namespace

TEST_F(cTorhavenMeetsPoundersTest, HeJumpsTheLungeAndItsFireAndSlashesTheChargerDead)
{
    // The measured run takes 260 frames.
    constexpr int32_t kFrameLimit = 300;
    ASSERT_TRUE(room(kTorhavenChargerRoom, 200.0f, 72.0f));
    cPlTorhaven* player = torhaven(120.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    auto* charger = enemy<cEm26b>(330.0f, 3);
    const auto plays = [&](int32_t index)
    { return motionOf(charger) == cEm26Names::kMotions[static_cast<size_t>(index)]; };

    // It sees him at once: the alert, the dash, the wind-up.
    ASSERT_TRUE(runUntil([&] { return plays(cEm26Base::kMotionFound); }, 10));
    ASSERT_TRUE(runUntil([&] { return plays(cEm26Base::kMotionDash); }, 60));
    ASSERT_TRUE(runUntil([&] { return plays(cEm26Base::kMotionCharge); }, 60));
    // He steps up to it and jumps as it lunges: it passes under him, and its fire springs up under his jump.
    hold(kRight);
    step(12);
    press(kJump);
    ASSERT_TRUE(runUntil([&] { return plays(cEm26Base::kMotionAttack); }, 20));
    float heightOver = 0.0f;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (std::fabs(charger->getPos().x - player->getPos().x) < 12.0f)
            {
                heightOver = std::max(heightOver, player->getPos().y - kFloorY);
            }
            return charger->getPos().x < player->getPos().x - 24.0f;
        },
        30));
    EXPECT_GT(heightOver, 24.0f) << "over the lunge";
    release(kRight);
    const size_t fire = live<cEshEm26>(cEshWork::kLayer).size();
    EXPECT_GE(fire, 5u) << "fire along the lunge, under him";
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    // Back to it while it stamps, three slashes.
    hold(kLeft);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x < charger->getPos().x + 30.0f; }, 90));
    release(kLeft);
    for (int32_t slash = 0; slash < 6 && !charger->isFinished(); ++slash)
    {
        press(kAttack);
        step(20);
    }
    EXPECT_TRUE(charger->isFinished()) << "slashed dead";
    EXPECT_GT(life(), 0);
    EXPECT_LT(frame() - start, kFrameLimit);
}

TEST_F(cTorhavenMeetsPoundersTest, APoundersChainStopsAtTheWallBeforeHim)
{
    // The measured run takes 171 frames.
    constexpr int32_t kFrameLimit = 220;
    ASSERT_TRUE(room(kTorhavenPounderRoom, 200.0f, 72.0f));
    cPlTorhaven* player = torhaven(100.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const int32_t lifeBefore = life();
    // Facing left with the far reach: he stands 200 px away, behind the wall.
    auto* pounder = enemy<cEm17a>(300.0f, 4);
    afterEachFrame(
        [this]
        {
            for (cEshEm17* w : live<cEshEm17>(cEshWork::kLayer))
            {
                if (std::find(mWaveXs.begin(), mWaveXs.end(), w->getPos().x) == mWaveXs.end())
                {
                    mWaveXs.push_back(w->getPos().x);
                }
            }
        });
    const std::vector<float>& made = mWaveXs;
    ASSERT_TRUE(runUntil([&] { return !made.empty(); }, 120));
    step(80);
    // Waves at 252 and 220; the next one's front edge would stand in the wall.
    EXPECT_EQ(made.size(), 2u);
    for (const float x : made)
    {
        EXPECT_GT(x, 176.0f);
    }
    EXPECT_EQ(life(), lifeBefore);
    EXPECT_FLOAT_EQ(player->getPos().x, 100.0f);
    EXPECT_FALSE(pounder->isEndRequested());
    EXPECT_LT(frame() - start, kFrameLimit);
}
