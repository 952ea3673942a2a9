// Boss 7's room break and lightning in its room, frame by frame: the safe spot and its markers, the safe zone,
// the break's shots, damage, tick, stones and shake, the ten steps of the break by game type and the lightning
// beam's hold.

#include "tests/game/boss/cBs07RoomFixture.h"

#include "engine/world/IceScroll.h"
#include "game/actor/cEffWork.h"
#include "game/framework/cStageEvent.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace
{
constexpr const char* kBs07TickCue = "0x81c099a3";
constexpr const char* kBs07StandbyCue = "0xc07cf143";
constexpr const char* kBs07FallCue = "0x792e9425";
constexpr const char* kBs07ChargeCue = "0x4e77e830";

class cBs07BreakTest : public cBs07HeldRoomTest
{
protected:
    /// The boss's room effects of `kind` that have not asked to go.
    std::vector<cEffBs07*> effects(uint32_t kind)
    {
        std::vector<cEffBs07*> out;
        for (cEffBs07* e : live<cEffBs07>(cEffWork::kLayer))
        {
            if (e->getEffectKind() == kind)
            {
                out.push_back(e);
            }
        }
        return out;
    }
    /// The real player on the floor at x.
    cPlBase* realPlayer(float x)
    {
        auto* p = dynamic_cast<cPlBase*>(addPlayer(0, x, kFloorTop));
        return p;
    }
    /// The boss hidden, as during a break, running a break of `frames` from the next frame.
    void startBreak(float frames)
    {
        cBs07* b = boss();
        b->setVisible(false);
        b->launchCoroutine(&cBs07::breakBoot, new cBs07::IceCoArgsbreakBoot(frames), cWork::kGroupPostProc);
    }
};

TEST_F(cBs07BreakTest, TheSafeSpotFollowsTheBossesSideOfTheCameraAndTheOtherSpotsAreMarked)
{
    struct cCase
    {
        float bossX;
        uint32_t draw;
        uint8_t safe;
    };
    // Right of the camera the first row, at the camera's x or left of it the second.
    const cCase cases[] = {{300.0f, 0, 0},  {300.0f, 5, 1},  {300.0f, 12, 2},         {300.0f, 16, 3},
                           {kCameraX, 0, 1}, {kCameraX, 16, 4}, {100.0f, 1, 2},        {100.0f, 11, 3},
                           {100.0f, 33, 4} /* 33 mod 17 = 16 */};
    cBs07* b = boss();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.bossX << ", draw " << c.draw);
        b->setPos(IceVector3(c.bossX, kFloorTop, 0.0f));
        cRandomScript script;
        script.raw({c.draw});
        b->chooseSafeSpot();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(b->getSafeIndex(), c.safe);
        const auto markers = effects(cEffBs07::kSmallMarker);
        ASSERT_EQ(markers.size(), 4u);
        std::set<int32_t> spots;
        for (cEffBs07* m : markers)
        {
            for (int32_t i = 0; i < cBs07::kSpotCount; ++i)
            {
                const IceVector3 at = cBs07::roomPosition(i, 16.0f);
                if (m->getPos().x == at.x && m->getPos().y == at.y)
                {
                    spots.insert(i);
                }
            }
            m->requestEnd();
        }
        EXPECT_EQ(spots.size(), 4u);
        EXPECT_EQ(spots.count(c.safe), 0u);
        step(1);
    }
    // The safe spot's own marker is the large one.
    b->setSafeIndex(3);
    b->markSafeSpot();
    const auto large = effects(cEffBs07::kLargeMarker);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_FLOAT_EQ(large[0]->getPos().x, kScreenMinX + 264.0f);
    EXPECT_FLOAT_EQ(large[0]->getPos().y, kScreenMinY + 48.0f + 16.0f);
}

