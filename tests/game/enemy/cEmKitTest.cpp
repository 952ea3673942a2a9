// The enemy kit: motion lengths, the walk, hop and fall channels, the map tests ahead of an enemy, tables
// by placement flags, the bursts, the ice-block request, the muzzle, the removal far from the camera and
// the player's geometry, in a room with a wall, a step, a pit and a one-way block.

#include "game/enemy/cEmKit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/TitleUtil.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Motion name hashes looked up in the test enemy's sequence; kMissing names a motion the set
// lacks, which the tests below expect to have length 0.
constexpr uint32_t kStand = IceNameHash("stand");
constexpr uint32_t kTurn = IceNameHash("turn");
constexpr uint32_t kShoot = IceNameHash("shoot");
constexpr uint32_t kMissing = IceNameHash("no such motion");
// The node name that muzzle looks up; in the muzzle test only the shoot motion gives an offset
// from the enemy's position.
constexpr uint32_t kShellPos = IceNameHash("Shell_pos");

/// The test enemy whose post-process steps its animator `extraSteps` more times a frame.
class cSteppedEnemy : public cTestEnemy
{
public:
    using cTestEnemy::cTestEnemy;
    // A coroutine post-process: each frame it runs postStep with extraSteps and then yields, and
    // the endless loop means it never reaches the finish while the enemy lives.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override
    {
        // The coroutine keeps no local state across yields; extraSteps lives on the object.
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            cEmKit::postStep(*this, getMoveBody(), extraSteps);
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    // Zero keeps the normal step per frame; the fall test sets 1 on one of two enemies to compare
    // them.
    int32_t extraSteps = 0;
};

// Ground top at y 32 (two solid rows); a wall over x 64-96 up to y 80; a one-chip step over x 192-208; a
// pit over x 320-384 down to y 16; a one-way block over x 448-480 at y 32-48.
class cEmKitTest : public cEmFamilyRoom
{
protected:
    static constexpr float kGround = 32.0f;

    // Each character is a 16 px chip and row 0 is the top, so row r spans y (11 - r) × 16 to (12 -
    // r) × 16. For example, row 9, column 12 is x 192-208, y 32-48, which is the step.
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(12, std::string(40, '.'));
        for (int32_t r = 7; r <= 9; ++r)
        {
            room.rows[r].replace(4, 2, "##");
        }
        room.rows[9][12] = '#';
        room.rows[9].replace(28, 2, "--");
        room.rows[10] = std::string(20, '#') + "...." + std::string(16, '#');
        room.rows[11] = std::string(40, '#');
        // One type row is registered, and 320, 112 is the camera point the removal test measures
        // its offsets from.
        const std::vector<IceSetObjInfo> rows = {cTestEnemy::typeRow()};
        setUpFamily(rows, {cTestEnemy::kSpriteFile, cEm01g::kSpriteSet}, room, 320.0f, 112.0f);
    }

    // Builds a T at (x, y), by default standing on the ground, and attaches it to layer 6, the
    // layer the live<> reader checks below.
    template <class T = cTestEnemy> T* enemy(float x, float y = kGround)
    {
        auto* e = new T(IceVector3(x, y, 0.0f), 0, 0, 0, 0, 0);
        e->attachToLayer(6, nullptr, true);
        return e;
    }
};

TEST_F(cEmKitTest, MotionLengthAndRestWithAMissingMotionAtZero)
{
    cTestEnemy* e = enemy(240.0f);
    step(1);
    IceObjSeq* seq = e->getObjSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    struct cCase
    {
        uint32_t hash;
        float length;
    };
    // Expected lengths in frames: turn 12, stand 60, shoot 10, and 0 for the motion the set lacks.
    for (const cCase& c : {cCase{kTurn, 12.0f}, cCase{kStand, 60.0f}, cCase{kShoot, 10.0f}, cCase{kMissing, 0.0f}})
    {
        EXPECT_FLOAT_EQ(cEmKit::motionLength(seq, c.hash), c.length) << c.hash;
    }
    // A null sequence gives length 0 rather than a failure.
    EXPECT_FLOAT_EQ(cEmKit::motionLength(nullptr, kTurn), 0.0f);

    (void)e->getObjSeq().play(kTurn, true);
    step(5);
    const float rest = cEmKit::motionRest(seq);
    EXPECT_GT(rest, 0.0f);
    EXPECT_LT(rest, 12.0f);
    // Steps ceil(rest) + 1 frames, which is sure to pass the turn's end; for example, rest 6.2
    // gives 8 frames.
    step(static_cast<int32_t>(std::ceil(rest)) + 1);
    EXPECT_FLOAT_EQ(cEmKit::motionRest(seq), 0.0f) << "played out";
    // A motion the set lacks, played after a looping one: nothing is left of it, and it counts as done.
    (void)e->getObjSeq().play(kStand, true);
    step(2);
    EXPECT_FALSE(e->isMotionDone()) << "the loop runs";
    EXPECT_GT(cEmKit::motionRest(seq), 0.0f);
    (void)e->getObjSeq().play(kMissing, true);
    step(1);
    EXPECT_TRUE(e->isMotionDone());
    EXPECT_FLOAT_EQ(cEmKit::motionRest(seq), 0.0f);
    EXPECT_FLOAT_EQ(cEmKit::motionRest(nullptr), 0.0f);
}

