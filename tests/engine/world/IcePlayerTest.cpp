/*
 * Tests how an object plays a sequence. Each case builds a sprite set whose sequence "Seq" has one
 * node "N" with the tracks under test, plays it, and then drives it one frame at a time through
 * the fixture's `frame` or through `evaluateAt`. Each step is read back as key index, key time,
 * pending step, node value, mesh index or hit boxes. The tests depend on the frame counter of
 * `IceFrameClock`: a value track folds its pending step into its time at most once per counter
 * value, so a step taken in one frame shows in the next.
 */
#include "engine/world/IcePlayer.h"

#include "tests/engine/world/IceObjSeqTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using datagen::ObjSeqKeyDesc;
using datagen::ObjSeqTrackDesc;

// The value slot most tracks drive. The checks on the world and local matrices show that writing
// it moves the node's x translation.
constexpr uint32_t kPlayerSlotX = 7;

// `addSpriteSet`, `makeObject`, `frame`, `node`, `ramp`, `hash`, `mObjects` and `mSets` come from
// the base fixture. A case that builds a second set clears `mObjects` and `mSets` first, so that
// "Set.osb" can be added again.
class IcePlayerTest : public IceObjSeqFixture
{
protected:
    /// An object of a set whose sequence "Seq" has one node "N" with `tracks`.
    IceObjSeq* playTracks(std::vector<ObjSeqTrackDesc> tracks, Desc desc = texturedSet())
    {
        // The sequence is appended to whatever sequences `desc` already holds. It is 60 long,
        // which is longer than any track these tests play.
        desc.sequences.push_back({hash("Seq"), 60.0f, {node("N", std::move(tracks))}});
        addSpriteSet("Set.osb", desc);
        IceObjSeq* object = makeObject("Set.osb");
        // This is EXPECT, not ASSERT, so the helper still returns the object when play fails and
        // the failure is reported next to the caller's own checks.
        EXPECT_NE(object->play(hash("Seq"), IceObjSeq::defaultLabel()), nullptr);
        return object;
    }

    // `at(0)` throws when the player has no current node, so a failed play shows up as an
    // exception rather than as a dangling reference.
    static IceObjSeq::IceNode& nodeOf(IceObjSeq& object) { return *object.getCurrentNodes().at(0); }
    static const IceObjSeq::IceKeyPlayer& keys(IceObjSeq& object, size_t i = 0)
    {
        return object.getPlayer()->getKeyPlayers().at(i);
    }

    /// Evaluates at time t in a frame of its own, without advancing.
    static void evaluateAt(IceObjSeq& object, float t)
    {
        // Setting the time and advancing by zero evaluates the tracks at exactly t. Moving the
        // counter on afterwards makes the next evaluation a new frame, so it folds its own pending
        // step instead of being skipped.
        object.getPlayer()->setTime(t);
        object.getPlayer()->advance(0.0f);
        IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
    }
};
} // namespace

TEST_F(IcePlayerTest, APlayOnceTrackEndsWhenItsTimeReachesTheEndTimeAndKeepsThatValue)
{
    // A ramp from 0 to 10 over 10 frames. Its closing key at 11 puts the end time, 10, on the key
    // before it.
    IceObjSeq& object = *playTracks({ramp(kPlayerSlotX, 0.0f, 10.0f, 10.0f)});
    // Keys 0, 10, 11: the end time is 10. Value tracks see a frame's step in the next frame, so the time
    // reaches 10 in the eleventh frame.
    int frames = 0;
    // The 100-frame cap turns a player that never ends into a failed count instead of a hang.
    while (!object.getPlayer()->isEnded() && frames < 100)
    {
        frame(object);
        ++frames;
    }
    EXPECT_EQ(frames, 11);
    EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX), 10.0f);
    EXPECT_FLOAT_EQ(nodeOf(object).getSprite()->getWorldMatrix().getTranslation().x, 10.0f);
    for (int i = 0; i < 5; ++i)
    {
        frame(object);
    }
    EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX), 10.0f) << "an ended track writes no more";
    EXPECT_TRUE(object.getPlayer()->isEnded());
    // The player's own time keeps moving after every track has ended: 11 frames plus 5 more give
    // 16.
    EXPECT_FLOAT_EQ(object.getPlayer()->getPlayTime(), 16.0f);
}

