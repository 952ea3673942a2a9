// Boss 9's warm holes and disaster javelins frame by frame beside the real boss held before its intro (only the
// test moves its flag word): the hole's launch and close, its removal by the clear signal, the javelin's
// slide, hang, fall and landing on the tower's top, its eye, the break of a struck javelin, the shatter on a
// beam impact; then the javelin attack's timetable.

#include "tests/game/boss/cBs09RoomFixture.h"

#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cActWork.h"
#include "game/player/cPlBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Sound names as the journal records them. The tests only count journal entries that carry these
// exact texts.
constexpr const char* kBs09LandSound = "0xb0ba5ae9";
constexpr const char* kBs09ShatterSound = "0x1695d650";

// A function-local static, so the free function installed as the item factory can reach it without
// capturing the fixture. SetUp clears it, so each test starts with no drops.
std::vector<cActWork::ItemRequest>& bs09JavelinDrops()
{
    static std::vector<cActWork::ItemRequest> drops;
    return drops;
}

// Item factory installed by SetUp. It records each request and returns nullptr, so a drop can be
// counted but no pickup work is ever made.
cWork* bs09RecordJavelinDrop(const cActWork::ItemRequest& request)
{
    bs09JavelinDrops().push_back(request);
    return nullptr;
}
} // namespace

/// Holes and javelins made by the test for the boss held before its intro.
class cEshBs09DisasterJavelinTest : public cBs09RoomTest
{
protected:
    // Returning false keeps the boss held before its intro, so only the holes and javelins the
    // test creates act in the room.
    bool introAtOnce() override { return false; }

    void SetUp() override
    {
        // Cleared before the recorder goes in, so drops from an earlier test never count here.
        bs09JavelinDrops().clear();
        mFactory = cActWork::getItemFactory();
        cActWork::setItemFactory(&bs09RecordJavelinDrop);
        cBs09RoomTest::SetUp();
        // If the base SetUp hit a fatal assertion, return before calling boss() on a room that may
        // not exist.
        if (HasFatalFailure())
        {
            return;
        }
        mBoss = boss();
        ASSERT_NE(mBoss, nullptr);
    }
    void TearDown() override
    {
        cBs09RoomTest::TearDown();
        // Restored after the base teardown, so later tests see the factory that was in place
        // before SetUp.
        cActWork::setItemFactory(mFactory);
    }

    // Creates a warm hole 120 px above the camera's y, with javelin kind 0 and layer 17, inside
    // betweenFrames. The pointer is captured by the lambda and may be nullptr if create yields
    // none.
    cEffBs09WarmHole* hole(int32_t side, float x)
    {
        cEffBs09WarmHole::Record r;
        r.side = side;
        r.position = IceVector3(x, kCameraY + 120.0f, 0.0f);
        r.javelinKind = 0;
        r.javelinLayer = 17;
        cEffBs09WarmHole* made = nullptr;
        betweenFrames([&] { made = cEffBs09WarmHole::create(mBoss, r); });
        return made;
    }
    cEshBs09DisasterJavelin* javelin(int32_t kind, int32_t side, float x)
    {
        cBs09::JavelinRecord r;
        r.kind = kind;
        r.side = side;
        r.position = IceVector3(x, kCameraY + 120.0f, 0.0f);
        // Diagonal direction: (1, -1) is down-right for side 0, and (-1, -1) is down-left for side
        // 1.
        r.direction = IceVector3(side == 0 ? 1.0f : -1.0f, -1.0f, 0.0f);
        // The hang time before the fall. The slide test relies on it: about 60 frames of slide
        // plus these 60 frames of hang.
        r.openWait = 60.0f;
        r.drawLayer = 16;
        cEshBs09DisasterJavelin* made = nullptr;
        betweenFrames([&] { made = cEshBs09DisasterJavelin::create(mBoss, r); });
        // Kept as a weak link, so jav() turns nullptr once the javelin's work is removed.
        mJavelin = made;
        return made;
    }
    /// The javelin fragment bursts under the effect layer now.
    int32_t pieces()
    {
        // Counts only the children of the effect layer that cast to a javelin piece. It returns 0
        // when the layer is absent.
        int32_t n = 0;
        if (IceSceneTaskRoot* layer = context().getLayer(cEffWork::kLayer))
        {
            for (const auto& child : layer->getChildren())
            {
                n += dynamic_cast<cEffBs09JavelinPiece*>(child.get()) != nullptr ? 1 : 0;
            }
        }
        return n;
    }
    // Reads through the weak link, so callers must check for nullptr after a break or shatter.
    cEshBs09DisasterJavelin* jav() { return static_cast<cEshBs09DisasterJavelin*>(mJavelin.get()); }
    /// Runs until the javelin has landed and woken.
    bool landAndWake()
    {
        // Waits up to 300 frames for the landing, then the comma expression steps 60 more frames
        // and reports whether the javelin still exists. If it never lands, the && skips the extra
        // step and returns false.
        return runUntil([&] { return jav() != nullptr && jav()->isLanded(); }, 300) && (step(60), jav() != nullptr);
    }

