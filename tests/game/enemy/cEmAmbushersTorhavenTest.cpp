// The leaping ambushers and the ring sleeper against the real Torhaven in a flat room: a hidden hopper leaps
// out as he walks into its area and hops at him, a lobber's volley falls short of him, and he slashes a ring
// sleeper through its ring.

#include "game/enemy/cEm21.h"
#include "game/enemy/cEm23.h"
#include "game/enemy/shot/cEsh21b.h"

#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/// Frame limits: each measured run with a margin (149 frames to the hopper's first hop, 85 to the third
/// shot's burst, 166 to the sleeper's defeat).
constexpr int32_t kAmbushersLeapLimit = 180;
constexpr int32_t kAmbushersVolleyLimit = 110;
constexpr int32_t kAmbushersSlashLimit = 220;

class cEmAmbushersTorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm21a::kPreload, cEm21b::kPreload, cEm23::kPreload})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    template <class T> T* place(float x, float y, uint8_t flags)
    {
        T* e = nullptr;
        betweenFrames(
            [&]
            {
                e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x21);
            });
        return e;
    }
};

TEST_F(cEmAmbushersTorhavenTest, HeWalksIntoAHiddenHoppersAreaAndItLeapsOutAndHopsAtHim)
{
    cPlTorhaven* player = torhavenInFlatRoom(40.0f);
    ASSERT_NE(player, nullptr);
    IceTSharedPointer<cEm21a> hopper(place<cEm21a>(260.0f, 16.0f, 1));
    step(2);
    ASSERT_EQ(hopper->getHitFlags() & cHitWork::kHitActive, 0u);
    hold(kRight);
    int32_t frames = 0;
    for (; frames < kAmbushersLeapLimit && hopper->getPos().y < -100.0f; ++frames)
    {
        step(1);
    }
    release(kRight);
    // It leapt once he came within 128 px in front of it.
    ASSERT_GE(hopper->getPos().y, -100.0f) << "leapt within " << frames;
    EXPECT_GT(player->getPos().x, 260.0f - 128.0f - 16.0f);
    bool hopped = false;
    for (; frames < kAmbushersLeapLimit && !hopped; ++frames)
    {
        step(1);
        hopped = motionOf(hopper->getObjSeq()) == cEm21Names::kJumpStart;
    }
    ASSERT_TRUE(hopped) << "hopped within " << frames;
    EXPECT_EQ(hopper->getDirection(), 1);
    const float x0 = hopper->getPos().x;
    step(45);
    EXPECT_LT(hopper->getPos().x, x0 - 20.0f);
}

TEST_F(cEmAmbushersTorhavenTest, ALobbersVolleyFallsShortOfHim)
{
    cPlTorhaven* player = torhavenInFlatRoom(224.0f);
    ASSERT_NE(player, nullptr);
    const int32_t vital = player->getVital();
    cEm21b* lobber = place<cEm21b>(104.0f, 16.0f, 0);
    int32_t bursts = 0;
    int32_t frames = 0;
    std::vector<uint64_t> seen;
    for (; frames < kAmbushersVolleyLimit && bursts < 3; ++frames)
    {
        step(1);
        for (cEsh21b* s : live<cEsh21b>(cEshWork::kLayer))
        {
            if (s->isDisappearing() &&
                std::find(seen.begin(), seen.end(), s->getCreationSerial()) == seen.end())
            {
                seen.push_back(s->getCreationSerial());
                ++bursts;
                // On the floor, short of him.
                EXPECT_LT(s->getPos().x, player->getPos().x - 16.0f);
                EXPECT_FLOAT_EQ(s->getPos().y, 16.0f);
            }
        }
    }
    EXPECT_EQ(bursts, 3) << "within " << frames;
    EXPECT_EQ(lobber->getShotsFired(), 3);
    EXPECT_EQ(player->getVital(), vital);
}

TEST_F(cEmAmbushersTorhavenTest, HeSlashesARingSleeperThroughItsRing)
{
    cPlTorhaven* player = torhavenInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    IceTSharedPointer<cEm23> sleeper(place<cEm23>(200.0f, 40.0f, 0));
    int32_t frames = 0;
    bool ringOut = false;
    bool walking = false;
    for (; frames < kAmbushersSlashLimit && !sleeper->isFinished(); ++frames)
    {
        ringOut = ringOut || !sleeper->ringShots().empty();
        const bool far = sleeper->getPos().x - player->getPos().x > 36.0f;
        if (far != walking)
        {
            walking = far;
            if (walking)
            {
                hold(kRight);
            }
            else
            {
                release(kRight);
            }
        }
        if (!walking && frames % 6 == 3)
        {
            press(kAttack);
        }
        step(1);
    }
    if (walking)
    {
        release(kRight);
    }
    EXPECT_TRUE(ringOut);
    EXPECT_TRUE(sleeper->isFinished()) << "slashed within " << frames;
}
} // namespace
