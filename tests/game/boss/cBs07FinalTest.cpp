// Boss 7's final attack in its room, frame by frame: from the killing blow through the flash, the fall, the
// wall, the last room break with the centre as the only safe spot, the ground crosses and the slow motion to
// the death hand-shake and removal.

#include "tests/game/boss/cBs07RoomFixture.h"

#include "game/framework/IceSAchievement.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
/// A store that writes each achievement into the journal.
class cBs07AchievementStore : public IceAchievementStore
{
public:
    explicit cBs07AchievementStore(cBossJournal& journal) : mJournal(journal) {}
    void setAchievement(const char* name) override { mJournal.add("achievement", name); }
    void storeStats() override {}

private:
    cBossJournal& mJournal;
};

class cBs07FinalTest : public cBs07HeldRoomTest
{
protected:
    struct cCross
    {
        IceVector3 at;
        int32_t variant;
        int32_t direction;
    };

    void beforeRoom() override
    {
        cBs07HeldRoomTest::beforeRoom();
        IceSAchievement::setStore(&mStore);
    }
    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        cBs07HeldRoomTest::TearDown();
    }

    /// Kills the boss on the right wall, as in its needle attack, recording each frame.
    void killOnTheWall()
    {
        afterEachFrame([this] {
            mScales.push_back(scene()->getOwnTimeScale());
            if (cBs07* w = boss())
            {
                mStatusA.push_back(w->statusA().raw());
                mStatusB.push_back(w->statusB().raw());
                mAt.push_back(w->getPos());
            }
            const size_t blocks = live<cGmkBs07>(cGmkWork::kLayer).size();
            if (blocks > 0 && mBlocks == 0)
            {
                mBlocksFrom = frame();
            }
            mBlocks = std::max(mBlocks, blocks);
            for (cEshBs07* s : shots(cEshBs07::kGroundCross))
            {
                if (std::none_of(mCrosses.begin(), mCrosses.end(),
                                 [s](const cSeen& seen) { return seen.shot == s; }))
                {
                    mCrosses.push_back({s, {s->getPos(), s->getVariant(), s->getDirection()}});
                }
            }
        });
        cBs07* b = boss();
        b->setVisible(true);
        b->addHitFlags(cHitWork::kHitActive);
        b->setPos(IceVector3(kRightFace, kScreenMinY + 128.0f, 0.0f));
        b->setDirection(1);
        b->statusB().set(cBs07Status::kOnWall);
        b->statusA().set(cBs07Status::kLightningWindow);
        mKilled = frame() + 1;
        b->onKilled(cActWork::LastHit{});
    }

    struct cSeen
    {
        cEshBs07* shot;
        cCross cross;
    };

    cBs07AchievementStore mStore{mJournal};
    std::vector<float> mScales;
    std::vector<uint8_t> mStatusA;
    std::vector<uint8_t> mStatusB;
    std::vector<IceVector3> mAt;
    std::vector<cSeen> mCrosses;
    int32_t mKilled = 0;
    /// The most room blocks standing at once, and the first frame with any.
    size_t mBlocks = 0;
    int32_t mBlocksFrom = -1;
};

