// Boss 7's shot in a room of its own with the stand-in boss, frame by frame: the shot frame's creation and
// watchdog, each kind's flight, ticks and ending, and shots that are asked for what does not exist.

#include "game/boss/boss07/cEshBs07.h"

#include "engine/core/IceObjMotion.h"
#include "game/boss/boss07/cEffBs07.h"
#include "tests/game/boss/cBs07ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// A bare shot on the frame: it ends when the stand-in raises its dying bit.
class cFrameProbe : public cBsShotFrame<iBs07Owner>
{
public:
    // Built from the owner's placement and sprite file with knock-away off. Only its clear test is
    // overridden, so whatever else ends it comes from the shot frame itself.
    explicit cFrameProbe(cBs07StandIn* owner)
        : cBsShotFrame(0, owner->getPlacement(), kKnockAwayOff, owner, iBs07Owner::kSpriteFile, 16)
    {
    }

protected:
    // The watchdog asks this while the frame runs; only the kDying bit in status B clears the
    // probe.
    bool isClearedBy(iBs07Owner& owner) override { return owner.getStatusB().has(cBs07Status::kDying); }
};

class cEshBs07Test : public cBs07ShotRoomTest
{
protected:
    // A mid-room point for shots whose position does not matter.
    const IceVector3 kMid{200.0f, 120.0f, 0.0f};
};

TEST_F(cEshBs07Test, WithoutACurrentSceneNoShotOrEffectIsMadeAndNothingIsLeft)
{
    const size_t shotsBefore = context().getLayer(cEshWork::kLayer)->getChildren().size();
    const size_t effectsBefore = context().getLayer(cEffWork::kLayer)->getChildren().size();
    // With the layer host saved and set to null there is no scene, so each factory below must
    // return null. Restoring the host before the step lets the frame run normally.
    IceWorkBase::IceLayerHost* host = IceWorkBase::getLayerHost();
    IceWorkBase::setLayerHost(nullptr);
    cEshBs07* shot = shoot(cEshBs07::kEarth, 0, kMid);
    cFrameProbe* probe = cBsShotFrame<iBs07Owner>::create<cFrameProbe>(boss());
    cEffBs07* blood = effect(cEffBs07::kBlood, kMid);
    IceWorkBase::setLayerHost(host);
    EXPECT_EQ(shot, nullptr);
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(blood, nullptr);
    step(1);
    EXPECT_EQ(context().getLayer(cEshWork::kLayer)->getChildren().size(), shotsBefore);
    EXPECT_EQ(context().getLayer(cEffWork::kLayer)->getChildren().size(), effectsBefore);
    // An empty call list shows that no sound or other request reached the boss from the failed
    // attempts.
    EXPECT_TRUE(boss()->calls.empty());
}

TEST_F(cEshBs07Test, TheWatchdogEndsAShotTheFrameAfterItsOwnerGoesItsClearSignalRisesOrItIsSpent)
{
    // Its clear signal, and spent: neither ends it before the next frame's watchdog.
    IceWeakLink<cFrameProbe> cleared(cBsShotFrame<iBs07Owner>::create<cFrameProbe>(boss()));
    IceWeakLink<cFrameProbe> spent(cBsShotFrame<iBs07Owner>::create<cFrameProbe>(boss()));
    // Three frames put both probes past their first frame before either signal is raised.
    step(3);
    ASSERT_FALSE(gone(cleared));
    ASSERT_FALSE(gone(spent));
    betweenFrames(
        [&]
        {
            boss()->statusB.set(cBs07Status::kDying);
            spent->setSpent();
        });
    // Checked in the same gap between frames: raising the signals does not remove anything until
    // the watchdog runs in the next frame.
    EXPECT_FALSE(gone(cleared));
    EXPECT_FALSE(gone(spent));
    step(1);
    EXPECT_TRUE(gone(cleared));
    EXPECT_TRUE(gone(spent));
    // Dying is cleared so the next shots are not cleared by it as soon as they are made.
    betweenFrames([&] { boss()->statusB.clear(cBs07Status::kDying); });

    // The owner removed in the middle of every kind's attack: no shot is left in the next frame.
    shoot(cEshBs07::kEarth, 0, kMid);
    shoot(cEshBs07::kNeedle, 0, kMid);
    shoot(cEshBs07::kBreak, 3, kMid);
    shoot(cEshBs07::kLightning, 0, kMid);
    shoot(cEshBs07::kGroundCross, 0, IceVector3(56.0f, 32.0f, 0.0f));
    IceWeakLink<cFrameProbe> probe(cBsShotFrame<iBs07Owner>::create<cFrameProbe>(boss()));
    step(5);
    // Five shots are expected; the probe is checked separately with gone().
    ASSERT_EQ(shots().size(), 5u);
    betweenFrames([&] { boss()->requestEnd(); });
    step(1);
    EXPECT_TRUE(shots().empty());
    EXPECT_TRUE(gone(probe));
    // The extra frame lets the removed objects leave the layer's children as well.
    step(1);
    EXPECT_TRUE(context().getLayer(cEshWork::kLayer)->getChildren().empty());
    // No splash either: the ground cross had not finished its warp.
    EXPECT_TRUE(live<cEffBs07>(cEffWork::kLayer).empty());
}

