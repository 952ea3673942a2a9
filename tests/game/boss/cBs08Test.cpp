// Boss 8 in its room, frame by frame: the entrance under the room's cues and the camera's takeover, the
// hand-shake with and without a stage-8 event, the colour chooser and the march patterns, the march sound,
// the knock direction, and the death up to the removal.

#include "tests/game/boss/cBs08RoomFixture.h"

#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "tests/game/support/cBoxAttacker.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBs08FlashSound = "0x649d2804";
constexpr const char* kBs08GlassSound = "0x41bbf900";
constexpr const char* kBs08RegionSoundA = "0xdb8c0c29";
constexpr const char* kBs08RegionSoundB = "0xdb8b8304";
constexpr const char* kBs08AngerSound = "0x7864a7e3";
constexpr const char* kBs08DefeatCue = "0xba673b21";
/// Hit parameter 23 takes 5 from the vital.
constexpr int32_t kBs08KillingHit = 23;

int32_t bs08First(const std::vector<int32_t>& frames)
{
    return frames.empty() ? -1 : frames.front();
}

std::vector<int32_t> bs08Gaps(const std::vector<int32_t>& frames)
{
    std::vector<int32_t> out;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        out.push_back(frames[i] - frames[i - 1]);
    }
    return out;
}

/// The boss's motions (the names of its table) from `from` on, in order.
std::vector<std::string> bs08BossMotions(const cBossJournal& journal, int32_t from)
{
    std::vector<std::string> out;
    int32_t lastFrame = -1;
    for (const cBossJournal::cEntry& e : journal.entries())
    {
        // A motion shown and played in one frame counts once.
        if (e.kind == "motion" && e.frame >= from && e.text.rfind("0x", 0) != 0 &&
            (out.empty() || out.back() != e.text || e.frame != lastFrame))
        {
            out.push_back(e.text);
            lastFrame = e.frame;
        }
    }
    return out;
}

/// The kinds of the stained glass the stage-8 event asked for, in order.
std::vector<int32_t>& bs08GlassKinds()
{
    static std::vector<int32_t> kinds;
    return kinds;
}

cWork* bs08RecordGlass(int32_t kind, const IceVector3& position, float sizeA, float sizeB, uint32_t tag)
{
    bs08GlassKinds().push_back(kind);
    return cEffBs08StainedGlassParts::create(kind, position, sizeA, sizeB, tag);
}

bool bs08IsRegionPose(const std::string& motion)
{
    return motion.rfind("region_", 0) == 0;
}
} // namespace