TEST_F(cBs07FinalTest, TheKillRunsTheFinalBreakWithTheCentreSafeThenSlowMotionAndTheDeath)
{
    cBossSwitches::setGameType(1);
    // A player held at the room's centre spot, above the floor: the final break spares it.
    auto* p = dynamic_cast<cPlBase*>(addPlayer(0, kScreenMinX + 200.0f, kFloorTop));
    ASSERT_NE(p, nullptr);
    const IceVector3 centre(kScreenMinX + 200.0f, kScreenMinY + 80.0f + 40.0f, 0.0f);
    afterEachFrame([&] {
        p->setPos(centre);
        p->invincibleTimer = 0.0f;
    });
    step(2);
    const int32_t vital = cPlWork::getVital(cPlWork::getPlayerLink());
    killOnTheWall();
    step(2);
    cBs07* b = boss();
    // Step 1: the shots' end bits and the dying bit; the beam's window closed, the break-finished bit kept.
    {
        const cBs07Status::A& a = b->statusA();
        EXPECT_TRUE(a.has(cBs07Status::kKilled | cBs07Status::kEarthOver | cBs07Status::kBreakPhase |
                          cBs07Status::kImpact | cBs07Status::kLightningOver));
        EXPECT_FALSE(a.has(cBs07Status::kLightningWindow));
        EXPECT_TRUE(b->statusB().has(cBs07Status::kDying));
    }
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    const int32_t reaction = firstAfter("motion", "deadreaction");
    // The flash's first half of 8 frames, then the dying state with the reaction.
    EXPECT_GE(reaction - mKilled, 8);
    EXPECT_LE(reaction - mKilled, 10);
    EXPECT_EQ(firstAfter("state", "6"), reaction);
    // The fall against the map onto the floor, then 60 frames and the jump to the right wall.
    const int32_t back = firstAfter("motion", "backjump", reaction);
    const int32_t wall = firstAfter("motion", "wall_landing", back);
    ASSERT_GT(back, reaction);
    EXPECT_NEAR(mAt[static_cast<size_t>(back - 1 - mKilled)].y, kFloorTop, 0.5f);
    EXPECT_EQ(wall - back, 30);
    EXPECT_NEAR(mAt[static_cast<size_t>(wall - mKilled)].x, kRightFace, 0.01f);
    // Six blocks, the centre included; five small markers; the final charge 180 frames.
    const int32_t charge = firstAfter("motion", "wall_breakcharge", wall);
    EXPECT_EQ(mBlocks, 6u);
    EXPECT_EQ(mBlocksFrom, charge);
    const int32_t finalCharge = firstAfter("motion", "final_breakcharge");
    EXPECT_EQ(finalCharge - charge, 90);
    EXPECT_EQ(mJournal.frames("made", "effect 0").size(), 5u);
    EXPECT_EQ(firstAfter("made", "effect 0"), finalCharge);
    EXPECT_EQ(firstAfter("motion", "final_breakstandby") - finalCharge, 180);
    // The break: 120 shots, none of its blows on the player at the centre.
    const int32_t firstBreak = firstAfter("made", "shot 2", finalCharge);
    EXPECT_EQ(mJournal.frames("made", "shot 2").size(), 120u);
    EXPECT_EQ(cPlWork::getVital(cPlWork::getPlayerLink()), vital);
    // The four ground crosses in order at the room's corners, the large marker at the centre.
    const int32_t cross = firstAfter("made", "shot 4");
    // The break's 120 shots, the last in the frame of the crosses.
    EXPECT_EQ(cross - firstBreak, 119);
    EXPECT_EQ(mJournal.frames("made", "shot 4").size(), 4u);
    EXPECT_EQ(firstAfter("made", "effect 1"), cross);
    ASSERT_EQ(mCrosses.size(), 4u);
    const cCross expected[] = {{IceVector3(kScreenMinX + 56.0f, 224.0f - 16.0f, 0.0f), 1, 0},
                               {IceVector3(kScreenMaxX - 56.0f, 224.0f - 16.0f, 0.0f), 1, 1},
                               {IceVector3(kScreenMinX + 56.0f, kFloorTop + 16.0f, 0.0f), 0, 0},
                               {IceVector3(kScreenMaxX - 56.0f, kFloorTop + 16.0f, 0.0f), 0, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(mCrosses[i].cross.variant, expected[i].variant);
        EXPECT_EQ(mCrosses[i].cross.direction, expected[i].direction);
        EXPECT_NEAR(mCrosses[i].cross.at.x, expected[i].at.x, 0.01f);
        EXPECT_NEAR(mCrosses[i].cross.at.y, expected[i].at.y, 0.01f);
    }
    // The slow motion, from the final wait's 34 frames on, for 60 frames of the boss's time; then the
    // achievement, normal speed and the hand-shake.
    const auto slowFrom = std::find(mScales.begin(), mScales.end(), 0.25f);
    ASSERT_NE(slowFrom, mScales.end());
    const int32_t slow = mKilled + static_cast<int32_t>(slowFrom - mScales.begin());
    EXPECT_EQ(slow - cross, 34);
    const int32_t slowFrames = static_cast<int32_t>(std::count(mScales.begin(), mScales.end(), 0.25f));
    // 60 frames of the boss's time at a quarter of the speed.
    EXPECT_NEAR(slowFrames, 240, 4);
    const std::vector<int32_t> achievements = mJournal.frames("achievement", mJournal.texts("achievement").empty()
                                                                                 ? std::string()
                                                                                 : mJournal.texts("achievement")[0]);
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_EQ(achievements[0], slow + slowFrames);
    EXPECT_FLOAT_EQ(scene()->getOwnTimeScale(), 1.0f);
    for (const char* state : {"7", "8", "9", "11"})
    {
        SCOPED_TRACE(state);
        EXPECT_GE(firstAfter("state", state), achievements[0]);
    }
    EXPECT_TRUE(stageEvent()->isBossSceneFlag()) << "the final break leaves the room dim";
}

/// The held room with a pit through the floor under the screen's centre (x 176 to 224).
class cBs07PitTest : public cBs07FinalTest
{
protected:
    void editRoom(cRoom& room) override
    {
        for (size_t column = 11; column <= 13; ++column)
        {
            room.rows.back()[column] = '.';
        }
    }
};

TEST_F(cBs07PitTest, AFinalFallIntoAPitGoesOnToTheWallWithALine)
{
    cBs07* b = boss();
    b->setVisible(true);
    b->addHitFlags(cHitWork::kHitActive);
    b->setPos(IceVector3(kScreenMinX + 200.0f, kScreenMinY + 128.0f, 0.0f));
    testing::internal::CaptureStderr();
    b->onKilled(cActWork::LastHit{});
    const bool goneOn =
        runUntil([&] { return firstAfter("motion", "backjump") >= 0; }, cBs07::kFinalFallLimit + 200);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(goneOn);
    EXPECT_NE(said.find("game: cBs07 waited 240 frames for its death fall to land"), std::string::npos)
        << said;
}

TEST_F(cBs07FinalTest, APausedSceneKeepsItsTimeScaleThroughTheSlowMotion)
{
    cBossSwitches::setGameType(1);
    killOnTheWall();
    ASSERT_TRUE(runUntil([&] { return firstAfter("made", "shot 4") >= 0; }, 1000));
    stageEvent()->setInputLock(true);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 300));
    EXPECT_EQ(std::count(mScales.begin(), mScales.end(), 0.25f), 0);
    EXPECT_FLOAT_EQ(scene()->getOwnTimeScale(), 1.0f);
}
} // namespace
