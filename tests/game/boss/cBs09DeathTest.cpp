// Boss 9's death on the real boss in its room: the white flash in halves that ends every shot and warm hole at
// full white, the return home, the normal death's wing bursts, collapse and the tower's signal, the hand-shake;
// without a stage event it ends by itself.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPlWork.h"
#include "game/player/cPshTor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The works of the shot and effect layers that boss 9's death must end: its shots and warm holes.
int32_t bs09DeathLeftovers(IceSceneContext& context)
{
    int32_t n = 0;
    for (int32_t layer : {cBs09::kShotLayer, cEffWork::kLayer})
    {
        if (IceSceneTaskRoot* root = context.getLayer(layer))
        {
            for (const auto& child : root->getChildren())
            {
                auto* task = dynamic_cast<IceTask*>(child.get());
                const bool counted = dynamic_cast<cEshWork*>(child.get()) != nullptr ||
                                     dynamic_cast<cEffBs09WarmHole*>(child.get()) != nullptr;
                n += counted && task != nullptr && !task->isEndRequested() ? 1 : 0;
            }
        }
    }
    return n;
}
} // namespace

/// The boss killed in the middle of its moon fall, with its javelins' warm holes still open.
class cBs09DeathTest : public cBs09RoomTest
{
protected:
    cBs09* killMidAttack()
    {
        cBs09* b = boss();
        if (b == nullptr || !runToState(cEventBase::kBossFight, 600))
        {
            return nullptr;
        }
        // Past the first warp (its motions need not be there to count).
        step(160);
        mHome = b->getHomePos();
        betweenFrames(
            [&]
            {
                b->openWarmHole(0);
                b->openWarmHole(1);
                b->startState(&cBs09::Moonfall);
            });
        // Streams are firing and the moon grows.
        if (!runUntil([&] { return b->getMoon() != nullptr; }, 200))
        {
            return nullptr;
        }
        step(20);
        betweenFrames([&] { b->setPos(mHome + IceVector3(30.0f, 10.0f, 0.0f)); });
        b->setVital(1);
        cHitInjector::hit(*b, 23);
        mKilled = frame();
        return b;
    }

    IceVector3 mHome;
    int32_t mKilled = 0;
};

TEST_F(cBs09DeathTest, TheFlashEndsEveryShotAtFullWhiteThenTheWingsBurstAndTheTowerSinks)
{
    cBs09* b = killMidAttack();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(bs09DeathLeftovers(context()), 0);
    // White in 2 frames, out in 2.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("deadreaction", mKilled).empty(); }, 10));
    const int32_t white = motionFrames("deadreaction", mKilled).front();
    EXPECT_LE(white - mKilled, 5);
    // The mask turned full white and back to clear within a few frames.
    step(2);
    std::vector<std::string> masks;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind == "mask" && e.frame >= mKilled)
        {
            EXPECT_LE(e.frame - mKilled, 6);
            masks.push_back(e.text);
        }
    }
    ASSERT_FALSE(masks.empty());
    EXPECT_NE(std::find(masks.begin(), masks.end(), "1"), masks.end());
    EXPECT_EQ(masks.back(), "0");
    EXPECT_EQ(bs09DeathLeftovers(context()), 0);
    EXPECT_EQ(b->getMoon(), nullptr);
    EXPECT_FLOAT_EQ(b->getPos().x, mHome.x);
    EXPECT_FLOAT_EQ(b->getPos().y, mHome.y);
    // The streams are over: no beam is made any more.
    const size_t beams = mJournal.frames("made", "beam").size();
    step(10);
    EXPECT_EQ(mJournal.frames("made", "beam").size(), beams);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagClearShots));
    EXPECT_TRUE(b->isFinished());

    // The normal death: it falls, ten bursts of the wings, it collapses, the tower's signal.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("dead2", mKilled).empty(); }, 200));
    const int32_t burst = motionFrames("dead2", mKilled).front();
    EXPECT_NEAR(burst - motionFrames("dead1", mKilled).front(), 60 + 60, 2);
    EXPECT_EQ(mJournal.frames("made", "wing piece").size(), 10u);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagDeathDone));
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagDeathDone); }, 300));
    EXPECT_FALSE(motionFrames("dead3", mKilled).empty());
    EXPECT_FALSE(mJournal.texts("shake").empty());
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 40));
    step(3);
    const std::vector<std::string> states = mJournal.texts("state");
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(states.end() - 5, states.end()),
              (std::vector<std::string>{"6", "7", "8", "11", "12"}));
    EXPECT_EQ(boss(), b);
}

