// Torhaven's road through a room: the wall, the one-way platform, a target slashed three times, the charged
// slash, the thrown charge, and the pit.
#include "game/player/cPlTorhaven.h"

#include "game/framework/sGameManager.h"
#include "tests/game/player/cRunRoom.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <string>
#include <vector>

namespace
{
using cPlTorhavenRunTest = cTorhavenRoomTest;
} // namespace

TEST_F(cPlTorhavenRunTest, TorhavenMeetsTheWallThePlatformATargetHisChargeHisThrowAndThePit)
{
    constexpr int32_t kFrameLimit = 1200;
    constexpr float kTargetX = 232.0f;
    ASSERT_TRUE(room(runRoom(false), 224.0f, 72.0f));
    record().setFlag(cPlBase::kFlagCharge);
    // The stage event's own factory makes him.
    cPlTorhaven* player = torhaven(60.0f, 16.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    const auto y = [&] { return player->getPos().y; };
    const auto starts = [&](int32_t index)
    { return count(" seq " + hex(motion(index)) + " started"); };
    cTestEnemy* target = nullptr;
    betweenFrames(
        [&]
        {
            target = new cTestEnemy({kTargetX, kFloorY, 0.0f}, 0, 0, 0, 0, 0);
            target->attachToLayer(6, nullptr, true);
        });
    IceWeakLink<cWork> targetLink = target;
    step(1);
    ASSERT_EQ(target->getVital(), 10);

    // Left into the wall: he stops flush against its face at x 32.
    hold(kLeft);
    step(40);
    EXPECT_FLOAT_EQ(x(), 38.0f);
    EXPECT_FLOAT_EQ(y(), 16.0f);
    EXPECT_GT(starts(cPlTorhaven::kWalk), 0);

    // Right, and a jump under the one-way platform lands on its top.
    release(kLeft);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 72.0f; }, 120));
    press(kJump);
    step(12);
    EXPECT_GT(y(), 40.0f) << "up through the platform";
    EXPECT_GT(starts(cPlTorhaven::kJump1), 0);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), 32.0f);
    // Off its end, down to the floor and up to the target.
    ASSERT_TRUE(runUntil([&] { return y() == 16.0f && player->isOnGround(); }, 120));
    ASSERT_TRUE(runUntil([&] { return x() >= kTargetX - 26.0f; }, 120));
    release(kRight);
    step(10);

    // Three slashes, three new contacts: 4 points each from its 10.
    const int32_t voice = player->getVoice(cPlTorhaven::kVoiceSlash).hash;
    for (int32_t slash = 1; slash <= 3; ++slash)
    {
        press(kAttack);
        step(30);
        EXPECT_EQ(starts(cPlTorhaven::kRowSlash[0]), slash);
        EXPECT_EQ(sounds(static_cast<uint32_t>(voice)), slash);
        if (slash < 3)
        {
            EXPECT_EQ(target->getVital(), 10 - 4 * slash) << slash;
        }
    }
    step(30);
    EXPECT_TRUE(targetLink.get() == nullptr || targetLink->isEndRequested()) << "the third slash felled it";

    // The charged slash: held for two seconds, released.
    hold(kAttack);
    step(120);
    EXPECT_EQ(count(" seq " + hex(cEffPlTor::kMotions[cEffPlTor::kMotionFlash]) + " started"), 1);
    release(kAttack);
    step(12);
    EXPECT_EQ(starts(cPlTorhaven::kRowCharge[0]), 1);
    EXPECT_EQ(starts(cPlTorhaven::kChargeEffStand), 1);
    EXPECT_EQ(sounds(cPlTorhaven::kSoundCharge), 1);
    step(30);

    // Sub-weapon 2: the charge thrown forward and down, bursting on the floor.
    record().setSubWeapon(cPlBase::kCharTorhaven, 2);
    record().setWeaponPoints(5);
    press(kSub);
    step(3);
    EXPECT_EQ(starts(cPlTorhaven::kRowSub2WindUp[0]), 1);
    ASSERT_TRUE(runUntil([&] { return !shots().empty(); }, 30));
    EXPECT_EQ(record().getWeaponPoints(), 2);
    EXPECT_EQ(sGameManager::instance()->getShotSlot(cPlBase::kShotSlotCharge), shots()[0]);
    ASSERT_TRUE(runUntil([&] { return sounds(cPshTor::kBurstSound) == 1; }, 60));
    EXPECT_GT(shots()[0]->getPos().x, x());

    // On to the right and into the pit.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateDead) != 0; }, 300));
    EXPECT_GE(x() + cPlBase::kBodyStanding.width * 0.5f, 400.0f) << "touching the pit";
    step(60);
    EXPECT_EQ(playerDeadReports(), 1);
    EXPECT_EQ(record().getMember(cPlBase::kCharTorhaven).life, 0);
    EXPECT_LT(frame() - start, kFrameLimit);
}
