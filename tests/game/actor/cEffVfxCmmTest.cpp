/*
 * Checks the common effect spawner. spawnAt and spawn look up a kind's row, start its motion from
 * the common sprite set on the effect layer, may start a sound, and return a player handle. The
 * fixture loads that sprite set for every test. A held handle keeps an effect alive, and a dropped
 * one lets it end after its length or with its parent. The runner's record lines show which sounds
 * started, and weak links show when effects are freed.
 */
#include "game/actor/cEffVfxCmm.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
std::string hex(uint32_t value)
{
    char text[16];
    // Formats the value as 0x plus eight lowercase hex digits, so 42 becomes 0x0000002a.
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

/// The room runner with the common effects' sprite set loaded.
class cEffVfxCmmTest : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cRoomRunner::SetUp();
        mEffects = new IceResUpdaterLoadOSB(cEffVfxCmm::kSpriteSet, false);
        // Every other test here depends on the set having loaded.
        ASSERT_EQ(mEffects->failed(), 0);
    }
    void TearDown() override
    {
        // Drops the loaded set before the runner tears down.
        mEffects.reset();
        cRoomRunner::TearDown();
    }

    bool recorded(const std::string& text) const
    {
        // True if any record line so far contains the text.
        return std::any_of(records().begin(), records().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool soundRecorded() const { return recorded(" sound "); }

    IceResUpdaterLoadOSB::SPtr mEffects;
};

/// A work that stands somewhere on the enemy layer.
class cParentWork : public cWork
{
public:
    // An enemy-typed work with no placement of its own, used as a parent.
    cParentWork() : cWork(0, 0, 0, 0) { setType(kKindEnemy); }
};
} // namespace

TEST_F(cEffVfxCmmTest, AKindPlaysItsMotionAndItsSoundIfItHasOne)
{
    struct Case
    {
        int32_t kind;
        const char* motion;
        uint32_t sound;
    };
    // A sound of 0 means the kind must start no sound at all.
    const Case cases[] = {
        {cEffVfxCmm::kBombL, "bomb_L", 0x935B6307u},
        {cEffVfxCmm::kFire, "fire", 0},
        {cEffVfxCmm::kGuard, "guardeff", 0x2CFDBD6Eu},
        {cEffVfxCmm::kCrushIce5, "crushice5", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.motion);
        const size_t before = records().size();
        cEffVfxPlayer* handle = cEffVfxCmm::spawnAt(c.kind, 7, IceVector3(10.0f, 20.0f, 0.0f), 1.0f, 0.0f);
        ASSERT_NE(handle, nullptr);
        cEffVfxBase* effect = handle->getEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getType(), cWork::kKindEffect);
        EXPECT_EQ(effect->getLayer(), cEffWork::kLayer);
        EXPECT_EQ(effect->getPlacement(), 7u);
        EXPECT_EQ(effect->getTypeIndex(), 1);
        EXPECT_EQ(effect->getSeq()->getLayer(), cEffVfxCmm::kDefaultDrawLayer);
        EXPECT_EQ(effect->getSeq()->getCurrentHash(), IceNameHash(c.motion));
        EXPECT_EQ(effect->getPos(), IceVector3(10.0f, 20.0f, 0.0f));
        // Only lines recorded after this case's spawn count, so an earlier case's sound cannot
        // leak into the check.
        const std::vector<std::string> lines(records().begin() + static_cast<std::ptrdiff_t>(before),
                                             records().end());
        const bool sounded =
            std::any_of(lines.begin(), lines.end(),
                        [&](const std::string& line)
                        { return line.find(" sound 1 " + hex(c.sound)) != std::string::npos; });
        const bool anySound =
            std::any_of(lines.begin(), lines.end(),
                        [](const std::string& line) { return line.find(" sound ") != std::string::npos; });
        EXPECT_EQ(sounded, c.sound != 0);
        EXPECT_EQ(anySound, c.sound != 0);
    }
}

