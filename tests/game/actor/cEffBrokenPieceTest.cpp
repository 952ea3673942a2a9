/*
 * Checks the debris burst effect inside rooms made by the room runner. Each test loads the debris
 * sprite set. It then builds a burst through create or setup, from a Desc with a Scatter or from a
 * Thrown record. Frames are stepped, and the test checks the pieces' count, motions, offsets and
 * states and the burst's life. A weak link watches each burst, so a null link shows that the burst
 * has ended and been freed. Landing tests build a floor room first, because pieces only land on
 * solid chips.
 */
#include "game/actor/cEffBrokenPiece.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cIceBreakPieces.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Sprite set that load() brings in and that debris() puts into every Desc.
constexpr const char* kDebris = "Debris00.osb";
// debris() passes only the first min(count, 4) of these, so piece i plays motion i.
constexpr std::array<uint32_t, 4> kPieceMotions = {IceNameHash("piece1"), IceNameHash("piece2"),
                                                   IceNameHash("piece3"), IceNameHash("piece4")};
// Per-frame gravity in y. Free-fall checks compare offsets with 0.5·g·t², so after 5 frames y is
// 0.5 × -0.4535 × 25 ≈ -5.67.
constexpr float kGravity = -0.45351475f;

/// A room 25 chips wide and 8 high with a floor; its camera sees all of it.
class cEffBrokenPieceTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cRoomRunner::SetUp();
        // Aims the camera at x 200, where every burst starts, so pieces are culled only once they
        // leave this view.
        lookAt(200.0f, 64.0f);
    }

    // The updater is kept in mSets so the set stays loaded for the whole test. Tests that never
    // call load see a set that is not loaded.
    void load(const char* name) { mSets.push_back(new IceResUpdaterLoadOSB(name, false)); }

    // Builds seven empty rows of 25 chips with one solid row under them. Any extra rows replace
    // the lowest empty rows, so they sit directly on the floor.
    bool buildFloorRoom(const std::vector<std::string>& extraRows = {})
    {
        cRoom room;
        room.rows.assign(7, std::string(25, '.'));
        for (size_t i = 0; i < extraRows.size() && i < room.rows.size(); ++i)
        {
            // With two extra rows, they land at indices 7 - 2 + 0 = 5 and 6.
            room.rows[room.rows.size() - extraRows.size() + i] = extraRows[i];
        }
        room.rows.push_back(std::string(25, '#'));
        lookAt(200.0f, 64.0f);
        return buildRoom(room);
    }

    // Only count, sprite set, motions and position are set; every other Desc field keeps its
    // default.
    static cEffBrokenPiece::Desc debris(uint32_t count, const IceVector3& at)
    {
        cEffBrokenPiece::Desc desc;
        desc.count = count;
        desc.spriteSet = kDebris;
        desc.motions = std::span<const uint32_t>(kPieceMotions.data(), std::min<size_t>(count, 4));
        desc.position = at;
        return desc;
    }

    // Straight-up throw at the given speed; spread and speed variance keep their defaults.
    static cEffBrokenPiece::Scatter upward(float speed)
    {
        cEffBrokenPiece::Scatter s;
        s.direction = IceVector3(0.0f, 1.0f, 0.0f);
        s.speed = speed;
        return s;
    }

    // World y of a piece's box bottom: burst y plus piece offset plus box y offset, minus half the
    // box height. For box {0,4,8,8} this is burst y + offset y + 4 - 4.
    static float bottomOf(cEffBrokenPiece& burst, const cEffBrokenPiece::Piece& piece)
    {
        return burst.getPos().y + piece.position.y + piece.box.y - piece.box.height * 0.5f;
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
};
} // namespace

// A life of -1 means the mode's default (60 frames in landing mode, 180 otherwise); a given life
// is kept as it is. The last argument of create becomes the placement.
TEST_F(cEffBrokenPieceTest, AnOpenLifeIsSixtyFramesInTheLandingModeAndOneHundredEightyOtherwise)
{
    load(kDebris);
    struct Case
    {
        int32_t mode;
        float life;
        float expected;
    };
    const Case cases[] = {{cEffBrokenPiece::kModeLand, -1.0f, 60.0f},
                          {cEffBrokenPiece::kModeFree, -1.0f, 180.0f},
                          {cEffBrokenPiece::kModeBounceOnce, -1.0f, 180.0f},
                          {cEffBrokenPiece::kModeLand, 50.0f, 50.0f}};
    for (const Case& c : cases)
    {
        cEffBrokenPiece::Desc desc = debris(2, IceVector3(200.0f, 60.0f, 0.0f));
        desc.mode = c.mode;
        desc.life = c.life;
        cEffBrokenPiece* burst = cEffBrokenPiece::create(desc, upward(0.0f), 3);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getLife(), c.expected);
        EXPECT_EQ(burst->getLayer(), cEffWork::kLayer);
        EXPECT_EQ(burst->getType(), cWork::kKindEffect);
        EXPECT_EQ(burst->getPlacement(), 3u);
    }
}

