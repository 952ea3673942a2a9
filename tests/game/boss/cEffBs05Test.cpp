// Boss 5's effects beside the stand-in boss, frame by frame: the smoke and the brake dust play once, the
// whirlwind stays until its stop request, a type that does not exist ends at once, and a broken feather's
// burst.

#include "game/boss/boss05/cEffBs05.h"

#include "engine/core/IceObjMotion.h"
#include "tests/game/boss/cBs05ShotRoomFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class cEffBs05Test : public cBs05ShotRoomTest
{
protected:
    const IceVector3 kAt{200.0f, kFloorTop, 0.0f};
};

TEST_F(cEffBs05Test, SmokeAndBrakeDustEndAfterOnePlayTheWhirlwindOnItsStopRequest)
{
    struct cCase
    {
        int32_t type;
        const char* motion;
        /// Its motion's length; 0: it lives until its stop request.
        int32_t life;
        int32_t drawLayer;
        float scaleX;
    };
    const cCase cases[] = {
        {cEffBs05::kSmoke, "smoke", 20, cEffBs05::kSmokeDrawLayer, 1.0f},
        {cEffBs05::kBrake, "brake_eff", 16, cEffBs05::kDrawLayer, -1.0f},
        {cEffBs05::kWhirlwind, "tornado_eff", 0, cEffBs05::kDrawLayer, 1.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.motion);
        IceWeakLink<cEffBs05> e(cEffBs05::create(c.type, kAt, boss()->getSpawnParam()));
        ASSERT_NE(e.get(), nullptr);
        EXPECT_EQ(e->getSprite().getObjSeq()->getLayer(), c.drawLayer);
        EXPECT_FLOAT_EQ(e->getMotion().getValue(IceObjMotion::kScaleX), c.scaleX);
        EXPECT_FLOAT_EQ(e->getPos().x, kAt.x);
        const int32_t first = frame() + 1;
        if (c.life > 0)
        {
            int32_t lived = 0;
            while (!gone(e) && lived < 60)
            {
                step(1);
                ++lived;
            }
            // The motion starts in the first update and counts as over two updates after its last frame.
            EXPECT_EQ(lived, c.life + 2);
        }
        else
        {
            step(120);
            ASSERT_FALSE(gone(e));
            betweenFrames([&] { e->setStopRequest(); });
            step(1);
            EXPECT_TRUE(gone(e));
        }
        EXPECT_EQ(mJournal.frames("motion", c.motion).front(), first);
    }

    // A stop request given in the whirlwind's creation frame is seen in its first update.
    IceWeakLink<cEffBs05> wind;
    betweenFrames(
        [&]
        {
            wind = cEffBs05::create(cEffBs05::kWhirlwind, kAt, 0);
            wind->setStopRequest();
        });
    step(1);
    EXPECT_TRUE(gone(wind));
}

TEST_F(cEffBs05Test, ATypeOutsideTheThreeEndsAtOnceWithALogLine)
{
    IceWeakLink<cEffBs05> e(cEffBs05::create(3, kAt, 0));
    ASSERT_NE(e.get(), nullptr);
    testing::internal::CaptureStderr();
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gone(e));
    EXPECT_NE(log.find("boss 5 effect of type 3"), std::string::npos) << log;
}

TEST_F(cEffBs05Test, AFeathersBurstThrowsItsThreeFragmentsUpAndLetsThemFallFreely)
{
    const cGmkDebris debris = cEffBs05BrokenPiece::debris(IceVector3(120.0f, 56.0f, 0.0f));
    const cEffBrokenPiece::Desc& d = debris.getDesc();
    EXPECT_EQ(d.count, 3u);
    EXPECT_STREQ(d.spriteSet, "Bs_05.osb");
    ASSERT_EQ(d.motions.size(), 3u);
    EXPECT_EQ(d.motions[0], IceNameHash("feather_fragment1"));
    EXPECT_EQ(d.motions[2], IceNameHash("feather_fragment3"));
    EXPECT_NEAR(d.position.x, 120.0f, 1e-3f);
    EXPECT_FLOAT_EQ(d.position.y, 56.0f);
    EXPECT_FLOAT_EQ(d.jitterX, 8.0f);
    EXPECT_FLOAT_EQ(d.jitterY, 8.0f);
    EXPECT_NEAR(d.gravity.y, -200.0f / 441.0f, 1e-6f);
    EXPECT_FLOAT_EQ(d.cullDistance, 32.0f);
    EXPECT_LT(d.life, 0.0f);
    EXPECT_EQ(d.mode, cEffBrokenPiece::kModeFree);
    EXPECT_EQ(d.mirrorX, 1);
    EXPECT_EQ(d.mirrorY, 0);
    const cEffBrokenPiece::Scatter& s = debris.getScatter();
    EXPECT_NEAR(s.direction.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.direction.y, 1.0f);
    EXPECT_FLOAT_EQ(s.speed, 6.0f);
    EXPECT_FLOAT_EQ(s.spread, 0.5f);
    EXPECT_FLOAT_EQ(s.speedVariance, 1.0f);

    IceWeakLink<cEffBs05BrokenPiece> burst(cEffBs05BrokenPiece::create(IceVector3(120.0f, 56.0f, 0.0f), 0));
    ASSERT_NE(burst.get(), nullptr);
    EXPECT_EQ(burst->getPieces().size(), 3u);
    EXPECT_FLOAT_EQ(burst->getLife(), cEffBrokenPiece::kDefaultLife);
    for (const auto& piece : burst->getPieces())
    {
        EXPECT_GT(piece.velocity.y, 0.0f);
    }
}
} // namespace
