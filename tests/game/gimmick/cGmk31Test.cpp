// The ghost train in a long corridor: what makes it depart, where it enters, that it rolls on, where it comes
// back after two minutes away, and when it rumbles.

#include "game/gimmick/cGmk31.h"

#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cTestPlayer.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The corridor: 200 chips long, its floor's top at y 16.
constexpr int32_t kGmk31Columns = 200;
constexpr float kGmk31CameraY = 112.0f;

class cGmk31Test : public cGmkPlayerRoomTest
{
protected:
    std::vector<const char*> moreSpriteSets() const override
    {
        return {cGmk31::kSpriteSets[0], cGmk31::kSpriteSets[1]};
    }

    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        cEventBase::setPlayerFactory(&cTestPlayer::create);
        std::vector<std::string> rows(15, std::string(kGmk31Columns, '.'));
        rows.back() = std::string(kGmk31Columns, '#');
        ASSERT_TRUE(room(rows, 240.0f, kGmk31CameraY));
    }

    /// The player standing at x, the camera on it.
    cTestPlayer* playerAt(float x)
    {
        if (mPlayer == nullptr)
        {
            mPlayer = dynamic_cast<cTestPlayer*>(addPlayer(0, x, kFloorY));
        }
        else
        {
            mPlayer->setPos({x, kFloorY, 0.0f});
        }
        lookAt(x, kGmk31CameraY);
        return mPlayer;
    }

    cGmk31* train(float x, float y, uint8_t variant) { return place<cGmk31>({x, y, 0.0f}, variant); }

    cTestPlayer* mPlayer = nullptr;
};

TEST_F(cGmk31Test, ItDepartsAtItsXOnlyForAPlayerWithin240BelowIt)
{
    struct cCase
    {
        uint8_t variant;
        float y;
        float departX;
    };
    for (const cCase& c : {cCase{0, 250.0f, 1060.0f}, cCase{1, 270.0f, 2744.0f}})
    {
        cGmk31* high = train(c.departX - 200.0f, c.y + 20.0f, c.variant);
        cGmk31* low = train(c.departX - 200.0f, c.y, c.variant);
        playerAt(c.departX - 1.0f);
        step(20);
        EXPECT_FALSE(low->isRolling()) << c.variant;
        playerAt(c.departX + 40.0f);
        step(3);
        EXPECT_FALSE(high->isRolling()) << "more than 240 above the player: " << int(c.variant);
        EXPECT_TRUE(low->isRolling()) << c.variant;
        // It enters 400 right of the camera and heads left at 2 a frame.
        EXPECT_NEAR(low->getPos().x, c.departX + 40.0f + 400.0f - 2.0f * 2.0f, 2.0f);
        EXPECT_FLOAT_EQ(low->getPos().y, c.variant == 1 ? c.y - 20.0f : c.y);
        high->requestEnd();
        low->requestEnd();
        step(1);
    }
}

TEST_F(cGmk31Test, OnceOffItRollsOnAndComesBackAheadOfTheCameraAfterTwoMinutesAway)
{
    cGmk31* t = train(800.0f, 100.0f, 0);
    playerAt(1100.0f);
    ASSERT_TRUE(stepUntil([&] { return t->isRolling(); }, 20));
    step(1);
    // The player turns back: the train goes on.
    playerAt(300.0f);
    float x = t->getPos().x;
    step(10);
    EXPECT_NEAR(t->getPos().x, x - 20.0f, 0.01f);

    struct cCase
    {
        float cameraX;
        float expectedX;
    };
    // min(camera x + 400, placement x + 1000).
    for (const cCase& c : {cCase{300.0f, 700.0f}, cCase{2500.0f, 1800.0f}})
    {
        playerAt(c.cameraX);
        step(1);
        cTestSeams::setOffScreenTime(*t, cGmk31::kAwayFrames - 1.0f);
        step(1);
        EXPECT_NEAR(t->getPos().x, c.expectedX - 2.0f, 2.01f) << c.cameraX;
        EXPECT_EQ(t->getOffScreenTime(), 0.0f);
    }
}

TEST_F(cGmk31Test, ItRumblesEvery15FramesNearTheCameraVariantZeroNotPast1600)
{
    cGmk31* t = train(1000.0f, 100.0f, 0);
    playerAt(1100.0f);
    ASSERT_TRUE(stepUntil([&] { return t->isRolling(); }, 20));
    const int32_t start = frame();
    step(64);
    std::vector<int32_t> rumbles = soundsOf(cGmk31::kRumble);
    ASSERT_EQ(rumbles.size(), 4u);
    for (size_t i = 1; i < rumbles.size(); ++i)
    {
        EXPECT_EQ(rumbles[i] - rumbles[i - 1], 15);
    }
    EXPECT_GT(rumbles.front(), start);
    // Past 1600 variant 0 is silent though it is on screen.
    t->setPos({1700.0f, 100.0f, 0.0f});
    playerAt(1700.0f);
    step(64);
    EXPECT_EQ(soundsOf(cGmk31::kRumble).size(), 4u);
}

TEST_F(cGmk31Test, AnUnknownVariantEndsUnreportedAndNoPlayerNeverStartsIt)
{
    IceTSharedPointer<cGmk31> odd(train(800.0f, 100.0f, 2));
    cGmk31* waiting = train(800.0f, 100.0f, 0);
    lookAt(1200.0f, kGmk31CameraY);
    step(30);
    EXPECT_TRUE(odd->isEndRequested());
    EXPECT_FALSE(odd->isFinished());
    EXPECT_FALSE(waiting->isRolling()) << "no player";
}
} // namespace
