// The Ostric copy's chant circles: a circle's life (turning, ending with its copy or a broken chant), its
// closing flash, its avatar mirroring the copy, and the volatile ray with its trail.

#include "game/gimmick/cEffOstricMagicTeam.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "tests/game/gimmick/cGmkBs10RoomFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class cEffOstricMagicTeamTest : public cGmkBs10RoomTest
{
protected:
    void SetUp() override
    {
        cGmkBs10RoomTest::SetUp();
        ASSERT_TRUE(openRoom());
        // The copy stands at x 200 on the floor; one step lets it run its first frame before any
        // circle is made.
        mCopy = cGmkBs10Ostric::create({200.0f, kFloorY, 0.0f}, 1);
        ASSERT_NE(mCopy, nullptr);
        step(1);
    }

    /// Circle `i` of the copy, after its first frame.
    cEffOstricMagicTeam* circle(int32_t i = 0)
    {
        // The step after makeAvatar lets the circle play its first frame, so its sprite already
        // shows a motion.
        cEffOstricMagicTeam* c = mCopy->makeAvatar(i);
        EXPECT_NE(c, nullptr);
        step(1);
        return c;
    }

    static uint32_t shown(TitleUtil::cObjSeq& sprite)
    {
        const IceObjSeq* seq = sprite.getObjSeq();
        // Returns 0 when the sprite has no sequence, as after release().
        return seq != nullptr ? seq->getCurrentHash() : 0;
    }

    cGmkBs10Ostric* mCopy = nullptr;
};

TEST_F(cEffOstricMagicTeamTest, ACircleAppearsTurnsAndSwellsOnReleaseAndEndsOnABrokenChantOrWithItsCopy)
{
    cEffOstricMagicTeam* c = circle(0);
    EXPECT_EQ(shown(c->getSprite()), IceNameHash("demo_magicring_appear"));
    EXPECT_EQ(c->getSprite().getObjSeq()->getLayer(), cEffOstricMagicTeam::kDrawLayer);
    EXPECT_EQ(c->getType(), cWork::kKindEffect);
    ASSERT_TRUE(runUntil([&] { return shown(c->getSprite()) == IceNameHash("demo_magicring"); }, 40));
    // Setting the released bit alone switches the circle to its max motion on the next frame.
    c->flags |= cEffOstricMagicTeam::kChantReleased;
    step(1);
    EXPECT_EQ(shown(c->getSprite()), IceNameHash("demo_magicring_max"));

    IceWeakLink<cEffOstricMagicTeam> broken(c);
    // Signal 1 breaks the chant, and the circle is gone within two frames.
    mCopy->signalAvatars(1);
    step(2);
    EXPECT_EQ(broken.get(), nullptr);

    IceWeakLink<cEffOstricMagicTeam> orphan(circle(1));
    // A release request on the copy also ends its circles, within four frames.
    mCopy->flags |= cGmkBs10Character::kReleaseRequest;
    step(4);
    EXPECT_EQ(orphan.get(), nullptr);
}

TEST_F(cEffOstricMagicTeamTest, TheClosingFlashShowsAtTheCirclesPlaceEvenWhenItsSpriteIsGone)
{
    cEffOstricMagicTeam* c = circle(2);
    for (const bool released : {false, true})
    {
        SCOPED_TRACE(released);
        if (released)
        {
            c->getSprite().release();
        }
        cEffOstricChantEnd* flash = cEffOstricChantEnd::create(*c);
        ASSERT_NE(flash, nullptr);
        // In both passes, making the flash takes the circle's sprite away, and the flash sits at
        // the circle's position.
        EXPECT_EQ(c->getSprite().getObjSeq(), nullptr);
        EXPECT_EQ(flash->getPos(), c->getPos());
        IceWeakLink<cEffOstricChantEnd> link(flash);
        step(1);
        // The recorded plays add up across passes, so the second pass sees one from each.
        EXPECT_EQ(playsOf(IceNameHash("demo_magicring_end")).size(), released ? 2u : 1u);
        ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 40));
    }
}