// The speed is in pixels a second at 60 frames, signed and scaled by the time step: 90 / 60 = 1.5,
// halved to 0.75, and 30 / 60 = 0.5 to the left.
TEST_F(cEmKitTest, WalkChannelIsPixelsASecondScaledByTheTimeStep)
{
    struct cCase
    {
        float speed;
        int32_t sign;
        float timeScale;
        float perFrame;
    };
    const cCase cases[] = {{90.0f, 1, 1.0f, 1.5f}, {90.0f, -1, 1.0f, -1.5f}, {90.0f, 1, 0.5f, 0.75f},
                           {30.0f, -1, 1.0f, -0.5f}};
    for (const cCase& c : cases)
    {
        cTestEnemy* e = enemy(240.0f);
        step(1);
        e->setTimeScale(c.timeScale);
        cEmKit::startWalkChannel(*e, c.speed, c.sign);
        // Two frames let the channel settle before the single frame that is measured.
        step(2);
        const float x = e->getPos().x;
        step(1);
        EXPECT_NEAR(e->getPos().x - x, c.perFrame, 1e-4f) << c.speed << " " << c.sign << " " << c.timeScale;
        // Each case's enemy is ended and a frame is stepped, so the next case starts with a fresh
        // enemy.
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEmKitTest, HopChannelsReachTheHeightHalfwayAndTheWidthAtTheEndAndZeroFramesMakeNone)
{
    struct cCase
    {
        int32_t sign;
        float width;
        float height;
        float frames;
    };
    // The hoppers' low and high hops, and a leap to the left.
    for (const cCase& c : {cCase{1, 68.0f, 8.0f, 20.0f}, cCase{1, 72.0f, 48.0f, 34.0f}, cCase{-1, 48.0f, 48.0f, 30.0f}})
    {
        cTestEnemy* e = enemy(240.0f, 100.0f);
        // A positive frame count starts both channels; the zero case at the end of this test shows
        // the other branch.
        ASSERT_TRUE(cEmKit::startHopChannel(*e, c.sign, c.width, c.height, c.frames));
        // Integrate by hand, frame by frame, applying each frame's change.
        IceObjMotion& motion = e->getMotion();
        const IceVector3 start = motion.getPosition();
        IceVector3 at = start;
        // The frames are integrated by hand rather than by stepping, so the map cannot stop the
        // enemy.
        for (int32_t i = 1; i <= static_cast<int32_t>(c.frames); ++i)
        {
            motion.update();
            at = at + motion.getDelta();
            motion.setPosition(at);
            motion.apply();
            // This holds only for an even count; 20, 34 and 30 are all even, so the top is checked
            // at frames 10, 17 and 15.
            if (2 * i == static_cast<int32_t>(c.frames))
            {
                EXPECT_NEAR(at.y - start.y, c.height, 1e-3f) << "the top, halfway";
            }
        }
        // For example, the leap to the left ends at 240 - 48 = 192.
        EXPECT_NEAR(at.x - start.x, c.sign * c.width, 1e-3f);
        EXPECT_NEAR(at.y - start.y, 0.0f, 1e-3f) << "back at the start height";
        e->requestEnd();
    }
    cTestEnemy* e = enemy(240.0f);
    step(1);
    // Zero frames returns false and leaves both position channels unset.
    EXPECT_FALSE(cEmKit::startHopChannel(*e, 1, 68.0f, 8.0f, 0.0f));
    EXPECT_FALSE(e->hasMotionChannel(IceObjMotion::kPosX));
    EXPECT_FALSE(e->hasMotionChannel(IceObjMotion::kPosY));
}

TEST(cEmKit, FreeFallTimeIsNeverBelowOneFrame)
{
    struct cCase
    {
        float distance;
        float acceleration;
        float frames;
    };
    const cCase cases[] = {
        {0.0f, 0.1f, 1.0f},           {24.0f, 0.1f, std::sqrt(480.0f)}, {-8.0f, -0.1f, std::sqrt(160.0f)},
        {-100.0f, -200.0f / 441.0f, 21.0f}, {0.01f, 1.0f, 1.0f},     {16.0f, 0.0f, 1.0f},
    };
    for (const cCase& c : cases)
    {
        EXPECT_NEAR(cEmKit::freeFallTime(c.distance, c.acceleration), c.frames, 1e-4f) << c.distance;
    }
}

TEST_F(cEmKitTest, ATwiceSteppedFallCoversTheGroundOfTwoSingleSteps)
{
    // Two enemies at the same height but different x; the second's animator steps one extra time
    // each frame.
    auto* once = enemy<cSteppedEnemy>(150.0f, 150.0f);
    auto* twice = enemy<cSteppedEnemy>(250.0f, 150.0f);
    twice->extraSteps = 1;
    step(1);
    // Positions are reset after the first frame, so both falls start from y 150 on the same frame.
    once->setPos(IceVector3(150.0f, 150.0f, 0.0f));
    twice->setPos(IceVector3(250.0f, 150.0f, 0.0f));
    once->startFallMotion();
    twice->startFallMotion();
    step(8);
    // The twice-stepped enemy is read after 8 frames and the other after 16, so equal drops mean
    // one double-stepped frame covers two single ones.
    const float twiceFell = 150.0f - twice->getPos().y;
    step(8);
    const float onceFell = 150.0f - once->getPos().y;
    // Makes sure the fall actually moved, so the equality cannot hold with both enemies still at
    // rest.
    EXPECT_GT(onceFell, 10.0f);
    EXPECT_NEAR(twiceFell, onceFell, 1e-3f);
}

TEST_F(cEmKitTest, BlockedAheadAndTheColumnScanAtAWallAStepAPitAndAOneWayBlock)
{
    cTestEnemy* e = enemy(240.0f);
    step(1);
    struct cCase
    {
        const char* what;
        float x;
        int32_t sign;
        float wallDistance;
        bool wall;
        bool target;
        float landing;
    };
    // The scan: 32 px ahead, from 31 px above the feet, at most 128 px down.
    const cCase cases[] = {
        {"wall 24 px to the left", 120.0f, -1, 32.0f, true, false, 0.0f},
        {"wall out of reach", 120.0f, -1, 16.0f, false, false, 0.0f},
        {"step 22 px ahead", 170.0f, 1, 32.0f, true, true, 48.0f},
        {"step behind", 170.0f, -1, 32.0f, false, true, kGround},
        {"pit ahead", 300.0f, 1, 32.0f, false, true, 16.0f},
        {"one-way block ahead", 430.0f, 1, 32.0f, false, true, 48.0f},
    };
    for (const cCase& c : cases)
    {
        e->setPos(IceVector3(c.x, kGround, 0.0f));
        EXPECT_EQ(cEmKit::isWallAhead(*e, c.sign, c.wallDistance, 24.0f), c.wall) << c.what;
        float landing = -1.0f;
        // The column scan looks 32 px ahead from 31 px above the feet. From x 300 it scans x 332,
        // starting at y 63, and meets the pit floor at 16.
        EXPECT_EQ(cEmKit::findJumpTarget(*e, c.sign, 32.0f, 31.0f, 128.0f, landing), c.target) << c.what;
        if (c.target)
        {
            EXPECT_FLOAT_EQ(landing, c.landing) << c.what;
        }
    }
    e->setPos(IceVector3(300.0f, kGround, 0.0f));
    float landing = -1.0f;
    // With only 32 px of reach, the scan from y 63 stops at 31, above the pit floor at 16, so it
    // fails and leaves landing untouched at -1.
    EXPECT_FALSE(cEmKit::findJumpTarget(*e, 1, 32.0f, 31.0f, 32.0f, landing)) << "the pit is deeper";
    EXPECT_FLOAT_EQ(landing, -1.0f);

    // The contact bytes of a move into the wall.
    e->setPos(IceVector3(110.0f, kGround, 0.0f));
    // blockedSide reports the contact of the last move: -1 after pushing left into the wall at x
    // 96, and 0 after a free move to the right.
    e->movePosWithParams(IceVector3(-8.0f, 0.0f, 0.0f), e->getMoveBody(), true, true);
    EXPECT_EQ(cEmKit::blockedSide(*e), -1);
    EXPECT_TRUE(cEmKit::isBlockedAhead(*e, -1));
    EXPECT_FALSE(cEmKit::isBlockedAhead(*e, 1));
    e->movePosWithParams(IceVector3(8.0f, 0.0f, 0.0f), e->getMoveBody(), true, true);
    EXPECT_EQ(cEmKit::blockedSide(*e), 0);
}

TEST_F(cEmKitTest, GroundUnderAPointAndTheSnapOntoItOrNoneOutOfTheScansReach)
{
    cTestEnemy* e = enemy(240.0f, 100.0f);
    step(1);
    struct cCase
    {
        const char* what;
        float x;
        float y;
        bool found;
        float ground;
    };
    // 32 + 256 = 288, sixteen chips above the ground, just past the fifteen a ground scan reaches.
    constexpr float kOutOfReach = kGround + 16.0f * 16.0f;
    const cCase cases[] = {
        {"flat ground", 240.0f, 100.0f, true, kGround},
        {"the pit's floor", 350.0f, 100.0f, true, 16.0f},
        {"the one-way block", 460.0f, 100.0f, true, 48.0f},
        {"beyond the fifteen chips a ground scan reaches", 240.0f, kOutOfReach, false, kOutOfReach},
    };
    for (const cCase& c : cases)
    {
        const IceVector3 at(c.x, c.y, 0.0f);
        // groundUnder returns the ground height found, or the point's own y when none is in reach,
        // as the last case expects.
        EXPECT_FLOAT_EQ(cEmKit::groundUnder(*e, at, e->getMoveBody()), c.ground) << c.what;
        e->setPos(at);
        e->setPrevPos(IceVector3());
        // A successful snap moves prevPos.y to the ground as well, so the frame shows no vertical
        // movement; a failed snap leaves prevPos at zero.
        EXPECT_EQ(cEmKit::snapToGround(*e, e->getMoveBody()), c.found) << c.what;
        EXPECT_FLOAT_EQ(e->getPos().y, c.ground) << c.what;
        EXPECT_FLOAT_EQ(e->getPos().x, c.x) << c.what;
        EXPECT_FLOAT_EQ(e->getPrevPos().y, c.found ? c.ground : 0.0f) << c.what << ": the snap is a jump";
    }
}

TEST_F(cEmKitTest, TheAnimatorsStepGoesThroughTheWallAloneAndStopsAtItThroughTheMap)
{
    cTestEnemy* e = enemy(120.0f);
    step(1);
    for (const bool throughMap : {false, true})
    {
        e->setPos(IceVector3(120.0f, kGround, 0.0f));
        // Sets a channel whose single update moves x by -24, as the assert below confirms.
        e->getMotion().setChannel(IceObjMotion::kPosX, -24.0f, 0.0f, 1.0f);
        e->getMotion().update();
        ASSERT_FLOAT_EQ(e->getMotion().getDelta().x, -24.0f);
        if (throughMap)
        {
            cEmKit::moveFree(*e, e->getMoveBody());
            EXPECT_GE(e->getPos().x, 96.0f + e->getMoveBody().width * 0.5f - 1e-3f) << "stopped at the wall";
        }
        else
        {
            // stepByMotion applies the whole change without the map: 120 - 24 = 96, the wall's
            // right edge.
            cEmKit::stepByMotion(*e);
            EXPECT_FLOAT_EQ(e->getPos().x, 96.0f) << "the whole change, into the wall";
        }
        EXPECT_FLOAT_EQ(e->getPos().y, kGround);
    }
}

TEST(cEmKit, TableAtTakesTheFallbackPastTheTableAndLogsOnce)
{
    // The record of logged misses is cleared before and after, so earlier tests cannot hide this
    // test's log lines and this test leaves none behind.
    cMissingData::forget();
    constexpr std::array<float, 4> ranges = {128.0f, 208.0f, 216.0f, 128.0f};
    constexpr float fallback = 0.0f;
    testing::internal::CaptureStderr();
    // Indices 2 and 3 are inside the four-entry table; 9 and 4 are past it and return the
    // fallback.
    EXPECT_FLOAT_EQ(cEmKit::tableAt(2, ranges, fallback, "cEmTest"), 216.0f);
    EXPECT_FLOAT_EQ(cEmKit::tableAt(3, ranges, fallback, "cEmTest"), 128.0f);
    EXPECT_FLOAT_EQ(cEmKit::tableAt(9, ranges, fallback, "cEmTest"), 0.0f);
    EXPECT_FLOAT_EQ(cEmKit::tableAt(9, ranges, fallback, "cEmTest"), 0.0f);
    EXPECT_FLOAT_EQ(cEmKit::tableAt(4, ranges, fallback, "cEmTest"), 0.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Counts each occurrence of the caller's name in stderr: the misses at 9 and 4 log once each,
    // and the repeated 9 adds nothing, giving 2.
    for (size_t at = log.find("cEmTest"); at != std::string::npos; at = log.find("cEmTest", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << log;
    EXPECT_NE(log.find("flags 9"), std::string::npos) << log;
    cMissingData::forget();
}

// A count within 1..kMaxCoins gives that many pieces; 0 and kMaxCoins + 1 give a null burst and no
// pieces.
TEST_F(cEmKitTest, CoinBurstsOfFiveAndSixAndNoneOutsideTheRange)
{
    struct cCase
    {
        int32_t count;
        int32_t pieces;
    };
    for (const cCase& c : {cCase{5, 5}, cCase{6, 6}, cCase{0, 0}, cCase{cEmKit::kMaxCoins + 1, 0}})
    {
        // Pieces are counted as a difference, so pieces from earlier cases do not affect the
        // result.
        const int32_t before = brokenPiecesIn(context());
        cEffBrokenPiece* burst = cEmKit::spawnCoinBurst(IceVector3(240.0f, 64.0f, 0.0f), 0, cEm01g::kSpriteSet,
                                                        c.count);
        EXPECT_EQ(burst != nullptr, c.pieces > 0) << c.count;
        EXPECT_EQ(brokenPiecesIn(context()) - before, c.pieces) << c.count;
    }
}

TEST_F(cEmKitTest, DebrisFromOffsetAndAngleTables)
{
    static const std::array<uint32_t, 3> motions = {kStand, kTurn, kStand};
    static const std::array<IceVector3, 2> offsets = {IceVector3(4.0f, 10.0f, 0.0f), IceVector3(-8.0f, 2.0f, 0.0f)};
    static const std::array<float, 3> angles = {0.0f, 0.5f, -0.5f};
    cEmKit::Debris debris;
    debris.spriteSet = cTestEnemy::kSpriteFile;
    debris.motions = motions;
    debris.offsets = offsets;
    debris.angles = angles;
    debris.baseAngle = 1.5707964f;
    debris.speed = 6.0f;
    const IceVector3 at(240.0f, 64.0f, 0.0f);
    const int32_t before = brokenPiecesIn(context());
    // Direction -1 mirrors the x offsets: 240 - 4 = 236 and 64 + 10 = 74 for the first piece, and
    // 240 + 8 = 248 for the second.
    EXPECT_EQ(cEmKit::spawnDebris(debris, at, -1.0f, 0), 3);
    EXPECT_EQ(brokenPiecesIn(context()) - before, 3);
    std::vector<IceVector3> homes;
    // The homes are read in layer order, which the checks below take to be spawn order.
    for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
    {
        if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
        {
            homes.push_back(burst->getHome());
        }
    }
    ASSERT_EQ(homes.size(), 3u);
    // The x offsets mirrored; the piece past the offset table starts at the point itself.
    EXPECT_FLOAT_EQ(homes[0].x, 236.0f);
    EXPECT_FLOAT_EQ(homes[0].y, 74.0f);
    EXPECT_FLOAT_EQ(homes[1].x, 248.0f);
    EXPECT_FLOAT_EQ(homes[2].x, 240.0f);
    debris.spriteSet = "Missing.osb";
    // A sprite set that does not load spawns no pieces.
    EXPECT_EQ(cEmKit::spawnDebris(debris, at, 1.0f, 0), 0);
}

TEST_F(cEmKitTest, DebrisSpreadSpeedVarianceAndJitterReachEveryPieceAndNoneByDefault)
{
    static const std::array<uint32_t, 8> motions = {kStand, kTurn, kStand, kTurn,
                                                    kStand, kTurn, kStand, kTurn};
    struct Case
    {
        float spread;
        float variance;
        float jitterX;
        float jitterY;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.0f, 0.0f}, Case{0.2f, 0.5f, 16.0f, 12.0f}})
    {
        SCOPED_TRACE(c.spread);
        // Pieces already on the layer are remembered, so the second case skips the eight left from
        // the first.
        std::vector<const cEffBrokenPiece*> old;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            old.push_back(dynamic_cast<const cEffBrokenPiece*>(child.get()));
        }
        cEmKit::Debris debris;
        debris.spriteSet = cTestEnemy::kSpriteFile;
        debris.motions = motions;
        debris.speed = 6.0f;
        debris.spread = c.spread;
        debris.speedVariance = c.variance;
        debris.jitterX = c.jitterX;
        debris.jitterY = c.jitterY;
        ASSERT_EQ(cEmKit::spawnDebris(debris, IceVector3(240.0f, 64.0f, 0.0f), 1.0f, 0), 8);
        std::vector<float> speeds;
        float widestStart = 0.0f;
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            const auto* burst = dynamic_cast<const cEffBrokenPiece*>(child.get());
            if (burst == nullptr || std::find(old.begin(), old.end(), burst) != old.end())
            {
                continue;
            }
            ASSERT_EQ(burst->getPieces().size(), 1u);
            const IceVector3 v = burst->getPieces()[0].velocity;
            const float speed = std::hypot(v.x, v.y);
            // Thrown along +x, off it by no more than spread × 90°.
            EXPECT_LE(std::fabs(std::atan2(v.y, v.x)), c.spread * 1.5707964f + 1e-4f);
            // Variance 0.5 allows speeds from 3 up to the full 6.
            EXPECT_GE(speed, 6.0f * (1.0f - c.variance) - 1e-4f);
            EXPECT_LE(speed, 6.0f + 1e-4f);
            speeds.push_back(speed);
            // Each piece starts inside its jitter box about the point.
            const IceVector3 start = burst->getPieces()[0].start;
            // The start is measured relative to the point, so jitterX 16 keeps |x| within 8 and
            // jitterY 12 keeps |y| within 6.
            EXPECT_LE(std::fabs(start.x), c.jitterX * 0.5f + 1e-4f);
            EXPECT_LE(std::fabs(start.y), c.jitterY * 0.5f + 1e-4f);
            widestStart = std::max({widestStart, std::fabs(start.x), std::fabs(start.y)});
        }
        ASSERT_EQ(speeds.size(), 8u);
        const auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
        if (c.variance == 0.0f)
        {
            EXPECT_NEAR(*slowest, 6.0f, 1e-4f) << "every piece at the full speed";
        }
        else
        {
            EXPECT_GT(*fastest - *slowest, 0.01f) << "the speeds vary";
            EXPECT_GT(widestStart, 0.01f) << "the pieces start off the point";
        }
    }
}

