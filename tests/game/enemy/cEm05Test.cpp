// Enemy 05's column in a flat room: how it stacks and faces, stands, shoots at a player in reach, and dies as
// one; and its straight shot.

#include "game/enemy/cEm05.h"

#include "game/enemy/cEm22.h"
#include "game/enemy/shot/cEshEm05.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The ground row is the twelfth and last, one chip high, so feet stand at 16.
constexpr float kEm05GroundTop = 16.0f;
/// The wall on the room's east side begins here (x), its face rising from the ground to y 112.
constexpr float kEm05WallLeft = 576.0f;

class cEm05Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm05::typeRow()};
        cRoom room;
        // Eleven rows whose last four chips are solid (x 576-640); the next line opens the top
        // five again, so the wall is six chips high, from 16 to 112.
        room.rows.assign(11, std::string(36, '.') + "####");
        std::fill(room.rows.begin(), room.rows.begin() + 5, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cEm05::kSpriteSet, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    /// A placed column, its bottom segment's feet at (x, y).
    cEm05* column(float x, uint8_t flags, uint32_t p1, float y = kEm05GroundTop)
    {
        // p1 sets the column's height: 0 and 1 give one segment, 2 two, 3 three, and 9 with flags
        // 2 three. Placement is 0x55, as for the shots.
        auto* e = makeEnemy<cEm05>(x, y, flags, p1, 0, 0, 0x55);
        return e;
    }

    /// The segments under the enemy layer that have not been told to end, bottom first.
    std::vector<cEm05*> segments()
    {
        std::vector<cEm05*> out;
        for (const auto& child : context().getLayer(cEm05::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<cEm05*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                out.push_back(e);
            }
        }
        // Sorted by segment index, so bottom first whatever the layer's order.
        std::sort(out.begin(), out.end(),
                  [](const cEm05* a, const cEm05* b) { return a->getSegmentIndex() < b->getSegmentIndex(); });
        return out;
    }

    std::vector<cEshEm05*> shots()
    {
        return live<cEshEm05>(cEshWork::kLayer);
    }

    /// The stand-in player, its body 16 × 32 over its feet at (x, y).
    cTestActor* player(float x, float y = kEm05GroundTop) { return bodyPlayer(x, y); }

    /// The frames (counted from now) on which a shot sound was requested, over `frames` frames.
    std::vector<int32_t> shotFrames(int32_t frames)
    {
        std::vector<int32_t> out;
        int32_t heard = soundRequests(cEm05::kSoundShot);
        for (int32_t f = 1; f <= frames; ++f)
        {
            step(1);
            const int32_t now = soundRequests(cEm05::kSoundShot);
            for (; heard < now; ++heard)
            {
                out.push_back(f);
            }
        }
        return out;
    }

    cEshEm05* shot(float x, float y, int32_t direction)
    {
        cEshEm05::Desc desc;
        desc.layerData = 0x55;
        desc.position = IceVector3(x, y, 0.0f);
        desc.direction = direction;
        return cEshEm05::create(desc);
    }

    // An adjust whose next is itself has nothing linked to it.
    static bool isLinked(const IceObjAdjust* body) { return body != nullptr && body->getNext() != body; }
};

TEST_F(cEm05Test, ColumnsStackTheirSegmentsSixteenApartAndAlternateTheirFacing)
{
    struct cCase
    {
        uint8_t flags;
        uint32_t p1;
        std::vector<int32_t> directions;
        bool triple;
    };
    // Flags bit 0 turns the bottom segment to face 1, each segment above turns the other way, and
    // bit 1 gives a triple shot to the whole column.
    const std::vector<cCase> cases = {
        {0, 0, {0}, false},          {0, 1, {0}, false},          {0, 2, {0, 1}, false},
        {0, 3, {0, 1, 0}, false},    {1, 3, {1, 0, 1}, false},    {2, 9, {0, 1, 0}, true},
        {3, 3, {1, 0, 1}, true},     {1, 2, {1, 0}, false},
    };
    for (const cCase& c : cases)
    {
        cEm05* bottom = column(200.0f, c.flags, c.p1);
        step(1);
        const std::vector<cEm05*> column = segments();
        ASSERT_EQ(column.size(), c.directions.size()) << "flags " << int(c.flags) << " p1 " << c.p1;
        EXPECT_EQ(column.front(), bottom);
        for (size_t i = 0; i < column.size(); ++i)
        {
            EXPECT_EQ(column[i]->getDirection(), c.directions[i]) << "flags " << int(c.flags) << " segment " << i;
            EXPECT_EQ(column[i]->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f, c.directions[i] == 1);
            EXPECT_FLOAT_EQ(column[i]->getPos().y, kEm05GroundTop + 16.0f * static_cast<float>(i));
            EXPECT_EQ(column[i]->hasTripleShot(), c.triple);
            // Every segment but the bottom one is a worker and points at the bottom one.
            EXPECT_EQ(column[i]->isWorker(), i != 0);
            EXPECT_EQ(column[i]->getBottom(), i == 0 ? nullptr : bottom);
            EXPECT_EQ(column[i]->getBelow(), i == 0 ? nullptr : column[i - 1]);
            EXPECT_EQ(column[i]->getAbove(), i + 1 < column.size() ? column[i + 1] : nullptr);
        }
        // Ending the bottom segment takes the upper ones with it within two frames.
        bottom->requestEnd();
        step(2);
        EXPECT_TRUE(segments().empty()) << "the upper segments leave with the bottom one";
    }
}

