/*
 * Tests IceObjSeq, an object that plays named sequences from sprite sets the fixture registers,
 * building one node per record with its sprite, light, nested object or scroll map. Each test
 * describes a set with the fixture's Desc helpers, registers it with addSpriteSet, makes an
 * object, plays a sequence and advances it with the fixture's frame step. It then checks the node
 * map, what is linked into the scene graphs and which child tasks the object holds. The local
 * helpers lit, nesting and mapped copy a node descriptor with one attachment added. The last test
 * counts what the graphs would draw through a counting renderer put in every slot.
 */
#include "engine/world/IceObjSeq.h"

#include "engine/render/IceSOLight.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceScroll.h"
#include "tests/engine/world/IceScrollTestSupport.h"
#include "tests/engine/world/IceObjSeqTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using datagen::ObjSeqNodeDesc;

// Value slot that the ramp tracks write and getValue reads back; in the Move test it drives the
// node's x, so 100 from the object plus 5 from the ramp gives 105.
constexpr uint32_t kSeqSlotX = 7;
// Bit 1 of a sprite's pass mask. It is expected set on ordinary nodes and clear on a node whose
// record carries kNodeFlagNoNormal.
constexpr uint32_t kNormalPassBit = 1u << 1;

// Adds descriptor helpers and a name lookup on top of the shared sprite-set fixture.
class IceObjSeqTest : public IceObjSeqFixture
{
protected:
    // Takes the descriptor by value and returns the copy. A nonzero radius gives the node a point
    // light of that radius, as the test at 484 finds, unless the record is too short to carry it.
    static ObjSeqNodeDesc lit(ObjSeqNodeDesc n, float radius)
    {
        n.lightRadius = radius;
        return n;
    }
    // Attach kind 0 makes the node build a nested IceObjSeq that plays sequence `seq` of set
    // `set`, both looked up by hash.
    static ObjSeqNodeDesc nesting(ObjSeqNodeDesc n, const char* set, const char* seq)
    {
        n.attachKind = 0;
        n.attachResource = hash(set);
        n.attachSequence = hash(seq);
        return n;
    }

    // Attach kind kAttachScroll makes the node carry the scroll map named `map`; if no such map is
    // loaded, the node gets none.
    static ObjSeqNodeDesc mapped(ObjSeqNodeDesc n, const char* map)
    {
        n.attachKind = IceObjSeqData::kAttachScroll;
        n.attachResource = hash(map);
        n.attachSequence = hash("Any");
        return n;
    }

    // Uses find rather than at, so an unknown name yields nullptr and the tests can assert on
    // absence.
    static IceObjSeq::IceNode* nodeNamed(IceObjSeq& object, const char* name)
    {
        const auto found = object.getNodeMap().find(hash(name));
        return found != object.getNodeMap().end() ? found->second.get() : nullptr;
    }
};
} // namespace

