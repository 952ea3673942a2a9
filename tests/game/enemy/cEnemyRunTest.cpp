// End to end in a room: the test character on its sprite set walks into a wall, jumps onto a one-way
// platform, walks into a placed test enemy and takes its hit, strikes it down (the characters' own attacks
// do not exist yet: a scripted blow of 4 stands in for each slash), and dies in a pit.

#include "engine/core/IceRand.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/sApplication.h"
#include "game/framework/sParamInfo.h"
#include "game/item/cItmItem.h"
#include "tests/game/player/cPlSpriteRoomTest.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
/// The hit parameter of a blow of 4.
constexpr int32_t kSlashParam = 47;
/// Enemy 7's drop table in game mode 0.
constexpr int32_t kDropTable = 63;

/// 30 × 9 chips, the floor's top at y 16: a wall at the left (column 1, two chips high), a one-way
/// platform (columns 6-7, its top at y 32) and a pit in the floor at column 19.
std::vector<std::string> runRoom()
{
    constexpr int32_t kWidth = 30;
    constexpr int32_t kHeight = 9;
    std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
    const auto at = [&](int32_t column, int32_t row) -> char& { return rows[kHeight - 1 - row][column]; };
    for (int32_t c = 0; c < kWidth; ++c)
    {
        at(c, 0) = '#';
    }
    for (int32_t r = 0; r < kHeight; ++r)
    {
        at(0, r) = '#';
    }
    at(1, 1) = '#';
    at(1, 2) = '#';
    at(6, 1) = '-';
    at(7, 1) = '-';
    at(19, 0) = cRoomRunner::kPitTile;
    return rows;
}

cTestEnemy* findEnemy(IceSceneContext& context)
{
    for (const auto& child : context.getLayer(6)->getChildren())
    {
        if (auto* e = dynamic_cast<cTestEnemy*>(child.get()))
        {
            return e;
        }
    }
    return nullptr;
}

using cEnemyRunTest = cPlSpriteRoomTest;

TEST_F(cEnemyRunTest, WallPlatformAHitFromAnEnemyItsDefeatAndAPit)
{
    constexpr int32_t kFrameLimit = 320;
    const std::vector<IceSetObjInfo> rows = {cTestEnemy::typeRow()};
    registerTypes(rows);
    cRoom r;
    r.rows = runRoom();
    r.placements.push_back({cTestEnemy::kType, 200.0f, 16.0f, 0, 0, 0, 0});
    lookAt(200.0f, 72.0f);
    ASSERT_TRUE(buildRoom(r));
    std::vector<IceResUpdaterLoadOSB::SPtr> sprites;
    betweenFrames(
        [&]
        {
            sprites.emplace_back(new IceResUpdaterLoadOSB(cTestEnemy::kSpriteFile, false));
            sprites.emplace_back(new IceResUpdaterLoadOSB(cItmItem::kSpriteSet, false));
        });
    cTestPlayer* player = place(60.0f, 16.0f);
    ASSERT_NE(player, nullptr);
    step(1);
    ASSERT_EQ(player->getVital(), 12);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    const auto y = [&] { return player->getPos().y; };

    // Into the wall: flush against its face at x 32.
    hold(kLeft);
    step(30);
    EXPECT_FLOAT_EQ(x(), 38.0f);
    EXPECT_FLOAT_EQ(y(), 16.0f);

    // Right, a jump under the one-way platform lands on its top, and on off its end.
    release(kLeft);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 72.0f; }, 60));
    press(kJump);
    step(12);
    EXPECT_GT(y(), 40.0f);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), 32.0f);

    // On to the enemy, which faces the player: its body hurts. 12 → 11, knocked back to the left, invincible
    // for 1.5 seconds.
    cTestEnemy* enemy = findEnemy(context());
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getDirection(), 1);
    ASSERT_TRUE(runUntil([&] { return player->getVital() < 12; }, 120));
    EXPECT_EQ(player->getVital(), 11);
    const float hitX = x();
    EXPECT_NEAR(player->invincibleTimer, 1.5f, 1.0f / 30.0f);
    release(kRight);
    step(10);
    EXPECT_LT(x(), hitX) << "knocked back away from the enemy";
    EXPECT_GT(player->invincibleTimer, 0.0f);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    step(5);
    EXPECT_EQ(player->getVital(), 11) << "the invincibility spares the player";

    // Three slashes of 4: vital 10 → 6 → 2 → dead, 150 points and the drop of table 63 as the seeded
    // generator rolls it.
    const uint32_t scoreBefore = sGameManager::instance()->getScore();
    auto* slash = new cScriptedAttacker(kSlashParam);
    slash->setType(cWork::kKindPlayerShot);
    slash->setPos(player->getPos());
    slash->attachToLayer(5, nullptr, true);
    cScriptedAttacker::deliver(*enemy, *slash, true);
    EXPECT_EQ(enemy->getVital(), 6);
    step(2);
    cScriptedAttacker::deliver(*enemy, *slash, true);
    EXPECT_EQ(enemy->getVital(), 2);
    step(2);
    IceRand roll = sApplication::instance()->getRand();
    const size_t itemsBefore = context().getLayer(cItmItem::kLayer)->getChildCount();
    cScriptedAttacker::deliver(*enemy, *slash, true);
    EXPECT_EQ(enemy->getVital(), 0);
    EXPECT_TRUE(enemy->isEndRequested());
    EXPECT_EQ(sGameManager::instance()->getScore(), scoreBefore + 150);
    // The same draw from the generator as it stood before the blow.
    std::swap(roll, sApplication::instance()->getRand());
    const int32_t expected = sParamInfo::rollDropItem(sParamInfo::instance()->getDropTable(kDropTable));
    std::swap(roll, sApplication::instance()->getRand());
    const auto& items = context().getLayer(cItmItem::kLayer)->getChildren();
    if (expected == sParamInfo::kNoItem)
    {
        EXPECT_EQ(items.size(), itemsBefore);
    }
    else
    {
        ASSERT_EQ(items.size(), itemsBefore + 1);
        auto* dropped = dynamic_cast<cItmItem*>(items.back().get());
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->getTypeIndex(), expected);
    }
    slash->requestEnd();

    // On to the pit: one death report.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateDead) != 0; }, 200));
    step(10);
    EXPECT_EQ(playerDeadReports(), 1);
    EXPECT_EQ(player->getVital(), 0);
    EXPECT_LT(frame() - start, kFrameLimit);
}
} // namespace
