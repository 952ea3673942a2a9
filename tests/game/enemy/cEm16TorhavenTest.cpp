// The floor and ceiling walkers against the real Torhaven: he jumps a gap that a floor walker jumps too, and a
// ceiling walker drops onto him as he walks under it.

#include "game/enemy/cEm16.h"

#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Frame limits: the measured runs (238 frames to both crossings, 88 to the walker's landing) with a margin.
constexpr int32_t kEm16TorhavenGapLimit = 280;
constexpr int32_t kEm16TorhavenDropLimit = 110;
/// The room: 40 chips by 12, its floor 64 high with a gap of two chips (x 224-256) down to the world's
/// bottom, a ceiling whose underside lies at y 160.
constexpr float kEm16TorFloor = 64.0f;
constexpr float kEm16TorCeiling = 160.0f;
constexpr float kEm16TorGapLeft = 224.0f;
constexpr float kEm16TorGapRight = 256.0f;

std::vector<std::string> em16TorRoom()
{
    std::vector<std::string> rows(12, std::string(40, '.'));
    rows[0] = rows[1] = std::string(40, '#');
    for (size_t r = 8; r < 12; ++r)
    {
        rows[r] = std::string(14, '#') + ".." + std::string(24, '#');
    }
    return rows;
}

class cEm16TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                mSprites.emplace_back(new IceResUpdaterLoadOSB(cEm16a::kSpriteSet, false));
                mSprites.emplace_back(new IceResUpdaterLoadOSB(cEm16b::kSpriteSet, false));
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    template <class Em> Em* walker(float x, float y, uint8_t flags)
    {
        Em* e = nullptr;
        betweenFrames(
            [&]
            {
                e = makeEnemy<Em>(x, y, flags, 0, 0, 0, 0x16);
            });
        return e;
    }

    static bool em16Plays(cEm16* e, int32_t index)
    {
        const IceObjSeq* seq = e->getObjSeq().getObjSeq();
        return seq != nullptr && seq->getCurrentHash() == cEm16Names::kMotions[static_cast<size_t>(index)];
    }
};

TEST_F(cEm16TorhavenTest, HeJumpsTheGapThatTheFloorWalkerJumpsToo)
{
    // He walks east, jumps the gap from its west edge, and jumps the walker coming at him; the walker walks
    // on west and jumps the gap after him.
    ASSERT_TRUE(room(em16TorRoom(), 320.0f, 96.0f));
    cPlTorhaven* player = torhaven(100.0f, kEm16TorFloor);
    ASSERT_NE(player, nullptr);
    cEm16a* e = walker<cEm16a>(560.0f, kEm16TorFloor, 0);
    IceTSharedPointer<cEm16a> held(e);
    step(2);
    ASSERT_EQ(e->getDirection(), 1) << "it walks toward him";
    const int32_t vital = player->getVital();
    bool walkerJumped = false;
    bool crossed = false;
    hold(kRight);
    int32_t frames = 0;
    for (; frames < kEm16TorhavenGapLimit && !(crossed && walkerJumped); ++frames)
    {
        const float x = player->getPos().x;
        const bool onFloor = player->isOnGroundFlag() != 0;
        const bool atGap = x > kEm16TorGapLeft - 20.0f && x < kEm16TorGapLeft;
        const float toWalker = e->getPos().x - x;
        if (onFloor && (atGap || (toWalker > 0.0f && toWalker < 56.0f && e->getPos().y == kEm16TorFloor)))
        {
            press(kJump);
        }
        step(1);
        walkerJumped = walkerJumped || (em16Plays(e, cEm16::kMotionJumpEnd) && e->getPos().x < kEm16TorGapLeft);
        crossed = crossed || (player->getPos().x > kEm16TorGapRight + 8.0f &&
                              player->getPos().y >= kEm16TorFloor - 0.01f);
    }
    release(kRight);
    EXPECT_TRUE(crossed) << "he crossed within " << frames;
    EXPECT_TRUE(walkerJumped) << "the walker crossed within " << frames;
    EXPECT_FLOAT_EQ(e->getPos().y, kEm16TorFloor);
    EXPECT_EQ(player->getVital(), vital) << "he jumped over it";
}

TEST_F(cEm16TorhavenTest, TheCeilingWalkerDropsOntoHimAsHeWalksUnderIt)
{
    ASSERT_TRUE(room(em16TorRoom(), 440.0f, 96.0f));
    cPlTorhaven* player = torhaven(300.0f, kEm16TorFloor);
    ASSERT_NE(player, nullptr);
    cEm16b* e = walker<cEm16b>(480.0f, 120.0f, 1);
    IceTSharedPointer<cEm16b> held(e);
    step(2);
    ASSERT_TRUE(e->isOnCeiling());
    ASSERT_NEAR(e->getPos().y, kEm16TorCeiling, 0.01f);
    const int32_t vital = player->getVital();
    hold(kRight);
    int32_t frames = 0;
    for (; frames < kEm16TorhavenDropLimit && e->isOnCeiling(); ++frames)
    {
        step(1);
    }
    release(kRight);
    ASSERT_FALSE(e->isOnCeiling()) << "it dropped within " << frames;
    EXPECT_NEAR(e->getCenterPos().x, player->getCenterPos().x, 40.0f);
    for (; frames < kEm16TorhavenDropLimit && e->isFalling(); ++frames)
    {
        step(1);
    }
    EXPECT_FLOAT_EQ(e->getPos().y, kEm16TorFloor) << "landed within " << frames;
    EXPECT_LT(player->getVital(), vital) << "it fell onto him";
}
} // namespace
