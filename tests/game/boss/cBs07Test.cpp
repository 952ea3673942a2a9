// Boss 7 in its room, frame by frame: the appearance in step with the stage event (and without one), the vital
// of the game types, the stones and the camera shake of the room break, the freeze rules, the death and the
// scene's time scale at the boss's end.

#include "tests/game/boss/cBs07RoomFixture.h"

#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace
{
// The journal's sound text for the defeat cue; the kill test expects it exactly once through the
// whole death.
constexpr const char* kBs07DefeatCue = "0xba673b21";

/// The held room with the reward byte taken back, as before an appearance.
class cBs07IntroTest : public cBs07HeldRoomTest
{
protected:
    // Calls the held room's hook first so the intro stays forbidden, then sets the work-wide boss
    // state to dying and puts the event back to idle before the room is built.
    void beforeRoom() override
    {
        cBs07HeldRoomTest::beforeRoom();
        cWork::setBossStateDying();
        stageEvent()->setBossState(cEventBase::kBossIdle);
    }
};

TEST_F(cBs07IntroTest, ItDescendsJumpsBackToTheRightAndHandsOverInStepWithTheEvent)
{
    cBs07* b = boss();
    // Hidden 16 above the screen's top, out of the hit pass, until the event starts the intro.
    step(20);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_FLOAT_EQ(b->getPos().x, kCameraX);
    EXPECT_FLOAT_EQ(b->getPos().y, kScreenMaxY - 16.0f);
    // The last frame before the intro is allowed; the motion lookups below start from it so no
    // earlier entry can match.
    const int32_t held = frame();

    std::map<int32_t, IceVector3> at;
    // Only frames with the boss visible get a position, so at.begin() is the first frame it is
    // shown.
    afterEachFrame([&] {
        if (cBs07* w = boss(); w != nullptr && w->isVisible())
        {
            at[frame()] = w->getPos();
        }
    });
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 800));
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    // Steps on to the earth attack so the whole hand-over, including the stay and the wait after
    // state 5, is in the journal.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "earth_charge").empty(); }, 200));
    // Exactly these four state writes, in this order, with nothing written between them.
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));

    // The intro's state is seen in the frame after the event wrote it.
    const int32_t shown = at.begin()->first;
    EXPECT_EQ(shown, firstAfter("state", "1") + 1);
    EXPECT_EQ(firstAfter("motion", "appear1", held), shown);
    EXPECT_NE(b->getHitFlags() & cHitWork::kHitActive, 0u);
    // The descent: 96 pixels over 180 frames, eased at both ends, exactly on its end.
    EXPECT_FLOAT_EQ(at[shown].y, kScreenMaxY - 16.0f);
    // With kScreenMaxY = kCameraY + 120, the descent runs from kCameraY + 104 to kCameraY + 8,
    // reaching its end only on frame 180.
    EXPECT_GT(at[shown + 179].y, kScreenMaxY - 16.0f - 96.0f);
    EXPECT_FLOAT_EQ(at[shown + 180].y, kScreenMaxY - 16.0f - 96.0f);
    // Easing shows as a smaller step between frames 1 and 2 than between frames 90 and 91 in the
    // middle.
    EXPECT_LT(at[shown + 1].y - at[shown + 2].y, at[shown + 90].y - at[shown + 91].y);
    EXPECT_FLOAT_EQ(at[shown + 180].x, kCameraX);
    const int32_t appear2 = firstAfter("motion", "appear2");
    // Descent end plus a 30-frame pause: appear2 starts 210 frames after the boss is shown.
    EXPECT_EQ(appear2, shown + 180 + 30);
    EXPECT_EQ(firstAfter("sound", "0xa8bb21f1"), appear2);
    // The back jump, facing left, lands on the ground at the screen's right edge − 96.
    const int32_t back = firstAfter("motion", "backjump");
    const int32_t squat = firstAfter("motion", "squat");
    ASSERT_GT(back, appear2);
    // The jump takes 30 frames and lands at kScreenMaxX - 96, that is kCameraX + 104, on the
    // floor's top.
    EXPECT_EQ(squat - back, 30);
    EXPECT_NEAR(at[squat].x, kScreenMaxX - 96.0f, 0.01f);
    EXPECT_NEAR(at[squat].y, kFloorTop, 0.01f);
    // y grows over the first three frames, so the jump rises before it comes down.
    EXPECT_GT(at[back + 3].y, at[back].y);
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_EQ(firstAfter("sound", "0x8cf0f890"), squat);
    // "stay" for 60 frames, then 4; 5 is seen in the frame after it, then 60 frames more and the earth attack.
    const int32_t stay = firstAfter("motion", "stay", squat);
    EXPECT_EQ(firstAfter("state", "4") - stay, 60);
    // The extra 1 is the frame in which the event's write of 5 is first seen.
    EXPECT_EQ(firstAfter("motion", "earth_charge") - firstAfter("state", "5"), 1 + 60);
}

