/*
 * Tests the title helpers: grid rounding to 16-unit cells, the curve evaluators and the
 * angle-to-vector helper as plain functions, and the cObjSeq holder inside a live scene fixture.
 * The holder tests push a plain scene and place a work as owner. They then set a sequence file,
 * play motions by hashed name and step frames. Weak links show whether a sequence outlives the
 * holder's hold on it.
 */
#include "game/framework/TitleUtil.h"

#include "game/actor/cHitWork.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr uint32_t kYokoIn = IceNameHash("Yoko_In");
constexpr uint32_t kYokoOut = IceNameHash("Yoko_Out");
/// Every wipe of the wipe set lasts this many frames and does not loop.
constexpr int32_t kWipeFrames = 30;

using TitleUtilHolderTest = cGameSceneTest;

// The curve and trig results are computed in float, so the check is component-wise with a small
// tolerance.
void expectNear(const IceVector3& a, const IceVector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(TitleUtil, GridHelpersRoundTowardTheCellStartWithNegativeMagnitudesTruncatedFirst)
{
    struct Case
    {
        float x, floor, end, offset;
    };
    // Each cell end is the floor plus 16 - 1/256. The negative rows trace as follows: -3.5 has
    // floor -16 and offset 12.5. -16.5 has floor -16 and offset -0.5, as if the magnitude were
    // truncated to 16 first. -17 has floor -32, end -16.00390625 and offset 15.
    const Case cases[] = {
        {0.0f, 0.0f, 15.99609375f, 0.0f},      {15.99f, 0.0f, 15.99609375f, 15.99f},
        {16.0f, 16.0f, 31.99609375f, 0.0f},    {37.9f, 32.0f, 47.99609375f, 5.9f},
        {-3.5f, -16.0f, -0.00390625f, 12.5f},  {-16.0f, -16.0f, -0.00390625f, 0.0f},
        {-16.5f, -16.0f, -0.00390625f, -0.5f}, {-17.0f, -32.0f, -16.00390625f, 15.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(TitleUtil::floorTo16(c.x), c.floor) << c.x;
        EXPECT_FLOAT_EQ(TitleUtil::cellEnd16(c.x), c.end) << c.x;
        EXPECT_NEAR(TitleUtil::offsetIn16(c.x), c.offset, 1e-5f) << c.x;
    }
}

TEST(TitleUtil, CurvesMeetTheirEndPointsAndThePassThroughControlAtHalfway)
{
    const IceVector3 p0(0.0f, 0.0f, 0.0f);
    const IceVector3 c(50.0f, 80.0f, 0.0f);
    const IceVector3 p2(100.0f, -20.0f, 4.0f);
    IceVector3 out;
    // With the pass-through flag set, the middle point is one the curve crosses at t = 0.5, so the
    // result is c itself. Without it, c is a plain control point and the halfway value is 0.25*p0
    // + 0.5*c + 0.25*p2 = (50, 35, 1).
    TitleUtil::bezier2(out, p0, c, p2, 0.5f, true);
    expectNear(out, c);
    TitleUtil::bezier2(out, p0, c, p2, 0.5f, false);
    expectNear(out, {50.0f, 35.0f, 1.0f});
    for (bool pass : {false, true})
    {
        TitleUtil::bezier2(out, p0, c, p2, 0.0f, pass);
        expectNear(out, p0);
        TitleUtil::bezier2(out, p0, c, p2, 1.0f, pass);
        expectNear(out, p2);
    }

    const IceVector3 p1(10.0f, 40.0f, 0.0f);
    const IceVector3 p3(-30.0f, 7.0f, 2.0f);
    TitleUtil::bezier3(out, p0, p1, p2, p3, 0.0f);
    expectNear(out, p0);
    TitleUtil::bezier3(out, p0, p1, p2, p3, 1.0f);
    expectNear(out, p3);
    TitleUtil::bezier3(out, p0, p1, p2, p3, 0.5f);
    // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8, hence the sum scaled by 0.125.
    expectNear(out, (p0 + p1 * 3.0f + p2 * 3.0f + p3) * 0.125f);

    TitleUtil::vecFromAngle(out, static_cast<float>(M_PI) / 2.0f);
    expectNear(out, {0.0f, 1.0f, 0.0f});
}

TEST_F(TitleUtilHolderTest, PlayKeepsARunningMotionUnlessRestartedAndEndsAPlayOnceMotion)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    TitleUtil::cObjSeq holder;
    EXPECT_EQ(holder.play(kYokoIn, false), nullptr) << "an empty holder plays nothing";
    EXPECT_FALSE(holder.isPlaying());
    ASSERT_TRUE(holder.set("Fade.osb", work, 24));
    EXPECT_EQ(holder.getObjSeq()->getLayer(), 24);
    EXPECT_FALSE(holder.isPlaying()) << "nothing played yet";

    IceObjSeq::IcePlayer* player = holder.play(kYokoIn, false);
    ASSERT_NE(player, nullptr);
    step(10);
    const float time = player->getPlayTime();
    EXPECT_GT(time, 0.0f);
    // Playing the running motion again without the restart flag returns the same player and leaves
    // its time alone. The next step shows that the time still advances.
    EXPECT_EQ(holder.play(kYokoIn, false), player);
    EXPECT_FLOAT_EQ(player->getPlayTime(), time) << "the running motion goes on";
    step(1);
    EXPECT_GT(player->getPlayTime(), time);
    EXPECT_EQ(holder.play(kYokoIn, true), player) << "the player is reused";
    EXPECT_FLOAT_EQ(player->getPlayTime(), 0.0f) << "restarted";

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(holder.play(IceNameHash("NoSuchWipe"), false), nullptr) << "asked " << i + 1 << " times";
    }
    ASSERT_NE(holder.play(kYokoOut, false), nullptr);
    EXPECT_TRUE(holder.isPlaying());
    // Two frames past the 30-frame wipe are stepped so that the last key has surely been passed
    // before isPlaying() is asked.
    step(kWipeFrames + 2);
    EXPECT_FALSE(holder.isPlaying()) << "past the last key of a motion that does not loop";
}