TEST_F(cBs08RoomTest, EntranceUnderTheRoomsCuesDownToTheFight)
{
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, kCameraX + 96.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    step(1);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    // The record's 100 never shows; hidden until the intro.
    EXPECT_EQ(b->getVital(), 140);
    EXPECT_EQ(b->getMaxVital(), 140);
    EXPECT_FALSE(b->getOwnVisible());

    ASSERT_TRUE(runToState(cStageEvent::kBossIntro, 10));
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("sound", kBs08FlashSound).size() == 1; }, 10));
    EXPECT_EQ(b->getPos().x, kCameraX);
    EXPECT_EQ(b->getPos().y, cBs08::kStartY);
    EXPECT_FALSE(b->getOwnVisible());
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("made", "glass 16").empty(); }, 200));
    const std::vector<int32_t> flashes = mJournal.frames("sound", kBs08FlashSound);
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[1] - flashes[0], 60);
    // The start-out cue: shown, its glass of 16 fragments and both sounds, 60 frames after the second flash.
    const int32_t startOut = bs08First(mJournal.frames("made", "glass 16"));
    EXPECT_EQ(startOut, flashes[1] + 60);
    EXPECT_EQ(bs08First(mJournal.frames("sound", kBs08GlassSound)), startOut);
    EXPECT_EQ(bs08BossMotions(mJournal, flashes[0] + 1), (std::vector<std::string>{"appear0"}));
    EXPECT_TRUE(b->getOwnVisible());

    // The descent: the camera follows the boss while it drifts and sinks onto its hover height.
    ASSERT_TRUE(runUntil([&] { return b->hasMotionChannel(IceObjMotion::kPosY); }, 130));
    EXPECT_EQ(frame(), startOut + 120);
    cTaskCamera* camera = scene()->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getFollowed(), b);
    EXPECT_FALSE(camera->isFixedMode());
    EXPECT_EQ(camera->getFollowOffset().y, -16.0f);
    const float ground = cPlWork::findGroundBelow(cPlWork::getPlayerLink());
    EXPECT_NEAR(ground, kFloorTop, 1.0f);
    EXPECT_EQ(b->getArenaPoint().y, ground);
    EXPECT_EQ(b->getArenaPoint().x, kCameraX);
    ASSERT_TRUE(runUntil([&] { return !b->hasMotionChannel(IceObjMotion::kPosX) && !b->hasMotionChannel(IceObjMotion::kPosY); }, 70));
    const int32_t rested = frame();
    EXPECT_NEAR(b->getPos().y, ground + cBs08::kHoverHeight, 0.05f);
    EXPECT_NEAR(b->getPos().x, kCameraX + 48.0f, 0.05f);
    EXPECT_EQ(bs08BossMotions(mJournal, flashes[0] + 1),
              (std::vector<std::string>{"appear0", "appear0", "appear1", "appear2", "appear3", "stay"}));
    step(1);
    // Then the camera holds where it is and follows the player again.
    EXPECT_EQ(camera->getFollowed(), player);
    EXPECT_TRUE(camera->isFixedMode());
    EXPECT_NEAR(b->getHomeY(), b->getPos().y, 0.01f);

    ASSERT_TRUE(runToState(cStageEvent::kBossAppeared, 100));
    EXPECT_NEAR(frame(), rested + 90, 1);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 10));
    const int32_t fight = frame();
    ASSERT_TRUE(runUntil([&] { return b->getAttackColour() != cBs08::kNoColour; }, 10));
    EXPECT_EQ(mJournal.texts("motion").back().rfind("region_", 0), 0u);
    EXPECT_LE(frame(), fight + 2);
    EXPECT_EQ(mJournal.frames("made", "glass 8").size(), 0u);
}

class cBs08PlainEventTest : public cBs08RoomTest, public testing::WithParamInterface<int32_t>
{
protected:
    bool stageEightEvent() override { return false; }
    void beforeRoom() override { cBossSwitches::setGameType(GetParam()); }
};

TEST_P(cBs08PlainEventTest, NoCuesButTheHandShakeAndTheGameTypesVital)
{
    step(1);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getVital(), GetParam() == 0 ? 140 : 240);
    EXPECT_EQ(b->getMaxVital(), b->getVital());
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 500));
    // The room is not stage 8's: no flash, no start-out, no glass; the boss shows all the same.
    EXPECT_TRUE(mJournal.frames("sound", kBs08FlashSound).empty());
    EXPECT_TRUE(mJournal.frames("sound", kBs08GlassSound).empty());
    EXPECT_TRUE(mJournal.frames("made", "glass 16").empty());
    EXPECT_TRUE(b->getOwnVisible());
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
}

INSTANTIATE_TEST_SUITE_P(GameTypes, cBs08PlainEventTest, testing::Values(0, 1));

class cBs08NoEventTest : public cBs08RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs08NoEventTest, NoWaitsAndNoCues)
{
    // Without an event nothing is waited for: the entrance's own waits only, then the cycles.
    ASSERT_TRUE(runUntil(
        [&]
        {
            const auto motions = mJournal.texts("motion");
            return std::any_of(motions.begin(), motions.end(), &bs08IsRegionPose);
        },
        60 + 60 + 120 + 8 * 5 + 60 + 90 + 10));
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"-1"}));
    EXPECT_TRUE(mJournal.frames("sound", kBs08FlashSound).empty());
    // No player either: the descent's ground is the screen's lower edge.
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getArenaPoint().y, kCameraY - 120.0f);
    EXPECT_NEAR(b->getHomeY(), kCameraY - 120.0f + cBs08::kHoverHeight, 0.05f);
    // The charge holds the pose 150 frames (game type 0); without a player the jump keeps the boss's own x.
    const int32_t pose = frame();
    const float x = b->getPos().x;
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "jump_standby").empty(); }, 160));
    EXPECT_NEAR(frame(), pose + 150, 1);
    EXPECT_FLOAT_EQ(b->getJumpTargetX(), x);
}