    cBs09* mBoss = nullptr;
    IceWeakLink<cWork> mJavelin;
    // The factory saved in SetUp and put back in TearDown.
    cActWork::ItemFactory mFactory = nullptr;
};

TEST_F(cEshBs09DisasterJavelinTest, AHoleLaunchesAt60ClosesAt180AndSideOneIsMirrored)
{
    struct cCase
    {
        int32_t side;
        float directionX;
    };
    for (const cCase c : {cCase{0, 1.0f}, cCase{1, -1.0f}})
    {
        SCOPED_TRACE(c.side);
        // The hole is created in betweenFrames, so its first frame is the next one. Timings are
        // measured from frame() + 1.
        const int32_t from = frame() + 1;
        cEffBs09WarmHole* h = hole(c.side, kCameraX + (c.side == 0 ? -136.0f : 136.0f));
        ASSERT_NE(h, nullptr);
        IceWeakLink<cWork> link = h;
        // Side 1 is drawn mirrored through a negative x scale, and side 0 is not.
        EXPECT_EQ(h->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f, c.side == 1);
        ASSERT_TRUE(runUntil([&] { return h->isLaunched(); }, 70));
        // Launch lands 60 frames after creation, within one frame.
        EXPECT_NEAR(frame() - from, 60, 1);
        auto* j = dynamic_cast<cEshBs09DisasterJavelin*>(h->getJavelin());
        ASSERT_NE(j, nullptr);
        EXPECT_FLOAT_EQ(j->getRecord().direction.x, c.directionX);
        EXPECT_FLOAT_EQ(j->getRecord().direction.y, -1.0f);
        EXPECT_EQ(j->getRecord().side, c.side);
        std::vector<int32_t> closing;
        ASSERT_TRUE(runUntil(
            [&]
            {
                // Only closing entries from this case's start count, so case 0's entry cannot
                // satisfy case 1.
                for (int32_t f : mJournal.frames("motion", "warmhole_back_end"))
                {
                    if (f >= from)
                    {
                        closing.push_back(f);
                    }
                }
                return !closing.empty();
            },
            130));
        // Closing starts about 180 frames after creation; then the hole is gone within 40 more
        // frames.
        EXPECT_NEAR(closing.front() - from, 180, 2);
        ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 40));
    }
    // This sound is counted over both cases together: one entry per hole, two in all.
    EXPECT_EQ(mJournal.frames("sound", "0x40158681").size(), 2u);
}