TEST_F(cEshBs07Test, AKindOutsideTheFiveOrABreakVariantOutsideTheSixEndsTheShotAtOnceWithALogLine)
{
    struct cCase
    {
        int32_t kind;
        int32_t variant;
        const char* line;
    };
    // Kind -1 is logged as 4294967295, its value as an unsigned 32-bit number.
    const cCase cases[] = {{5, 0, "boss 7 shot of kind 5"},
                           {-1, 0, "boss 7 shot of kind 4294967295"},
                           {cEshBs07::kBreak, 6, "boss 7 break shot of variant 6"}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Making the shot succeeds. The bad kind or variant ends it only in its first frame,
        // together with the log line.
        IceWeakLink<cEshBs07> shot(shoot(c.kind, c.variant, kMid));
        ASSERT_NE(shot.get(), nullptr);
        // Capture starts after creation, so only what the first frame logs is searched.
        testing::internal::CaptureStderr();
        step(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(gone(shot));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

TEST_F(cEshBs07Test, NeedlesRiseAtThreePixelsAFrameAtTheirAnglesTowardTheFacingSideTwoInGameTypeZeroElseThree)
{
    struct cCase
    {
        int32_t variant;
        int32_t direction;
        float degrees;
        const char* motion;
    };
    // Direction 0 rises toward the right and 1 toward the left, at 45°, 33.69° or 67.38° by
    // variant.
    const cCase cases[] = {{0, 0, 45.0f, "needle_A"}, {1, 0, 33.69f, "needle_B"}, {2, 0, 67.38f, "needle_C"},
                           {0, 1, 45.0f, "needle_A"}, {1, 1, 33.69f, "needle_B"}, {2, 1, 67.38f, "needle_C"}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.variant * 10 + c.direction);
        const int32_t from = frame();
        IceWeakLink<cEshBs07> needle(
            shoot(cEshBs07::kNeedle, c.variant, IceVector3(200.0f, 60.0f, 0.0f), c.direction));
        // After three frames the needle is in steady flight. One more frame must move it 3 px
        // along its angle; for variant 1 that is 3 cos 33.69° ≈ 2.496 across and 3 sin 33.69° ≈
        // 1.664 up.
        step(3);
        ASSERT_FALSE(gone(needle));
        const IceVector3 a = needle->getPos();
        step(1);
        const IceVector3 d = needle->getPos() - a;
        // Only x is mirrored for direction 1; the rise is +y either way.
        const float s = c.direction == 0 ? 1.0f : -1.0f;
        const float rad = c.degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(d.x, s * 3.0f * std::cos(rad), 1e-3f);
        EXPECT_NEAR(d.y, 3.0f * std::sin(rad), 1e-3f);
        EXPECT_EQ(needle->getHitParams().paramId, 156);
        // Not hittable before a bounce off a floor or ceiling.
        EXPECT_EQ(needle->getHitParams().bodyActive, 0);
        EXPECT_TRUE(needle->isBouncing());
        EXPECT_EQ(mJournal.frames("motion", c.motion).empty(), false);
        EXPECT_GE(mJournal.frames("motion", c.motion).back(), from);
        // Each needle is ended before the next case so the cases do not share one.
        betweenFrames([&] { needle->endSelf(); });
        step(1);
    }
    // How many the boss throws: variants 0 and 1, and 2 unless the game type is 0.
    for (int32_t type : {0, 1, 2})
    {
        // needleCount reads the game type set here. It is put back to 0 afterwards so later tests
        // see type 0.
        cBossSwitches::setGameType(type);
        EXPECT_EQ(cEshBs07::needleCount(), type == 0 ? 2 : 3) << type;
    }
    cBossSwitches::setGameType(0);
}

TEST_F(cEshBs07Test, ANeedleBouncesOffAWallMirroredAndOffTheCeilingFlippedAndHittable)
{
    // Rising at 33.69° to the right from near the right wall: the wall first, then the ceiling.
    IceWeakLink<cEshBs07> needle(shoot(cEshBs07::kNeedle, 1, IceVector3(360.0f, 150.0f, 0.0f), 0));
    // lastVx is recorded each frame but nothing checks it.
    float lastVx = 0.0f;
    int32_t wallFrame = -1;
    int32_t ceilingFrame = -1;
    // Stops after 60 frames or once both bounces have been seen, whichever comes first.
    for (int32_t f = 0; f < 60 && (wallFrame < 0 || ceilingFrame < 0); ++f)
    {
        const IceVector3 before = needle->getPos();
        step(1);
        ASSERT_FALSE(gone(needle));
        const IceVector3 d = needle->getPos() - before;
        // The wall bounce shows as the X velocity turning negative. On that frame the direction
        // becomes 1, X is mirrored, and the body stays off.
        if (wallFrame < 0 && needle->getMotionVelocity(IceObjMotion::kPosX) < 0.0f)
        {
            wallFrame = frame();
            EXPECT_EQ(needle->getDirection(), 1);
            EXPECT_LT(needle->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
            EXPECT_EQ(needle->getHitParams().bodyActive, 0) << "a wall does not make it hittable";
            EXPECT_LE(needle->getPos().x, kRightFace);
        }
        // The ceiling bounce shows as the Y velocity turning negative, flipping Y and making the
        // needle hittable.
        if (ceilingFrame < 0 && needle->getMotionVelocity(IceObjMotion::kPosY) < 0.0f)
        {
            ceilingFrame = frame();
            EXPECT_LT(needle->getMotion().getValue(IceObjMotion::kScaleY), 0.0f);
            EXPECT_EQ(needle->getHitParams().bodyActive, 1);
        }
        lastVx = d.x;
    }
    ASSERT_GT(wallFrame, 0);
    ASSERT_GT(ceilingFrame, wallFrame);
    // After both bounces the speed is unchanged with both components negated: (−2.4961, −1.6641)
    // is (−3 cos 33.69°, −3 sin 33.69°).
    EXPECT_NEAR(needle->getMotionVelocity(IceObjMotion::kPosX), -2.4961f, 1e-3f);
    EXPECT_NEAR(needle->getMotionVelocity(IceObjMotion::kPosY), -1.6641f, 1e-3f);
    // One bounce sound for each.
    EXPECT_EQ(boss()->framesOf("seShotA"), (std::vector<int32_t>{wallFrame, ceilingFrame}));
    // Down it goes, left, until the floor flips it back up.
    const bool floorBounce =
        runUntil([&] { return needle->getMotionVelocity(IceObjMotion::kPosY) > 0.0f; }, 200);
    EXPECT_TRUE(floorBounce);
    EXPECT_GT(needle->getMotion().getValue(IceObjMotion::kScaleY), 0.0f);
    // At the floor bounce the needle may be up to 8 below the floor top.
    EXPECT_GE(needle->getPos().y, kFloorTop - 8.0f);
    (void)lastVx;
}

TEST_F(cEshBs07Test, AfterThreeHundredFramesANeedleNoLongerBouncesAndLeavesThroughTheNextWall)
{
    IceWeakLink<cEshBs07> needle(shoot(cEshBs07::kNeedle, 0, IceVector3(200.0f, 60.0f, 0.0f), 0));
    // At 299 frames it still bounces; the 300th frame turns bouncing off.
    step(299);
    ASSERT_FALSE(gone(needle));
    EXPECT_TRUE(needle->isBouncing());
    const size_t bouncesBefore = boss()->framesOf("seShotA").size();
    // At least three bounces by then, from rising at 45° and 3 px a frame inside the room.
    EXPECT_GE(bouncesBefore, 3u);
    step(1);
    EXPECT_FALSE(needle->isBouncing());
    IceVector3 last = needle->getPos();
    const int32_t took = framesUntilGone(needle, 300);
    // If the link is still set after the wait, its current position is used; otherwise the
    // position from frame 300 stands.
    if (needle.get() != nullptr)
    {
        last = needle->getPos();
    }
    EXPECT_LE(took, 300);
    // No bounce sounds are added once bouncing has stopped.
    EXPECT_EQ(boss()->framesOf("seShotA").size(), bouncesBefore);
    // Crossing any one of the four room limits counts as leaving.
    EXPECT_TRUE(last.x < kLeftFace || last.x > kRightFace || last.y < kFloorTop || last.y > kCeiling)
        << last.x << " " << last.y;
}

TEST_F(cEshBs07Test, AHitAContactOrTheDyingBitEndsANeedleStandingWithItsEndMotionAndSound)
{
    // A player at x 100 serves as the target for the contact case.
    cTestActor* target = player(100.0f);
    ASSERT_NE(target, nullptr);
    enum class cEnd
    {
        kHit,
        kFlinchHit,
        kContact,
        kDying,
    };
    for (cEnd how : {cEnd::kHit, cEnd::kFlinchHit, cEnd::kContact, cEnd::kDying})
    {
        SCOPED_TRACE(static_cast<int>(how));
        IceWeakLink<cEshBs07> needle(shoot(cEshBs07::kNeedle, 0, IceVector3(200.0f, 60.0f, 0.0f), 0));
        // Four frames of flight before each way of ending.
        step(4);
        ASSERT_FALSE(gone(needle));
        const size_t endsBefore = boss()->framesOf("seNeedleMove").size();
        betweenFrames(
            [&]
            {
                switch (how)
                {
                    case cEnd::kHit:
                        cHitInjector::hit(*needle.get(), 2, 0);
                        break;
                    case cEnd::kFlinchHit:
                        // The same hit with kAttackFreezes is what sets the flinch-hit flag as
                        // well as the hit flag.
                        cHitInjector::hit(*needle.get(), 2, cHitParams::kAttackFreezes);
                        break;
                    case cEnd::kContact:
                        cHitInjector::touch(*target, *needle.get());
                        break;
                    case cEnd::kDying:
                        boss()->statusB.set(cBs07Status::kDying);
                        break;
                }
            });
        // The flags are read straight after the injection, before any frame runs. The dying case
        // sets none of them.
        EXPECT_EQ(needle->wasHit(), how == cEnd::kHit || how == cEnd::kFlinchHit);
        EXPECT_EQ(needle->wasHitByFlinchAttack(), how == cEnd::kFlinchHit);
        EXPECT_EQ(needle->hasHitSomething(), how == cEnd::kContact);
        // In all four cases the end motion and the "seNeedleMove" sound come in the next frame.
        const int32_t endFrame = frame() + 1;
        step(1);
        EXPECT_EQ(mJournal.frames("motion", "needle_end").back(), endFrame);
        EXPECT_EQ(boss()->framesOf("seNeedleMove").size(), endsBefore + 1);
        const IceVector3 at = needle->getPos();
        // "needle_end" lasts 12 frames, standing.
        const int32_t took = framesUntilGone(needle, 30);
        EXPECT_GE(took, 11);
        EXPECT_LE(took, 14);
        if (needle.get() != nullptr)
        {
            // A tolerance of 3 allows at most one frame of the needle's 3-px travel.
            EXPECT_NEAR(needle->getPos().x, at.x, 3.0f);
        }
        // Dying is cleared, then two frames pass, so the next needle is not ended at once.
        betweenFrames([&] { boss()->statusB.clear(cBs07Status::kDying); });
        step(2);
    }
}

TEST_F(cEshBs07Test, EarthAndLightningTickInTheirFirstFrameThenEverySixteenUntilTheirBitRises)
{
    struct cCase
    {
        int32_t kind;
        const char* sound;
        cBs07Status::A::Bit end;
        int32_t hitId;
        const char* endMotion;
    };
    // Earth has no end motion and is gone one frame after its bit. Lightning first plays its end
    // motion for about 12 frames.
    const cCase cases[] = {{cEshBs07::kEarth, "seEarthShot", cBs07Status::kEarthOver, 155, nullptr},
                           {cEshBs07::kLightning, "seLightningShot", cBs07Status::kLightningOver, 159,
                            "taillightning_shellend"}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.sound);
        // The first tick falls in the shot's first frame, so 40 frames hold ticks at first, first
        // + 16 and first + 32.
        const int32_t first = frame() + 1;
        IceWeakLink<cEshBs07> shot(shoot(c.kind, 0, kMid));
        step(40);
        ASSERT_FALSE(gone(shot));
        EXPECT_EQ(boss()->framesOf(c.sound), (std::vector<int32_t>{first, first + 16, first + 32}));
        EXPECT_EQ(shot->getHitParams().paramId, c.hitId);
        // Its other bits leave it be.
        betweenFrames([&] { boss()->statusA.set(cBs07Status::kBreakPhase); });
        step(2);
        ASSERT_FALSE(gone(shot));
        betweenFrames([&] { boss()->statusA.set(c.end); });
        const int32_t endFrame = frame() + 1;
        const int32_t took = framesUntilGone(shot, 30);
        if (c.endMotion == nullptr)
        {
            EXPECT_EQ(took, 1);
        }
        else
        {
            EXPECT_EQ(mJournal.frames("motion", c.endMotion).back(), endFrame);
            EXPECT_GE(took, 12);
            EXPECT_LE(took, 14);
        }
        // Status A is reset so the next case does not start with an end bit already set.
        betweenFrames([&] { boss()->statusA.reset(); });
    }
}

TEST_F(cEshBs07Test, EachBreakVariantTakesItsHitMotionAndMirroringByTheRandomBitThenEndsWithItsMotion)
{
    struct cCase
    {
        int32_t variant;
        uint32_t random;
        int32_t hitId;
        const char* motion;
        bool mirroredX;
        bool mirroredY;
    };
    // Variant 0 mirrors X on random 1. Variant 1 always mirrors Y, and X too on random 1. Variant
    // 2 mirrors Y on random 1. Variants 3 to 5 show no mirroring with random 1.
    const cCase cases[] = {
        {0, 0, 157, "breakeff", false, false},      {0, 1, 157, "breakeff", true, false},
        {1, 0, 157, "breakeff", false, true},       {1, 1, 157, "breakeff", true, true},
        {2, 0, 157, "breakeff_wall", false, false}, {2, 1, 157, "breakeff_wall", false, true},
        {3, 1, 158, "shockwave", false, false},     {4, 1, 160, "breakeff", false, false},
        {5, 1, 160, "breakeff_wall", false, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.variant * 10 + static_cast<int32_t>(c.random));
        cRandomScript script;
        // After one frame nothing is pending, so every variant draws exactly one raw value.
        script.raw({c.random});
        IceWeakLink<cEshBs07> shot(shoot(cEshBs07::kBreak, c.variant, kMid, 0));
        step(1);
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_FALSE(gone(shot));
        EXPECT_EQ(shot->getHitParams().paramId, c.hitId);
        EXPECT_EQ(mJournal.frames("motion", c.motion).back(), frame());
        EXPECT_EQ(shot->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f, c.mirroredX);
        EXPECT_EQ(shot->getMotion().getValue(IceObjMotion::kScaleY) < 0.0f, c.mirroredY);
        const int32_t took = framesUntilGone(shot, 40);
        // Every variant's motion ends it between 18 and 26 frames after its first frame.
        EXPECT_GE(took, 18);
        EXPECT_LE(took, 26);
    }
}

TEST_F(cEshBs07Test, GroundCrossesWarpThenDashInFourFramesToTheRoomsCentreAndOnlyTheLowerLeftSplashes)
{
    struct cCase
    {
        int32_t gameType;
        float warp;
    };
    // The warp lasts 60 frames in game type 0 and 30 in game type 1.
    for (const cCase& c : {cCase{0, 60.0f}, cCase{1, 30.0f}})
    {
        SCOPED_TRACE(c.gameType);
        cBossSwitches::setGameType(c.gameType);
        const size_t splashesBefore = boss()->framesOf("seGroundCross").size();
        // The four corners: upper variant 1, lower 0; left direction 0, right 1.
        struct cCorner
        {
            int32_t variant;
            int32_t direction;
            IceVector3 at;
        };
        // Upper corners sit 16 below the ceiling and lower ones 16 above the floor, at x 56 and
        // 344.
        const cCorner corners[] = {{1, 0, IceVector3(56.0f, kCeiling - 16.0f, 0.0f)},
                                   {1, 1, IceVector3(344.0f, kCeiling - 16.0f, 0.0f)},
                                   {0, 0, IceVector3(56.0f, kFloorTop + 16.0f, 0.0f)},
                                   {0, 1, IceVector3(344.0f, kFloorTop + 16.0f, 0.0f)}};
        std::vector<IceWeakLink<cEshBs07>> crosses;
        for (const cCorner& k : corners)
        {
            crosses.emplace_back(shoot(cEshBs07::kGroundCross, k.variant, k.at, k.direction));
        }
        const int32_t start = frame() + 1;
        step(1);
        EXPECT_EQ(mJournal.frames("motion", "final_warp_A").back(), start);
        EXPECT_EQ(mJournal.frames("motion", "final_warp_B").back(), start);
        EXPECT_EQ(crosses[0]->getHitParams().paramId, 154);
        // During the warp the crosses report paramId 154, changing to 161 when the dash starts.
        // The lower-left cross is the one watched.
        ASSERT_TRUE(runUntil([&] { return crosses[2]->getHitParams().paramId == 161; }, 100));
        const int32_t dash = frame();
        EXPECT_NEAR(static_cast<float>(dash - start), c.warp, 1.0f);
        EXPECT_EQ(mJournal.frames("motion", "final_attack_A").back(), dash);
        // All four dash to one point: kCameraX across, 80 above the floor top.
        const IceVector3 target(kCameraX, kFloorTop + 80.0f, 0.0f);
        for (const auto& x : crosses)
        {
            ASSERT_FALSE(gone(x));
            EXPECT_FLOAT_EQ(x->getDashTarget().x, target.x);
            EXPECT_FLOAT_EQ(x->getDashTarget().y, target.y);
        }
        int32_t took = 0;
        // Counts frames until the lower-left cross is gone, giving up after 10.
        for (; took < 10 && !gone(crosses[2]); ++took)
        {
            step(1);
        }
        EXPECT_GE(took, 4);
        EXPECT_LE(took, 6);
        for (const auto& x : crosses)
        {
            EXPECT_TRUE(gone(x));
        }
        // One splash, by the lower-left cross, where they met, with its four bursts of four fragments.
        const std::vector<cEffBs07*> splashes = live<cEffBs07>(cEffWork::kLayer);
        ASSERT_EQ(splashes.size(), 1u);
        EXPECT_EQ(splashes[0]->getEffectKind(), static_cast<uint32_t>(cEffBs07::kBlood));
        EXPECT_NEAR(splashes[0]->getPos().x, target.x, 1e-3f);
        EXPECT_NEAR(splashes[0]->getPos().y, target.y, 1e-3f);
        size_t bursts = 0;
        size_t fragments = 0;
        // Only bursts younger than 10 frames are counted, which leaves out pieces from the
        // previous case's splash, made at least 40 frames earlier.
        for (const cEffBs07::cBrokenPiece* b : live<cEffBs07::cBrokenPiece>(cEffWork::kLayer))
        {
            if (b->getElapsed() < 10.0f)
            {
                ++bursts;
                fragments += b->getPieces().size();
            }
        }
        EXPECT_EQ(bursts, 4u);
        EXPECT_EQ(fragments, 16u);
        EXPECT_EQ(boss()->framesOf("seGroundCross").size(), splashesBefore + 1);
        // Forty frames let this case's splash age before the next game type is tried.
        step(40);
    }
    // The game type is put back to 0 for the tests that follow.
    cBossSwitches::setGameType(0);
}
} // namespace