TEST_F(cBs07BreakTest, ThePlayerIsSafeOnlyInsideTheSafeZoneNarrowedByItsBody)
{
    cBs07* b = boss();
    b->setSafeIndex(2);
    EXPECT_FALSE(b->isPlayerSafe()) << "no player";
    cPlBase* p = realPlayer(100.0f);
    ASSERT_NE(p, nullptr);
    const cHitWork::MoveBody* body = cPlWork::getBodyBox(cPlWork::getPlayerLink());
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->width, 0.0f);
    const float w = body->width;
    // Spot 2 from the screen's corner.
    const float px = kScreenMinX + 200.0f;
    const float py = kScreenMinY + 48.0f;
    const float reach = 32.0f - w * 0.5f;
    struct cCase
    {
        float x;
        float y;
        bool safe;
    };
    const cCase cases[] = {
        {px, py + 40.0f, true},         {px + reach, py, true},          {px - reach, py, true},
        {px + reach + 1.0f, py, false}, {px - reach - 1.0f, py, false},  {px, py + 112.0f, true},
        {px, py + 113.0f, false},       {px, py - 1.0f, false},          {px, kFloorTop, false},
        {kScreenMinX + 72.0f, kScreenMinY + 64.0f, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "player at " << c.x << ", " << c.y);
        p->setPos(IceVector3(c.x, c.y, 0.0f));
        EXPECT_EQ(b->isPlayerSafe(), c.safe);
    }
}

TEST_F(cBs07BreakTest, TheBreakShootsAtTheRoomsEdgesTicksEverySevenFramesAndShakesOnlyWhileItRuns)
{
    cBs07* b = boss();
    b->statusA().set(cBs07Status::kBreakFinished);
    std::vector<uint8_t> statusB;
    std::vector<uint8_t> statusA;
    std::set<int32_t> sides;
    std::vector<std::string> wrong;
    afterEachFrame([&] {
        statusA.push_back(boss()->statusA().raw());
        statusB.push_back(boss()->statusB().raw());
        for (cEshBs07* s : shots(cEshBs07::kBreak))
        {
            const IceVector3 at = s->getPos();
            const int32_t v = s->getVariant();
            const int32_t d = s->getDirection();
            // The ceiling probe answers just under the ceiling's chips.
            const bool top = at.y > kCeiling - 0.01f && at.y <= kCeiling;
            const bool alongY = at.y >= kFloorTop + 40.0f && at.y <= kCeiling - 40.0f;
            const bool alongX = at.x >= kLeftFace + 40.0f && at.x <= kRightFace - 40.0f;
            if (at.x == kLeftFace && alongY && v == 2 && d == 0)
            {
                sides.insert(0);
            }
            else if (at.x == kRightFace && alongY && v == 2 && d == 1)
            {
                sides.insert(1);
            }
            else if (top && alongX && v == 1 && d == 0)
            {
                sides.insert(2);
            }
            else if (at.y == kFloorTop && alongX && v == 0 && d == 0)
            {
                sides.insert(3);
            }
            else
            {
                wrong.push_back(std::to_string(at.x) + "," + std::to_string(at.y));
            }
        }
    });
    const int32_t start = frame() + 1;
    startBreak(cBs07::kBreakFrames);
    step(1);
    EXPECT_FALSE(b->statusA().has(cBs07Status::kBreakFinished));
    EXPECT_TRUE(b->statusA().has(cBs07Status::kBreakPhase | cBs07Status::kBreakActive));
    // The break's effect at the camera's x on the screen's bottom.
    const auto speed = effects(cEffBs07::kSpeed);
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_FLOAT_EQ(speed[0]->getPos().x, kCameraX);
    EXPECT_FLOAT_EQ(speed[0]->getPos().y, kScreenMinY);
    step(130);
    // One break shot a frame for the 120 frames.
    int32_t made = 0;
    for (const auto& e : mJournal.entries())
    {
        made += e.kind == "made" && e.text == "shot 2" ? 1 : 0;
    }
    EXPECT_EQ(made, 120);
    EXPECT_EQ(sides, (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(wrong, std::vector<std::string>{});
    const std::vector<int32_t> ticks = mJournal.frames("sound", kBs07TickCue);
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_EQ(ticks.front(), start + 7);
    for (size_t i = 1; i < ticks.size(); ++i)
    {
        EXPECT_EQ(ticks[i] - ticks[i - 1], 7);
    }
    // Stones and shake for exactly the break's frames; then the finished bit.
    const uint8_t quake = (cBs07Status::kStonesFalling | cBs07Status::kCameraShaking).mask;
    size_t quaking = 0;
    for (uint8_t s : statusB)
    {
        quaking += (s & quake) == quake ? 1 : 0;
    }
    EXPECT_EQ(quaking, 119u);
    EXPECT_EQ(statusB.back() & quake, 0);
    EXPECT_TRUE(b->statusA().has(cBs07Status::kBreakFinished));
    EXPECT_FALSE(mJournal.frames("made", "stone").empty());
}

TEST_F(cBs07BreakTest, TheBreakDamagesThePlayerEachFrameOutsideTheSafeZoneOnly)
{
    struct cCase
    {
        const char* name;
        /// The player's place, held every frame; none: no player.
        std::optional<IceVector3> at;
        bool dying;
        int32_t vital;
        /// The vital after the ten frames.
        int32_t after;
        /// Frames in which the vital fell.
        int32_t blows;
        /// Whether a damage reaction (the player's knock-back) started.
        bool reacts;
    };
    const IceVector3 inside(kScreenMinX + 200.0f, kScreenMinY + 48.0f + 40.0f, 0.0f);
    const IceVector3 outside(80.0f, kFloorTop, 0.0f);
    const cCase cases[] = {
        {"outside", outside, false, 100, 60, 10, true},
        {"inside", inside, false, 100, 100, 0, false},
        // In the dying state the break leaves 1 vital, and at 1 it deals nothing at all: not even a blow of
        // 0, which would still knock the player back.
        {"dying", outside, true, 10, 1, 3, true},
        {"dying at 1", outside, true, 1, 1, 0, false},
    };
    cBs07* b = boss();
    b->setSafeIndex(2);
    cPlBase* p = nullptr;
    int32_t blows = 0;
    int32_t last = 0;
    bool reacted = false;
    std::optional<IceVector3> hold;
    afterEachFrame([&] {
        if (p == nullptr)
        {
            return;
        }
        const int32_t v = cPlWork::getVital(cPlWork::getPlayerLink());
        blows += v < last ? 1 : 0;
        last = v;
        reacted = reacted || (p->stateFlags & (cPlBase::kStateDamaged | cPlBase::kStateDamageStarted)) != 0;
        if (hold)
        {
            p->setPos(*hold);
        }
        // Every frame's blow lands: no invincibility after a hit.
        p->invincibleTimer = 0.0f;
    });
    // Without a player the break runs and deals nothing.
    startBreak(10.0f);
    step(12);
    EXPECT_TRUE(b->statusA().has(cBs07Status::kBreakFinished));
    p = realPlayer(outside.x);
    ASSERT_NE(p, nullptr);
    step(2);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.dying)
        {
            cWork::setBossStateDying();
        }
        hold = c.at;
        p->setPos(*c.at);
        p->setVital(c.vital);
        // The last case's reaction over, as a landing ends it.
        p->stateFlags &= ~(cPlBase::kStateDamaged | cPlBase::kStateDamageStarted);
        reacted = false;
        last = c.vital;
        blows = 0;
        startBreak(10.0f);
        step(12);
        EXPECT_EQ(cPlWork::getVital(cPlWork::getPlayerLink()), c.after);
        EXPECT_EQ(blows, c.blows);
        EXPECT_EQ(reacted, c.reacts);
    }
}