// When a track has only two keys, the start key is also the key that sets the end time. The track
// is therefore over at its first evaluation, whatever the interpolation.
TEST_F(IcePlayerTest, ATwoKeyPlayOnceTrackEndsAtOnceOnItsOnlyKeyPair)
{
    struct Case
    {
        uint32_t interp;
        float start;
        float expected;
    };
    // Keys 5 at 0 and 15 at 10: the end time is key 0's, so the first evaluation ends the track and writes
    // the value of pair 0 at the time it stands on; nothing after it is ever read.
    const Case cases[] = {
        {0, 0.0f, 5.0f}, {1, 0.0f, 5.0f}, {0, 4.0f, 5.0f}, {1, 4.0f, 9.0f}, {2, 4.0f, 8.52f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "interp " << c.interp << " from " << c.start);
        // Every case starts from an empty pool, so `playTracks` can register "Set.osb" again.
        mObjects.clear();
        mSets.clear();
        ObjSeqTrackDesc twoKeys;
        twoKeys.slot = kPlayerSlotX;
        twoKeys.keys = {{0.0f, c.interp, 5.0f}, {10.0f, c.interp, 15.0f}};
        // A track right behind it, whose bytes a read past the first track's end would take as key 2.
        IceObjSeq& object = *playTracks({twoKeys, ramp(8, 1000.0f, 2000.0f, 3.0f)});
        EXPECT_EQ(keys(object).getKeyIndex(), 0);
        // After `play` the time is already 0, so only the nonzero starts need to move it.
        if (c.start != 0.0f)
        {
            object.getPlayer()->setTime(c.start);
        }
        for (int f = 0; f < 4; ++f)
        {
            frame(object);
            // The track has already ended after the first frame and stays on pair 0 in every later
            // frame.
            EXPECT_TRUE(keys(object).isEnded());
            EXPECT_EQ(keys(object).getKeyIndex(), 0);
            EXPECT_NEAR(nodeOf(object).getValue(kPlayerSlotX), c.expected, 1e-4f) << "frame " << f;
        }
    }

    // The mesh track in the same way: key 0's mesh, never the closing key's.
    mObjects.clear();
    mSets.clear();
    ObjSeqTrackDesc mesh;
    mesh.slot = IceObjSeqData::kSlotMesh;
    // The fourth field of a key is the mesh index here: key 0 shows mesh 1 and the closing key
    // shows mesh 0. Seeing 1 proves that the closing key is never applied.
    mesh.keys = {{0.0f, 0, 0.0f, 1}, {1.0f, 0, 0.0f, 0}};
    IceObjSeq& object = *playTracks({mesh});
    for (int f = 0; f < 4; ++f)
    {
        frame(object);
        EXPECT_TRUE(keys(object).isEnded());
        EXPECT_EQ(nodeOf(object).getMeshIndex(), 1) << "frame " << f;
    }
    EXPECT_TRUE(object.getPlayer()->isEnded());
}