class cBs07NoEventTest : public cBs07RoomTest
{
protected:
    // No stage event at all, so nothing can hold the intro back or take its state writes.
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs07NoEventTest, WithoutAnEventTheAppearanceNeitherWaitsNorWritesAState)
{
    // Shown within 10 frames: without an event the boss does not wait.
    ASSERT_TRUE(runUntil([&] { return boss() != nullptr && boss()->isVisible(); }, 10));
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "earth_charge").empty(); }, 600));
    // From "appear2" on; the ends of "appear2" (60 frames) and "squat" (16) are seen in the frames after them.
    EXPECT_EQ(firstAfter("motion", "earth_charge") - firstAfter("motion", "appear2"), 61 + 30 + 30 + 17 + 60 + 60);
    // Passes if no state was journaled; any state that was journaled must be -1.
    for (const std::string& s : mJournal.texts("state"))
    {
        EXPECT_EQ(s, "-1");
    }
}

// Each parameter is the game type and the vital expected for it.
class cBs07GameTypeTest : public cBs07RoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    // Set before the room is built, so the boss reads the game type when it is made.
    void beforeRoom() override { cBossSwitches::setGameType(GetParam().first); }
};

TEST_P(cBs07GameTypeTest, TheVitalFollowsTheTypeIndexOfTheGameType)
{
    step(3);
    ASSERT_NE(boss(), nullptr);
    // Game type 0 gives type index 12 and a vital of 150; types 1 and 2 give 14 and 200.
    EXPECT_EQ(boss()->getTypeIndex(), GetParam().first == 0 ? 12 : 14);
    EXPECT_EQ(boss()->getVital(), GetParam().second);
    EXPECT_EQ(boss()->getMaxVital(), GetParam().second);
    EXPECT_EQ(boss()->getHitParams().paramId, 154);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs07GameTypeTest,
                         testing::Values(std::pair{0, 150}, std::pair{1, 200}, std::pair{2, 200}));

TEST_F(cBs07HeldRoomTest, ItsRowPlacesItOnLayerSixWithItsBlocksSet)
{
    const auto table = cObjectTypes::table();
    // Finds the row by its type value; find_if gives end() when it is absent, which the next
    // assertion stops on.
    const auto row = std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x2000Cu; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6u);
    EXPECT_STREQ(row->preload, "Bs_07.osb/Set29_02.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 32.0f);
    EXPECT_EQ(boss()->getDirection(), 0);
}