/// The break's ten steps by game type: the charge, the impact's wait.
struct cBs07BreakCase
{
    int32_t gameType;
    float charge;
    float reappear;
    float impact;
    float lightningCharge;
    float hold;
};

class cBs07BreakStepsTest : public cBs07BreakTest, public testing::WithParamInterface<cBs07BreakCase>
{
};

TEST_P(cBs07BreakStepsTest, TheBreakWarpsFallsOnTheSafeSpotAndHandsOverToTheLightning)
{
    const cBs07BreakCase& c = GetParam();
    cBossSwitches::setGameType(c.gameType);
    cBs07* b = boss();
    // By frame: the hit record, the position and the room's dimming.
    std::map<int32_t, int32_t> paramIds;
    std::map<int32_t, bool> dimmed;
    std::map<int32_t, IceVector3> at;
    afterEachFrame([&] {
        if (cBs07* w = boss())
        {
            paramIds[frame()] = w->getHitParams().paramId;
            at[frame()] = w->getPos();
        }
        dimmed[frame()] = stageEvent()->isBossSceneFlag();
    });
    b->setVisible(true);
    b->addHitFlags(cHitWork::kHitActive);
    b->setPos(IceVector3(kRightFace, kScreenMinY + 128.0f, 0.0f));
    b->setDirection(1);
    b->statusB().set(cBs07Status::kOnWall);
    // Right of the camera, draw 12: the centre spot.
    cRandomScript script;
    script.raw({12});
    const int32_t start = frame() + 1;
    b->startState(&cBs07::atkBreak);
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "lightning_charge") >= 0; }, 1200));
    EXPECT_EQ(b->getSafeIndex(), 2);
    IceScroll* map = scrollMap();
    ASSERT_NE(map, nullptr);

    const int32_t charge = firstAfter("motion", "wall_breakcharge");
    const int32_t standby = firstAfter("motion", "wall_breakstandby");
    const int32_t appear = firstAfter("motion", "warp_appear");
    const int32_t fall = firstAfter("motion", "fall");
    const int32_t impact = firstAfter("motion", "impact");
    const int32_t stay = firstAfter("motion", "stay", impact);
    const int32_t lightning = firstAfter("motion", "lightning_charge");
    EXPECT_EQ(charge, start);
    EXPECT_EQ(standby - charge, 60 + static_cast<int32_t>(c.charge));
    EXPECT_EQ(firstAfter("sound", kBs07StandbyCue), standby);
    // The markers at the other four spots once the room is dim.
    EXPECT_EQ(firstAfter("made", "effect 0"), charge + 60);
    EXPECT_EQ(mJournal.frames("made", "effect 0").size(), 4u);
    EXPECT_TRUE(dimmed[charge]);
    // Hidden for the break's 120 frames, one break shot a frame (the last in the frame it shows again), shown
    // at the safe spot 96 above.
    EXPECT_EQ(appear - firstAfter("made", "shot 2"), 119);
    EXPECT_EQ(firstAfter("made", "effect 1"), appear);
    EXPECT_NEAR(at[appear].x, kScreenMinX + 200.0f, 0.01f);
    EXPECT_NEAR(at[appear].y, kScreenMinY + 48.0f + 96.0f, 0.01f);
    EXPECT_EQ(paramIds[appear], cBs07::kBreakParamId);
    EXPECT_EQ(fall - appear, static_cast<int32_t>(c.reappear));
    EXPECT_EQ(firstAfter("sound", kBs07FallCue), fall);
    // The fall of 4 frames onto the floor, the impact's shot and its wait.
    EXPECT_EQ(impact - fall, 4);
    EXPECT_NEAR(at[impact].y, kFloorTop, 0.01f);
    if (c.impact > 0.0f)
    {
        EXPECT_EQ(paramIds[impact], cBs07::kImpactParamId);
    }
    EXPECT_EQ(firstAfter("made", "shot 2", appear + 1), impact);
    EXPECT_EQ(stay - impact, static_cast<int32_t>(c.impact));
    EXPECT_EQ(paramIds[stay], cBs07::kHitParamId);
    // The room lightens for 30 frames, then the lightning.
    EXPECT_EQ(lightning - stay, 30);
    EXPECT_TRUE(dimmed[lightning - 1]);
    EXPECT_FALSE(dimmed[lightning]);
    EXPECT_TRUE(b->statusA().has(cBs07Status::kEarthOver | cBs07Status::kImpact | cBs07Status::kBreakFinished));
    EXPECT_FALSE(b->statusB().has(cBs07Status::kOnWall));
    EXPECT_TRUE(map->isSequencePlaying(cBs07::kUndimSequence) || map->isSequencePlaying(cBs07::kDimSequence));

    // The lightning: its charge, the beam held by game type, its end bit, then the jump.
    EXPECT_EQ(firstAfter("sound", kBs07ChargeCue), lightning);
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "jump", lightning) >= 0; }, 400));
    const int32_t shot = firstAfter("motion", "lightning_shot");
    EXPECT_EQ(shot - lightning, static_cast<int32_t>(c.lightningCharge));
    EXPECT_EQ(firstAfter("made", "shot 3"), shot);
    const int32_t after = firstAfter("motion", "stay", shot);
    EXPECT_EQ(after - shot, static_cast<int32_t>(c.hold) + 6);
    EXPECT_EQ(firstAfter("motion", "jump", lightning) - after, 30);
    EXPECT_TRUE(b->statusA().has(cBs07Status::kLightningOver));
    EXPECT_FALSE(b->statusA().has(cBs07Status::kLightningWindow));
    EXPECT_TRUE(shots(cEshBs07::kLightning).empty());
}

INSTANTIATE_TEST_SUITE_P(Types, cBs07BreakStepsTest,
                         testing::Values(cBs07BreakCase{0, 270.0f, 80.0f, 30.0f, 60.0f, 120.0f},
                                         cBs07BreakCase{1, 230.0f, 60.0f, 0.0f, 30.0f, 80.0f}));
} // namespace