TEST_F(cBs08RoomTest, ColourChooserAndMarchPatterns)
{
    // Raw words queued for the chooser: each choice draws once, a forced one too (a draw below 1).
    struct cCase
    {
        std::vector<uint32_t> words;
        std::vector<int32_t> colours;
        std::vector<uint32_t> repeats;
    };
    const cCase cases[] = {
        {{1, 1, 1, 1, 1}, {1, 1, 1, 0, 1}, {0, 1, 2, 0, 0}},
        {{0, 1, 3, 5, 7}, {0, 1, 1, 1, 0}, {0, 0, 1, 2, 0}},
        {{2, 4, 6, 9, 10, 12}, {0, 0, 0, 1, 0, 0}, {0, 1, 2, 0, 0, 1}},
    };
    for (const cCase& c : cases)
    {
        cBsAntiRepeat chooser;
        EXPECT_EQ(chooser.current(), cBsAntiRepeat::kNone);
        cRandomScript script;
        for (uint32_t w : c.words)
        {
            script.raw({w});
        }
        for (size_t i = 0; i < c.colours.size(); ++i)
        {
            const int32_t before = chooser.current();
            EXPECT_EQ(chooser.choose(sApplication::instance()), c.colours[i]) << "choice " << i;
            EXPECT_EQ(chooser.previous(), before);
            EXPECT_EQ(chooser.repeats(), c.repeats[i]) << "choice " << i;
            EXPECT_EQ(script.pending(), c.words.size() - i - 1) << "choice " << i << " draws once";
        }
    }

    // The march patterns follow the sequence and wrap from entry 15 to entry 0.
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    EXPECT_LT(b->getPatternIndex(), 16u);
    EXPECT_EQ(b->getRegionPattern(), cBs08::kNoPattern);
    b->setPatternIndex(14);
    EXPECT_EQ(b->nextRegionPattern(), 2);
    EXPECT_EQ(b->nextRegionPattern(), 0);
    EXPECT_EQ(b->getPatternIndex(), 0u);
    EXPECT_EQ(b->nextRegionPattern(), 3);
    EXPECT_EQ(b->getPatternIndex(), 1u);
    // The pose by pattern and colour.
    EXPECT_EQ(cBs08::regionPose(0, cBs08::kRed), cBs08Names::kRegionDownRed);
    EXPECT_EQ(cBs08::regionPose(3, cBs08::kBlue), cBs08Names::kRegionLeftBlue);
    EXPECT_EQ(cBs08::regionPose(cBs08::kNoPattern, cBs08::kRed), cBs08Names::kStay);
}

TEST_F(cBs08RoomTest, TheMarchSoundsEveryTwentyFramesWhileARegionShotLives)
{
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    step(30);
    EXPECT_TRUE(mJournal.frames("sound", kBs08RegionSoundA).empty());
    IceWeakLink<cEshBs08Region> shot;
    betweenFrames([&] { shot = cEshBs08Region::create(b, 5.0f, 0); });
    ASSERT_NE(shot.get(), nullptr);
    const int32_t made = frame();
    step(61);
    const std::vector<int32_t> pairs = mJournal.frames("sound", kBs08RegionSoundA);
    EXPECT_EQ(pairs, (std::vector<int32_t>{made + 20, made + 40, made + 60}));
    EXPECT_EQ(mJournal.frames("sound", kBs08RegionSoundB), pairs);
    // The last shot gone, the count starts again from 0 with the next one.
    shot.get()->requestEnd();
    step(15);
    betweenFrames([&] { shot = cEshBs08Region::create(b, 5.0f, 1); });
    const int32_t again = frame();
    step(25);
    EXPECT_EQ(mJournal.frames("sound", kBs08RegionSoundA).size(), 4u);
    EXPECT_EQ(mJournal.frames("sound", kBs08RegionSoundA).back(), again + 20);
}