// Life 60: at frame 59 the burst is not fading, and at 60 it is. Fading adds colour channel 3 and
// keeps every piece. The burst is freed no earlier than frame 90, which is 60 + 30.
TEST_F(cEffBrokenPieceTest, AfterItsLifeTheBurstFadesForThirtyFramesAndEnds)
{
    load(kDebris);
    cEffBrokenPiece::Desc desc = debris(3, IceVector3(200.0f, 60.0f, 0.0f));
    desc.mode = cEffBrokenPiece::kModeLand;
    IceWeakLink<cEffBrokenPiece> burst(cEffBrokenPiece::create(desc, upward(0.0f), 0));
    ASSERT_NE(burst.get(), nullptr);
    step(59);
    EXPECT_FALSE(burst->isFading());
    step(1);
    EXPECT_TRUE(burst->isFading());
    EXPECT_TRUE(burst->getColorCycle().hasChannel(3));
    EXPECT_EQ(burst->getPieces().size(), 3u);
    // A limit of 34 leaves a few frames of slack over the 30-frame fade.
    ASSERT_TRUE(runUntil([&] { return burst.get() == nullptr; }, 34));
    EXPECT_GE(frame(), 90);
}

// A refused setup leaves the burst untouched: no pieces and a zero position. A second setup after
// a good one is also refused, keeping the first two pieces and the first home.
TEST_F(cEffBrokenPieceTest, SetUpIsRefusedWithoutASpriteSetAndASecondTime)
{
    load(kDebris);
    IceTSharedPointer<cEffBrokenPiece> burst(new cEffBrokenPiece(0));
    cEffBrokenPiece::Desc none = debris(2, IceVector3(5.0f, 6.0f, 0.0f));
    none.spriteSet = nullptr;
    EXPECT_FALSE(burst->setup(none, upward(1.0f)));
    EXPECT_TRUE(burst->getPieces().empty());
    EXPECT_EQ(burst->getPos(), IceVector3());

    EXPECT_TRUE(burst->setup(debris(2, IceVector3(5.0f, 6.0f, 0.0f)), upward(1.0f)));
    EXPECT_EQ(burst->getPieces().size(), 2u);
    EXPECT_FALSE(burst->setup(debris(4, IceVector3(7.0f, 8.0f, 0.0f)), upward(1.0f)));
    EXPECT_EQ(burst->getPieces().size(), 2u);
    EXPECT_EQ(burst->getHome(), IceVector3(5.0f, 6.0f, 0.0f));
}

TEST_F(cEffBrokenPieceTest, WithoutASceneNoBurstIsMade)
{
    load(kDebris);
    // With no current scene, create returns nullptr. The scene is put back afterwards so the
    // runner's teardown still has one.
    IceSSceneContext::instance()->setCurrent(nullptr);
    EXPECT_EQ(cEffBrokenPiece::create(debris(2, IceVector3()), upward(1.0f), 0), nullptr);
    IceSSceneContext::instance()->setCurrent(&context());
}

// With no set loaded, create still returns a burst, but it has no pieces. No sequence record line
// appears, and the empty burst is freed within 3 frames.
TEST_F(cEffBrokenPieceTest, PiecesOfASpriteSetThatIsNotLoadedAreLeftOutAndTheBurstEndsAtOnce)
{
    IceWeakLink<cEffBrokenPiece> burst(
        cEffBrokenPiece::create(debris(4, IceVector3(200.0f, 60.0f, 0.0f)), upward(2.0f), 0));
    ASSERT_NE(burst.get(), nullptr);
    EXPECT_TRUE(burst->getPieces().empty());
    for (const std::string& line : records())
    {
        EXPECT_EQ(line.find(" seq "), std::string::npos) << line;
    }
    ASSERT_TRUE(runUntil([&] { return burst.get() == nullptr; }, 3));
}