TEST_F(cEm05Test, EachSegmentIsAPlatformTheOneAboveStandsOn)
{
    column(200.0f, 0, 3);
    step(60);
    const std::vector<cEm05*> column = segments();
    ASSERT_EQ(column.size(), 3u);
    for (size_t i = 0; i < column.size(); ++i)
    {
        // After 60 frames each segment still stands 16 above the one below it, and each adjust has
        // another linked to it.
        EXPECT_NEAR(column[i]->getPos().y, kEm05GroundTop + 16.0f * static_cast<float>(i), 0.01f) << i;
        EXPECT_TRUE(isLinked(column[i]->getObjAdjust())) << i;
        EXPECT_NEAR(column[i]->getPos().x, 200.0f, 0.01f);
    }
}

TEST_F(cEm05Test, WhileSpawnsRunAtOnceTheUpperSegmentsRunTheirFirstFrameWhenBuilt)
{
    for (const bool immediate : {false, true})
    {
        // In the air, a segment's first frame starts its fall.
        context().setImmediateRun(immediate);
        // A column built 120 high; immediate run is turned on only around its creation.
        cEm05* bottom = column(200.0f, 0, 3, 120.0f);
        context().setImmediateRun(false);
        ASSERT_NE(bottom->getAbove(), nullptr);
        // With immediate run, the upper segment has already run its first frame and begun to fall;
        // the bottom one has not.
        EXPECT_EQ(bottom->getAbove()->hasMotionChannel(IceObjMotion::kPosY), immediate);
        EXPECT_FALSE(bottom->hasMotionChannel(IceObjMotion::kPosY));
        bottom->requestEnd();
        step(2);
    }
}

TEST_F(cEm05Test, AnAttackFiresOneOrThreeShotsSixtyFramesApart)
{
    struct cCase
    {
        uint8_t flags;
        std::vector<int32_t> gaps;
    };
    for (const cCase& c : {cCase{0, {}}, cCase{1, {}}, cCase{2, {60, 60}}, cCase{3, {60, 60}}})
    {
        // A single segment with the player in reach in front of it.
        const bool left = c.flags == 1 || c.flags == 3;
        // Flags 1 and 3 face left, so the player is put on that side, 100 px off.
        player(left ? 100.0f : 300.0f);
        cEm05* e = column(200.0f, c.flags, 1);
        const std::vector<int32_t> fired = shotFrames(420);
        ASSERT_FALSE(fired.empty()) << int(c.flags);
        // It rests 120 frames, stands 60, then fires.
        EXPECT_NEAR(fired.front(), 181, 2) << int(c.flags);
        const size_t volley = c.gaps.size() + 1;
        ASSERT_GE(fired.size(), volley);
        for (size_t i = 0; i < c.gaps.size(); ++i)
        {
            EXPECT_EQ(fired[i + 1] - fired[i], c.gaps[i]) << int(c.flags);
        }
        if (fired.size() > volley)
        {
            // The next volley comes only after another rest.
            EXPECT_GE(fired[volley] - fired[volley - 1], 180) << int(c.flags);
        }
        e->requestEnd();
        for (cEshEm05* s : shots())
        {
            s->requestEnd();
        }
        step(2);
    }
}