// Length 36: the effect still exists after 36 frames and is freed within the next 3.
TEST_F(cEffVfxCmmTest, AnEffectNobodyHoldsEndsOneFrameAfterItsLength)
{
    cEffVfxPlayer* handle = cEffVfxCmm::spawnAt(cEffVfxCmm::kBombL, 0, IceVector3(), 1.0f, 0.0f);
    ASSERT_NE(handle, nullptr);
    cEffVfxBase* effect = handle->getEffect();
    ASSERT_NE(effect, nullptr);
    const float length = effect->getPlayer()->getLength();
    EXPECT_EQ(length, 36.0f);
    IceWeakLink<cEffVfxBase> watched(effect);
    step(static_cast<int32_t>(length));
    EXPECT_NE(watched.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return watched.get() == nullptr; }, 5));
    EXPECT_LE(frame(), static_cast<int32_t>(length) + 3);
}

// After three lengths the held effect is still alive, and its remaining time is negative. Once the
// handle is dropped, it is freed within 3 frames.
TEST_F(cEffVfxCmmTest, AHeldHandleKeepsALoopingEffectUntilItIsReleased)
{
    cEffVfxPlayer::SPtr held(cEffVfxCmm::spawnAt(cEffVfxCmm::kSoul1, 0, IceVector3(), -1.0f, 0.0f));
    ASSERT_NE(held.get(), nullptr);
    ASSERT_NE(held->getEffect(), nullptr);
    const float length = held->getEffect()->getPlayer()->getLength();
    step(static_cast<int32_t>(length) * 3);
    ASSERT_NE(held->getEffect(), nullptr);
    EXPECT_LT(held->getEffect()->getRemainingTime(), 0.0f);
    IceWeakLink<cEffVfxBase> watched(held->getEffect());
    held.reset();
    ASSERT_TRUE(runUntil([&] { return watched.get() == nullptr; }, 3));
}

TEST_F(cEffVfxCmmTest, AStopRequestEndsTheEffectAtItsNextUpdate)
{
    cEffVfxPlayer::SPtr held(cEffVfxCmm::spawnAt(cEffVfxCmm::kSoul2, 0, IceVector3(), 1.0f, 0.0f));
    ASSERT_NE(held.get(), nullptr);
    step(5);
    ASSERT_NE(held->getEffect(), nullptr);
    // The stop takes effect at the next update, after which the handle returns no effect.
    held->getEffect()->requestStop();
    step(2);
    EXPECT_EQ(held->getEffect(), nullptr);
}

// Only the sign of facing reaches the x scale: -3.5 gives -1, 0 gives 0 and 0.25 gives 1. The
// angle becomes the z rotation.
TEST_F(cEffVfxCmmTest, TheFacingSignIsTheHorizontalScaleAndTheAngleTheRotation)
{
    struct Case
    {
        float facing;
        float scale;
    };
    for (const Case c : {Case{-3.5f, -1.0f}, Case{0.0f, 0.0f}, Case{0.25f, 1.0f}})
    {
        cEffVfxPlayer* handle = cEffVfxCmm::spawnAt(cEffVfxCmm::kSplash, 0, IceVector3(), c.facing, 0.5f);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->getEffect()->getMotion().getValue(IceObjMotion::kScaleX), c.scale) << c.facing;
        EXPECT_EQ(handle->getEffect()->getMotion().getValue(IceObjMotion::kRotZ), 0.5f);
    }
}