TEST_F(IceObjSeqTest, PlayingAnUnknownSequenceChangesNothingDrawn)
{
    Desc desc = texturedSet();
    desc.sequences = {{hash("Stand"), 10.0f, {node("Body", {meshTrack()})}}};
    addSpriteSet("Hero.osb", desc);

    // An object never bound to any set: attaching an unregistered resource fails and play returns
    // nullptr.
    IceObjSeq::SPtr unbound(new IceObjSeq);
    EXPECT_FALSE(unbound->getSetup()->attachResource(*unbound, hash("Nobody.osb")));
    EXPECT_EQ(unbound->play(hash("Stand"), IceObjSeq::defaultLabel()), nullptr) << "no data, no start";

    IceObjSeq& object = *makeObject("Hero.osb");
    EXPECT_TRUE(object.getSetup()->hasSequence(object, hash("Stand")));
    EXPECT_FLOAT_EQ(object.getSetup()->getSequenceLength(object, hash("Stand")), 10.0f);
    EXPECT_FLOAT_EQ(object.getSetup()->getSequenceLength(object, hash("Run")), 0.0f);
    IceObjSeq::IcePlayer* player = object.play(hash("Stand"), IceObjSeq::defaultLabel());
    ASSERT_NE(player, nullptr);
    frame(object);
    IceObjSeq::IceNode* body = nodeNamed(object, "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->getSprite()->isLinked());
    EXPECT_EQ(body->getSprite()->getTexture(), object.getTexture());

    // The failed start still records "Run" as the current hash. The player, the current nodes and
    // the linked body sprite all stay as "Stand" left them.
    EXPECT_EQ(object.play(hash("Run"), IceObjSeq::defaultLabel()), nullptr);
    EXPECT_EQ(object.getCurrentHash(), hash("Run")) << "the hash is kept even when the start fails";
    EXPECT_EQ(object.getPlayer(), player);
    frame(object);
    EXPECT_TRUE(body->getSprite()->isLinked());
    ASSERT_EQ(object.getCurrentNodes().size(), 1u);
}

TEST_F(IceObjSeqTest, RestartingReusesThePlayerAndANonZeroReuseValueMakesANewOne)
{
    Desc desc = texturedSet();
    desc.sequences = {
        {hash("Walk"), 30.0f, {node("Body", {meshTrack(), ramp(kSeqSlotX, 0.0f, 30.0f, 30.0f)})}}};
    addSpriteSet("Hero.osb", desc);
    IceObjSeq& object = *makeObject("Hero.osb");

    // Each frame advances play time by 1, so five frames give 5.0.
    IceObjSeq::IcePlayer* first = object.play(hash("Walk"), IceObjSeq::defaultLabel());
    for (int i = 0; i < 5; ++i)
    {
        frame(object);
    }
    EXPECT_FLOAT_EQ(first->getPlayTime(), 5.0f);

    // A reuse value of 0 restarts the same player at time 0. It rebuilds one key player per track,
    // two here for the mesh track and the ramp.
    EXPECT_EQ(object.play(hash("Walk"), IceObjSeq::defaultLabel(), 0.0f), first);
    EXPECT_FLOAT_EQ(first->getPlayTime(), 0.0f);
    EXPECT_FLOAT_EQ(first->getLength(), 30.0f);
    ASSERT_EQ(first->getKeyPlayers().size(), 2u) << "the restart rebuilds the key players";
    EXPECT_FLOAT_EQ(first->getKeyPlayers()[1].getTime(), 0.0f);
    EXPECT_FLOAT_EQ(nodeNamed(object, "Body")->getValue(kSeqSlotX), 0.0f) << "values back at rest";

    frame(object);
    // The shared pointer keeps the first player alive once the nonzero reuse value at 445 swaps in
    // a new one; its time stays at the 1.0 from the frame at 443.
    const IceObjSeq::IcePlayer::SPtr held(first);
    IceObjSeq::IcePlayer* second = object.play(hash("Walk"), IceObjSeq::defaultLabel(), 1.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(held->getPlayTime(), 1.0f) << "the old player lives on while held";

    // A player held past its object drives nothing.
    mObjects.clear();
    // Once the fixture drops its objects, the held player has no owner; advance and setTime are
    // still called on it.
    EXPECT_EQ(held->getOwner(), nullptr);
    held->advance(1.0f);
    held->setTime(2.0f);
}

TEST_F(IceObjSeqTest, ANodeKeptAcrossSequencesKeepsItsObjectsAndTheOthersStopDrawing)
{
    Desc desc = texturedSet();
    ObjSeqNodeDesc body = node("Body", {meshTrack()});
    // A default emitter descriptor is enough to give Body an emitter offset other than kNoEmitter.
    body.emitter = datagen::ObjSeqEmitterDesc{};
    desc.sequences = {
        {hash("A"), 10.0f, {body, lit(nesting(node("Arm", {meshTrack(1)}, "Body"), "Fx.osb", "Spin"), 8.0f)}},
        {hash("B"), 10.0f, {node("Body", {meshTrack(1)})}},
    };
    addSpriteSet("Hero.osb", desc);
    Desc fx = texturedSet();
    fx.sequences = {{hash("Spin"), 5.0f, {node("Star", {meshTrack()})}}};
    addSpriteSet("Fx.osb", fx);

    IceObjSeq& object = *makeObject("Hero.osb");
    object.play(hash("A"), IceObjSeq::defaultLabel());
    frame(object);
    IceObjSeq::IceNode* bodyNode = nodeNamed(object, "Body");
    IceObjSeq::IceNode* arm = nodeNamed(object, "Arm");
    ASSERT_NE(bodyNode, nullptr);
    ASSERT_NE(arm, nullptr);
    IceSOSprite* bodySprite = bodyNode->getSprite();
    const uint32_t emitter = bodyNode->getEmitterOffset();
    EXPECT_NE(emitter, IceObjSeqData::kNoEmitter);
    EXPECT_EQ(arm->getParent(), bodyNode) << "a parent named by hash";
    ASSERT_NE(arm->getNested(), nullptr);
    // The Fx object nested under Arm is the object's only child task.
    EXPECT_EQ(object.getChildCount(), 1u) << "the nested object is a child task";
    const auto* armLight = dynamic_cast<const IceSOPointLight*>(arm->getLight());
    ASSERT_NE(armLight, nullptr);
    EXPECT_EQ(armLight->getRadius(), 8.0f);
    EXPECT_EQ(armLight->getParent(), arm);
    // The light keeps its own additive colour: kInheritAddColor is absent from its inherit mask.
    EXPECT_EQ(armLight->getInheritMask() & IceObjParams::kInheritAddColor, 0) << "its own additive colour";
    EXPECT_TRUE(arm->getLight()->isLinked());
    EXPECT_TRUE(arm->getSprite()->isLinked());

    // Sequence B keeps Body as the same node and sprite, now showing mesh 1. Arm drops out of the
    // current sequence: sprite and light unlinked, nested object detached, no child tasks left.
    object.play(hash("B"), IceObjSeq::defaultLabel());
    frame(object);
    EXPECT_EQ(nodeNamed(object, "Body"), bodyNode);
    EXPECT_EQ(bodyNode->getSprite(), bodySprite);
    EXPECT_TRUE(bodySprite->isLinked());
    EXPECT_EQ(bodyNode->getMeshIndex(), 1);
    EXPECT_EQ(bodyNode->getEmitterOffset(), emitter) << "a record without an emitter keeps the node's";
    EXPECT_EQ(nodeNamed(object, "Arm"), arm) << "nodes stay in the map";
    EXPECT_FALSE(arm->isInCurrentSequence());
    EXPECT_FALSE(arm->getSprite()->isLinked());
    EXPECT_FALSE(arm->getLight()->isLinked());
    EXPECT_EQ(arm->getNested(), nullptr) << "its nested object was detached";
    EXPECT_EQ(object.getChildCount(), 0u);
}

TEST_F(IceObjSeqTest, AnInvisibleObjectStopsDrawingButKeepsItsLights)
{
    Desc desc = texturedSet();
    desc.sequences = {{hash("Glow"), 10.0f, {lit(node("Lamp", {meshTrack()}), 32.0f), node("Bare", {})}}};
    addSpriteSet("Lamp.osb", desc);
    IceObjSeq& object = *makeObject("Lamp.osb");
    object.play(hash("Glow"), IceObjSeq::defaultLabel());
    frame(object);
    IceObjSeq::IceNode* lamp = nodeNamed(object, "Lamp");
    IceObjSeq::IceNode* bare = nodeNamed(object, "Bare");
    EXPECT_TRUE(lamp->getSprite()->isLinked());
    // Bare has no tracks at all, so its sprite is never linked and holds no texture.
    EXPECT_FALSE(bare->getSprite()->isLinked()) << "a node without a mesh track shows nothing";
    EXPECT_EQ(bare->getSprite()->getTexture(), nullptr) << "and holds no resources";

    // Hiding the whole object unlinks the node sprites, but the lamp's light stays linked.
    object.setVisible(false);
    frame(object);
    EXPECT_FALSE(lamp->getSprite()->isLinked());
    ASSERT_NE(lamp->getLight(), nullptr);
    EXPECT_TRUE(lamp->getLight()->isLinked());

    object.setVisible(true);
    lamp->setVisible(false);
    frame(object);
    EXPECT_FALSE(lamp->getSprite()->isLinked()) << "a hidden node is not drawn either";
}

TEST_F(IceObjSeqTest, ASequenceThatNestsItselfMakesExactlyOneLevel)
{
    Desc desc = texturedSet();
    desc.sequences = {{hash("Loop"), 10.0f, {nesting(node("Self", {meshTrack()}), "Echo.osb", "Loop")}}};
    addSpriteSet("Echo.osb", desc);
    IceObjSeq& object = *makeObject("Echo.osb");
    // Layer and minification filter are set before play so the test can check that the nested
    // object takes them on.
    object.setLayer(5);
    object.setMinFilter(IceObjSeq::kFilterPoint);
    ASSERT_NE(object.play(hash("Loop"), IceObjSeq::defaultLabel()), nullptr);

    IceObjSeq* nested = nodeNamed(object, "Self")->getNested();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getCurrentNodes().size(), 1u);
    // The nested copy's own Self node builds no further object, so self nesting stops at one
    // level, and the nesting stack is empty again afterwards.
    EXPECT_EQ(nested->getCurrentNodes()[0]->getNested(), nullptr) << "the pair is being set up above it";
    EXPECT_EQ(nested->getChildCount(), 0u);
    EXPECT_EQ(nested->IceObjParams::getParent(), nodeNamed(object, "Self"));
    EXPECT_EQ(nested->getLayer(), 5);
    EXPECT_EQ(nested->getMinFilter(), IceObjSeq::kFilterPoint);
    EXPECT_EQ(nested->getCurrentNodes()[0]->getSprite()->getMinFilter(), IceObjSeq::kFilterPoint);
    ASSERT_NE(nested->getNestingStack(), nullptr);
    EXPECT_TRUE(nested->getNestingStack()->empty()) << "the pair leaves the stack once set up";

    // Later changes to the outer object still reach the nested one: the new layer at once, and
    // pause through isPlaying.
    object.setLayer(9);
    EXPECT_EQ(nested->getLayer(), 9);
    object.pause();
    EXPECT_FALSE(nested->isPlaying());
    // While paused, a frame advances the nested player by 0; after resume, one frame takes it to
    // 1.0.
    frame(object);
    EXPECT_FLOAT_EQ(nested->getPlayer()->getPlayTime(), 0.0f) << "a paused object advances by 0";
    object.resume();
    frame(object);
    EXPECT_FLOAT_EQ(nested->getPlayer()->getPlayTime(), 1.0f);

    // attachNodeSeq replaces the nested object of a node it knows.
    EXPECT_EQ(
        object.attachNodeSeq(hash("Nobody"), hash("Echo.osb"), hash("Loop"), IceObjSeq::defaultLabel(), 0),
        nullptr);
    // For a known node, a fresh nested object replaces the old one, so both the child count and
    // the nested list stay at one.
    IceObjSeq* again =
        object.attachNodeSeq(hash("Self"), hash("Echo.osb"), hash("Loop"), IceObjSeq::defaultLabel(), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(object.getChildCount(), 1u) << "the old nested object left the tree";
    ASSERT_EQ(object.getNestedObjects().size(), 1u);
    EXPECT_EQ(object.getNestedObjects()[0].get(), again);
}

TEST_F(IceObjSeqTest, ANodeWhoseParentIsUnknownOrWouldCloseALoopHangsUnderTheObject)
{
    Desc desc = texturedSet();
    // In One, C hangs under P, Orphan names the unknown Ghost, and Me names itself; the last two
    // fall back to the object.
    desc.sequences = {
        {hash("One"),
         1.0f,
         {node("P", {}), node("C", {}, "P"), node("Orphan", {}, "Ghost"), node("Me", {}, "Me")}},
        {hash("Two"), 1.0f, {node("P", {}, "C")}},
    };
    addSpriteSet("Tree.osb", desc);
    IceObjSeq& object = *makeObject("Tree.osb");
    object.play(hash("One"), IceObjSeq::defaultLabel());
    EXPECT_EQ(nodeNamed(object, "C")->getParent(), nodeNamed(object, "P"));
    EXPECT_EQ(nodeNamed(object, "Orphan")->getParent(), &object);
    EXPECT_EQ(nodeNamed(object, "Me")->getParent(), &object);

    // Two asks P to hang under C while C still hangs under P from One. The loop is refused and P
    // goes under the object.
    object.play(hash("Two"), IceObjSeq::defaultLabel());
    EXPECT_EQ(nodeNamed(object, "P")->getParent(), &object) << "C hangs under P already";
    // Walking C's parents for its world matrix must end at the object, which holds only because P
    // was not put under C.
    nodeNamed(object, "C")->getWorldMatrix();
}

TEST_F(IceObjSeqTest, TracksMoveAndColourTheNodeSprite)
{
    Desc desc = texturedSet();
    // From the expectations: slot 8 sets y to 2, slot 13 sets alpha 0.5, slot 14 sets additive red
    // 0.25, and slot 1 sets x scale 3.
    desc.sequences = {{hash("Move"),
                       10.0f,
                       {node("Body", {meshTrack(), ramp(kSeqSlotX, 0.0f, 10.0f, 10.0f),
                                      ramp(8, 2.0f, 2.0f, 1.0f), ramp(13, 0.5f, 0.5f, 1.0f),
                                      ramp(14, 0.25f, 0.25f, 1.0f), ramp(1, 3.0f, 3.0f, 1.0f)})}}};
    addSpriteSet("Hero.osb", desc);
    IceObjSeq& object = *makeObject("Hero.osb");
    object.getLocalMatrix().setTranslation({100.0f, 0.0f, 0.0f});
    object.play(hash("Move"), IceObjSeq::defaultLabel());
    for (int i = 0; i < 6; ++i)
    {
        frame(object);
    }
    IceObjSeq::IceNode& body = *nodeNamed(object, "Body");
    const IceMatrix& world = body.getSprite()->getWorldMatrix();
    EXPECT_FLOAT_EQ(world.getTranslation().x, 105.0f);
    EXPECT_FLOAT_EQ(world.getTranslation().y, 2.0f);
    EXPECT_FLOAT_EQ(world(0, 0), 3.0f) << "scale x";
    EXPECT_FLOAT_EQ(body.getOwnModColor().a, 0.5f);
    EXPECT_FLOAT_EQ(body.getOwnAddColor().r, 0.25f);
    // Once the frame has applied the track values, no dirty bits remain.
    EXPECT_EQ(body.getDirtyBits(), 0u);
    // Without the NoNormal flag the sprite takes part in the normal pass.
    EXPECT_NE(body.getSprite()->getPassMask() & kNormalPassBit, 0u);
}

TEST_F(IceObjSeqTest, RecordFlagsLightsRibbonsAndTheRemoveRequest)
{
    Desc desc = texturedSet();
    ObjSeqNodeDesc flat = node("Flat", {meshTrack()});
    flat.flags = IceObjSeqData::kNodeFlagNoNormal;
    flat.blendMode = 3;
    ObjSeqNodeDesc ribbon = node("Trail", {meshTrack()});
    // The 5000 points are clamped to 1024, which yields 1025 stored points.
    ribbon.ribbonPoints = 5000;
    ribbon.ribbonWidth = 6.0f;
    ObjSeqNodeDesc shortRecord = lit(node("Short", {meshTrack()}), 4.0f);
    desc.sequences = {{hash("Fx"), 1.0f, {flat, ribbon}}, {hash("Old"), 1.0f, {shortRecord}}};
    // The Old node's record is cut to 44 bytes, so the light radius set by lit has no effect
    // (checked at 660).
    desc.sequences[1].nodes[0].recordBytes = 44;
    addSpriteSet("Fx.osb", desc);

    // A bare IceObjSeq serves as the parent task. setRootTransform makes the node sprites hang
    // under `scene` instead of the object (checked at 652).
    IceObjSeq::SPtr root(new IceObjSeq);
    IceObjSeq& object = *makeObject("Fx.osb");
    IceObjParams scene;
    object.setRootTransform(&scene);
    root->addChildTask(&object);
    object.play(hash("Fx"), IceObjSeq::defaultLabel());
    IceObjSeq::IceNode& flatNode = *nodeNamed(object, "Flat");
    EXPECT_EQ(flatNode.getSprite()->getPassMask() & kNormalPassBit, 0u);
    EXPECT_EQ(flatNode.getFlags(), IceObjSeqData::kNodeFlagNoNormal);
    EXPECT_EQ(flatNode.getSprite()->getBlendMode(), 3);
    IceObjSeq::IceNode& trail = *nodeNamed(object, "Trail");
    EXPECT_EQ(trail.getRibbonPoints().size(), 1025u) << "point counts above 1024 count as 1024";
    EXPECT_FLOAT_EQ(trail.getRibbonWidth(), 6.0f);
    EXPECT_EQ(trail.getSprite()->getParent(), &scene);
    // Walking the root runs the object as its child and fills the ribbon's texture coordinates.
    frame(*root);
    // The ribbon's mesh gave its texture coordinates: quad corners (0, 1), (0, 0), (1, 0), (1, 1).
    EXPECT_FLOAT_EQ(trail.getRibbonPoints().front().uv0[0], 0.0f);
    EXPECT_FLOAT_EQ(trail.getRibbonPoints().back().uv0[0], 1.0f);
    EXPECT_FLOAT_EQ(trail.getRibbonPoints().back().uv1[1], 0.0f);

    object.play(hash("Old"), IceObjSeq::defaultLabel());
    EXPECT_EQ(nodeNamed(object, "Short")->getLight(), nullptr) << "a 44-byte record carries no light";

    // After requestRemove, the next walk of the root drops the object.
    object.requestRemove();
    frame(*root);
    EXPECT_EQ(root->getChildCount(), 0u) << "the walk removes a finished object";
}

TEST_F(IceObjSeqTest, ANodeCarriesAScrollMapThatFollowsItAndDrawsWithTheObject)
{
    datagen::ScrollMapDesc map = scrolltest::baseMap();
    // A 4 by 4 layer numbered row by row, chips 1 to 16.
    map.layers.push_back(scrolltest::layerOf(4, 4, 0, [](int32_t c, int32_t r) { return 1 + c + 4 * r; }));
    const std::vector<uint8_t> bytes = scrolltest::mapBytes(map);
    IceSharedBuffer::SPtr file(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(file->data(), bytes.data(), bytes.size());
    IceResScroll::SPtr water(new IceResScroll("Water.scb"));
    // `water` holds the loaded map for the whole test. Hole names "Dry.scb", which is never
    // loaded.
    ASSERT_TRUE(water->load(file));

    Desc desc = texturedSet();
    ObjSeqNodeDesc pool =
        mapped(node("Pool", {meshTrack(), ramp(kSeqSlotX, 32.0f, 32.0f, 1.0f)}), "Water.scb");
    // Flood gives both nodes a map, Drain gives Pool no attachment, and Swap gives Pool a nested
    // object instead.
    desc.sequences = {
        {hash("Flood"), 10.0f, {pool, mapped(node("Hole", {meshTrack()}), "Dry.scb")}},
        {hash("Drain"), 10.0f, {node("Pool", {meshTrack()})}},
        {hash("Swap"), 10.0f, {nesting(node("Pool", {meshTrack()}), "Hero.osb", "Drain")}},
    };
    addSpriteSet("Hero.osb", desc);
    IceObjSeq& object = *makeObject("Hero.osb");

    ASSERT_NE(object.play(hash("Flood"), IceObjSeq::defaultLabel()), nullptr);
    IceObjSeq::IceNode* poolNode = nodeNamed(object, "Pool");
    auto* scroll = dynamic_cast<IceScroll*>(poolNode->getScroll());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(nodeNamed(object, "Hole")->getScroll(), nullptr) << "no such map in the pool";
    EXPECT_EQ(scroll->IceObjParams::getParent(), poolNode);
    EXPECT_EQ(scroll->getSceneGraph(), &mGraph);
    EXPECT_EQ(scroll->getViewSize(), IceScroll::kSequenceViewSize);
    ASSERT_EQ(object.getChildCount(), 1u) << "the map runs as a child task of the object";

    // The map runs in the object's walk: it takes the node as its camera and links its chips.
    frame(object);
    // The ramp puts the node at x 32, and the map's camera reads -32.
    EXPECT_FLOAT_EQ(scroll->getCameraPosition().x, -32.0f);
    ASSERT_EQ(scroll->getLayers().size(), 1u);
    EXPECT_TRUE(scroll->getLayers()[0]->getChipObject()->isLinked());

    // Restarting keeps one map; a record without an attachment, or with a nested object, drops it.
    const IceScroll::SPtr held(scroll);
    // Restarting Flood makes a new map and takes the old one out of the tree, leaving one child
    // task.
    object.play(hash("Flood"), IceObjSeq::defaultLabel());
    ASSERT_NE(poolNode->getScroll(), nullptr);
    EXPECT_NE(poolNode->getScroll(), scroll) << "a new map replaces the old";
    EXPECT_EQ(held->IceTaskNode::getParent(), nullptr) << "the old map left the tree";
    EXPECT_EQ(object.getChildCount(), 1u);
    // Drain's record has no attachment, so the map and its child task go.
    object.play(hash("Drain"), IceObjSeq::defaultLabel());
    EXPECT_EQ(poolNode->getScroll(), nullptr);
    EXPECT_EQ(object.getChildCount(), 0u);
    object.play(hash("Flood"), IceObjSeq::defaultLabel());
    // Flood puts a map back, then Swap's nested record replaces it with a nested object.
    object.play(hash("Swap"), IceObjSeq::defaultLabel());
    EXPECT_EQ(poolNode->getScroll(), nullptr);
    ASSERT_NE(poolNode->getNested(), nullptr);
    EXPECT_EQ(object.getChildCount(), 1u) << "only the nested object";
}

namespace
{
/// A task with a transform that runs until it is taken away: a scene layer or a work.
class IceTestHolder : public IceTaskNode, public IceObjParams
{
public:
    // Returning false keeps the holder in the tree, so the tasks under it go on being walked.
    bool update() override { return false; }
};

/// Counts what a pass hands it, whatever the slot.
class IceCountingRenderer : public IceSceneGraph::IceSORenderer
{
public:
    // Holds a reference to the caller's counter, so every renderer of every pass adds to the same
    // total.
    IceCountingRenderer(int32_t slot, int32_t& count) : IceSORenderer(slot), mCount(count) {}
    void drawObject(IceSceneGraph::IceSOPass* /*pass*/, IceSceneGraph::IceSO& /*object*/) override { ++mCount; }

private:
    int32_t& mCount;
};

/// What walks of `graph` would draw in the colour, normal and light passes, every object kind counted.
int32_t drawnIn(const IceSceneGraph& graph)
{
    // Passes 0 to 2 are the colour, normal and light passes. Every renderer slot gets a counter,
    // so each object is counted whatever slot it draws in.
    int32_t count = 0;
    for (int32_t index = 0; index < 3; ++index)
    {
        IceSceneGraph::IceSOPass pass(index);
        for (int32_t slot = 0; slot < IceSceneGraph::kRendererSlotCount; ++slot)
        {
            pass.setRenderer(new IceCountingRenderer(slot, count));
        }
        graph.drawPass(pass);
    }
    return count;
}
} // namespace

TEST_F(IceObjSeqTest, AnObjectWhoseWorkLeavesTheTreeOrOutlivesItsLayerIsNoLongerDrawn)
{
    datagen::ScrollMapDesc map = scrolltest::baseMap();
    map.layers.push_back(scrolltest::layerOf(4, 4, 0, [](int32_t c, int32_t r) { return 1 + c + 4 * r; }));
    const std::vector<uint8_t> bytes = scrolltest::mapBytes(map);
    IceSharedBuffer::SPtr file(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    std::memcpy(file->data(), bytes.data(), bytes.size());
    IceResScroll::SPtr water(new IceResScroll("Water.scb"));
    ASSERT_TRUE(water->load(file));
    Desc desc = texturedSet();
    desc.sequences = {{hash("Glow"),
                       10.0f,
                       {lit(node("Lamp", {meshTrack()}), 16.0f), mapped(node("Pool", {meshTrack()}), "Water.scb"),
                        nesting(node("Arm", {meshTrack()}), "Fx.osb", "Spin")}}};
    addSpriteSet("Lamp.osb", desc);
    Desc fx = texturedSet();
    fx.sequences = {{hash("Spin"), 5.0f, {node("Star", {meshTrack()})}}};
    addSpriteSet("Fx.osb", fx);

    // A layer, a work under it kept alive by someone else too, and the work's object hanging from both.
    const auto run = [](IceTaskNode& root)
    {
        IceTaskNode::updateTree(&root);
        IceFrameClock& clock = IceFrameClock::get();
        clock.setFrameCounter(clock.getFrameCounter() + 1);
    };
    // `layer` is reset at 811, while `work` stays held for the whole test.
    IceTSharedPointer<IceTestHolder> layer(new IceTestHolder);
    const IceTSharedPointer<IceTestHolder> work(new IceTestHolder);
    layer->addChildTask(work.get());
    // Task parent and transform parent are set separately, for the work and likewise for the
    // object at 790.
    work->IceObjParams::setParent(layer.get());
    IceObjSeq& object = *makeObject("Lamp.osb");
    work->addChildTask(&object);
    object.IceObjParams::setParent(work.get());
    ASSERT_NE(object.play(hash("Glow"), IceObjSeq::defaultLabel()), nullptr);
    const IceObjSeq::SPtr nested(nodeNamed(object, "Arm")->getNested());
    ASSERT_NE(nested, nullptr);
    // Two walks of the layer give the nodes, the nested object and the map time to link before
    // counting.
    run(*layer);
    run(*layer);
    const int32_t shown = drawnIn(mGraph);
    EXPECT_EQ(shown, 10) << "lamp, pool, arm, the arm's star and the pool's map, each in colour and normal";
    // The lights graph holds only the lamp's light, counted once.
    const int32_t lit = drawnIn(mLights);
    EXPECT_EQ(lit, 1);

    // Taken out of its layer, the work stops being drawn; back in, it is drawn again from its next frame.
    work->detach();
    EXPECT_EQ(drawnIn(mGraph), 0);
    EXPECT_EQ(drawnIn(mLights), 0);
    // Put back, one walk of the layer restores exactly the earlier counts.
    layer->addChildTask(work.get());
    run(*layer);
    EXPECT_EQ(drawnIn(mGraph), shown);
    EXPECT_EQ(drawnIn(mLights), lit);

    // The layer goes (a scene builds its layers again) while the work is still held: nothing of the work is
    // drawn, so no walk of the next frame's draw lists reaches the layer's transform.
    layer.reset();
    // The frame counter moves on without any walk, and still nothing of the orphaned work is
    // drawn.
    IceFrameClock::get().setFrameCounter(IceFrameClock::get().getFrameCounter() + 1);
    EXPECT_EQ(drawnIn(mGraph), 0);
    EXPECT_EQ(drawnIn(mLights), 0);
    // The nested object keeps its nodes, but its sprite is no longer linked.
    EXPECT_FALSE(nested->getCurrentNodes().empty());
    EXPECT_FALSE(nested->getCurrentNodes().front()->getSprite()->isLinked());
}