TEST_F(cEm05Test, OnlyAnActivePlayerInFrontWithinReachDrawsAnAttack)
{
    struct cCase
    {
        float dx; // the player's body centre less the segment's x
        int32_t vital;
        bool fires;
    };
    // Reach runs up to 168 px in front: 168 fires, 169 does not, a player 40 behind never does,
    // and one with vital 0 draws nothing.
    const std::vector<cCase> cases = {
        {168.0f, 12, true}, {169.0f, 12, false}, {-40.0f, 12, false}, {0.5f, 12, true}, {60.0f, 0, false},
    };
    for (const cCase& c : cases)
    {
        cTestActor* p = player(150.0f + c.dx);
        p->setVital(c.vital);
        cEm05* e = column(150.0f, 0, 1);
        const int32_t before = soundRequests(cEm05::kSoundShot);
        step(200);
        EXPECT_EQ(soundRequests(cEm05::kSoundShot) > before, c.fires) << "dx " << c.dx << " vital " << c.vital;
        e->requestEnd();
        for (cEshEm05* s : shots())
        {
            s->requestEnd();
        }
        step(2);
    }
}

TEST_F(cEm05Test, KillingTheMiddleSegmentKillsTheColumnWhichGoesAfterTheTopHasDied)
{
    const uint32_t score = sGameManager::instance()->getScore();
    column(200.0f, 0, 3);
    step(2);
    std::vector<cEm05*> column = segments();
    ASSERT_EQ(column.size(), 3u);
    IceWeakLink<cEm05> bottom(column[0]);
    IceWeakLink<cEm05> top(column[2]);
    // Hit parameter 15 kills the middle segment alone on that frame.
    cHitInjector::hit(*column[1], 15);
    EXPECT_TRUE(column[1]->isDying());
    EXPECT_FALSE(column[0]->isDying());
    EXPECT_FALSE(column[2]->isDying());
    // Its blast is followed, six frames later, by its neighbours' deaths.
    step(8);
    for (cEm05* s : column)
    {
        EXPECT_TRUE(s->isDying());
        EXPECT_TRUE(s->isFinished());
    }
    // A second death request while dying changes nothing.
    column[0]->onKilled({});
    int32_t frames = 0;
    // Waits up to 60 frames for the bottom segment to request its end, checking the top one still
    // exists each frame.
    while (bottom.get() != nullptr && !bottom.get()->isEndRequested() && frames < 60)
    {
        ASSERT_NE(top.get(), nullptr);
        step(1);
        ++frames;
    }
    ASSERT_LT(frames, 60);
    // The bottom segment asked to leave only once the top one had finished its death.
    ASSERT_NE(top.get(), nullptr);
    EXPECT_TRUE(top.get()->isDeathFinished());
    step(2);
    EXPECT_TRUE(segments().empty());
    // Each segment scores once; no item drops.
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 3u * 150u);
    for (const auto& child : context().getLayer(cActWork::kItemLayer)->getChildren())
    {
        // No item of any kind drops.
        EXPECT_EQ(dynamic_cast<cActWork*>(child.get()), nullptr);
    }
}

TEST_F(cEm05Test, ShotsFlyLevelAtConstantSpeedEitherWay)
{
    for (const int32_t direction : {0, 1})
    {
        cEshEm05* s = shot(320.0f, 80.0f, direction);
        ASSERT_NE(s, nullptr);
        step(2);
        const float x0 = s->getPos().x;
        step(10);
        // 38 px in 10 frames, 3.8 px a frame, in either direction, at the same height.
        EXPECT_NEAR(s->getPos().x - x0, direction == 0 ? 38.0f : -38.0f, 0.01f);
        EXPECT_FLOAT_EQ(s->getPos().y, 80.0f);
        EXPECT_FALSE(s->isDisappearing());
        s->requestEnd();
        step(1);
    }
}

TEST_F(cEm05Test, AShotIntoAWallEndsOnItsFirstFrameAndNoLongerHits)
{
    // Nine px short of the wall at y 40, low enough to meet its face.
    cEshEm05* s = shot(kEm05WallLeft - 9.0f, 40.0f, 0);
    ASSERT_NE(s, nullptr);
    IceWeakLink<cEshEm05> link(s);
    // Its first frame starts the flight; the first move meets the wall.
    step(2);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_TRUE(s->isDisappearing());
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(s->getSeq()->getCurrentHash(), cEshEm05Names::kShellEnd);
    // Hitting the wall plays its end sound once.
    EXPECT_EQ(soundRequests(cEshEm05::kSoundEnd), 1);
    EXPECT_TRUE(stepUntil([&] { return link.get() == nullptr || link.get()->isEndRequested(); }, 20));
}

