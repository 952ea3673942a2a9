// The hit flow through a running scene: registration in the post-process, the scene's hit pass and the
// callback, with boxes the test works append every frame.

#include "game/actor/cHitWork.h"
#include "game/framework/sParamInfo.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kAttackerLayer = 5;
constexpr int32_t kVictimLayer = 6;
constexpr int32_t kLateLayer = 20;

/// A hittable work that appends one attack box or one body box (16 × 16 on its position) every frame,
/// after its post-process emptied the lists, and logs the damage it takes by attacker name.
class cBoxWork : public cHitWork
{
public:
    static constexpr uint32_t kGroupBoxes = 600;

    cBoxWork(std::string name, std::vector<std::string>* log, bool attacks)
        : cHitWork(0, 0, 0, 0), name(std::move(name)), log(log), mAttacks(attacks)
    {
        cHitParams& params = getHitParams();
        params.attackGroup = attacks ? 0 : 1;
        params.bodyGroup = attacks ? 0 : 1;
        addHitFlags(kHitActive);
        setVital(100);
        launchCoroutine(&cBoxWork::boxes, new IceCoArgs, kGroupBoxes);
    }

    bool reactToDamage(const IceHitRecord& record, bool, HitResult& result) override
    {
        const auto* attacker = static_cast<cBoxWork*>(record.other.params->getOwner());
        if (log != nullptr)
        {
            log->push_back(name + " <- " + attacker->name + " " + std::to_string(result.damage));
        }
        return false;
    }

    bool boxes(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            (mAttacks ? getHitParams().attackBoxSets : getHitParams().bodyBoxSets)
                .emplace_back(this, 1, &mBox);
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    std::string name;
    std::vector<std::string>* log;

private:
    bool mAttacks;
    IceSHitEng::IceHitBox mBox = {0, 8, 16, 16, 0};
};

/// An attacker made from a pool that hands out addresses downwards, so that memory order runs against
/// creation order.
class cDescendingWork : public cBoxWork
{
public:
    cDescendingWork(std::string name, std::vector<std::string>* log) : cBoxWork(std::move(name), log, true) {}

    static void* operator new(size_t size)
    {
        if (size > kSlot || sNext == 0)
        {
            throw std::bad_alloc();
        }
        return sPool + kSlot * --sNext;
    }
    static void operator delete(void*) {}

private:
    static constexpr size_t kSlot = 16384;
    static constexpr size_t kSlots = 8;
    alignas(64) static inline unsigned char sPool[kSlot * kSlots];
    static inline size_t sNext = kSlots;
};

/// Ends a work on its first update, from a layer that runs after the works registered.
class cEnder : public IceTask
{
public:
    explicit cEnder(IceWorkBase* target) : mTarget(target) {}
    bool update() override
    {
        if (mTarget)
        {
            mTarget->detach();
            mTarget.reset();
        }
        return true;
    }

private:
    IceWorkBase::SPtr mTarget;
};

/// Adds a forced hit to its target on each of its updates, as a work of another layer does, then goes.
class cForcer : public IceTask
{
public:
    cForcer(cHitWork* target, int32_t frames) : mTarget(target), mLeft(frames) {}
    bool update() override
    {
        mTarget->addHitParams();
        return --mLeft <= 0;
    }

private:
    cHitWork* mTarget;
    int32_t mLeft;
};

class cHitWorkSceneTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        sParamInfo::create()->load();
        startScene();
    }
    void TearDown() override
    {
        sParamInfo::destroy();
        cSceneTest::TearDown();
    }

    cBoxWork* attacker(const std::string& name, int32_t paramId, std::vector<std::string>* log = nullptr)
    {
        auto* work = new cBoxWork(name, log, true);
        work->setParamId(paramId);
        return work;
    }

    /// Ends `target` in a layer that runs after the works registered and before the hit pass.
    static void endLater(IceWorkBase* target)
    {
        IceWorkBase::getLayerHost()->getLayerTask(kLateLayer)->addChildTask(new cEnder(target));
    }
};

TEST_F(cHitWorkSceneTest, AnAttackerThatStaysDealsDamageOnFirstContactAndAgainAfterClearingItsContacts)
{
    cBoxWork* victim = place(new cBoxWork("victim", nullptr, false), kVictimLayer);
    cBoxWork* hitter = place(attacker("hitter", 9), kAttackerLayer);
    runFrames(1);
    EXPECT_EQ(victim->getVital(), 93);
    runFrames(3);
    EXPECT_EQ(victim->getVital(), 93) << "the contact is remembered while it lasts";

    hitter->clearHitContacts();
    runFrames(1);
    EXPECT_EQ(victim->getVital(), 86);
    runFrames(2);
    EXPECT_EQ(victim->getVital(), 86);

    // Moved apart and back: a new contact.
    hitter->setPos({100.0f, 0.0f, 0.0f});
    runFrames(1);
    hitter->setPos({0.0f, 0.0f, 0.0f});
    runFrames(1);
    EXPECT_EQ(victim->getVital(), 79);
}

TEST_F(cHitWorkSceneTest, AForcedHitStrikesTheWorkItselfOnceAndLivesOneFrame)
{
    cBoxWork* victim = place(new cBoxWork("victim", nullptr, false), kVictimLayer);
    victim->addHitParams();
    runFrames(1);
    EXPECT_EQ(victim->getVital(), 99);
    EXPECT_TRUE(victim->getExtraHitParams().empty());
    runFrames(2);
    EXPECT_EQ(victim->getVital(), 99);
}

