// The hanging swooper against the real Torhaven in a flat room: he walks under it, it drops, screeches and
// swoops at him, and his slashes bring it down.

#include "game/enemy/cEm14.h"

#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

namespace
{
/// Frame limit: the measured run (754 frames to the kill) with a margin.
constexpr int32_t kEm14TorhavenLimit = 900;

class cEm14TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames([&] { mSprites.emplace_back(new IceResUpdaterLoadOSB(cEm14::kPreload, false)); });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }
};

TEST_F(cEm14TorhavenTest, HeWalksUnderASwooperWhichDropsScreechesAndSwoopsAndHeSlashesIt)
{
    cPlTorhaven* player = torhavenInFlatRoom(60.0f);
    ASSERT_NE(player, nullptr);
    cEm14* swooper = nullptr;
    betweenFrames(
        [&]
        {
            swooper = static_cast<cEm14*>(
                cEm14::create(IceVector3(200.0f, 130.0f, 0.0f), cEm14::kType, 1, 0, 0, 0, 0x44));
            swooper->attachToLayer(cEm14::kLayer, nullptr, true);
        });
    IceTSharedPointer<cEm14> held(swooper);
    step(2);
    ASSERT_TRUE(swooper->isHanging());
    const int32_t screeches = sounds(cEm14::kSoundScreech.hash);
    hold(kRight);
    int32_t frames = 0;
    for (; frames < kEm14TorhavenLimit && swooper->isHanging(); ++frames)
    {
        step(1);
    }
    release(kRight);
    ASSERT_FALSE(swooper->isHanging()) << "found him within " << frames;
    EXPECT_GT(player->getPos().x, 104.0f);
    EXPECT_LT(player->getPos().x, 200.0f);
    bool flew = false;
    for (; frames < kEm14TorhavenLimit && !swooper->isFinished(); ++frames)
    {
        const IceObjSeq* seq = swooper->getObjSeq().getObjSeq();
        flew = flew || (seq != nullptr && seq->getCurrentHash() == cEm14Names::kStay2);
        // When it swoops low he turns to it and slashes.
        if (swooper->getPos().y < 72.0f && frames % 6 == 0)
        {
            press(swooper->getPos().x < player->getPos().x ? kLeft : kRight);
        }
        else if (frames % 6 == 3)
        {
            press(kAttack);
        }
        step(1);
    }
    EXPECT_TRUE(flew);
    EXPECT_GT(sounds(cEm14::kSoundScreech.hash), screeches);
    EXPECT_TRUE(swooper->isFinished()) << "slashed within " << frames;
}
} // namespace