TEST_F(cEshBs09DisasterJavelinTest, TheClearSignalRemovesEveryHoleLaunchedOrNotAndShattersTheJavelins)
{
    IceWeakLink<cWork> a = hole(0, kCameraX - 136.0f);
    IceWeakLink<cWork> b = hole(1, kCameraX + 136.0f);
    // After 65 frames, a and b are past their 60-frame launch. The late hole, created now and
    // stepped 5 frames, is still unlaunched.
    step(65);
    IceWeakLink<cWork> late = hole(0, kCameraX - 176.0f);
    step(5);
    ASSERT_NE(a.get(), nullptr);
    ASSERT_NE(late.get(), nullptr);
    EXPECT_FALSE(static_cast<cEffBs09WarmHole*>(late.get())->isLaunched());
    IceWeakLink<cWork> javelinA = static_cast<cEffBs09WarmHole*>(a.get())->getJavelin();
    ASSERT_NE(javelinA.get(), nullptr);
    // One clear signal removes launched and unlaunched holes alike, plus the javelin a launched,
    // within 2 frames.
    betweenFrames([&] { mBoss->setFlag(cBs09::kFlagClearShots); });
    step(2);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(late.get(), nullptr);
    EXPECT_EQ(javelinA.get(), nullptr);
    // Two shatters: only a and b had launched javelins when the clear signal came.
    EXPECT_EQ(mJournal.frames("sound", kBs09ShatterSound).size(), 2u);
}

TEST_F(cEshBs09DisasterJavelinTest, SlidesOutHangsFallsAtATenthAndLandsWithShakeAndStone)
{
    const float x = kCameraX - 200.0f;
    ASSERT_NE(javelin(0, 0, x), nullptr);
    const IceVector3 target(x, kCameraY + 120.0f, 0.0f);
    // 24 px back up along its direction (down-right): up-left of the hole.
    EXPECT_NEAR(jav()->getPos().x, target.x - 24.0f / std::sqrt(2.0f), 0.01f);
    // Each axis is offset by 24 / √2 ≈ 16.97 px.
    EXPECT_NEAR(jav()->getPos().y, target.y + 24.0f / std::sqrt(2.0f), 0.01f);
    EXPECT_EQ(jav()->getDirection(), 1);
    // The slide takes about 60 frames: after 62 the javelin sits on the hole within 0.05 px.
    step(62);
    EXPECT_NEAR(jav()->getPos().x, target.x, 0.05f);
    EXPECT_NEAR(jav()->getPos().y, target.y, 0.05f);
    // It hangs for the open wait, then falls from rest along its direction at 0.1 px/frame².
    step(58);
    EXPECT_NEAR(jav()->getPos().y, target.y, 0.05f);
    std::vector<IceVector3> fall;
    for (int32_t n = 0; n < 24; ++n)
    {
        step(1);
        fall.push_back(jav()->getPos());
    }
    size_t first = 0;
    // Skips samples still exactly on the hang point, so `first` is the first moving sample.
    while (first < fall.size() && fall[first].y == target.y)
    {
        ++first;
    }
    // At least 12 moving samples are needed: each check uses two consecutive displacements,
    // starting at first + 2.
    ASSERT_LT(first + 12, fall.size());
    for (size_t i = first + 2; i < first + 12; ++i)
    {
        const IceVector3 v1 = fall[i] - fall[i - 1];
        const IceVector3 v0 = fall[i - 1] - fall[i - 2];
        // Along its direction (down-right), gaining 0.1 px/frame each frame.
        EXPECT_NEAR(v1.x, -v1.y, 1e-3f);
        // Speeds grow 0.1, 0.2, 0.3 px/frame and so on, so consecutive speed magnitudes differ by
        // 0.1.
        EXPECT_NEAR(std::sqrt(v1.x * v1.x + v1.y * v1.y) - std::sqrt(v0.x * v0.x + v0.y * v0.y), 0.1f, 1e-3f);
    }
    // It lands on the tower's top with its sound, a shake and a stone.
    ASSERT_TRUE(runUntil([&] { return jav()->isLanded(); }, 200));
    EXPECT_FALSE(mJournal.frames("sound", kBs09LandSound).empty());
    EXPECT_FALSE(mJournal.texts("shake").empty());
    // It lands within 1 px of kTowerTop.
    EXPECT_NEAR(jav()->getPos().y, kTowerTop, 1.0f);
    // Standing 30 frames, then waking.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "javelin_a_wake").empty(); }, 40));
}

