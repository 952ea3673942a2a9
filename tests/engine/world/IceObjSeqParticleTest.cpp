#include "engine/world/IceObjSeq.h"

#include "engine/platform/IceProgramMain.h"
#include "engine/world/IceWorldFrameLink.h"

#include "tests/engine/world/IceObjSeqTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <string>

namespace
{
using datagen::ObjSeqEmitterDesc;
using datagen::ObjSeqNodeDesc;

constexpr uint32_t kParticleSlotX = 7;
constexpr uint8_t kLocal = 1u << 1;

/// A task that stays, so the objects under it keep being walked.
class IceHolderTask : public IceTaskNode
{
public:
    bool update() override { return false; }
};

/// An emitting object under a task of its own, so world-mode particles (which hang under the emitter's
/// parent task) and local ones (under the emitter) can both be counted.
class IceObjSeqParticleTest : public IceObjSeqFixture
{
protected:
    void SetUp() override
    {
        IceObjSeqFixture::SetUp();
        Desc spark = texturedSet();
        spark.sequences = {{hash("Fly"), 100.0f, {node("Dot", {meshTrack()})}}};
        addSpriteSet("Spark.osb", spark);
    }

    /// Slow fades by default, so no particle ends within a test unless it asks for it.
    static ObjSeqEmitterDesc emitter(float rate, uint8_t flags = 0)
    {
        ObjSeqEmitterDesc e;
        e.spriteSet = hash("Spark.osb");
        e.sequence = hash("Fly");
        e.rate = rate;
        e.fadeIn = 100.0f;
        e.hold = 100.0f;
        e.fadeOut = 100.0f;
        e.flags = flags;
        return e;
    }

    /// Sprite set "Hero.osb" whose sequence "Shoot" has node "Gun" with the given emitter, ribbon and tracks;
    /// an object plays it under mRoot.
    IceObjSeq& emitting(const ObjSeqEmitterDesc* e,
                        std::vector<datagen::ObjSeqTrackDesc> tracks = {meshTrack()},
                        uint32_t ribbonPoints = 0)
    {
        Desc hero = texturedSet();
        ObjSeqNodeDesc gun = node("Gun", std::move(tracks));
        if (e != nullptr)
        {
            gun.emitter = *e;
        }
        gun.ribbonPoints = ribbonPoints;
        gun.ribbonWidth = 2.0f;
        hero.sequences = {{hash("Shoot"), 100.0f, {gun}}};
        // Each call its own set: the pool answers a name with the set registered first.
        const std::string& name = mNames.emplace_back("Hero" + std::to_string(mNames.size()) + ".osb");
        addSpriteSet(name.c_str(), hero);
        IceObjSeq& object = *makeObject(name.c_str());
        EXPECT_NE(object.play(hash("Shoot"), IceObjSeq::defaultLabel()), nullptr);
        mRoot->addChildTask(&object);
        return object;
    }

    void step()
    {
        IceTaskNode::updateTree(mRoot.get());
        IceFrameClock& clock = IceFrameClock::get();
        clock.setFrameCounter(clock.getFrameCounter() + 1);
    }

    /// The particles among `parent`'s child tasks.
    static std::vector<IceObjSeq*> particles(const IceTaskNode& parent)
    {
        std::vector<IceObjSeq*> out;
        for (const IceTaskNode::SPtr& child : parent.getChildren())
        {
            auto* seq = dynamic_cast<IceObjSeq*>(child.get());
            if (seq != nullptr && seq->isParticle())
            {
                out.push_back(seq);
            }
        }
        return out;
    }

    static IceObjSeq::IceNode& gun(IceObjSeq& object) { return *object.getNodeMap().at(hash("Gun")); }

    IceTaskNode::SPtr mRoot{new IceHolderTask};
    std::list<std::string> mNames;
};
} // namespace