TEST_F(cEmKitTest, TheFreezeBlockAsGivenAndTheMuzzleNodeOrTheCentre)
{
    cTestEnemy* e = enemy(240.0f);
    cTestEnemy* f = enemy(300.0f);
    step(1);
    const IceObjAdjust::Shape box = {0.0f, 16.0f, 16.0f, 32.0f};
    // The block holds the enemy's own sequence, the label "main", the two motions as given and the
    // shape unchanged.
    const cActWork::FreezeBlock block = cEmKit::makeFreezeBlock(e->getObjSeq(), kStand, kTurn, box);
    EXPECT_EQ(block.seq, e->getObjSeq().getObjSeq());
    EXPECT_EQ(block.label.nameHash(), IceNameHash("main"));
    EXPECT_EQ(block.freezeMotion, kStand);
    EXPECT_EQ(block.thawMotion, kTurn);
    EXPECT_FLOAT_EQ(block.iceShape.offsetY, 16.0f);
    EXPECT_FLOAT_EQ(block.iceShape.height, 32.0f);

    (void)e->getObjSeq().play(kShoot, true);
    step(1);
    // With shoot playing, the node puts the muzzle at (+10, +18) from the position; f plays no
    // shoot motion, so its muzzle falls back to its centre.
    const IceVector3 muzzle = cEmKit::muzzle(e->getObjSeq(), kShellPos, *e);
    EXPECT_NEAR(muzzle.x, e->getPos().x + 10.0f, 1e-3f);
    EXPECT_NEAR(muzzle.y, e->getPos().y + 18.0f, 1e-3f);
    const IceVector3 centre = cEmKit::muzzle(f->getObjSeq(), kShellPos, *f);
    EXPECT_FLOAT_EQ(centre.x, f->getCenterPos().x);
    EXPECT_FLOAT_EQ(centre.y, f->getCenterPos().y);
}

