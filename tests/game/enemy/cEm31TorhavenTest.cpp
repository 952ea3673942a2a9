// The shell thrower and the hip-drop jumper against the real Torhaven in a flat room: he jumps over 31b's
// returning shell both ways, it catches the shell, and his slashes burst it into four pieces; a 27a jumps
// over him, drops, its shells hit him, and a slash in the air knocks it back.

#include "game/enemy/cEm27.h"
#include "game/enemy/cEm31.h"

#include "game/enemy/shot/cEshEm27.h"
#include "game/enemy/shot/cEshEm31.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// Frame limits: the measured runs (615 frames to the throwers' burst, 261 to the knock-back) with a margin.
constexpr int32_t kEm31TorhavenLimit = 720;
constexpr int32_t kEm27TorhavenLimit = 320;

class cEm31TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                for (const char* name : {cEm31b::kPreload, cEm27a::kPreload, "EffCmm.osb"})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    template <class T> T* place(float x, uint8_t flags)
    {
        T* enemy = nullptr;
        betweenFrames(
            [&]
            {
                enemy = makeEnemy<T>(x, kFloorY, flags, 0, 0, 0, 0x31);
            });
        return enemy;
    }
};

TEST_F(cEm31TorhavenTest, HeDodgesTheReturningShellWhichItCatchesThenSlashesItIntoFourPieces)
{
    cPlTorhaven* player = torhavenInFlatRoom(40.0f);
    ASSERT_NE(player, nullptr);
    cEm31b* thrower = place<cEm31b>(250.0f, 0);
    IceTSharedPointer<cEm31b> held(thrower);
    step(2);
    const int32_t vital = player->getVital();
    bool thrown = false;
    bool caught = false;
    int32_t frames = 0;
    for (; frames < kEm31TorhavenLimit && !caught; ++frames)
    {
        const auto shells = live<cEshEm31b>(cEshWork::kLayer);
        thrown = thrown || !shells.empty();
        caught = thrown && thrower->isHolding();
        // He jumps when the shell comes within reach, either way.
        if (!shells.empty() && std::fabs(shells[0]->getPos().x - player->getPos().x) < 40.0f &&
            player->isOnGroundFlag() != 0)
        {
            press(kJump);
        }
        step(1);
    }
    ASSERT_TRUE(caught) << "within " << frames;
    EXPECT_EQ(player->getVital(), vital) << "the shell missed him both ways";
    const int32_t before = brokenPiecesIn(context());
    hold(kRight);
    for (; frames < kEm31TorhavenLimit && !thrower->isFinished(); ++frames)
    {
        if (std::fabs(thrower->getPos().x - player->getPos().x) < 40.0f && frames % 8 == 0)
        {
            press(kAttack);
        }
        step(1);
    }
    release(kRight);
    ASSERT_TRUE(thrower->isFinished()) << "slashed within " << frames;
    EXPECT_EQ(brokenPiecesIn(context()) - before, 4);
}

TEST_F(cEm31TorhavenTest, AJumperDropsOverHimItsShellsHitHimAndASlashInTheAirKnocksItBack)
{
    cPlTorhaven* player = torhavenInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    cEm27a* jumper = place<cEm27a>(220.0f, 0);
    IceTSharedPointer<cEm27a> held(jumper);
    step(2);
    const int32_t vital = player->getVital();
    bool shells = false;
    int32_t frames = 0;
    for (; frames < kEm27TorhavenLimit && !shells; ++frames)
    {
        shells = !live<cEshEm27>(cEshWork::kLayer).empty();
        step(1);
    }
    ASSERT_TRUE(shells) << "it dropped within " << frames;
    step(3);
    EXPECT_LT(player->getVital(), vital) << "its shells hit him";
    // The next jump: he slashes it in the air.
    for (; frames < kEm27TorhavenLimit && !jumper->isKnockBackArmed(); ++frames)
    {
        step(1);
    }
    ASSERT_TRUE(jumper->isKnockBackArmed()) << "it jumped again within " << frames;
    bool knocked = false;
    for (; frames < kEm27TorhavenLimit && !knocked; ++frames)
    {
        const IceObjSeq* seq = jumper->getObjSeq().getObjSeq();
        knocked = seq != nullptr && seq->getCurrentHash() == IceNameHash("damage");
        // He jumps to meet it and slashes toward it.
        const bool near = std::fabs(jumper->getPos().x - player->getPos().x) < 48.0f;
        if (frames % 10 == 0 && near && player->isOnGroundFlag() != 0)
        {
            press(kJump);
        }
        else if (frames % 10 == 4)
        {
            press(jumper->getPos().x < player->getPos().x ? kLeft : kRight);
        }
        else if (frames % 10 == 6)
        {
            press(kAttack);
        }
        step(1);
    }
    EXPECT_TRUE(knocked) << "within " << frames;
}
} // namespace