TEST_F(cHitWorkSceneTest, AWorkEndedAfterRegisteringIsNeitherHitNorHitting)
{
    std::vector<std::string> log;
    cBoxWork* victim = place(new cBoxWork("victim", &log, false), kVictimLayer);
    cBoxWork* hitter = place(attacker("hitter", 9, &log), kAttackerLayer);
    endLater(hitter);
    runFrames(2);
    EXPECT_EQ(victim->getVital(), 100);

    // And the other way round: the attacker keeps no contact with a victim that went.
    (void)place(attacker("second", 9, &log), kAttackerLayer);
    endLater(victim);
    runFrames(2);
    cBoxWork* fresh = place(new cBoxWork("fresh", &log, false), kVictimLayer);
    runFrames(1);
    EXPECT_EQ(fresh->getVital(), 93);
    EXPECT_EQ(log, (std::vector<std::string>{"fresh <- second 7"}));
}

TEST_F(cHitWorkSceneTest, TheSameSceneRunTwiceAppliesPartnersInCreationOrder)
{
    const auto run = [&]
    {
        std::vector<std::string> log;
        cBoxWork* victim = place(new cBoxWork("victim", &log, false), kVictimLayer);
        // Each attacker lies below the one made before it in memory.
        cBoxWork* first = new cDescendingWork("first", &log);
        cBoxWork* second = new cDescendingWork("second", &log);
        EXPECT_LT(static_cast<void*>(second), static_cast<void*>(first));
        first->setParamId(9);
        second->setParamId(10);
        place(second, kAttackerLayer);
        place(first, kAttackerLayer);
        runFrames(1);
        for (cBoxWork* work : {victim, first, second})
        {
            work->detach();
        }
        runFrames(1);
        return log;
    };
    const std::vector<std::string> expected = {"victim <- first 7", "victim <- second 2"};
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(run(), expected);
}

TEST_F(cHitWorkSceneTest, TheWorldCentreIsTakenThroughTheTransformsUpToTheSceneRoot)
{
    cBoxWork* parent = place(new cBoxWork("parent", nullptr, false), kVictimLayer);
    parent->setPos({100.0f, 50.0f, 0.0f});
    auto* child = new cBoxWork("child", nullptr, false);
    parent->addChildWork(child, nullptr);
    child->setPos({10.0f, 5.0f, 0.0f});
    child->setCenterOffset({0.0f, 8.0f, 0.0f});
    EXPECT_FLOAT_EQ(child->getCenterPos().y, 13.0f);
    const IceVector3 world = child->getWorldCenter();
    EXPECT_FLOAT_EQ(world.x, 110.0f);
    EXPECT_FLOAT_EQ(world.y, 63.0f);
}

TEST_F(cHitWorkSceneTest, ASequenceBindsItsHitBoxesOnlyToAHittableOwner)
{
    IceTSharedPointer<cBoxWork> work = new cBoxWork("work", nullptr, false);
    IceTSharedPointer<cTestWork> plain = new cTestWork();
    IceTSharedPointer<IceObjSeq> seq = new IceObjSeq;
    EXPECT_FALSE(cHitWork::bindObjSeqHitsOf(plain.get(), *seq));
    EXPECT_EQ(seq->getHitBinding(), nullptr);
    EXPECT_FALSE(cHitWork::bindObjSeqHitsOf(nullptr, *seq));
    EXPECT_TRUE(cHitWork::bindObjSeqHitsOf(work.get(), *seq));
    EXPECT_EQ(seq->getHitBinding(), &work->getHitParams());

    // A sequence that outlives its work forgets the work's boxes.
    work.reset();
    EXPECT_EQ(seq->getHitBinding(), nullptr);
}
} // namespace

TEST_F(cHitWorkSceneTest, ForcedHitsAddedEveryFrameStayBoundedAndStrikeOnceEachWhereThePassTakesThem)
{
    // A forcer in a layer before the victim's hit check is taken in the same frame; one after it, in the
    // next, and not lost to the pass in between. A victim outside the hit pass never has the sets taken,
    // and still holds at most one frame's.
    struct Case
    {
        const char* name;
        int32_t forcerLayer;
        bool hittable;
        int32_t vitalAfter;
    };
    constexpr int32_t kFrames = 60;
    const Case cases[] = {
        {"before the check", kAttackerLayer, true, 100 - kFrames},
        {"after the check", kLateLayer, true, 100 - kFrames},
        {"outside the pass, before", kAttackerLayer, false, 100},
        {"outside the pass, after", kLateLayer, false, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cBoxWork* victim = place(new cBoxWork("victim", nullptr, false), kVictimLayer);
        if (!c.hittable)
        {
            victim->clearHitFlags(cHitWork::kHitActive);
        }
        IceWorkBase::getLayerHost()->getLayerTask(c.forcerLayer)->addChildTask(new cForcer(victim, kFrames));
        size_t mostSets = 0;
        size_t mostRecords = 0;
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            runFrames(1);
            mostSets = std::max(mostSets, victim->getExtraHitParams().size());
            const auto forced = victim->getHitParams().hitMap.find(cHitWork::kForcedKey);
            mostRecords = std::max(mostRecords,
                                   forced != victim->getHitParams().hitMap.end() ? forced->second.size() : 0);
        }
        EXPECT_LE(mostSets, 2u) << "one set offered and one added since, at most";
        EXPECT_LE(mostRecords, 1u);
        // The last set added after the check is offered in the next frame and spent in the one after.
        runFrames(2);
        EXPECT_EQ(victim->getVital(), c.vitalAfter);
        EXPECT_TRUE(victim->getExtraHitParams().empty());
        endLater(victim);
        runFrames(1);
    }
}