TEST_F(cEmKitTest, TheLookSetsBothRowsAndHoldsTheSpritesAndWithoutThemTheHolderStaysEmpty)
{
    cTestEnemy* e = enemy(240.0f);
    step(1);
    // Index 99 has no parameter record: vital 1.
    TitleUtil::cObjSeq held;
    // Index 99 has no record, so vital falls to 1; the holder gets a sequence of its own, separate
    // from the enemy's.
    ASSERT_TRUE(cEmKit::setLook(*e, held, {99, 5, cTestEnemy::kSpriteFile, 16}));
    EXPECT_NE(held.getObjSeq(), nullptr);
    EXPECT_NE(held.getObjSeq(), e->getObjSeq().getObjSeq());
    EXPECT_EQ(e->cWork::getTypeIndex(), 99);
    EXPECT_EQ(e->getVital(), 1);
    EXPECT_EQ(e->getHitParams().paramId, 5);

    TitleUtil::cObjSeq missing;
    // A set that fails to load returns false and leaves the holder empty, yet the type, vital and
    // hit parameter are still written.
    EXPECT_FALSE(cEmKit::setLook(*e, missing, {cTestEnemy::kIndex, cTestEnemy::kHitParam, "NoSuchSet.osb", 16}));
    EXPECT_EQ(missing.getObjSeq(), nullptr);
    EXPECT_EQ(e->cWork::getTypeIndex(), cTestEnemy::kIndex) << "the rows are set all the same";
    EXPECT_EQ(e->getVital(), 10);
    EXPECT_EQ(e->getHitParams().paramId, cTestEnemy::kHitParam);
    held.release();
}

