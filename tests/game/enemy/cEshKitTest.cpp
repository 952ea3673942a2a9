// What every enemy shot shares beside its base: the disappearing state entered once, the nested wait for a
// motion's end, the partners shots exchange hits with, the screen test with its 16-px margin and the owner's
// sprite set.

#include "game/enemy/shot/cEshWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The motion the shot plays when it disappears; the second test swaps it, per shot, for a name the
// sprite set lacks.
constexpr uint32_t kEndMotion = IceNameHash("turn");

/// A shot that plays its end motion to its end when it disappears, counting how often it starts it.
class cEndingShot : public cEshWork
{
public:
    // The arguments go to the base as flags, spawn parameter and knock-away byte. The label is
    // what playShotSeq is given to pick the sequence's track.
    cEndingShot() : cEshWork(0, 0, 1), mLabel("main") {}

    /// Its sprite sequence, made once it is attached.
    bool makeSequence()
    {
        // Call it only after the shot is attached and a frame has run. The sprite file is the one
        // the fixture's SetUp preloads, so a null result means that preload is missing.
        mSeq = createObjSeq(cTestEnemy::kSpriteFile);
        return mSeq != nullptr;
    }

    // The coroutine counts one entry, starts the end motion, suspends in the base's nested wait
    // until that motion is over, and only then asks to be ended. A count of 1 after repeated
    // startDisappear calls shows the body ran once.
    bool disappear(IceContext& ctx, IceContext::Stack& st)
    {
        // Nothing here must survive the suspension at the nested call, so the local block is
        // empty.
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        ++endings;
        (void)playShotSeq(mSeq, mLabel, endMotion);
        // The caller resumes only when motionEndWait finishes: when the motion ends, or at once if
        // the set lacks it, since the result of playShotSeq above is ignored.
        ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
        // Ending comes after the wait, so the shot stays alive and unended while the motion plays,
        // which the first test checks after three frames.
        requestEnd();
        ICE_CO_FINISH();
    }

    IceObjSeq* seq() const { return mSeq; }

    int32_t endings = 0;
    // Public so a test can choose the motion before startDisappear.
    uint32_t endMotion = kEndMotion;

private:
    // Null until makeSequence succeeds. disappear uses it without a check, so makeSequence must
    // come first.
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
};

class cEshKitTest : public cEmFamilyRoom
{
protected:
    // Camera centre. The screen test measures its offsets from this point.
    static constexpr float kCameraX = 320.0f;
    static constexpr float kCameraY = 112.0f;

    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        // Eleven open rows of 40 chips over one solid row give the room a floor.
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        const std::vector<IceSetObjInfo> rows = {cTestEnemy::typeRow()};
        // Registers the test enemy's row and preloads its sprite file, which makeSequence and
        // ownerSpriteFile both read.
        setUpFamily(rows, {cTestEnemy::kSpriteFile}, room, kCameraX, kCameraY);
    }
};

TEST_F(cEshKitTest, AReenteredDisappearPlaysItsEndMotionOnceAndEnds)
{
    auto* s = new cEndingShot;
    s->setPos(IceVector3(300.0f, 64.0f, 0.0f));
    ASSERT_TRUE(cEshWork::attachToShotLayer(s));
    // The weak link turns null if the layer frees the shot, so the test can tell a live shot from
    // a freed one.
    IceWeakLink<cEndingShot> link(s);
    step(1);
    ASSERT_TRUE(s->makeSequence());
    EXPECT_FALSE(s->isDisappearing());
    // Leaving the screen and hitting the player in one frame, then hit again the next.
    EXPECT_TRUE(s->startDisappear(&cEndingShot::disappear));
    // Entered in the same frame it is refused: the disappearing state is entered once.
    EXPECT_FALSE(s->startDisappear(&cEndingShot::disappear));
    // Entering the state takes the shot out of the hit pass, so no further hit can restart it.
    EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u) << "no more hits";
    step(3);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_FALSE(s->startDisappear(&cEndingShot::disappear));
    EXPECT_FALSE(s->isEndRequested()) << "the end motion still plays";
    // Waits at most 30 frames for the end motion and the nested wait to finish.
    ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 30));
    EXPECT_EQ(s->endings, 1);
}