TEST_F(cEshBs09DisasterJavelinTest, TheEyeTableOfEightDirectionsAndBothSides)
{
    struct cCase
    {
        float x;
        float y;
        int32_t authored;
        int32_t mirrored;
    };
    // Each row is a direction with its 1-based eye entry for side 1 (authored) and side 0
    // (mirrored). Mirroring flips x, so right gives 6 on side 1 and 4 on side 0, while straight up
    // or down keeps the same entry.
    const cCase cases[] = {
        {1.0f, 0.0f, 6, 4},  {1.0f, 1.0f, 9, 7},   {0.0f, 1.0f, 8, 8},  {-1.0f, 1.0f, 7, 9},
        {-1.0f, 0.0f, 4, 6}, {-1.0f, -1.0f, 1, 3}, {0.0f, -1.0f, 2, 2}, {1.0f, -1.0f, 3, 1},
        // Sector edges: 11.25° is still right, 22.5° up-right.
        {std::cos(0.19f), std::sin(0.19f), 6, 4}, {std::cos(0.40f), std::sin(0.40f), 9, 7},
    };
    for (const cCase& c : cases)
    {
        for (int32_t kind = 0; kind < 2; ++kind)
        {
            // The entry index is firstEye + entry − 1. For example, right on side 1 of kind 0
            // gives firstEye + 5.
            const int32_t first = cEshBs09DisasterJavelin::kKinds[static_cast<size_t>(kind)].firstEye;
            EXPECT_EQ(cEshBs09DisasterJavelin::eyeMotion(kind, 1, {c.x, c.y, 0.0f}), first + c.authored - 1)
                << c.x << "," << c.y;
            EXPECT_EQ(cEshBs09DisasterJavelin::eyeMotion(kind, 0, {c.x, c.y, 0.0f}), first + c.mirrored - 1)
                << c.x << "," << c.y;
        }
        // Kind 2 has no eye row, so it yields -1 for every direction.
        EXPECT_EQ(cEshBs09DisasterJavelin::eyeMotion(2, 1, {c.x, c.y, 0.0f}), -1);
    }
    // The names behind the entries.
    EXPECT_STREQ(cBs09Names::kEffectNames[cEshBs09DisasterJavelin::kKinds[0].firstEye + 5], "javelin_a_6");
    EXPECT_STREQ(cBs09Names::kEffectNames[cEshBs09DisasterJavelin::kKinds[1].firstEye + 8], "javelin_b_9");
}