TEST_F(TitleUtilHolderTest, SetRefusesASetNotLoadedAndReleaseEndsTheSequence)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    TitleUtil::cObjSeq holder;
    EXPECT_FALSE(holder.set("NotLoaded.osb", work, 3));
    EXPECT_FALSE(holder.set(nullptr, work, 3));
    EXPECT_EQ(holder.getObjSeq(), nullptr);

    ASSERT_TRUE(holder.set("Fade.osb", work, 3));
    // A weak link reads null once its sequence has ended, which lets the test watch sequences the
    // holder has replaced or released.
    IceWeakLink<IceObjSeq> first = holder.getObjSeq();
    EXPECT_FALSE(holder.set("NotLoaded.osb", work, 5));
    EXPECT_EQ(holder.getObjSeq(), first.get()) << "a refused set leaves the holder as it was";
    EXPECT_EQ(first->getLayer(), 3);

    // Setting a second file replaces the holder's sequence without ending the first one.
    ASSERT_TRUE(holder.set("BlackBg00.osb", work, 4));
    EXPECT_NE(holder.getObjSeq(), first.get());
    step(2);
    EXPECT_NE(first.get(), nullptr) << "a sequence set over keeps running under its owner";

    IceWeakLink<IceObjSeq> second = holder.getObjSeq();
    holder.setPos({5.0f, 6.0f, 0.0f});
    holder.setVisible(false);
    EXPECT_FALSE(second->getOwnVisible());
    // release() empties the holder at once, but the sequence itself disappears only after the
    // following frames have run.
    holder.release();
    EXPECT_EQ(holder.getObjSeq(), nullptr);
    EXPECT_EQ(holder.play(kYokoIn, true), nullptr);
    step(2);
    EXPECT_EQ(second.get(), nullptr) << "the released sequence ended itself";
}

TEST_F(TitleUtilHolderTest, NodePositionIsTheNodeInTheWorld)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cPlainWork* work = place(new cPlainWork, 6);
    // The expected node position is the owner's translation plus the holder's offset: 100 + 10 =
    // 110 and 50 - 4 = 46.
    work->getLocalMatrix().setTranslation({100.0f, 50.0f, 0.0f});
    TitleUtil::cObjSeq holder;
    ASSERT_TRUE(holder.set("Fade.osb", work, 3));
    ASSERT_NE(holder.play(kYokoIn, false), nullptr);
    holder.setPos({10.0f, -4.0f, 0.0f});
    step(1);
    IceVector3 at(-1.0f, -1.0f, -1.0f);
    // A node missing from the sequence returns false, and the (-1, -1, -1) sentinel shows that the
    // output is left untouched.
    EXPECT_FALSE(holder.getNodePos(at, IceNameHash("NoNode")));
    EXPECT_EQ(at, IceVector3(-1.0f, -1.0f, -1.0f));
    ASSERT_TRUE(holder.getNodePos(at, IceNameHash("Wipe")));
    // The work's transform parent is its layer's, at the scene's origin.
    EXPECT_NEAR(at.x, 110.0f, 1e-3f);
    EXPECT_NEAR(at.y, 46.0f, 1e-3f);
}

namespace
{
class cHittablePlainWork : public cHitWork
{
public:
    cHittablePlainWork() : cHitWork(0, 0, 0, 0) { setType(kKindEnemy); }
};
} // namespace

// Only a hittable owner asked for it takes the sequence's keyed hit boxes as its own.
TEST_F(TitleUtilHolderTest, SetWithHitBindsTheBoxesOfAHittableOwnerWhenAsked)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHittablePlainWork* hittable = place(new cHittablePlainWork, 6);
    cPlainWork* plain = place(new cPlainWork, 6);
    struct Case
    {
        const char* what;
        cWork* owner;
        bool bindHits;
        const IceSHitEng::IceHitParams* bound;
    };
    // Only the first case binds the sequence to the owner's own hit parameters. An owner that was
    // not asked, or one without the cHitWork base, is left with a null binding.
    const Case cases[] = {
        {"hittable, asked", hittable, true, &hittable->getHitParams()},
        {"hittable, not asked", hittable, false, nullptr},
        {"plain work, asked", plain, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TitleUtil::cObjSeq holder;
        ASSERT_TRUE(holder.setWithHit({"Fade.osb", c.owner, 3, c.bindHits}));
        EXPECT_EQ(holder.getObjSeq()->getHitBinding(), c.bound);
        holder.release();
    }
    TitleUtil::cObjSeq holder;
    EXPECT_FALSE(holder.setWithHit({"NotLoaded.osb", hittable, 3, true}));
    EXPECT_EQ(holder.getObjSeq(), nullptr);
}