// With mirrorX set, each piece's matrix is flipped only in x, with unit scale. Over 8 rounds of 4
// pieces, some but not all 32 must be flipped, so the test depends on the random draw.
TEST_F(cEffBrokenPieceTest, EachPiecePlaysItsMotionAndIsMirroredAtRandomWhenAsked)
{
    load(kDebris);
    cEffBrokenPiece::Desc desc = debris(4, IceVector3(200.0f, 60.0f, 0.0f));
    desc.mirrorX = 1;
    int mirrored = 0;
    for (int round = 0; round < 8; ++round)
    {
        cEffBrokenPiece* burst = cEffBrokenPiece::create(desc, upward(0.0f), 0);
        ASSERT_NE(burst, nullptr);
        ASSERT_EQ(burst->getPieces().size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            const IceObjSeq& seq = *burst->getPieces()[i].seq;
            EXPECT_EQ(seq.getCurrentHash(), kPieceMotions[i]);
            EXPECT_EQ(seq.getLayer(), cEffBrokenPiece::kPieceDrawLayer);
            const float sx = seq.getLocalMatrix().getRow(0).x;
            EXPECT_EQ(std::fabs(sx), 1.0f);
            EXPECT_EQ(seq.getLocalMatrix().getRow(1).y, 1.0f);
            mirrored += sx < 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(mirrored, 0);
    EXPECT_LT(mirrored, 32);
}

// Offsets follow position = v·t + 0.5·g·t² exactly. After 5 frames x is 12 × 5 = 60, and the
// sequence's translation matches.
TEST_F(cEffBrokenPieceTest, FreeFlightFollowsTheClosedFormAndAnAllCulledBurstEndsEarly)
{
    load(kDebris);
    cEffBrokenPiece::Desc desc = debris(3, IceVector3(200.0f, 60.0f, 0.0f));
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    cEffBrokenPiece::Scatter s;
    s.direction = IceVector3(1.0f, 0.0f, 0.0f);
    s.speed = 12.0f;
    IceWeakLink<cEffBrokenPiece> burst(cEffBrokenPiece::create(desc, s, 0));
    ASSERT_NE(burst.get(), nullptr);
    step(5);
    ASSERT_NE(burst.get(), nullptr);
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        EXPECT_FLOAT_EQ(piece.position.x, 60.0f);
        EXPECT_FLOAT_EQ(piece.position.y, 0.5f * kGravity * 25.0f);
        EXPECT_FLOAT_EQ(piece.seq->getLocalMatrix().getTranslation().x, 60.0f);
    }
    // 200 pixels to the screen's edge and 32 more at 12 a frame.
    ASSERT_TRUE(runUntil([&] { return burst.get() == nullptr; }, 30));
    // 232 pixels at 12 per frame is about 19.3 frames, so the burst ends well before frame 40.
    EXPECT_LT(frame(), 40);
}

// The breaking things' form of a burst: one piece per motion, each started at random inside the jitter box,
// falling under the thrown gravity, and left unmirrored when mirrorX is 0.
TEST_F(cEffBrokenPieceTest, AThrownBurstIsOnePiecePerMotionFromItsJitterBoxUnderItsGravity)
{
    load(kDebris);
    const cEffBrokenPiece::Thrown thrown = {.spriteSet = kDebris,
                                            .motions = kPieceMotions,
                                            .position = IceVector3(200.0f, 60.0f, 0.0f),
                                            .jitterX = 16.0f,
                                            .jitterY = 8.0f,
                                            .gravityY = kGravity,
                                            .mirrorX = 0};
    IceWeakLink<cEffBrokenPiece> burst(cEffBrokenPiece::create(thrown, 0));
    ASSERT_NE(burst.get(), nullptr);
    ASSERT_EQ(burst->getPieces().size(), kPieceMotions.size());
    std::vector<IceVector3> starts;
    bool offCentre = false;
    for (size_t i = 0; i < kPieceMotions.size(); ++i)
    {
        const cEffBrokenPiece::Piece& piece = burst->getPieces()[i];
        EXPECT_EQ(piece.seq->getCurrentHash(), kPieceMotions[i]);
        EXPECT_EQ(piece.seq->getLocalMatrix().getRow(0).x, 1.0f) << "piece " << i << " is not mirrored";
        // Each start offset stays within the jitter box: ±16 in x and ±8 in y.
        EXPECT_LE(std::fabs(piece.position.x), 16.0f);
        EXPECT_LE(std::fabs(piece.position.y), 8.0f);
        offCentre = offCentre || piece.position.x != 0.0f || piece.position.y != 0.0f;
        starts.push_back(piece.position);
    }
    EXPECT_TRUE(offCentre) << "the jitter box reaches the pieces";
    step(5);
    ASSERT_NE(burst.get(), nullptr);
    for (size_t i = 0; i < starts.size(); ++i)
    {
        // Thrown pieces start with no vertical speed, so only the gravity term moves them in y.
        EXPECT_FLOAT_EQ(burst->getPieces()[i].position.y, starts[i].y + 0.5f * kGravity * 25.0f) << "piece " << i;
    }
}

// In landing mode each piece touches twice (the fall and the bounce's return) and then rests with
// its box bottom on the floor top at y 16. That holds for every box, whatever the random jitter
// and spread.
TEST_F(cEffBrokenPieceTest, InTheLandingModeAPieceBouncesOnceAndRestsOnTheTopOfAChip)
{
    load(kDebris);
    ASSERT_TRUE(buildFloorRoom());
    cEffBrokenPiece::Desc desc = debris(4, IceVector3(200.0f, 77.0f, 0.0f));
    // bottomOf reads the second field as the box's y offset and the fourth as its height, so these
    // boxes put the bottom 0, 0, 1 and 0 below the piece offset.
    const std::array<cEffBrokenPiece::Box, 4> boxes = {
        {{0, 4, 8, 8}, {2, 3, 6, 6}, {0, 7, 4, 12}, {0, 2, 4, 4}}};
    desc.boxes = boxes;
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.mode = cEffBrokenPiece::kModeLand;
    // A long life keeps the burst from fading during the 210 frames stepped here.
    desc.life = 1000.0f;
    desc.bounceSpeed = 3.0f;
    desc.bounceRandomness = 0.5f;
    desc.jitterX = 40.0f;
    desc.jitterY = 10.0f;
    cEffBrokenPiece::Scatter s = upward(3.0f);
    s.spread = 0.5f;
    s.speedVariance = 0.5f;
    cEffBrokenPiece* burst = cEffBrokenPiece::create(desc, s, 0);
    ASSERT_NE(burst, nullptr);
    step(200);
    ASSERT_EQ(burst->getPieces().size(), 4u);
    for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
    {
        EXPECT_EQ(piece.state, cEffBrokenPiece::kLanded);
        EXPECT_EQ(piece.landings, 2);
        EXPECT_FLOAT_EQ(bottomOf(*burst, piece), 16.0f);
    }
    // Resting pieces stay put.
    const IceVector3 rest = burst->getPieces()[0].position;
    step(10);
    EXPECT_EQ(burst->getPieces()[0].position, rest);
}

// Both bursts start at y 40, inside a block that spans y 16 to 48. Speed 5 gives a rise of 25 / (2
// × 0.4535) ≈ 27.6, which clears the top. Speed 1 rises about 1.1 and stays inside.
TEST_F(cEffBrokenPieceTest, APieceLaunchedInsideSolidGroundLandsOnlyAfterLeavingIt)
{
    load(kDebris);
    // A block two chips high over the floor at x 192-208: its top is at y 48.
    ASSERT_TRUE(buildFloorRoom({std::string(12, '.') + "#" + std::string(12, '.'),
                                std::string(12, '.') + "#" + std::string(12, '.')}));
    cEffBrokenPiece::Desc desc = debris(1, IceVector3(200.0f, 40.0f, 0.0f));
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.mode = cEffBrokenPiece::kModeLand;
    desc.life = 1000.0f;

    // Thrown up and out of the block: it falls back onto the block's top.
    IceWeakLink<cEffBrokenPiece> out(cEffBrokenPiece::create(desc, upward(5.0f), 0));
    // Thrown too weakly to leave the block: it falls through the solid ground and never lands.
    IceWeakLink<cEffBrokenPiece> buried(cEffBrokenPiece::create(desc, upward(1.0f), 0));
    ASSERT_NE(out.get(), nullptr);
    ASSERT_NE(buried.get(), nullptr);
    step(1);
    ASSERT_NE(out.get(), nullptr);
    // One frame in, the strong piece is still leaving the block, so it cannot land yet.
    EXPECT_EQ(out->getPieces()[0].state, cEffBrokenPiece::kLeavingSolid);
    // By frame 15 the weak piece is still in the leaving state, and it has dropped below the floor
    // top at y 16.
    step(14);
    ASSERT_NE(buried.get(), nullptr);
    ASSERT_EQ(buried->getPieces().size(), 1u);
    EXPECT_EQ(buried->getPieces()[0].state, cEffBrokenPiece::kLeavingSolid);
    EXPECT_LT(bottomOf(*buried.get(), buried->getPieces()[0]), 16.0f);
    // By frame 83 the strong piece has landed twice on the block top at y 48, and the weak one has
    // fallen off the screen.
    step(68);
    ASSERT_NE(out.get(), nullptr);
    ASSERT_EQ(out->getPieces().size(), 1u);
    EXPECT_EQ(out->getPieces()[0].state, cEffBrokenPiece::kLanded);
    EXPECT_EQ(out->getPieces()[0].landings, 2);
    EXPECT_FLOAT_EQ(bottomOf(*out.get(), out->getPieces()[0]), 48.0f);
    // The buried piece fell through the ground without landing and left the screen.
    EXPECT_EQ(buried.get(), nullptr);
}

// The first floor touch turns the piece upward at the bounce speed and marks it landed. After that
// it no longer collides with anything.
TEST_F(cEffBrokenPieceTest, BounceOnceModeBouncesOffTheFloorAndThenFliesThroughIt)
{
    load(kDebris);
    ASSERT_TRUE(buildFloorRoom());
    cEffBrokenPiece::Desc desc = debris(1, IceVector3(200.0f, 40.0f, 0.0f));
    desc.gravity = IceVector3(0.0f, kGravity, 0.0f);
    desc.mode = cEffBrokenPiece::kModeBounceOnce;
    desc.bounceSpeed = 3.0f;
    IceWeakLink<cEffBrokenPiece> burst(cEffBrokenPiece::create(desc, upward(0.0f), 0));
    ASSERT_NE(burst.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return burst->getPieces()[0].landings == 1; }, 30));
    EXPECT_EQ(burst->getPieces()[0].state, cEffBrokenPiece::kLanded);
    EXPECT_GT(burst->getPieces()[0].velocity.y, 0.0f);
    // Landed pieces collide no more: it falls through the floor and off the screen.
    ASSERT_TRUE(runUntil([&] { return burst.get() == nullptr; }, 120));
}