/// No stage event: the death has nothing to wait for, and the boss goes by itself.
class cBs09DeathWithoutEventTest : public cBs09RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs09DeathWithoutEventTest, TheNormalDeathRunsAndTheBossRemovesItself)
{
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_out").empty(); }, 500));
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    IceWeakLink<cWork> link(b);
    b->setVital(1);
    cHitInjector::hit(*b, 23);
    const int32_t killed = frame();
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 500));
    EXPECT_EQ(mJournal.frames("made", "wing piece").size(), 10u);
    EXPECT_FALSE(motionFrames("dead3", killed).empty());
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"-1"}));
}

/// Torhaven alone, the real one, in a new play-through: the special death.
class cBs09CutTest : public cBs09RoomTest
{
protected:
    void beforeRoom() override
    {
        cBs09RoomTest::beforeRoom();
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        mFactory = cEventBase::getPlayerFactory();
        cEventBase::setPlayerFactory(nullptr);
    }
    void SetUp() override
    {
        cBs09RoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        betweenFrames(
            [&]
            {
                for (const char* name : {cPlTorhaven::kSpriteSet, cPshWork::kSpriteSet})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
    }
    void TearDown() override
    {
        mSprites.clear();
        cBs09RoomTest::TearDown();
        cEventBase::setPlayerFactory(mFactory);
    }
    void press(int32_t button) { script(frame() + 1, button, cAction::kPress); }

    static constexpr int32_t kAttackButton = 5;
    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
    cEventBase::PlayerFactory mFactory = nullptr;
};

TEST_F(cBs09CutTest, StandingNearOnlyArmsTheBlowAndTheFinishingSlashCutsTheBossInTwo)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    step(45);
    b->setVital(1);
    cHitInjector::hit(*b, 23);
    const int32_t killed = frame();
    // The streams of the special death keep one direction each: the first angle of their row.
    std::vector<float> swingErrors;
    afterEachFrame(
        [&]
        {
            if (IceSceneTaskRoot* layer = context().getLayer(cBs09::kShotLayer))
            {
                for (const auto& child : layer->getChildren())
                {
                    if (auto* beam = dynamic_cast<cEshBs09MoonFallBeam*>(child.get()))
                    {
                        const cEshBs09Beam::Record& r = beam->getRecord();
                        for (const cBs09::MoonFallRow& row : cBs09::kMoonFallRows)
                        {
                            if (std::fabs(r.start.x - (b->getHomePos().x + row.dx)) < 0.01f)
                            {
                                const float a = std::atan2(r.aim.y - r.start.y, r.aim.x - r.start.x) * 180.0f / 3.14159265f;
                                swingErrors.push_back(std::fabs((a < 0.0f ? a + 360.0f : a) - row.a0));
                            }
                        }
                    }
                }
            }
        });
    // He stands under the boss, within reach and between the streams' landings, once the boss hurts no more.
    auto* torhaven = dynamic_cast<cPlTorhaven*>(addPlayer(cPlBase::kCharTorhaven, b->getHomePos().x, kTowerTop));
    ASSERT_NE(torhaven, nullptr);
    step(1);
    EXPECT_TRUE(cPlWork::isTorhavenAlone(cPlWork::getPlayerLink()));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("charge_moonfall1", killed).empty(); }, 200));
    EXPECT_TRUE(motionFrames("dead1", killed).empty());
    ASSERT_NE(b->getMoon(), nullptr);
    // Standing near only arms it: nothing is cut while he waits.
    step(60);
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagCut));
    EXPECT_EQ(torhaven->moveFlags & cPlBase::kMoveFinishingSlash, 0u);
    // His attack becomes the finishing blow's charge; once full, the next press slashes.
    press(kAttackButton);
    step(2);
    EXPECT_EQ(torhaven->getHitParams().paramId, cPlTorhaven::kParamCharge);
    // The charge fills in three steps over some 350 frames, and the slash waits for the button.
    step(370);
    EXPECT_EQ(torhaven->getCurrentMotion(), cPlTorhaven::kMotionHashes[cPlTorhaven::kDemoChargeFull]);
    EXPECT_EQ(torhaven->getVital(), torhaven->getMaxVital());
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagCut));
    press(kAttackButton);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagCut); }, 20));
    const int32_t cut = frame();
    // Once the halves have gone the camera is sent down to where the tower sinks, slowly; the room pins it
    // again before every frame, so the aim is read in the frame it is given.
    int32_t cameraSent = -1;
    float cameraRate = 0.0f;
    afterEachFrame(
        [&]
        {
            const cTaskCamera* camera = scene() != nullptr ? scene()->getCamera() : nullptr;
            if (camera == nullptr || cameraSent >= 0)
            {
                return;
            }
            const IceVector3 aim = camera->isFixedMode() ? camera->getFixedPoint() : camera->getPosition();
            if (aim.x == cBs09::kCutCameraX && aim.y == cBs09::kCutCameraY)
            {
                cameraSent = frame();
                cameraRate = camera->getFollowRate();
            }
        });
    ASSERT_FALSE(swingErrors.empty());
    EXPECT_LT(*std::max_element(swingErrors.begin(), swingErrors.end()), 0.05f);
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagClearShots));
    EXPECT_FALSE(mJournal.frames("made", "cutting").empty());
    ASSERT_NE(b->getHalf(0), nullptr);
    ASSERT_NE(b->getHalf(1), nullptr);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagHalvesSlide); }, 12));
    step(70);
    // 32 px off the cut at once, 16 more in the glide: 48 each way.
    EXPECT_NEAR(b->getHalf(0)->getLocalMatrix().getTranslation().y, -48.0f, 0.05f);
    EXPECT_NEAR(b->getHalf(1)->getLocalMatrix().getTranslation().y, 48.0f, 0.05f);
    EXPECT_EQ(b->getMoon(), nullptr);
    // The slash's veil darkened the screen to 0.75 and cleared, and the slash has gone.
    std::vector<std::string> veil;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind == "mask" && e.frame >= cut)
        {
            veil.push_back(e.text);
        }
    }
    EXPECT_NE(std::find(veil.begin(), veil.end(), "0.75"), veil.end());
    EXPECT_EQ(mJournal.frames("ended", "cutting").size(), 1u);
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 200));
    EXPECT_GT(cameraSent, cut) << "the camera goes down to (8600, 2760) after the cut";
    EXPECT_FLOAT_EQ(cameraRate, cBs09::kCutCameraRate);
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagCut));
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagHalvesSlide));
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagDeathDone));
}