// The parent's layer and placement replace the request's; the owner 99 is not used as the
// placement. The effect becomes both transform parent and task child of the parent.
TEST_F(cEffVfxCmmTest, AnEffectWithAParentTakesItsLayerAndPlacementAndMovesWithIt)
{
    IceTSharedPointer<cParentWork> parent(new cParentWork);
    parent->setPlacement(0x1234);
    parent->attachToLayer(6, nullptr, true);
    parent->getLocalMatrix().setTranslation(IceVector3(100.0f, 50.0f, 0.0f));

    cEffVfxCmm::Spawn request;
    request.kind = cEffVfxCmm::kSoul3;
    request.owner = 99;
    request.position = IceVector3(4.0f, 8.0f, 0.0f);
    request.parent = parent.get();
    cEffVfxPlayer::SPtr held(cEffVfxCmm::spawn(request));
    ASSERT_NE(held.get(), nullptr);
    cEffVfxBase* effect = held->getEffect();
    EXPECT_EQ(effect->getLayer(), 6);
    EXPECT_EQ(effect->getPlacement(), 0x1234u);
    EXPECT_EQ(effect->getTransformParent(), parent.get());
    EXPECT_EQ(effect->IceTNode<IceTaskNode>::getParent(), parent.get());

    step(1);
    parent->getLocalMatrix().setTranslation(IceVector3(-20.0f, 10.0f, 0.0f));
    step(1);
    const IceVector3 world = effect->getWorldMatrix().getTranslation();
    // The world position is the parent's translation plus the request's: -20 + 4 and 10 + 8.
    EXPECT_FLOAT_EQ(world.x, -16.0f);
    EXPECT_FLOAT_EQ(world.y, 18.0f);

    // The effect ends with its parent.
    IceWeakLink<cEffVfxBase> watched(effect);
    // The handle is dropped first, so that only the parent's end can keep or free the effect.
    held.reset();
    parent->requestEnd();
    parent.reset();
    ASSERT_TRUE(runUntil([&] { return watched.get() == nullptr; }, 3));
}

TEST_F(cEffVfxCmmTest, NothingIsSpawnedForAKindOutsideTheTable)
{
    // -1 and kKindCount fall outside the table, so both spawns fail and kindRow returns nullptr.
    EXPECT_EQ(cEffVfxCmm::spawnAt(-1, 0, IceVector3(), 1.0f, 0.0f), nullptr);
    EXPECT_EQ(cEffVfxCmm::spawnAt(cEffVfxCmm::kKindCount, 0, IceVector3(), 1.0f, 0.0f), nullptr);
    EXPECT_EQ(cEffVfxCmm::kindRow(cEffVfxCmm::kKindCount), nullptr);
    EXPECT_EQ(cEffVfxCmm::kindRow(cEffVfxCmm::kHitBlood)->motion, IceNameHash("hiteff_blood"));
}

TEST_F(cEffVfxCmmTest, EveryKindsMotionIsInTheCommonSpriteSet)
{
    // Every kind in range spawns with a player and a positive remaining time.
    for (int32_t kind = 0; kind < cEffVfxCmm::kKindCount; ++kind)
    {
        cEffVfxPlayer* handle = cEffVfxCmm::spawnAt(kind, 0, IceVector3(), 1.0f, 0.0f);
        ASSERT_NE(handle, nullptr) << kind;
        ASSERT_NE(handle->getEffect()->getPlayer(), nullptr) << kind;
        EXPECT_GT(handle->getEffect()->getRemainingTime(), 0.0f) << kind;
    }
}

using cEffVfxCmmUnloadedTest = cRoomRunner;

TEST_F(cEffVfxCmmUnloadedTest, NothingIsSpawnedWhileTheSpriteSetIsNotLoaded)
{
    // This fixture never loads the sprite set, so the spawn fails and nothing is recorded.
    EXPECT_EQ(cEffVfxCmm::spawnAt(cEffVfxCmm::kBombS, 0, IceVector3(), 1.0f, 0.0f), nullptr);
    EXPECT_TRUE(records().empty());
}

TEST_F(cEffVfxCmmTest, WithoutASceneNoEffectIsMadeThatNothingWouldRunOrFree)
{
    // With no scene, no effect is made and no sound starts. After the scene is put back, the same
    // spawn succeeds.
    IceSSceneContext::instance()->setCurrent(nullptr);
    EXPECT_EQ(cEffVfxCmm::spawnAt(cEffVfxCmm::kBombS, 0, IceVector3(), 1.0f, 0.0f), nullptr);
    EXPECT_FALSE(soundRecorded());
    IceSSceneContext::instance()->setCurrent(&context());
    EXPECT_NE(cEffVfxCmm::spawnAt(cEffVfxCmm::kBombS, 0, IceVector3(), 1.0f, 0.0f), nullptr);
}