// The piece count rises with area: 224 and 256 give 3, 1024 and 2048 give 7, and 3072 gives 13.
// The burst sits at (200 - 4, 60 + 9) for a shape offset of (4, 9).
TEST_F(cEffBrokenPieceTest, AnIceBlockBreaksIntoPiecesByItsArea)
{
    load(cEffVfxCmm::kSpriteSet);
    struct Case
    {
        float width;
        float height;
        size_t pieces;
    };
    const Case cases[] = {{16, 14, 3}, {16, 16, 3}, {32, 32, 7}, {64, 32, 7}, {64, 48, 13}};
    for (const Case& c : cases)
    {
        // Traces the area, the value the piece count depends on.
        SCOPED_TRACE(c.width * c.height);
        const IceObjAdjust::Shape shape{4.0f, 9.0f, c.width, c.height};
        cEffBrokenPiece* burst =
            TitleUtil::createIceBreakPieces(IceVector3(200.0f, 60.0f, 0.0f), shape, -1.0f, 5);
        ASSERT_NE(burst, nullptr);
        ASSERT_EQ(burst->getPieces().size(), c.pieces);
        EXPECT_EQ(burst->getPos(), IceVector3(196.0f, 69.0f, 0.0f));
        const std::span<const uint32_t> motions = TitleUtil::iceBreakMotions(static_cast<uint32_t>(c.pieces));
        for (size_t i = 0; i < c.pieces; ++i)
        {
            EXPECT_EQ(burst->getPieces()[i].seq->getCurrentHash(), motions[i]);
            // Start x stays within half of (width - 2); for width 16 that is ±7.
            EXPECT_LE(std::fabs(burst->getPieces()[i].start.x), (c.width - 2.0f) * 0.5f);
        }
    }
    EXPECT_EQ(TitleUtil::iceBreakMotions(13)[0], IceNameHash("crushice4"));
    EXPECT_EQ(TitleUtil::iceBreakMotions(7)[4], IceNameHash("crushice5"));
}