TEST_F(cEffOstricMagicTeamTest, AnAvatarReplacesItsCircleAtOnceAndThenMirrorsTheCopysMotionTimeAndFacing)
{
    cEffOstricMagicTeam* c = circle(0);
    // Before its appearing is over: the turning never comes.
    c->startAvatar();
    step(1);
    EXPECT_EQ(shown(c->getSprite()), IceNameHash("demo_Bs10_appear"));
    ASSERT_TRUE(runUntil([&] { return shown(c->getSprite()) != IceNameHash("demo_Bs10_appear"); }, 40));
    // The ring's turning motion never played, because the avatar took over first.
    EXPECT_TRUE(playsOf(IceNameHash("demo_magicring")).empty());

    // After seven frames the circle shows the copy's guard motion, at a play time within about one
    // frame of the copy's.
    mCopy->setMotionGuard();
    step(7);
    const IceObjSeq* mine = c->getSprite().getObjSeq();
    const IceObjSeq* copied = mCopy->getSeq().getObjSeq();
    EXPECT_EQ(mine->getCurrentHash(), IceNameHash("demo_guard"));
    EXPECT_EQ(mine->getCurrentHash(), copied->getCurrentHash());
    ASSERT_NE(mine->getPlayer(), nullptr);
    EXPECT_NEAR(mine->getPlayer()->getPlayTime(), copied->getPlayer()->getPlayTime(), 1.01f);
    EXPECT_GT(copied->getPlayer()->getPlayTime(), 4.0f);

    // Turning the copy toward x 0, left of its x 200, makes the circle's x scale negative.
    mCopy->faceTowardX(0.0f);
    step(1);
    EXPECT_LT(c->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
}

TEST_F(cEffOstricMagicTeamTest, ARayStraightUpFliesEightPixelsAFrameWithItsFirstTrailSparkTwoFramesAfterTheStartSpark)
{
    cEffOstricMagicTeam* c = circle(3);
    const IceVector3 from = c->getPos() + IceVector3(0.0f, cEffOstricMagicTeam::kRayRise, 0.0f);
    // The start spark is expected on the frame after the ray is fired.
    const int32_t fired = frame() + 1;
    cEffOstricVolatileRay* ray = c->fireVolatileRay({from.x, from.y + 500.0f, 0.0f});
    ASSERT_NE(ray, nullptr);
    // A second fire returns the same ray and leaves its aim straight up.
    EXPECT_EQ(c->fireVolatileRay({0.0f, 0.0f, 0.0f}), ray);
    EXPECT_FLOAT_EQ(ray->getDirection().x, 0.0f);
    EXPECT_FLOAT_EQ(ray->getDirection().y, 1.0f);
    std::vector<float> ys;
    for (int32_t i = 0; i < 5; ++i)
    {
        step(1);
        ys.push_back(ray->getPos().y - from.y);
        EXPECT_FLOAT_EQ(ray->getPos().x, from.x);
    }
    for (size_t i = 1; i < ys.size(); ++i)
    {
        EXPECT_FLOAT_EQ(ys[i] - ys[i - 1], 8.0f) << i;
    }
    const std::vector<int32_t> start = playsOf(IceNameHash("demo_thunderring"));
    const std::vector<int32_t> trail = playsOf(IceNameHash("ostric_w3_mirage"));
    ASSERT_EQ(start.size(), 1u);
    ASSERT_GE(trail.size(), 1u);
    EXPECT_EQ(start[0], fired);
    EXPECT_EQ(trail[0] - start[0], 2);
    // The trail point sits 16 above the start for each trail spark played so far; two sparks put
    // it at 32.
    EXPECT_FLOAT_EQ(ray->getTrailPoint().y, from.y + 16.0f * static_cast<float>(trail.size()));
    ASSERT_NE(ray->getBody(), nullptr);
    EXPECT_EQ(ray->getBody()->getCurrentHash(), IceNameHash("ostric_w3_shell"));
    EXPECT_EQ(ray->getBody()->getLayer(), cEffOstricVolatileRay::kDrawLayer);
}

TEST_F(cEffOstricMagicTeamTest, ARayAimedAtItsOwnStartStaysWithoutADirectionAndEndsWithItsCircle)
{
    cEffOstricMagicTeam* c = circle(0);
    const IceVector3 from = c->getPos() + IceVector3(0.0f, cEffOstricMagicTeam::kRayRise, 0.0f);
    IceWeakLink<cEffOstricVolatileRay> ray(c->fireVolatileRay(from));
    ASSERT_NE(ray.get(), nullptr);
    const IceVector3 d = ray.get()->getDirection();
    // Aimed at its own start, the ray gets a zero direction and stays there, with a position that
    // is still a number.
    EXPECT_EQ(d, IceVector3(0.0f, 0.0f, 0.0f));
    step(10);
    ASSERT_NE(ray.get(), nullptr);
    EXPECT_FALSE(std::isnan(ray.get()->getPos().x));
    EXPECT_EQ(ray.get()->getPos(), from);
    // Breaking the chant ends the ray within five frames, together with its circle.
    mCopy->signalAvatars(1);
    ASSERT_TRUE(runUntil([&] { return ray.get() == nullptr; }, 5));
}

TEST_F(cEffOstricMagicTeamTest, ACircleMotionOutsideTheTableOrWithoutItsSpritePlaysNothing)
{
    cEffOstricMagicTeam* c = circle(0);
    for (const int32_t index : {-1, 4})
    {
        // -1 and 4 are outside the circle's motion table, so the appear motion keeps playing.
        c->playMotion(index);
        EXPECT_EQ(shown(c->getSprite()), IceNameHash("demo_magicring_appear")) << index;
    }
    c->getSprite().release();
    // Once the sprite is released, even a valid index does not bring a sequence back.
    c->playMotion(1);
    EXPECT_EQ(c->getSprite().getObjSeq(), nullptr);
}
} // namespace