TEST_F(IcePlayerTest, ALoopingTrackWrapsAtItsEndTimeIntoTheLoopInterval)
{
    ObjSeqTrackDesc loop;
    loop.slot = kPlayerSlotX;
    loop.loopMode = 1;
    loop.loopKey = 1;
    // Loop mode 1 resumes at key 1. The end time is key 1's time, 30, because key 2 only closes
    // the interval from key 1.
    loop.keys = {{0.0f, 1, 0.0f}, {30.0f, 1, 100.0f}, {60.0f, 1, 40.0f}};
    IceObjSeq& object = *playTracks({loop});

    struct Case
    {
        float time;
        float mapped;
        int32_t key;
        float value;
    };
    // From 30 on, t maps to 30 + (t − trunc(t / 30) × 30): the interval from key 1 to key 2, period 30.
    const Case cases[] = {
        {15.0f, 15.0f, 0, 50.0f}, {30.0f, 30.0f, 1, 100.0f}, {45.0f, 45.0f, 1, 70.0f},
        {75.0f, 45.0f, 1, 70.0f}, {90.0f, 30.0f, 1, 100.0f}, {119.0f, 59.0f, 1, 42.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        evaluateAt(object, c.time);
        EXPECT_FLOAT_EQ(keys(object).getTime(), c.mapped);
        EXPECT_EQ(keys(object).getKeyIndex(), c.key);
        EXPECT_NEAR(nodeOf(object).getValue(kPlayerSlotX), c.value, 1e-4f);
        // A looping track never ends, however far past its end time the player is set.
        EXPECT_FALSE(keys(object).isEnded()) << "a looping track never ends";
    }
}

TEST_F(IcePlayerTest, HermiteKeysFollowTheCubicWithSlopesPerFrame)
{
    struct Case
    {
        float outSlope;
        float inSlope;
        float expected;
    };
    // Values 2 and 6 over 10 frames, at the midpoint: (2 + 6) / 2 + 10 × (out − in) / 8.
    const Case cases[] = {{0.0f, 0.0f, 4.0f}, {0.5f, -0.25f, 4.9375f}, {-1.0f, 1.0f, 1.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outSlope);
        mObjects.clear();
        mSets.clear();
        ObjSeqTrackDesc track;
        track.slot = kPlayerSlotX;
        track.keys = {
            {0.0f, 2, 2.0f, 0, 0.0f, c.outSlope}, {10.0f, 2, 6.0f, 0, c.inSlope, 0.0f}, {20.0f, 0, 6.0f}};
        IceObjSeq& object = *playTracks({track});
        evaluateAt(object, 5.0f);
        EXPECT_NEAR(nodeOf(object).getValue(kPlayerSlotX), c.expected, 1e-5f);
        // Evaluating at 0 after 5 shows the player searches backward as well as forward and lands
        // exactly on key 0's value.
        evaluateAt(object, 0.0f);
        EXPECT_NEAR(nodeOf(object).getValue(kPlayerSlotX), 2.0f, 1e-6f);
    }
}

TEST_F(IcePlayerTest, ThePendingStepIsFoldedOncePerFrame)
{
    IceObjSeq& object = *playTracks({ramp(kPlayerSlotX, 0.0f, 100.0f, 100.0f)});
    IceObjSeq::IcePlayer& player = *object.getPlayer();
    // The step taken in this frame becomes pending. Neither apply in the same frame may add it, so
    // the time stays 0 however often apply is called.
    player.advance(1.0f);
    player.applyCurrentKeys();
    player.applyCurrentKeys();
    EXPECT_FLOAT_EQ(keys(object).getTime(), 0.0f) << "this frame's step waits for a later frame";
    EXPECT_FLOAT_EQ(keys(object).getPendingStep(), 1.0f);

    IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
    // The first apply in the new frame folds the pending 1. The second advance queues another 1,
    // which the later apply in the same frame must not fold, so the time ends at 1.
    player.applyCurrentKeys();
    player.advance(1.0f);
    player.applyCurrentKeys();
    EXPECT_FLOAT_EQ(keys(object).getTime(), 1.0f);
    EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX), 1.0f);

    // findNode evaluates without advancing, in the same way.
    IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
    // One more frame: `findNode` folds the queued step, giving time 2, and it also applies
    // transforms, which the local-matrix check confirms.
    ASSERT_EQ(object.findNode(hash("N")), &nodeOf(object));
    EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX), 2.0f);
    EXPECT_FLOAT_EQ(nodeOf(object).getLocalMatrix().getTranslation().x, 2.0f) << "transforms applied";
}

TEST_F(IcePlayerTest, TheMeshTrackShowsAStepInTheSameFrameAsTheValueTracks)
{
    ObjSeqTrackDesc mesh;
    // Slot 0 is the mesh track. Its keys switch to mesh 1 at time 2, the same time at which the
    // value track steps to 5.
    mesh.slot = 0;
    mesh.keys = {{0.0f, 0, 0.0f, 0}, {2.0f, 0, 0.0f, 1}, {4.0f, 0, 0.0f, 1}, {5.0f, 0, 0.0f, 1}};
    ObjSeqTrackDesc value;
    value.slot = kPlayerSlotX;
    value.keys = {{0.0f, 0, 0.0f}, {2.0f, 0, 5.0f}, {4.0f, 0, 5.0f}, {5.0f, 0, 5.0f}};
    IceObjSeq& object = *playTracks({mesh, value});
    IceObjSeq::IceNode& node = nodeOf(object);

    // In frame f both tracks are evaluated at time f. The mesh track adds its step after
    // evaluating, while the value track folds the previous frame's step before evaluating, so both
    // switch in frame 2.
    const uint16_t meshes[] = {0, 0, 1, 1};
    const float values[] = {0.0f, 0.0f, 5.0f, 5.0f};
    for (int f = 0; f < 4; ++f)
    {
        SCOPED_TRACE(f);
        frame(object);
        EXPECT_EQ(node.getMeshIndex(), meshes[f]);
        EXPECT_FLOAT_EQ(node.getValue(kPlayerSlotX), values[f]);
    }
    EXPECT_FLOAT_EQ(keys(object, 0).getTime(), 4.0f) << "the mesh track adds its step at once";
    EXPECT_FLOAT_EQ(keys(object, 1).getTime(), 3.0f);
    ASSERT_NE(node.getSprite()->getMesh(), nullptr);
    EXPECT_EQ(node.getSprite()->getMesh()->vertex(2).x, 4.0f) << "the 8 × 8 quad is shown";
}