TEST_F(IceObjSeqParticleTest, EmitsOneParticlePerIntervalAndSeveralWhenAStepSpansMore)
{
    struct Case
    {
        float rate;
        float timeScale;
        uint8_t flags;
        /// Particles alive after each of six frames.
        std::vector<size_t> counts;
    };
    const Case cases[] = {
        {60.0f, 1.0f, 0, {0, 1, 2, 3, 4, 5}},
        {30.0f, 1.0f, 0, {0, 0, 1, 1, 2, 2}},
        {30.0f, 1.0f, kLocal, {0, 0, 1, 1, 2, 2}},
        // A step of three intervals: three particles each frame after the first.
        {60.0f, 3.0f, 0, {0, 3, 6, 9, 12, 15}},
        // An interval of 1.5 crossed with 2 frames gathered: two particles, leaving -1.
        {40.0f, 1.0f, kLocal, {0, 0, 2, 2, 2, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "rate " << c.rate << " scale " << c.timeScale << " flags " << int{c.flags});
        mRoot = new IceHolderTask;
        const ObjSeqEmitterDesc e = emitter(c.rate, c.flags);
        IceObjSeq& object = emitting(&e);
        object.setTimeScale(c.timeScale);
        const IceTaskNode& home = (c.flags & kLocal) != 0 ? static_cast<IceTaskNode&>(object) : *mRoot;
        for (size_t f = 0; f < c.counts.size(); ++f)
        {
            step();
            EXPECT_EQ(particles(home).size(), c.counts[f]) << "frame " << f + 1;
        }
        for (IceObjSeq* p : particles(home))
        {
            EXPECT_EQ(p->getEmitterData().get(), object.getData().get());
            EXPECT_EQ(p->getCurrentHash(), hash("Fly"));
            EXPECT_EQ(p->getSpriteGraph(), &mGraph);
            EXPECT_EQ(p->IceObjParams::getParent(), (c.flags & kLocal) != 0
                                                        ? static_cast<IceObjParams*>(&gun(object))
                                                        : object.getRootTransform());
        }
    }
}

TEST_F(IceObjSeqParticleTest, RatesAtOrBelowZeroOrBeyondTheAccumulatorEmitNothingAndReturn)
{
    const float rates[] = {0.0f, -30.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float rate : rates)
    {
        SCOPED_TRACE(rate);
        mRoot = new IceHolderTask;
        const ObjSeqEmitterDesc e = emitter(rate);
        IceObjSeq& object = emitting(&e);
        for (int f = 0; f < 4; ++f)
        {
            step();
        }
        EXPECT_TRUE(particles(*mRoot).empty());
        EXPECT_FLOAT_EQ(gun(object).getEmitTime(), 0.0f);
    }

    // An interval so small that taking it off the accumulator changes nothing still ends the frame.
    mRoot = new IceHolderTask;
    const ObjSeqEmitterDesc huge = emitter(1e30f);
    emitting(&huge);
    step();
    step();
    EXPECT_EQ(particles(*mRoot).size(), 1u);

    // A rate a file may give but no frame can serve: at most 64 particles a frame, the rest of the time
    // dropped.
    mRoot = new IceHolderTask;
    const ObjSeqEmitterDesc flood = emitter(6.0e6f);
    IceObjSeq& flooding = emitting(&flood);
    step();
    step();
    EXPECT_EQ(particles(*mRoot).size(), 64u);
    EXPECT_FLOAT_EQ(gun(flooding).getEmitTime(), 1.0f);
    step();
    EXPECT_EQ(particles(*mRoot).size(), 128u);
}

TEST_F(IceObjSeqParticleTest, ParticleMovesUnderItsAccelerationThroughTheFadePhasesAndEnds)
{
    ObjSeqEmitterDesc e = emitter(60.0f);
    e.speed = 2.0f;
    e.acceleration[1] = 1.0f;
    e.fadeIn = 2.0f;
    e.hold = 1.0f;
    e.fadeOut = 2.0f;
    IceObjSeq& object = emitting(&e, {meshTrack(), ramp(kParticleSlotX, 10.0f, 10.0f, 50.0f)});
    step();
    step();
    ASSERT_EQ(particles(*mRoot).size(), 1u);
    const IceObjSeq::SPtr p(particles(*mRoot)[0]);

    // Born at the node (x 10) heading along its x axis, then one step of motion in its first update.
    EXPECT_FLOAT_EQ(p->getParticlePosition().x, 12.0f);
    EXPECT_FLOAT_EQ(p->getParticlePosition().y, 0.5f);
    EXPECT_FLOAT_EQ(p->getParticleVelocity().y, 1.0f);
    EXPECT_FLOAT_EQ(p->getLocalMatrix().getTranslation().x, 12.0f);
    EXPECT_FLOAT_EQ(p->getOwnModColor().a, 0.0f);

    // The particle outlives the object that emitted it.
    object.pause();
    object.requestRemove();
    mObjects.clear();
    struct Frame
    {
        uint8_t phase;
        float alpha;
    };
    const Frame after[] = {{0, 0.5f}, {1, 0.5f}, {2, 1.0f}, {2, 0.5f}};
    for (const Frame& f : after)
    {
        step();
        EXPECT_EQ(p->getParticlePhase(), f.phase);
        EXPECT_FLOAT_EQ(p->getOwnModColor().a, f.alpha);
        EXPECT_TRUE(p->IceTaskNode::hasParent());
    }
    EXPECT_FLOAT_EQ(p->getParticlePosition().x, 10.0f + 5.0f * 2.0f);
    EXPECT_FLOAT_EQ(p->getParticlePosition().y, 5.0f * 5.0f / 2.0f);
    step();
    EXPECT_FALSE(p->IceTaskNode::hasParent()) << "faded out, out of the tree";
}

TEST_F(IceObjSeqParticleTest, NoFadeInHoldsAtOnceWithTheAlphaOfBirth)
{
    ObjSeqEmitterDesc e = emitter(60.0f);
    e.fadeIn = 0.0f;
    IceObjSeq& object = emitting(&e);
    object.setModColor({1.0f, 1.0f, 1.0f, 0.25f});
    step();
    step();
    ASSERT_EQ(particles(*mRoot).size(), 1u);
    const IceObjSeq& p = *particles(*mRoot)[0];
    EXPECT_EQ(p.getParticlePhase(), 1);
    EXPECT_FLOAT_EQ(p.getOwnModColor().a, 0.25f) << "world particles take the node's effective colour";
}

TEST_F(IceObjSeqParticleTest, TrailFollowsTheNodeOnePointAFrameAndStartsCollapsed)
{
    IceObjSeq& object = emitting(nullptr, {meshTrack(), ramp(kParticleSlotX, 0.0f, 30.0f, 30.0f)}, 3);
    IceObjSeq::IceNode& node = gun(object);
    ASSERT_EQ(node.getRibbonPoints().size(), 4u);
    std::vector<float> seen;
    for (int f = 0; f < 3; ++f)
    {
        step();
        seen.push_back(node.getValue(kParticleSlotX));
    }
    ASSERT_NE(seen[0], seen[1]);
    const float expected[] = {seen[2], seen[1], seen[0], seen[0]};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(node.getRibbonPoints()[i].position.x, expected[i]) << "point " << i;
    }
    ASSERT_NE(node.getSprite()->getMesh(), nullptr);
    EXPECT_EQ(node.getSprite()->getMesh()->vertexCount, 12u) << "one quad per segment";

    // A count beyond the cap holds the cap plus one point.
    mRoot = new IceHolderTask;
    IceObjSeq& capped = emitting(nullptr, {meshTrack()}, 5000);
    EXPECT_EQ(gun(capped).getRibbonPoints().size(), 1025u);
}