TEST_F(cEm05Test, AShotTakenByAContactKeepsHittingAndEndsOnce)
{
    cEshEm05* s = shot(320.0f, 80.0f, 1);
    ASSERT_NE(s, nullptr);
    IceWeakLink<cEshEm05> link(s);
    step(1);
    // A contact does not consume it, but it starts to disappear and stays in the hit pass.
    EXPECT_FALSE(s->consumeOnHit(true));
    EXPECT_TRUE(s->isDisappearing());
    EXPECT_NE(s->getHitFlags() & cHitWork::kHitActive, 0u);
    // A guarding player touches it every frame: the end motion is not started again, and it ends.
    int32_t frames = 0;
    while (link.get() != nullptr && !link.get()->isEndRequested() && frames < 30)
    {
        // Touching it again each frame adds neither a second end sound nor a restart of its end
        // motion.
        EXPECT_FALSE(link.get()->consumeOnHit(true));
        step(1);
        ++frames;
    }
    EXPECT_LT(frames, 30);
    EXPECT_EQ(soundRequests(cEshEm05::kSoundEnd), 1);
    // onKilled on a fresh shot stops it and takes it out of the hit pass.
    cEshEm05* other = shot(320.0f, 80.0f, 0);
    step(1);
    other->onKilled({});
    EXPECT_TRUE(other->isDisappearing());
    EXPECT_EQ(other->getHitFlags() & cHitWork::kHitActive, 0u);
    // onKilled also stops its x motion.
    EXPECT_FALSE(other->getMotion().isMoving(IceObjMotion::kPosX));
}

/// A room where neither enemy's sprite set is loaded.
class cCompositeMissingSpritesTest : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm05::typeRow(), cEm22::typeRow()};
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        // No sprite sets are loaded for either enemy.
        setUpFamily(rows, {}, room, 320.0f, 112.0f);
    }
};

TEST_F(cCompositeMissingSpritesTest, WithoutTheirSpriteSetsBothEnemiesLogOnceAndLeaveUndefeated)
{
    testing::internal::CaptureStderr();
    std::vector<IceTSharedPointer<cEmWork>> made;
    for (int32_t i = 0; i < 2; ++i)
    {
        // Two three-segment columns and two necks, each neck's parts kept too, so every object can
        // be read after it leaves.
        auto* column = static_cast<cEm05*>(
            cEm05::create(IceVector3(200.0f + 40.0f * static_cast<float>(i), 16.0f, 0.0f), cEm05::kType, 0, 3, 0, 0, 0));
        column->attachToLayer(cEm05::kLayer, nullptr, true);
        made.emplace_back(column);
        auto* neck = static_cast<cEm22*>(
            cEm22::create(IceVector3(300.0f, 100.0f + 40.0f * static_cast<float>(i), 0.0f), cEm22::kType, 0, 0, 0, 0, 0));
        neck->attachToLayer(cEm22::kLayer, nullptr, true);
        made.emplace_back(neck);
        for (int32_t p = 0; p < cEm22::kPartCount; ++p)
        {
            made.emplace_back(neck->getPart(p));
        }
    }
    step(3);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* set : {cEm05::kSpriteSet, cEm22::kSpriteSet})
    {
        size_t lines = 0;
        for (size_t at = log.find(set); at != std::string::npos; at = log.find(set, at + 1))
        {
            ++lines;
        }
        // Each absent set is named once, though two of each enemy asked for it.
        EXPECT_EQ(lines, 1u) << set;
    }
    for (const auto& work : made)
    {
        EXPECT_TRUE(work->isEndRequested());
        // All of them only request their end; none is finished.
        EXPECT_FALSE(work->isFinished());
    }
    // The upper segments left with their bottom ones.
    for (const auto& child : context().getLayer(cEm05::kLayer)->getChildren())
    {
        const auto* segment = dynamic_cast<const cEm05*>(child.get());
        // Every segment still on the layer, the upper ones included, has requested its end.
        EXPECT_TRUE(segment == nullptr || segment->isEndRequested());
    }
}
} // namespace