TEST_F(cEshBs09DisasterJavelinTest, AStruckJavelinBreaksOnceLeavingAPlatformOrAPickup)
{
    // The pickup of a struck long javelin by character and sub-weapon byte.
    struct cItem
    {
        int32_t character;
        int32_t subWeapon;
        int32_t item;
    };
    // Characters 4 and -1 fall outside the table's characters and give item 0.
    const cItem items[] = {{0, 1, 4}, {0, 0, 13}, {1, 2, 19}, {1, 1, 17}, {2, 1, 21},
                           {2, 2, 20}, {3, 1, 4},  {3, 0, 4},  {4, 0, 0},  {-1, 0, 0}};
    for (const cItem& c : items)
    {
        EXPECT_EQ(cEshBs09DisasterJavelin::chooseJavelinItem(c.character, c.subWeapon), c.item)
            << c.character << " " << c.subWeapon;
    }

    // A short javelin: its shaft's end becomes a 48 x 24 platform, and it hurts no more.
    ASSERT_NE(javelin(0, 1, kCameraX + 200.0f), nullptr);
    ASSERT_TRUE(landAndWake());
    EXPECT_NEAR(jav()->getPos().y, kTowerTop, 1.0f);
    // A landed, unbroken short javelin has no platform adjuster yet.
    EXPECT_EQ(jav()->getObjAdjust(), nullptr);
    cHitInjector::hit(*jav(), 23, -1, cWork::kKindPlayerShot);
    EXPECT_TRUE(jav()->isStruck());
    step(1);
    // One frame after the hit there are two fragment bursts; one frame later the javelin is
    // broken.
    EXPECT_EQ(pieces(), 2);
    step(1);
    EXPECT_TRUE(jav()->isBroken());
    ASSERT_NE(jav()->getObjAdjust(), nullptr);
    const IceObjAdjust::Rect rect = jav()->getObjAdjust()->getRect();
    EXPECT_FLOAT_EQ(rect.right - rect.left, 48.0f);
    EXPECT_FLOAT_EQ(rect.top - rect.bottom, 24.0f);
    // The platform is 48 x 24 and centred 8 px right of the javelin's position, on side 1.
    EXPECT_NEAR((rect.left + rect.right) / 2.0f, jav()->getPos().x + 8.0f, 0.01f);
    // A short javelin drops no pickup.
    EXPECT_TRUE(bs09JavelinDrops().empty());
    EXPECT_EQ(mJournal.frames("motion", "javelin_a_dead").size(), 1u);
    // Struck again: nothing more breaks.
    cHitInjector::hit(*jav(), 23, -1, cWork::kKindPlayerShot);
    step(1);
    // Uses <= because the first two bursts may already have ended. The dead motion count staying
    // at 1 shows no second break happened.
    EXPECT_LE(pieces(), 2) << "no new fragments";
    step(4);
    EXPECT_EQ(mJournal.frames("motion", "javelin_a_dead").size(), 1u);
    // A player stands on it.
    auto* pl = dynamic_cast<cPlBase*>(addPlayer(0, (rect.left + rect.right) / 2.0f, rect.top + 8.0f));
    ASSERT_NE(pl, nullptr);
    step(30);
    // The player starts 8 px above the platform and must settle on its top within 30 frames.
    EXPECT_NEAR(pl->getPos().y, rect.top, 1.0f);

    // A long javelin drops the character's pickup and leaves no platform.
    ASSERT_NE(javelin(2, 0, kCameraX - 200.0f), nullptr);
    ASSERT_TRUE(landAndWake());
    cHitInjector::hit(*jav(), 23, -1, cWork::kKindPlayerShot);
    step(2);
    EXPECT_EQ(jav()->getObjAdjust(), nullptr);
    ASSERT_EQ(bs09JavelinDrops().size(), 1u);
}

TEST_F(cEshBs09DisasterJavelinTest, ABeamImpactWithinSixteenPixelsOnXShattersItIntoTheChain)
{
    ASSERT_NE(javelin(1, 1, kCameraX + 200.0f), nullptr);
    ASSERT_TRUE(landAndWake());
    const IceVector3 base = jav()->getShaftPoint(true);
    // Without bit 11 the impact point is not read; 17 px off on x is too far; 16 px off, at any height, shatters.
    betweenFrames([&] { mBoss->setBeamImpact({base.x + 16.0f, base.y - 300.0f, 0.0f}); });
    step(2);
    ASSERT_NE(jav(), nullptr);
    betweenFrames(
        [&]
        {
            // Flag set, but the point is 17 px off on x, just past the 16 px reach, so the javelin
            // must stand.
            mBoss->setBeamImpact({base.x - 17.0f, base.y, 0.0f});
            mBoss->setFlag(cBs09::kFlagBeamImpact);
        });
    step(2);
    ASSERT_NE(jav(), nullptr);
    EXPECT_FALSE(mBoss->isNearBeamImpact(base));
    // The flag stays set from the step above, so moving the point to 16 px off, even 300 px lower,
    // is enough.
    betweenFrames([&] { mBoss->setBeamImpact({base.x + 16.0f, base.y - 300.0f, 0.0f}); });
    EXPECT_TRUE(mBoss->isNearBeamImpact(base));
    step(1);
    // The chain: one, three, one, one, three, one, one, three, one bursts.
    EXPECT_EQ(pieces(), 15);
    step(1);
    EXPECT_EQ(jav(), nullptr);
    EXPECT_EQ(mJournal.frames("sound", kBs09ShatterSound).size(), 1u);
}