TEST_F(cBs07HeldRoomTest, StonesFallOnlyWhileTheirBitHoldsAcrossTheScreen)
{
    std::vector<IceVector3> stones;
    // Each stone lives for many frames; its creation serial makes sure it is counted only once.
    std::vector<uint64_t> seen;
    afterEachFrame([&] {
        for (cBs07::cBrokenPiece* s : live<cBs07::cBrokenPiece>(cEffWork::kLayer))
        {
            if (std::find(seen.begin(), seen.end(), s->getCreationSerial()) == seen.end())
            {
                seen.push_back(s->getCreationSerial());
                stones.push_back(s->getHome());
                EXPECT_EQ(s->getPieces().size(), 1u);
            }
        }
    });
    // The bit is still clear for these 60 frames, so no stone may fall.
    step(60);
    EXPECT_TRUE(stones.empty());
    boss()->statusB().set(cBs07Status::kStonesFalling);
    step(600);
    // One stone every 1 to 31 frames.
    EXPECT_GE(stones.size(), 600u / 31u);
    EXPECT_LE(stones.size(), 600u);
    for (const IceVector3& s : stones)
    {
        // Homes lie between kCameraX - 184 and kCameraX + 184, 16 pixels above the screen's top.
        EXPECT_GE(s.x, kScreenMinX + 16.0f);
        EXPECT_LT(s.x, kScreenMinX + 384.0f);
        EXPECT_FLOAT_EQ(s.y, kScreenMaxY + 16.0f);
    }
    boss()->statusB().clear(cBs07Status::kStonesFalling);
    // Lets a frame longer than the 31-frame gap pass before the count is taken; after that, 120
    // more frames must add no stone.
    step(32);
    const size_t after = stones.size();
    step(120);
    EXPECT_EQ(stones.size(), after);
    // Each stone starts the "stone1" motion once.
    EXPECT_EQ(mJournal.frames("motion", "stone1").size(), stones.size());
}

TEST_F(cBs07HeldRoomTest, TheCameraShakesEveryFrameOnlyWhileItsBitHolds)
{
    step(5);
    EXPECT_TRUE(mJournal.texts("shake").empty());
    const int32_t from = frame();
    boss()->statusB().set(cBs07Status::kCameraShaking);
    step(10);
    boss()->statusB().clear(cBs07Status::kCameraShaking);
    step(10);
    const std::vector<std::string> shakes = mJournal.texts("shake");
    // Ten frames with the bit set give exactly ten shakes, all the same.
    ASSERT_EQ(shakes.size(), 10u);
    for (const std::string& s : shakes)
    {
        EXPECT_EQ(s, "v 4 30");
    }
    // The bit is set between frames, so the first shake is journaled in the frame after.
    EXPECT_EQ(mJournal.frames("shake", "v 4 30").front(), from + 1);
}

TEST_F(cBs07HeldRoomTest, TheFreezeTakesTheWallMotionsOnAWallAndStopsAHeldBeam)
{
    cBs07* b = boss();
    b->setVisible(true);
    for (bool onWall : {false, true})
    {
        SCOPED_TRACE(onWall);
        b->statusB().assign(cBs07Status::kOnWall, onWall);
        b->statusA().reset();
        cActWork::FreezeParams record;
        // Preset to a non-zero value to show that makeFreezeInfo clears it.
        record.bodyAttribute = 0x10;
        b->makeFreezeInfo(record);
        EXPECT_EQ(record.freezeMotion, cBs07::kMotions[onWall ? cBs07::kFrozenWall0 : cBs07::kFrozen0]);
        EXPECT_EQ(record.thawMotion, cBs07::kMotions[onWall ? cBs07::kFrozenWall1 : cBs07::kFrozen1]);
        EXPECT_EQ(record.bodyAttribute, 0u);
        EXPECT_TRUE(b->isFrozenVulnerable());
        EXPECT_FALSE(b->statusA().has(cBs07Status::kLightningOver));
        b->endFreeze(record);
        EXPECT_FALSE(b->isFrozenVulnerable());
    }
    // Outside the beam's window, neither the freeze nor its end fires a beam.
    EXPECT_TRUE(shots(cEshBs07::kLightning).empty());
    // Inside the beam's window: the freeze stops the beam, its end fires a new one ahead of the boss.
    b->setPos(IceVector3(300.0f, 128.0f, 0.0f));
    b->setDirection(1);
    b->statusA().set(cBs07Status::kLightningWindow);
    cActWork::FreezeParams record;
    b->makeFreezeInfo(record);
    EXPECT_TRUE(b->statusA().has(cBs07Status::kLightningOver));
    b->endFreeze(record);
    EXPECT_FALSE(b->statusA().has(cBs07Status::kLightningOver));
    const auto beams = shots(cEshBs07::kLightning);
    ASSERT_EQ(beams.size(), 1u);
    // The new beam is offset from the boss: 300 - 28 = 272 across, 128 + 44 = 172 up.
    EXPECT_FLOAT_EQ(beams[0]->getPos().x, 300.0f - 28.0f);
    EXPECT_FLOAT_EQ(beams[0]->getPos().y, 128.0f + 44.0f);
    EXPECT_EQ(beams[0]->getDirection(), 1);
}