TEST_F(cEmKitTest, SoundRecordsAreHeardOnScreenAndTheEmptyOneNever)
{
    constexpr cEmKit::SoundRecord kCue = {0xAF76DDA6u, 0x8003u};
    cTestEnemy* seen = enemy(240.0f);
    cTestEnemy* away = enemy(240.0f);
    step(1);
    // At x 1200 the second enemy is well past the 400 px half-width from the camera at 320 that
    // the removal test uses.
    away->setPos(IceVector3(1200.0f, kGround, 0.0f));
    cEmKit::playSound(*seen, kCue);
    cEmKit::playSound(*away, kCue);
    // kNoSound is never requested, as the count of 0 below shows.
    cEmKit::playSound(*seen, cEmKit::kNoSound);
    step(1);
    EXPECT_EQ(soundRequests(kCue.hash), 1) << "the enemy out of view is not heard";
    EXPECT_EQ(soundRequests(cEmKit::kNoSound.hash), 0);
}

TEST_F(cEmKitTest, RemovedBeyondFourHundredByTwoHundredFortyFromTheCamera)
{
    struct cCase
    {
        float dx;
        float dy;
        bool removed;
    };
    // Both bounds are inclusive: ±400 and ±240 are kept, 400.5 and 240.5 are removed, and the
    // corner (-400, -240) is kept.
    const cCase cases[] = {{400.0f, 0.0f, false},  {400.5f, 0.0f, true},  {-400.5f, 0.0f, true},
                           {0.0f, 240.0f, false},  {0.0f, -240.5f, true}, {-400.0f, -240.0f, false}};
    for (const cCase& c : cases)
    {
        cTestEnemy* e = enemy(240.0f);
        e->setPos(IceVector3(320.0f + c.dx, 112.0f + c.dy, 0.0f));
        // A removal also requests the end, so the two checks agree; every enemy is then ended so
        // that one step clears them all.
        EXPECT_EQ(e->removeIfFarFromCamera(), c.removed) << c.dx << " " << c.dy;
        EXPECT_EQ(e->isEndRequested(), c.removed) << c.dx << " " << c.dy;
        e->requestEnd();
    }
    step(1);
}