TEST_F(cBs09RoomTest, TheJavelinAttackOpensSixHolesAtTheTablesPlacesWithoutAPause)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    step(45);
    std::vector<cEffBs09WarmHole::Record> holes;
    // Records each new hole once, keyed by its x position. The order follows first sight, which
    // the check against kWarmHoles relies on.
    afterEachFrame(
        [&]
        {
            if (IceSceneTaskRoot* layer = context().getLayer(cEffWork::kLayer))
            {
                for (const auto& child : layer->getChildren())
                {
                    auto* h = dynamic_cast<cEffBs09WarmHole*>(child.get());
                    if (h != nullptr && std::none_of(holes.begin(), holes.end(), [&](const cEffBs09WarmHole::Record& r)
                                                     { return r.position.x == h->getRecord().position.x; }))
                    {
                        holes.push_back(h->getRecord());
                    }
                }
            }
        });
    const int32_t from = frame() + 1;
    // The flag is set before the attack starts. The attack must clear it by the time the javelin
    // motion shows.
    betweenFrames([&] { b->setFlag(cBs09::kFlagBeamImpact); });
    b->startSelectAttack(2);
    ASSERT_TRUE(runUntil([&] { return !motionFrames("attack_javelin", from).empty(); }, 200));
    EXPECT_FALSE(b->hasFlag(cBs09::kFlagBeamImpact));
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return holes.size() == 6; }, 200));
    // All six holes appear within 180 frames of the attack motion.
    EXPECT_NEAR(frame() - start, 180, 1);
    const std::vector<int32_t> second = motionFrames("attack_javelin2", from);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0] - start, 120, 1);
    std::vector<int32_t> made;
    for (int32_t side = 0; side < 2; ++side)
    {
        for (int32_t f : mJournal.frames("made", "warm hole " + std::to_string(side)))
        {
            made.push_back(f - start);
        }
    }
    std::sort(made.begin(), made.end());
    ASSERT_EQ(made.size(), 6u);
    // The first two holes are made on the same frame, the third when attack_javelin2 plays (120),
    // and the fifth 60 frames later (180).
    EXPECT_EQ(made[1] - made[0], 0);
    EXPECT_EQ(made[2], second[0] - start);
    EXPECT_EQ(made[4] - made[2], 60);
    for (size_t i = 0; i < holes.size(); ++i)
    {
        const cBs09::WarmHoleRow& row = cBs09::kWarmHoles[i];
        EXPECT_EQ(holes[i].side, row.side) << i;
        EXPECT_EQ(holes[i].javelinKind, row.kind) << i;
        EXPECT_EQ(holes[i].javelinLayer, row.layer) << i;
        // Row offsets are relative to the boss's home position on x, and to 120 px above the
        // camera's y.
        EXPECT_NEAR(holes[i].position.x, b->getHomePos().x + row.dx, 0.05f) << i;
        EXPECT_FLOAT_EQ(holes[i].position.y, kCameraY + 120.0f + row.dy) << i;
    }
    // 300 frames after the last pair the satellite attack waits 60 frames and charges.
    ASSERT_TRUE(runUntil([&] { return !motionFrames("charge_satellite", from).empty(); }, 500));
    // The charge comes at 180 + 300 + 60 = 540 frames after the attack motion.
    EXPECT_NEAR(motionFrames("charge_satellite", from).front() - start, 180 + 300 + 60, 2);
}