TEST_F(cEshKitTest, TheMotionWaitLetsItsCallerOnWhenTheMotionEndsAndAtOnceForOneTheSetLacks)
{
    for (const uint32_t motion : {kEndMotion, IceNameHash("no_such_motion")})
    {
        SCOPED_TRACE(motion);
        auto* s = new cEndingShot;
        s->endMotion = motion;
        s->setPos(IceVector3(300.0f, 64.0f, 0.0f));
        ASSERT_TRUE(cEshWork::attachToShotLayer(s));
        step(1);
        ASSERT_TRUE(s->makeSequence());
        // Held weakly, because the shot owns the sequence and may free it once it ends.
        const IceWeakLink<IceObjSeq> seq(s->seq());
        ASSERT_TRUE(s->startDisappear(&cEndingShot::disappear));
        int32_t endedAt = 0;
        int32_t requestedAt = 0;
        // Stops at the first frame the end is requested, or after 60 frames.
        for (int32_t frame = 1; frame <= 60 && requestedAt == 0; ++frame)
        {
            step(1);
            // Keeps the first frame the sequence reports ended; later frames leave it unchanged.
            endedAt = endedAt == 0 && isShotSeqEnded(seq.get()) ? frame : endedAt;
            requestedAt = s->isEndRequested() ? frame : 0;
        }
        ASSERT_NE(requestedAt, 0) << "the caller never went on";
        ASSERT_NE(endedAt, 0);
        if (motion == kEndMotion)
        {
            EXPECT_GT(endedAt, 1) << "the end motion plays for some frames";
            EXPECT_GE(requestedAt, endedAt) << "not before the motion has ended";
            // Example: if the motion ends in frame 8, the end must be requested in frame 8 or 9.
            EXPECT_LE(requestedAt, endedAt + 1) << "the end is seen within a frame";
        }
        else
        {
            EXPECT_EQ(requestedAt, 1) << "a motion the set lacks counts as ended";
        }
    }
}

TEST_F(cEshKitTest, OnlyThePlayerAndItsShotsAreContacts)
{
    auto* work = new cTestActor;
    work->attachToLayer(6, nullptr, true);
    // Relies on the kind values being consecutive from player to generator.
    for (uint32_t kind = cWork::kKindPlayer; kind <= cWork::kKindGenerator; ++kind)
    {
        work->setType(kind);
        EXPECT_EQ(isPlayerSideContact(work), kind == cWork::kKindPlayer || kind == cWork::kKindPlayerShot)
            << kind;
    }
    EXPECT_FALSE(isPlayerSideContact(nullptr));
    work->setType(cWork::kKindEnemy);
}

TEST_F(cEshKitTest, TheScreenTestKeepsABoxOfSixteenThatTouchesAnEdge)
{
    struct cCase
    {
        float dx;
        float dy;
        bool off;
    };
    // Edges are inclusive. The 232-px case with a margin of 32 puts the horizontal half-extent at
    // 200, so with the default 16 the limits are 216 and, vertically, 136; half a pixel past
    // either is off screen.
    const cCase cases[] = {
        {216.0f, 0.0f, false}, {216.5f, 0.0f, true}, {-216.0f, 0.0f, false}, {-216.5f, 0.0f, true},
        {0.0f, 136.0f, false}, {0.0f, 136.5f, true}, {0.0f, -136.0f, false}, {0.0f, -136.5f, true},
    };
    for (const cCase& c : cases)
    {
        EXPECT_EQ(isShotOffScreen(IceVector3(kCameraX + c.dx, kCameraY + c.dy, 0.0f)), c.off)
            << c.dx << " " << c.dy;
    }
    // 232 = 200 + 32, so the wider margin keeps a point the default would drop.
    EXPECT_FALSE(isShotOffScreen(IceVector3(kCameraX + 232.0f, kCameraY, 0.0f), 32.0f)) << "a margin of its own";
}

TEST_F(cEshKitTest, TheOwnersSpriteSetOrTheFallbackOnceTheOwnerIsGone)
{
    auto* owner = new cTestEnemy(IceVector3(200.0f, 16.0f, 0.0f), 0, 0, 0, 0, 0);
    owner->attachToLayer(6, nullptr, true);
    auto* plain = new cTestActor;
    plain->attachToLayer(6, nullptr, true);
    step(1);
    IceWeakLink<cWork> link(owner);
    IceWeakLink<cWork> notTableDriven(plain);
    IceWeakLink<cWork> none;
    // A std::string copy, so it stays valid after the owner is freed.
    const std::string name = ownerSpriteFile(link, "Fallback.osb");
    EXPECT_EQ(name, cTestEnemy::kSpriteFile);
    EXPECT_EQ(ownerSpriteFile(notTableDriven, "Fallback.osb"), "Fallback.osb");
    EXPECT_EQ(ownerSpriteFile(none, "Fallback.osb"), "Fallback.osb");
    // With neither an owner nor a fallback the answer is the empty string, not a null pointer.
    EXPECT_EQ(ownerSpriteFile(none, nullptr), "");
    owner->requestEnd();
    // Two frames let the end request take effect and the owner be freed, which turns the weak link
    // null.
    step(2);
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(ownerSpriteFile(link, "Fallback.osb"), "Fallback.osb");
    EXPECT_EQ(name, cTestEnemy::kSpriteFile) << "the copy outlives its owner";
}
} // namespace