TEST_F(cBs07HeldRoomTest, AKillActsOnceAndTheBossDiesThroughTheHandShakeWithoutASoul)
{
    cBs07* b = boss();
    b->setVisible(true);
    b->onKilled(cActWork::LastHit{});
    // The second kill must change nothing: the defeat cue and state 7 each appear once below.
    b->onKilled(cActWork::LastHit{});
    EXPECT_TRUE(b->statusA().has(cBs07Status::kKilled));
    // Through the final attack to the hand-shake.
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    EXPECT_EQ(mJournal.frames("sound", kBs07DefeatCue).size(), 1u);
    EXPECT_EQ(mJournal.frames("state", "7").size(), 1u);
    const auto states = mJournal.texts("state");
    EXPECT_NE(std::find(states.begin(), states.end(), "11"), states.end());
    // The boss dies without releasing a soul.
    EXPECT_EQ(cBossResponder::current()->soulOuts, 0);
}

TEST_F(cBs07HeldRoomTest, EachCuePlaysAllItsSoundsFromStageSevensGroup)
{
    struct cCase
    {
        void (cBs07::*cue)();
        std::vector<std::string> sounds;
    };
    // Each cue is paired with the sound texts it must journal, in play order.
    const cCase cases[] = {
        {&cBs07::seAppear, {"0xa8bb21f1"}},
        {&cBs07::seLand, {"0x8cf0f890"}},
        {&cBs07::seEarth, {"0x6e20eb1a", "0x6e22bc83"}},
        {&cBs07::seNeedleShot, {"0xeb795e7c"}},
        {&cBs07::seBreakStandby, {"0xc07cf143"}},
        {&cBs07::seBreakTick, {"0x81c099a3"}},
        {&cBs07::seFall, {"0x792e9425", "0x792e94b2", "0x792fdcf6", "0x792e0b8d"}},
        {&cBs07::seLightningCharge, {"0x4e77e830"}},
        {&cBs07::seGroundCross, {"0x89e9da76", "0x89e891a5", "0x89e89232", "0x89e8090d"}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.sounds.front());
        // The journal's length before the cue, so that only this cue's sounds are compared.
        const size_t before = mJournal.texts("sound").size();
        (boss()->*c.cue)();
        // The cue's sounds are journaled within the next frame.
        step(1);
        const std::vector<std::string> heard = mJournal.texts("sound");
        EXPECT_EQ(std::vector<std::string>(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end()), c.sounds);
    }
}

TEST_F(cBs07HeldRoomTest, ABossDestroyedInSlowMotionLeavesTheSceneAtNormalSpeed)
{
    IceWeakLink<cBs07> link(boss());
    // Quarter speed, then an end request between frames; the boss must be gone within 10 frames.
    scene()->setTimeScale(0.25f);
    boss()->requestEnd();
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 10));
    // The scene's own scale must be back at 1.0 once the boss is gone.
    EXPECT_FLOAT_EQ(scene()->getOwnTimeScale(), 1.0f);
}
} // namespace