TEST_F(cEshBs09DisasterJavelinTest, AFreezingHitMakesAnIceBlockNotABreak)
{
    ASSERT_NE(javelin(1, 0, kCameraX - 200.0f), nullptr);
    ASSERT_TRUE(landAndWake());
    // After waking, the javelin can attack.
    EXPECT_NE(jav()->getHitFlags() & cHitWork::kHitCanAttack, 0u);
    // Hit parameter 189 deals nothing: the freeze is not a killing blow.
    cHitInjector::hit(*jav(), 189, cHitParams::kAttackFreezes, cWork::kKindPlayerShot);
    step(2);
    ASSERT_NE(jav(), nullptr);
    EXPECT_TRUE(jav()->isFrozen());
    EXPECT_FALSE(jav()->isStruck());
    EXPECT_FALSE(jav()->isBroken());
    EXPECT_EQ(pieces(), 0);
    EXPECT_FALSE(mJournal.frames("motion", "javelin_b_frozen0").empty());
    // A plain hit breaks it, and then it hurts no more.
    cHitInjector::hit(*jav(), 23, -1, cWork::kKindPlayerShot);
    // Checked without stepping: the plain hit clears the attack flag at once.
    EXPECT_EQ(jav()->getHitFlags() & cHitWork::kHitCanAttack, 0u);
}

/// The shots' sprite set is not there.
class cBs09JavelinsUnseenTest : public cBs09RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        // Lists the shot sprite file as missing, so the shots load without their sprite set.
        o.missingFiles = {cBs09::kShotSpriteFile};
        return o;
    }
};

TEST_F(cBs09JavelinsUnseenTest, TheHolesAndJavelinsKeepTheirTimingWithoutDrawingAndTheAttackEnds)
{
    cBs09* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 600));
    ASSERT_TRUE(runUntil([&] { return !motionFrames("warp_in").empty(); }, 80));
    step(45);
    const int32_t from = frame() + 1;
    b->startSelectAttack(2);
    ASSERT_TRUE(runUntil([&] { return !motionFrames("attack_javelin", from).empty(); }, 200));
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return !motionFrames("charge_satellite", from).empty(); }, 700));
    // Without sprites, the timetable still reaches the charge at 540 frames, within 2.
    EXPECT_NEAR(frame() - start, 180 + 300 + 60, 2);
    size_t holes = 0;
    size_t javelins = 0;
    for (const std::string& made : mJournal.texts("made"))
    {
        // rfind with position 0 is a prefix test on each journal text.
        holes += made.rfind("warm hole", 0) == 0 ? 1 : 0;
        javelins += made.rfind("javelin ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(holes, 6u);
    EXPECT_EQ(javelins, 6u);
}

TEST_F(cEshBs09DisasterJavelinTest, TheChainOfAStruckMediumJavelinShowsWhereItBroke)
{
    struct cCase
    {
        int32_t kind;
        bool struck;
        size_t b2;
        size_t b5;
        size_t b6;
    };
    // Rows give the kind, whether it was struck first, and the b2, b5 and b6 fragment counts. b1
    // once and b4 four times hold for every row.
    const cCase cases[] = {{1, true, 1, 1, 1}, {0, true, 2, 1, 0}, {1, false, 3, 0, 0}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(javelin(c.kind, 1, kCameraX + 200.0f), nullptr);
        ASSERT_TRUE(landAndWake());
        if (c.struck)
        {
            cHitInjector::hit(*jav(), 23, -1, cWork::kKindPlayerShot);
            step(2);
        }
        // Counting starts at this case's impact frame, so earlier cases' fragments are left out.
        const int32_t from = frame() + 1;
        betweenFrames(
            [&]
            {
                mBoss->setBeamImpact(jav()->getShaftPoint(true));
                mBoss->setFlag(cBs09::kFlagBeamImpact);
            });
        step(2);
        EXPECT_EQ(jav(), nullptr);
        // Clears the flag so the next case's javelin starts with no impact pending.
        betweenFrames([&] { mBoss->clearFlag(cBs09::kFlagBeamImpact); });
        const auto shown = [&](const char* name)
        {
            size_t n = 0;
            for (int32_t f : mJournal.frames("motion", name))
            {
                n += f >= from ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(shown("javelin_fragment_b2"), c.b2);
        EXPECT_EQ(shown("javelin_fragment_b5"), c.b5);
        EXPECT_EQ(shown("javelin_fragment_b6"), c.b6);
        EXPECT_EQ(shown("javelin_fragment_b1"), 1u);
        EXPECT_EQ(shown("javelin_fragment_b4"), 4u);
    }
}