/// Neither of boss 9's sprite sets is there: its motions count as ended.
class cBs09DeathUnseenTest : public cBs09DeathTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs09::kSpriteFile, cBs09::kShotSpriteFile};
        return o;
    }
};

TEST_F(cBs09DeathUnseenTest, TheNormalDeathStillEndsAndTheHandShakeIsDone)
{
    cBs09* b = killMidAttack();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runUntil([&] { return b->hasFlag(cBs09::kFlagDeathDone); }, 400));
    EXPECT_TRUE(mJournal.frames("made", "wing piece").empty());
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 40));
}

/// In boss rush the dying state is not written.
class cBs09DeathRushTest : public cBs09DeathTest
{
protected:
    void beforeRoom() override
    {
        cBs09DeathTest::beforeRoom();
        cBossSwitches::setBossRush(true);
    }
    void TearDown() override
    {
        cBossSwitches::setBossRush(false);
        cBs09DeathTest::TearDown();
    }
};

TEST_F(cBs09DeathRushTest, NoDyingStateButTheRestOfTheHandShake)
{
    cBs09* b = killMidAttack();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossDeathDemoDone, 600));
    const std::vector<std::string> states = mJournal.texts("state");
    EXPECT_EQ(std::count(states.begin(), states.end(), "6"), 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), "7"), 1);
    EXPECT_TRUE(b->hasFlag(cBs09::kFlagDeathDone));
}