TEST_F(cBs08RoomTest, KnockDirectionFromTheLastDamagingAttacker)
{
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 500));
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    struct cCase
    {
        IceVector3 offset;
        int32_t direction;
        IceVector3 expected;
    };
    const cCase cases[] = {
        {{-30.0f, 0.0f, 0.0f}, 0, {1.0f, 0.0f, 0.0f}},
        {{30.0f, 40.0f, 0.0f}, 0, {-0.6f, -0.8f, 0.0f}},
        {{0.0f, -10.0f, 0.0f}, 1, {0.0f, 1.0f, 0.0f}},
        // An attacker exactly on the boss: the fallback, away from where the boss faces.
        {{0.0f, 0.0f, 0.0f}, 0, {-1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, 1, {1.0f, 0.0f, 0.0f}},
    };
    for (const cCase& c : cases)
    {
        b->setDirection(c.direction);
        IceTSharedPointer<cBoxAttacker> attacker(new cBoxAttacker(cWork::kKindPlayerShot, 0, {}));
        attacker->setPos(b->getPos() + c.offset);
        const int32_t vital = b->getVital();
        cHitInjector::touch(*b, *attacker);
        ASSERT_LT(b->getVital(), vital);
        // A work takes its hits once a frame.
        step(1);
        EXPECT_NEAR(b->getKnockDir().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(b->getKnockDir().y, c.expected.y, 1e-5f);
        EXPECT_EQ(b->getKnockDir().z, 0.0f);
    }
}

class cBs08DeathTest : public cBs08RoomTest
{
protected:
    /// Every frame: whether the shots' clear bit is up, and the flash mask's alpha (−1 without a mask).
    struct cSeen
    {
        int32_t frame;
        bool dying;
        float mask;
    };

    void afterJournal() override
    {
        cBs08RoomTest::afterJournal();
        afterEachFrame(
            [this]
            {
                cBs08* b = findBoss<cBs08>();
                float alpha = -1.0f;
                if (IceSceneTaskRoot* layer = context().getLayer(cBsCommonBaseWork::kFlashSceneLayer))
                {
                    for (const auto& child : layer->getChildren())
                    {
                        if (auto* mask = dynamic_cast<cHudScreenMask*>(child.get()); mask != nullptr && !mask->isEndRequested())
                        {
                            alpha = mask->getCurrentColor().a;
                        }
                    }
                }
                mSeen.push_back({frame(), b != nullptr && b->hasFlag(cBs08::kFlagDying), alpha});
            });
    }

    void beforeStart() override
    {
        cBs08RoomTest::beforeStart();
        mGlassMaker = cEvent08::effectMakers().glassPiece;
        cEvent08::effectMakers().glassPiece = &bs08RecordGlass;
        bs08GlassKinds().clear();
    }
    void afterStop() override { cEvent08::effectMakers().glassPiece = mGlassMaker; }

    std::vector<cSeen> mSeen;
    cEvent08::cEffectMakers::GlassPiece mGlassMaker = nullptr;
};

TEST_F(cBs08DeathTest, WhiteFlashSlideAngerLeapAndTheHandShake)
{
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 500));
    step(5);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    IceWeakLink<cEshBs08Region> shot;
    betweenFrames([&] { shot = cEshBs08Region::create(b, 5.0f, 0); });
    step(1);
    const IceVector3 before = b->getPos();
    b->setVital(1);
    cHitInjector::hit(*b, kBs08KillingHit);
    const int32_t killed = frame();
    EXPECT_TRUE(b->hasFlag(cBs08::kFlagKilled));
    // A second kill does nothing: no second set of defeat cues.
    b->onKilled({});
    step(2);
    EXPECT_EQ(mJournal.frames("sound", kBs08DefeatCue).size(), 1u);

    // The flash: two frames to white, the shots' bit at full white, two frames back, the mask gone.
    ASSERT_TRUE(runUntil([&] { return !mSeen.empty() && mSeen.back().mask < 0.0f && mSeen.back().dying; }, 10));
    const auto white = std::find_if(mSeen.begin(), mSeen.end(), [](const cSeen& s) { return s.mask >= 1.0f; });
    ASSERT_NE(white, mSeen.end());
    const auto dying = std::find_if(mSeen.begin(), mSeen.end(), [](const cSeen& s) { return s.dying; });
    ASSERT_NE(dying, mSeen.end());
    // The boss sees the mask white in the frame after the mask got there (the mask's layer runs later).
    EXPECT_GE(dying->frame, white->frame);
    EXPECT_LE(dying->frame, white->frame + 1);
    EXPECT_LE(white->frame - killed, 3);
    const auto gone = std::find_if(white, mSeen.end(), [](const cSeen& s) { return s.mask < 0.0f; });
    ASSERT_NE(gone, mSeen.end());
    EXPECT_LE(gone->frame - white->frame, 3);
    step(1);
    EXPECT_EQ(shot.get(), nullptr);
    // The room's clear cue at full white: its eight bursts of types 1 and 2 and its sounds.
    EXPECT_EQ(bs08GlassKinds(), (std::vector<int32_t>{1, 2, 1, 2, 2, 1, 2, 1}));
    const std::vector<int32_t> glassSounds = mJournal.frames("sound", kBs08GlassSound);
    EXPECT_NE(std::find(glassSounds.begin(), glassSounds.end(), dying->frame), glassSounds.end());
    EXPECT_EQ(bs08First(mJournal.frames("motion", "dead_reaction")), dying->frame);

    // The slide: the injected hit stands on the boss, so the fallback sends it away from its facing.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "anger").empty(); }, 80));
    const float slide = b->getKnockDir().x < 0.0f ? -32.0f : 32.0f;
    EXPECT_NEAR(b->getPos().x, before.x + slide, 0.05f);
    const int32_t anger = bs08First(mJournal.frames("motion", "anger"));
    EXPECT_EQ(b->getDirection(), 0);
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "jump").empty(); }, 130));
    const std::vector<int32_t> angers = mJournal.frames("sound", kBs08AngerSound);
    ASSERT_FALSE(angers.empty());
    for (int32_t gap : bs08Gaps(angers))
    {
        EXPECT_EQ(gap, bs08Gaps(angers).front());
    }
    EXPECT_GE(angers.front() - anger, 18);
    EXPECT_LE(angers.back(), anger + 120);
    EXPECT_GE(angers.size(), 5u);

    // The leap off the top, then 7, the event's 8, 11 and the removal.
    ASSERT_TRUE(runToState(cStageEvent::kBossDefeated, 200));
    EXPECT_TRUE(b->isFinished());
    EXPECT_GE(b->getPos().y, kCameraY + 240.0f);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 10));
    step(3);
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5", "7", "8", "11", "12"}));
    EXPECT_EQ(answers()->soulOuts, 0);
}