TEST_F(IcePlayerTest, HitBoxesFollowTheMeshTrackEveryFrame)
{
    Desc desc = texturedSet();
    // Directory entry 0 has one attack box centred at x 10 with mask 1. Entry 1 has two body
    // boxes, at 20 and 21, with mask 2. The mesh index in force picks which entry is sent.
    desc.hitDirectory[0].attack = {{10, 0, 4, 4, 1}};
    desc.hitDirectory[1].body = {{20, 0, 4, 4, 2}, {21, 0, 4, 4, 2}};
    ObjSeqTrackDesc mesh;
    mesh.slot = 0;
    // Mesh 0 is in force for frames 0 and 1 and mesh 1 for frames 2 and 3, which is exactly what
    // the `expected` table lists.
    mesh.keys = {{0.0f, 0, 0.0f, 0}, {2.0f, 0, 0.0f, 1}, {4.0f, 0, 0.0f, 1}, {5.0f, 0, 0.0f, 1}};
    IceObjSeq& object = *playTracks({mesh}, desc);
    // The test owns the binding and only lends a pointer to the object. The binding is unset below
    // before it goes out of scope.
    IceSHitEng::IceHitParams binding(nullptr);
    object.setHitBinding(&binding);

    struct Expect
    {
        bool attack;
        uint32_t count;
        int32_t firstX;
    };
    // Each frame adds exactly one set, either to the attack list or to the body list.
    const Expect expected[] = {{true, 1, 10}, {true, 1, 10}, {false, 2, 20}, {false, 2, 20}};
    for (const Expect& e : expected)
    {
        // The owner empties its lists every frame before the sequence appends.
        binding.attackBoxSets.clear();
        binding.bodyBoxSets.clear();
        frame(object);
        const std::vector<IceSHitEng::IceBoxSet>& sets =
            e.attack ? binding.attackBoxSets : binding.bodyBoxSets;
        ASSERT_EQ(binding.attackBoxSets.size() + binding.bodyBoxSets.size(), 1u) << "boxes come every frame";
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].count, e.count);
        EXPECT_EQ(sets[0].boxes[0].centerX, e.firstX);
        // `boxes[count − 1]` checks the last box of the set, so for entry 1 the second body box is
        // read as well.
        EXPECT_EQ(sets[0].boxes[e.count - 1].mask, e.attack ? 1u : 2u);
        EXPECT_EQ(sets[0].source, &nodeOf(object));
    }
    // Once the binding is removed, a frame appends nothing, even though the mesh track is still
    // playing.
    object.setHitBinding(nullptr);
    binding.bodyBoxSets.clear();
    frame(object);
    EXPECT_TRUE(binding.bodyBoxSets.empty());
}