TEST_F(cEmKitTest, TheFixturesReadersSeeTheLiveEnemiesTheirMotionsAndTheStandInsBody)
{
    cTestEnemy* first = enemy(240.0f);
    cTestEnemy* second = enemy(400.0f);
    // Before its first frame an enemy holds no sequence.
    EXPECT_EQ(motionOf(first), 0u);
    step(1);
    // live<> lists the enemies on a layer in attach order, and an empty layer gives an empty list.
    EXPECT_EQ(live<cTestEnemy>(6), (std::vector<cTestEnemy*>{first, second}));
    EXPECT_TRUE(live<cTestEnemy>(7).empty());
    EXPECT_EQ(motionOf(first), kStand);
    EXPECT_EQ(motionOf(*second), kStand);
    EXPECT_EQ(motionOf(first->getObjSeq()), kStand);
    first->requestEnd();
    // After requestEnd the enemy drops out of live<> at once, with no frame stepped.
    EXPECT_EQ(live<cTestEnemy>(6), std::vector<cTestEnemy*>{second});

    // bodyPlayer takes position, vital and height; the width stays 16 and the centre sits at half
    // the height, here 12.
    cTestActor* p = bodyPlayer(100.0f, kGround, 5, 24.0f);
    EXPECT_FLOAT_EQ(p->getMoveBody().width, 16.0f);
    EXPECT_FLOAT_EQ(p->getMoveBody().height, 24.0f);
    EXPECT_EQ(p->getCenterOffset(), IceVector3(0.0f, 12.0f, 0.0f));
    EXPECT_EQ(p->getVital(), 5);
    EXPECT_EQ(p->getPos(), IceVector3(100.0f, kGround, 0.0f));
}