/// The room with a row of slope chips across it, their lowest points at y 2992, 40 over the screen's top
/// edge: the boss's move body passes full blocks but meets slopes, so its death leap stops under them.
class cBs08SlopeCeilingTest : public cBs08DeathTest
{
protected:
    void editRoom(cRoom& room) override
    {
        std::string& row = room.rows[12];
        for (char& chip : row)
        {
            chip = '/';
        }
    }
};

TEST_F(cBs08SlopeCeilingTest, ALeapHeldBackUnderTheScreensTopStillEndsTheDeathWithALine)
{
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 500));
    step(5);
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    b->setVital(1);
    testing::internal::CaptureStderr();
    cHitInjector::hit(*b, kBs08KillingHit);
    const bool defeated = runToState(cStageEvent::kBossDefeated, 600);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(defeated);
    EXPECT_LT(b->getPos().y, kCameraY + 240.0f);
    EXPECT_NE(said.find("game: cBs08 waited 180 frames for its death leap to clear the screen"),
              std::string::npos)
        << said;
}

class cBs08MissingSetTest : public cBs08RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {"Bs_08.osb"};
        return o;
    }
};

TEST_F(cBs08MissingSetTest, OneLogLineAndTheHandShakeRuns)
{
    testing::internal::CaptureStderr();
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("Bs_08.osb"); at != std::string::npos; at = log.find("Bs_08.osb", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 500));
    cBs08* b = boss();
    ASSERT_NE(b, nullptr);
    b->setVital(1);
    cHitInjector::hit(*b, kBs08KillingHit);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 600));
    step(3);
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5", "7", "8", "11", "12"}));
}