TEST_F(IcePlayerTest, ANestedObjectStillPlayingKeepsTheSequenceGoing)
{
    Desc desc = texturedSet();
    // The holder node plays "Long" from this same set on a nested object, and its own mesh track
    // ends at once.
    datagen::ObjSeqNodeDesc holder = node("Holder", {meshTrack()});
    holder.attachKind = 0;
    holder.attachResource = hash("Set.osb");
    holder.attachSequence = hash("Long");
    // "Short" is 1 long and "Long" ramps over 10 frames. "Empty" has no nodes at all.
    desc.sequences = {{hash("Short"), 1.0f, {holder}},
                      {hash("Long"), 10.0f, {node("Inner", {ramp(kPlayerSlotX, 0.0f, 1.0f, 10.0f)})}},
                      {hash("Empty"), 0.0f, {}}};
    addSpriteSet("Set.osb", desc);
    IceObjSeq& object = *makeObject("Set.osb");
    ASSERT_NE(object.play(hash("Short"), IceObjSeq::defaultLabel()), nullptr);
    ASSERT_EQ(object.getNestedObjects().size(), 1u);
    IceObjSeq* nested = object.getNestedObjects()[0].get();
    ASSERT_NE(nested, nullptr);

    frame(object);
    EXPECT_TRUE(keys(object).isEnded()) << "the owner's own track ends at once";
    EXPECT_FALSE(object.getPlayer()->isEnded());
    int frames = 1;
    while (!object.getPlayer()->isEnded() && frames < 100)
    {
        frame(object);
        ++frames;
    }
    EXPECT_TRUE(nested->getPlayer()->isEnded());
    // The nested ramp's keys are at 0, 10 and 11, so like the first test it ends in frame 11. The
    // owner only sees this on the next frame, which gives 12.
    EXPECT_EQ(frames, 12) << "the nested player ends in the eleventh frame, seen by the owner a frame on";

    // setTime reaches the nested player too.
    object.getPlayer()->setTime(3.0f);
    EXPECT_FLOAT_EQ(nested->getPlayer()->getPlayTime(), 3.0f);
    // `setTime` is passed down to both the nested player's time and its key player's time.
    EXPECT_EQ(nested->getPlayer()->getKeyPlayers()[0].getTime(), 3.0f);

    ASSERT_NE(object.play(hash("Empty"), IceObjSeq::defaultLabel()), nullptr);
    frame(object);
    EXPECT_TRUE(object.getPlayer()->isEnded()) << "a sequence without tracks ends at its first advance";
}

TEST_F(IcePlayerTest, KeysAtOneTimeJumpThereWithoutDividingByTheIntervalWidth)
{
    for (uint32_t interp : {IceObjSeqData::kInterpLinear, IceObjSeqData::kInterpHermite})
    {
        SCOPED_TRACE(interp);
        // The whole fixture is rebuilt for each interpolation, so the second pass starts with an
        // empty pool and a fresh clock.
        TearDown();
        SetUp();
        // Keys 1 and 2 share time 10: the value jumps there.
        ObjSeqTrackDesc jump;
        jump.slot = kPlayerSlotX;
        // The jump track ends at 20, the time of the key before the closing key. From then on it
        // holds key 3's value, 100.
        jump.keys = {{0.0f, interp, 0.0f},
                     {10.0f, interp, 5.0f},
                     {10.0f, 1, 50.0f},
                     {20.0f, 1, 100.0f},
                     {21.0f, 1, 100.0f}};
        // A loop resuming at its end key, whose interval to the closing key has no width: past the end time
        // the track sits in that interval.
        ObjSeqTrackDesc loop;
        loop.slot = kPlayerSlotX + 1;
        loop.loopMode = 1;
        loop.loopKey = 2;
        // The loop's end time is key 2's time, 20, and key 3 has that same time. Past 20 the
        // mapped time stays in a zero-width interval and reads key 2's value, 20, with no division
        // by that width.
        loop.keys = {
            {0.0f, interp, 0.0f}, {10.0f, interp, 10.0f}, {20.0f, interp, 20.0f}, {20.0f, interp, 80.0f}};
        IceObjSeq& object = *playTracks({jump, loop});
        struct Case
        {
            float time;
            int32_t jumpKey;
            float jumpValue;
            int32_t loopKey;
            float loopValue;
        };
        // At 15 the jump track interpolates from 50 at 10 to 100 at 20, giving 75. At 10 it has
        // already moved to key 2, so it reads 50, not 5.
        const Case cases[] = {
            {10.0f, 2, 50.0f, 1, 10.0f},
            {15.0f, 2, 75.0f, 1, 15.0f},
            {20.0f, 3, 100.0f, 2, 20.0f},
            {25.0f, 3, 100.0f, 2, 20.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.time);
            evaluateAt(object, c.time);
            EXPECT_EQ(keys(object, 0).getKeyIndex(), c.jumpKey);
            EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX), c.jumpValue);
            EXPECT_EQ(keys(object, 1).getKeyIndex(), c.loopKey);
            EXPECT_FLOAT_EQ(nodeOf(object).getValue(kPlayerSlotX + 1), c.loopValue);
        }
    }
}
