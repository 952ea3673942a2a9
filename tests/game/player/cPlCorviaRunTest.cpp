// Corvia's road through a room: changed to from Torhaven, she slides, throws her returning shot and catches
// it, and stands on it once a freezing attack has turned it into ice.
#include "game/player/cPlCorvia.h"

#include "tests/game/player/cCorviaRoomTest.h"
#include "tests/game/support/cTestActor.h"

#include <cmath>

namespace
{
using cPlCorviaRunTest = cCorviaRoomTest;
/// A hit-parameter record that freezes what it hits and deals nothing.
constexpr int32_t kFreezingParam = 19;
} // namespace

TEST_F(cPlCorviaRunTest, ChangedToSheSlidesCatchesHerReturningShotAndStandsOnItFrozen)
{
    constexpr int32_t kFrameLimit = 900;
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    // The party: Torhaven, and Corvia joined.
    record().setFlag(cGameData::kFlagFirstMember);
    cPlTorhaven* torhavenPlayer = torhaven(60.0f);
    ASSERT_NE(torhavenPlayer, nullptr);
    const int32_t start = frame();
    step(5);

    press(kChangeNext);
    cPlCorvia* player = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            player = dynamic_cast<cPlCorvia*>(stageEvent()->getPlayer());
            return player != nullptr && (player->stateFlags & cPlBase::kStateChanging) == 0 && player->isOnGround();
        },
        240));
    EXPECT_EQ(record().getCurrentMember(), cPlBase::kCharCorvia);
    EXPECT_NEAR(player->getPos().x, 60.0f, 0.01f);
    step(5);

    // Crouch and jump: a slide to the right that never leaves the floor.
    hold(kDown);
    step(3);
    press(kJump);
    step(1);
    ASSERT_NE(player->moveFlags & cPlBase::kMoveSliding, 0u);
    EXPECT_EQ(sounds(cPlCorvia::kSoundSlide), 1);
    ASSERT_TRUE(runUntil([&] { return (player->moveFlags & cPlBase::kMoveSliding) == 0; }, 120));
    EXPECT_GT(player->getPos().x, 80.0f);
    EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
    release(kDown);
    step(5);
    const float standX = player->getPos().x;

    // The returning shot: out to the view's edge, back, and caught unhurt.
    arm(4, 6);
    const int32_t vital = player->getVital();
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return slot(7) != nullptr; }, 20));
    IceWeakLink<IceWorkBase> caught = slot(7);
    auto* shot = dynamic_cast<cPshCorvia*>(caught.get());
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(runUntil([&] { return shot->isTurned(); }, 120));
    ASSERT_TRUE(runUntil([&] { return caught.get() == nullptr; }, 120));
    EXPECT_EQ(slot(7), nullptr);
    EXPECT_EQ(player->getVital(), vital);
    EXPECT_FLOAT_EQ(player->getPos().x, standX);
    EXPECT_EQ(record().getWeaponPoints(), 3);

    // Again, frozen on its way back: an ice block she jumps onto.
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return slot(7) != nullptr; }, 20));
    IceWeakLink<IceWorkBase> frozenLink = slot(7);
    shot = dynamic_cast<cPshCorvia*>(frozenLink.get());
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(runUntil([&] { return shot->isTurned() && shot->getPos().x <= standX + 60.0f; }, 200));
    {
        auto* frost = new cScriptedAttacker(kFreezingParam);
        IceTSharedPointer<cWork> keep(frost);
        cScriptedAttacker::deliver(*shot, *frost, true);
    }
    step(1);
    ASSERT_TRUE(shot->isFrozen());
    const IceVector3 block = shot->getPos();
    // Under it her head is blocked: she takes a run-up from the left and jumps on from there. A jump keeps
    // the horizontal speed it starts with, 80 px/s, so she lands about 46 pixels on.
    const float runUp = block.x - 46.0f;
    const int32_t way = player->getPos().x < runUp ? kRight : kLeft;
    hold(way);
    ASSERT_TRUE(runUntil([&] { return std::fabs(player->getPos().x - runUp) < 1.0f; }, 120));
    release(way);
    step(2);
    hold(kRight);
    press(kJump);
    step(3);
    release(kRight);
    ASSERT_FALSE(player->isOnGround());
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 90));
    EXPECT_FLOAT_EQ(player->getPos().y, block.y + 8.0f) << "on the ice block's top";
    step(30);
    EXPECT_FLOAT_EQ(player->getPos().y, block.y + 8.0f);
    EXPECT_NE(frozenLink.get(), nullptr) << "a frozen shot is not caught";
    EXPECT_TRUE(shot->isFrozen());
    EXPECT_EQ(player->getVital(), vital);
    EXPECT_LT(frame() - start, kFrameLimit);
}
