// The boss-entrance ride in the first stage's upper corridor, where it stands in the stage: it waits for the
// boss battle's intro, rolls right speeding up to a pixel a frame, carries whoever stands on it and announces
// the boss on arrival.

#include "game/gimmick/cGmk28.h"

#include "game/actor/cObjAdjustBody.h"
#include "game/event/cEventBase.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The ride hovers over the corridor's floor (y 1712): its deck's top lies 48 below its origin.
constexpr float kRideY = 1808.0f;
constexpr float kDeckTop = kRideY - 48.0f;
constexpr float kStartX = 4330.0f;

class cGmk28Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        lookAt(4400.0f, 1800.0f);
        ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    }

    cGmk28* ride(float x = kStartX) { return place<cGmk28>({x, kRideY, 0.0f}); }
};

TEST_F(cGmk28Test, WaitsForTheIntroThenReachesFullSpeedAfter125FramesAndAnnouncesTheBossAtTheEnd)
{
    cGmk28* r = ride();
    step(30);
    EXPECT_FLOAT_EQ(r->getPos().x, kStartX) << "waits while the battle is idle";
    EXPECT_EQ(r->getMotionName(), cGmk28::kMotions[cGmk28::kMotionWait]);
    setBossState(cEventBase::kBossStep2);
    step(5);
    EXPECT_FLOAT_EQ(r->getPos().x, kStartX);

    cWork::setBossStateDying();
    setBossState(cEventBase::kBossIntro);
    const int32_t started = frame();
    step(1);
    EXPECT_EQ(r->getMotionName(), cGmk28::kMotions[cGmk28::kMotionStart]);
    // The three cues in their order, on the start frame.
    std::vector<int32_t> cueFrames;
    for (const cGmk28::Cue& cue : cGmk28::kStartCues)
    {
        const std::vector<int32_t> frames = soundsOf(cue.hash);
        ASSERT_EQ(frames.size(), 1u) << std::hex << cue.hash;
        cueFrames.push_back(frames.front());
    }
    EXPECT_EQ(cueFrames, std::vector<int32_t>(3, cueFrames.front()));
    EXPECT_NEAR(r->getVelocity().x, 0.008f, 1e-6f);
    EXPECT_NEAR(r->getPos().x, kStartX + 0.008f, 1e-3f);

    ASSERT_TRUE(stepUntil([&] { return r->getVelocity().x >= 1.0f - 1e-4f; }, 200));
    EXPECT_NEAR(frame() - started, 125, 1);
    float x = r->getPos().x;
    step(1);
    EXPECT_NEAR(r->getPos().x - x, 1.0f, 1e-4f) << "no faster than a pixel a frame";

    EXPECT_FALSE(stageEvent()->isBossRewardGiven());
    ASSERT_TRUE(stepUntil([&] { return bossState() == cEventBase::kBossAppeared; }, 200));
    EXPECT_GE(r->getPos().x, cGmk28::kEndX);
    EXPECT_LT(r->getPos().x, cGmk28::kEndX + 1.0f);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    x = r->getPos().x;
    setBossState(cEventBase::kBossFight);
    step(30);
    EXPECT_FLOAT_EQ(r->getPos().x, x) << "stays where it arrived";
    EXPECT_EQ(bossState(), cEventBase::kBossFight) << "announces once";
    // The pillar stands on the ride's origin and both bodies stay solid.
    ASSERT_NE(r->getPillar(), nullptr);
    ASSERT_NE(r->getPillar()->getObjAdjust(), nullptr);
    EXPECT_FLOAT_EQ(r->getPillar()->getObjAdjust()->getPosition().x, x);
    EXPECT_FLOAT_EQ(r->getPillar()->getObjAdjust()->getRect().top, kRideY + 96.0f);
    EXPECT_FLOAT_EQ(r->getObjAdjust()->getRect().top, kDeckTop);
}

TEST_F(cGmk28Test, PlacedAtOrPastTheEndStartsAndAnnouncesInTheSameFrameWithoutMoving)
{
    for (const float x : {cGmk28::kEndX, cGmk28::kEndX + 100.0f})
    {
        setBossState(cEventBase::kBossIdle);
        cGmk28* r = ride(x);
        step(2);
        setBossState(cEventBase::kBossIntro);
        step(1);
        EXPECT_EQ(bossState(), cEventBase::kBossAppeared) << x;
        EXPECT_EQ(r->getMotionName(), cGmk28::kMotions[cGmk28::kMotionStart]);
        EXPECT_EQ(soundsOf(cGmk28::kStartCues[0].hash).size(), x == cGmk28::kEndX ? 1u : 2u);
        EXPECT_FLOAT_EQ(r->getPos().x, x);
        r->requestEnd();
        step(1);
    }
}

TEST_F(cGmk28Test, CarriesARiderTheWholeWay)
{
    // A rider left of the pillar from the start.
    cGmk28* r = ride();
    step(1);
    ASSERT_TRUE(cObjAdjustBody::isLinked(*r->getObjAdjust()));
    ASSERT_TRUE(cObjAdjustBody::isLinked(*r->getPillar()->getObjAdjust()));
    cTestCharacter* p = spawn(0, kStartX - 30.0f, kDeckTop + 2.0f);
    ASSERT_NE(p, nullptr);
    // A new player starts on the map's ground: it is put on the deck after its first frame.
    p->setPos({kStartX - 30.0f, kDeckTop + 2.0f, 0.0f});
    step(10);
    ASSERT_FLOAT_EQ(p->getPos().y, kDeckTop);
    const float offset = p->getPos().x - r->getPos().x;
    setBossState(cEventBase::kBossIntro);
    float worst = 0.0f;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            worst = std::max(worst, std::fabs(p->getPos().x - r->getPos().x - offset));
            return bossState() == cEventBase::kBossAppeared;
        },
        400));
    step(2);
    EXPECT_LE(worst, 1.0f) << "carried by whole pixels, never left behind";
    EXPECT_NEAR(p->getPos().x - r->getPos().x, offset, 1.0f);
    EXPECT_FLOAT_EQ(p->getPos().y, kDeckTop);
}

TEST_F(cGmk28Test, AJumperIsCarriedFromTheFrameHeLands)
{
    cGmk28* r = ride();
    cTestCharacter* p = spawn(0, 4100.0f, 1712.0f);
    ASSERT_NE(p, nullptr);
    step(2);
    setBossState(cEventBase::kBossIntro);
    step(20);
    // Dropped over the deck while it rolls: in the air he keeps his x.
    const float dropX = r->getPos().x - 30.0f;
    p->setPos({dropX, kDeckTop + 40.0f, 0.0f});
    ASSERT_TRUE(stepUntil([&] { return p->getPos().y <= kDeckTop + 0.01f; }, 60));
    EXPECT_FLOAT_EQ(p->getPos().y, kDeckTop);
    EXPECT_NEAR(p->getPos().x, dropX, 0.01f) << "not carried before landing";
    const float offset = p->getPos().x - r->getPos().x;
    step(60);
    EXPECT_NEAR(p->getPos().x - r->getPos().x, offset, 1.0f);
    EXPECT_GT(p->getPos().x, dropX + 20.0f) << "carried since";
}
} // namespace
