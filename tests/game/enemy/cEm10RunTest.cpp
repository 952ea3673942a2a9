// End to end in a room: the real Torhaven walks into a sunken pool of placed swimmers; one chip of the pool
// is drained under a swimmer, which bursts in blood, then the pool is rewritten to frozen water as the chip
// flood rewrites it, and the others vanish.

#include "game/enemy/cEm10.h"

#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cEffVfxBase.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The pool: water over columns 12-27, rows 1-4 (x 192-448, its floor's top at y 16), sunk into the floor
/// whose top lies at y 80.
constexpr int32_t kEm10RunPoolFirst = 12;
constexpr int32_t kEm10RunPoolLast = 27;
constexpr float kEm10RunFloor = 80.0f;
constexpr float kEm10RunPoolFloor = 16.0f;
constexpr uint16_t kEm10RunEmpty = 0;
constexpr uint16_t kEm10RunWater = 2;
constexpr uint16_t kEm10RunIce = 3;
/// The whole run's frame limit: the measured run (109 frames) with a margin.
constexpr int32_t kEm10RunLimit = 130;

class cEm10RunTest : public cTorhavenRoomTest
{
protected:
    size_t bloodBursts()
    {
        size_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            n += effect != nullptr && effect->getSeq() != nullptr &&
                         effect->getSeq()->getCurrentHash() == IceNameHash("deadeff_blood")
                     ? 1
                     : 0;
        }
        return n;
    }

    static void paint(int32_t column, int32_t row, uint16_t chip)
    {
        ASSERT_TRUE(cGmkChips::currentMap()->setChipIndex(0, column, row, chip)) << column << ", " << row;
    }
};

TEST_F(cEm10RunTest, TorhavenMeetsAPoolOfSwimmersADrainedChipKillsOneAndTheFrozenPoolEndsTheRest)
{
    tile('.', 0, kEm10RunEmpty);
    tile('#', 16, 1);
    tile(kWaterTile, cHitWork::kAttrWater, kEm10RunWater);
    tile('I', 0x400010u, kEm10RunIce);
    constexpr int32_t kWidth = 40;
    constexpr int32_t kHeight = 10;
    cRoom r;
    r.rows.assign(kHeight, std::string(kWidth, '.'));
    const auto at = [&](int32_t column, int32_t row) -> char& { return r.rows[kHeight - 1 - row][column]; };
    for (int32_t c = 0; c < kWidth; ++c)
    {
        for (int32_t row = 0; row <= 4; ++row)
        {
            at(c, row) = row >= 1 && c >= kEm10RunPoolFirst && c <= kEm10RunPoolLast ? kWaterTile : '#';
        }
    }
    at(0, kHeight - 1) = 'I';
    r.placements = {{cEm10a::kType, 260.0f, kEm10RunPoolFloor},
                    {cEm10b::kType, 330.0f, kEm10RunPoolFloor},
                    {cEm10a::kType, 410.0f, kEm10RunPoolFloor}};
    const std::vector<IceSetObjInfo> rows = {cEm10a::typeRow(), cEm10b::typeRow()};
    registerTypes(rows);
    lookAt(240.0f, 96.0f);
    betweenFrames(
        [&]
        {
            for (const char* name : {cEm10a::kSpriteSet, cEm10b::kSpriteSet, "EffCmm.osb"})
            {
                mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
            }
        });
    ASSERT_TRUE(buildRoom(r));
    const int32_t start = frame();
    cPlTorhaven* tor = torhaven(100.0f, kEm10RunFloor);
    ASSERT_NE(tor, nullptr);
    ASSERT_EQ(live<cEm10>(cEm10::kLayer).size(), 3u) << "the set layer placed the pool's swimmers";

    // He walks off the edge into the pool.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return tor->getPos().y < kEm10RunFloor - 32.0f; }, 90));
    release(kRight);
    step(10);
    std::vector<cEm10*> swimmers = live<cEm10>(cEm10::kLayer);
    ASSERT_EQ(swimmers.size(), 3u);

    // The chip under the farthest swimmer drains: that swimmer bursts in blood, the others swim on.
    cEm10* farthest = swimmers[0];
    for (cEm10* s : swimmers)
    {
        farthest =
            std::fabs(s->getPos().x - tor->getPos().x) > std::fabs(farthest->getPos().x - tor->getPos().x)
                ? s
                : farthest;
    }
    const auto column = static_cast<int32_t>(std::floor(farthest->getPos().x / 16.0f));
    for (cEm10* s : swimmers)
    {
        ASSERT_TRUE(s == farthest ||
                    std::fabs(s->getPos().x - (static_cast<float>(column) + 0.5f) * 16.0f) > 16.0f)
            << "another swimmer is near the drained chip";
    }
    paint(column, 1, kEm10RunEmpty);
    IceWeakLink<cEm10> drained(farthest);
    std::vector<IceWeakLink<cEm10>> others;
    for (cEm10* s : swimmers)
    {
        if (s != farthest)
        {
            others.emplace_back(s);
        }
    }
    const auto gone = [](const IceWeakLink<cEm10>& s)
    { return s.get() == nullptr || s.get()->isEndRequested(); };
    ASSERT_TRUE(runUntil([&] { return gone(drained); }, 3));
    EXPECT_EQ(bloodBursts(), 1u);
    EXPECT_FALSE(std::any_of(others.begin(), others.end(), gone));

    // The flood's rewrite, once no swimmer is in the air: the whole pool becomes frozen water, and the other
    // two vanish without a burst.
    ASSERT_TRUE(runUntil(
        [&]
        {
            return std::all_of(others.begin(), others.end(),
                               [](const IceWeakLink<cEm10>& s)
                               { return s.get() != nullptr && s.get()->getPos().y == kEm10RunPoolFloor; });
        },
        60));
    for (int32_t c = kEm10RunPoolFirst; c <= kEm10RunPoolLast; ++c)
    {
        for (int32_t row = 1; row <= 4; ++row)
        {
            paint(c, row, kEm10RunIce);
        }
    }
    ASSERT_TRUE(runUntil([&] { return std::all_of(others.begin(), others.end(), gone); }, 3));
    EXPECT_EQ(bloodBursts(), 1u);
    EXPECT_LE(frame() - start, kEm10RunLimit);
}
} // namespace