TEST_F(IceObjSeqParticleTest, PausedObjectNeitherEmitsNorMovesItsTrail)
{
    const ObjSeqEmitterDesc e = emitter(30.0f);
    IceObjSeq& object = emitting(&e, {meshTrack()}, 3);
    IceObjSeq::IceNode& node = gun(object);
    step();
    step();
    step();
    ASSERT_EQ(particles(*mRoot).size(), 1u);
    const float waiting = node.getEmitTime();

    object.pause();
    object.getLocalMatrix().translate({5.0f, 0.0f, 0.0f});
    for (int f = 0; f < 4; ++f)
    {
        step();
    }
    EXPECT_EQ(particles(*mRoot).size(), 1u);
    EXPECT_FLOAT_EQ(node.getEmitTime(), waiting);
    for (const IceSOSprite::IceRibbonPoint& point : node.getRibbonPoints())
    {
        EXPECT_FLOAT_EQ(point.position.x, 0.0f);
    }

    object.resume();
    step();
    EXPECT_FLOAT_EQ(node.getRibbonPoints()[0].position.x, 5.0f);
    EXPECT_FLOAT_EQ(node.getRibbonPoints()[1].position.x, 0.0f);
    EXPECT_EQ(particles(*mRoot).size(), 1u);
    step();
    EXPECT_EQ(particles(*mRoot).size(), 2u) << "the waiting time counts on";
}

TEST_F(IceObjSeqParticleTest, EachStartOfTheSetEngineScattersTheParticlesAsTheFirstStartDid)
{
    ObjSeqEmitterDesc e = emitter(60.0f);
    e.box[0] = 64.0f;
    e.box[1] = 64.0f;
    // Where the first particle of a new emitter is born.
    const auto firstBirth = [&]
    {
        mRoot = new IceHolderTask;
        (void)emitting(&e);
        step();
        step();
        const std::vector<IceObjSeq*> born = particles(*mRoot);
        return born.empty() ? IceVector3(-1000.0f, -1000.0f, -1000.0f) : born.front()->getParticlePosition();
    };
    IceWorldFrameLink::install();
    IceServiceRow& setEng = engineServiceRow(IceEngineService::SetEng);
    setEng.create();
    const IceVector3 first = firstBirth();
    const IceVector3 next = firstBirth();
    EXPECT_NE(next.x, first.x) << "one generator runs on for every emitter of a run";
    setEng.destroy();
    setEng.create();
    const IceVector3 again = firstBirth();
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    setEng.destroy();
    engineServiceTableReset();
}