TEST_F(cEmKitTest, PlayerGeometryAtItsEdgesAndWithoutAPlayer)
{
    float d = 7.0f;
    IceVector3 aim(1.0f, 2.0f, 3.0f);
    // With no player, every query returns false, outputs are left unchanged, and facingFrom
    // returns 0.
    EXPECT_FALSE(cEmPlayerView::dxFrom(IceVector3(), d));
    EXPECT_FALSE(cEmPlayerView::dyFrom(IceVector3(), d));
    EXPECT_FLOAT_EQ(d, 7.0f);
    EXPECT_FALSE(cEmPlayerView::isInFront(0.0f, 0, true));
    EXPECT_FALSE(cEmPlayerView::isXWithin(-1000.0f, 1000.0f, true));
    EXPECT_FALSE(cEmPlayerView::overlapsBox(IceVector3(), 1000.0f, 1000.0f));
    EXPECT_FALSE(cEmPlayerView::aimAhead(IceVector3(), 2.5f, 0.5f, aim));
    EXPECT_FLOAT_EQ(aim.x, 1.0f);
    EXPECT_EQ(cEmPlayerView::facingFrom(1000.0f), 0) << "right without a player";

    // A stand-in with a body: 16 x 24 on its feet.
    cTestActor* p = standInPlayer(200.0f, kGround);
    p->setMoveBody({16.0f, 24.0f, 2, 2, 0});
    p->setCenterOffset(IceVector3(0.0f, 12.0f, 0.0f));
    step(1);
    cEmPlayerView::cView view;
    ASSERT_TRUE(cEmPlayerView::look(view));
    const float cx = view.bodyCenter.x;
    const float halfW = view.bodyWidth * 0.5f;
    ASSERT_GT(view.bodyWidth, 0.0f);
    ASSERT_GT(view.bodyHeight, 0.0f);
    EXPECT_TRUE(cEmPlayerView::dxFrom(IceVector3(cx - 30.0f, 0.0f, 0.0f), d));
    // dxFrom gives the centre x minus the point's x, so 30 px left gives +30; dyFrom gives -5 for
    // a point 5 px above the centre.
    EXPECT_FLOAT_EQ(d, 30.0f);
    EXPECT_TRUE(cEmPlayerView::dyFrom(IceVector3(0.0f, view.bodyCenter.y + 5.0f, 0.0f), d));
    EXPECT_FLOAT_EQ(d, -5.0f);

    struct cCase
    {
        const char* what;
        bool answer;
        bool expected;
    };
    const float px = view.position.x;
    const float top = view.position.y + view.bodyHeight;
    // Boxes are 16 × 16 around the point. An offset of halfW + 8 puts the left edge exactly on the
    // body's side, which is no overlap, and 7.5 overlaps by 0.5; the head cases work the same way
    // vertically.
    const cCase cases[] = {
        {"in front of its own x, strictly", cEmPlayerView::isInFront(cx, 0, false), false},
        {"in front of its own x, inclusive", cEmPlayerView::isInFront(cx, 1, true), true},
        {"right of x - 1", cEmPlayerView::isInFront(cx - 1.0f, 0, false), true},
        {"not left of x - 1", cEmPlayerView::isInFront(cx - 1.0f, 1, true), false},
        {"window ending at it, ends included", cEmPlayerView::isXWithin(cx - 88.0f, cx, true), true},
        {"window ending at it, strictly", cEmPlayerView::isXWithin(cx - 88.0f, cx, false), false},
        {"window round it, strictly", cEmPlayerView::isXWithin(cx - 1.0f, cx + 1.0f, false), true},
        {"box touching its right side", cEmPlayerView::overlapsBox(IceVector3(px + halfW + 8.0f, top - 1.0f, 0.0f), 16.0f, 16.0f), false},
        {"box over its right side", cEmPlayerView::overlapsBox(IceVector3(px + halfW + 7.5f, top - 1.0f, 0.0f), 16.0f, 16.0f), true},
        {"box on its head", cEmPlayerView::overlapsBox(IceVector3(px, top + 8.0f, 0.0f), 16.0f, 16.0f), false},
        {"box into its head", cEmPlayerView::overlapsBox(IceVector3(px, top + 7.5f, 0.0f), 16.0f, 16.0f), true},
        {"faces left from right of it", cEmPlayerView::facingFrom(cx + 0.5f) == 1, true},
        {"faces right from its own x", cEmPlayerView::facingFrom(cx) == 0, true},
        {"faces right from left of it", cEmPlayerView::facingFrom(cx - 0.5f) == 0, true},
    };
    for (const cCase& c : cases)
    {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }

    // Standing still it is aimed at where it is; moving 2 px a frame, 20 frames away from a shot at 2.5 px a
    // frame, half its way is led: 20 px.
    ASSERT_TRUE(cEmPlayerView::aimAhead(IceVector3(cx - 50.0f, view.bodyCenter.y, 0.0f), 2.5f, 0.5f, aim));
    EXPECT_FLOAT_EQ(aim.x, cx);
    // Putting prevPos 2 px to the left is what makes the player read as moving right at 2 px a
    // frame.
    p->setPrevPos(p->getPos() - IceVector3(2.0f, 0.0f, 0.0f));
    ASSERT_TRUE(cEmPlayerView::aimAhead(IceVector3(cx - 50.0f, view.bodyCenter.y, 0.0f), 2.5f, 0.5f, aim));
    EXPECT_NEAR(aim.x, cx + 20.0f, 1e-3f);
    EXPECT_NEAR(aim.y, view.bodyCenter.y, 1e-3f);
}
} // namespace
