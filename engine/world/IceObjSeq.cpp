/*
 * Plays animated sequences of nodes described by a resource's data block: each node carries a
 * transform, a sprite, an optional point light, an optional nested sequence object or scroll, and
 * attack and body hit boxes. play asks the setup (IceDefaultSeqSetup unless replaced) to start a
 * sequence; it rebuilds mCurrentNodes from the data's node records and adds a key player for each
 * track. Once a frame, update advances the player, applies pending transforms, and links sprites
 * and lights into their graphs' passes. After a sequence change it also drops the attachments of
 * nodes the new sequence no longer lists. Nested objects inherit the setup, graphs, filters and
 * layer, and they share a generate stack that keeps a resource and sequence pair from nesting
 * inside itself.
 */
#include "engine/world/IceObjSeq.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceSResPool.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSOLight.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceScroll.h"

ICE_DEFINE_DTI(IceObjSeq, IceTaskNode)

namespace
{
using Data = IceObjSeqData;

// The normal-map pass is pass 1.
constexpr uint32_t kNormalPassBit = 1u << 1;

// Starting slots in a node's value array, as applyPendingTransform reads them: three scale values
// from 1, three rotation values from 4, three translation values from 7, then four modulate colour
// values from 10 and four additive colour values from 14.
constexpr uint32_t kSlotScale = 1;
constexpr uint32_t kSlotRotation = 4;
constexpr uint32_t kSlotTranslation = 7;
constexpr uint32_t kSlotModColor = 10;
constexpr uint32_t kSlotAddColor = 14;

// Reads `count` boxes of the data block into `out`; the hit engine takes them as records, never the bytes.
void readBoxes(const uint8_t* boxes, uint32_t count, std::vector<IceSHitEng::IceHitBox>& out)
{
    // A null list yields no boxes whatever the count. The reader spans exactly the boxes read,
    // each being five 32-bit fields.
    out.resize(boxes != nullptr ? count : 0);
    IceByteReader reader(boxes, size_t{out.size()} * Data::kBoxBytes);
    for (IceSHitEng::IceHitBox& box : out)
    {
        box.centerX = reader.readI32();
        box.centerY = reader.readI32();
        box.width = reader.readI32();
        box.height = reader.readI32();
        box.mask = reader.readU32();
    }
}
} // namespace

// ---- the object

IceObjSeq::IceObjSeq(IceGenerateStack* nesting, IceGenerateStack* emission)
    : mNesting(nesting), mEmission(emission), mSetup(new IceDefaultSeqSetup)
{
}

IceObjSeq::~IceObjSeq()
{
    // A player the game still holds must not reach the nodes that go with this object.
    if (mPlayer)
    {
        mPlayer->orphan();
    }
}

// A function-local static, built on first use, so the returned reference stays valid for later
// calls.
const IceVariant& IceObjSeq::defaultLabel()
{
    static const IceVariant label("main");
    return label;
}

// A null setup is ignored, so mSetup keeps the constructor's default or the last setup given.
void IceObjSeq::setSetup(IceSeqSetup* setup)
{
    if (setup != nullptr)
    {
        mSetup = setup;
    }
}

// Caches the resource's data, mesh set and textures. Nodes read the textures in bindTextures and
// the mesh set in selectMesh, so rebinding only affects later calls to those.
void IceObjSeq::bindResource(IceResObjSeq* resource)
{
    mResource = resource;
    mData = resource->data();
    mMeshSet = resource->meshSet();
    mTexture = resource->texture();
    mNormalTexture = resource->normalTexture();
}

IceObjSeq::IcePlayer* IceObjSeq::play(uint32_t hash, const IceVariant& label, float reuse)
{
    mCurrentHash = hash;
    IcePlayer* player = mSetup->startSequence(*this, hash, label, reuse);
    // On success every node of the new sequence returns to the value defaults, an identity matrix,
    // white modulate and zero add colour, so keys of the previous sequence leave nothing behind.
    if (player != nullptr)
    {
        for (IceNode* node : mCurrentNodes)
        {
            node->resetValues();
            node->getLocalMatrix().setIdentity();
            node->setModColor(kWhite);
            node->setAddColor(kZero);
        }
    }
    // The observer hears of every request, failed ones included; the flag tells whether a player
    // came back.
    if (sPlayObserver != nullptr)
    {
        sPlayObserver(*this, hash, player != nullptr);
    }
    return player;
}

// Unlinks the sprites and lights of all nodes, current or not; update links back only those of
// current nodes.
void IceObjSeq::onLeaveTree()
{
    for (const auto& [hash, node] : mNodes)
    {
        node->mSprite->unlinkFromPass();
        if (node->mLight)
        {
            node->mLight->unlinkFromPass();
        }
    }
}

bool IceObjSeq::update()
{
    // A pending removal skips the frame's work and returns true.
    if (mRemoveRequest != 0)
    {
        return true;
    }
    // The step is the frame clock's time step times this object's time scale. While paused, the
    // player is advanced by zero.
    mStep = IceFrameClock::get().getTimeStep() * getTimeScale();
    if (mPlayer)
    {
        mPlayer->advance(mPlaying != 0 ? mStep : 0.0f);
    }
    const bool visible = isVisible();
    for (IceNode* node : mCurrentNodes)
    {
        node->applyPendingTransform();
        if (mPlaying != 0)
        {
            node->updateEmitterAndTrail(mStep);
        }
        IceSOSprite& sprite = *node->mSprite;
        // A sprite enters its pass only when the object is visible, the node is visible, the node
        // has a mesh track and a sprite graph is set; otherwise it is taken out of any pass.
        if (visible && node->mHasMeshTrack != 0 && node->isVisible() && mSpriteGraph != nullptr)
        {
            mSpriteGraph->addToPass(&sprite, mLayer);
        }
        else
        {
            sprite.unlinkFromPass();
        }
        // Lights shine whether or not the object is shown.
        if (node->mLight)
        {
            // The light is unlinked and relinked each frame, so clearing the light graph leaves it
            // out of every pass from then on.
            node->mLight->unlinkFromPass();
            if (mLightGraph != nullptr)
            {
                mLightGraph->addToPass(node->mLight.get(), mLayer);
            }
        }
    }
    // Runs once after a sequence change. Nodes the new sequence dropped lose their sprite, light
    // and nested object from the passes but stay in mNodes for reuse. Current nodes without a mesh
    // track have their sprite resources cleared.
    if (mSequenceChanged != 0)
    {
        for (const auto& [hash, node] : mNodes)
        {
            if (node->mInCurrent == 0)
            {
                node->mSprite->unlinkFromPass();
                if (node->mLight)
                {
                    node->mLight->unlinkFromPass();
                }
                node->detachSeq();
            }
            else if (node->mHasMeshTrack == 0)
            {
                node->mSprite->clearResources();
            }
        }
        mSequenceChanged = 0;
    }
    // Only particle objects use this result, which comes from updateParticle.
    return isParticle() && updateParticle();
}

// Passes down recursively through nested objects of current nodes; nodes outside the current
// sequence keep their old layer.
void IceObjSeq::setLayer(int32_t layer)
{
    mLayer = layer;
    for (IceNode* node : mCurrentNodes)
    {
        if (IceObjSeq* nested = node->getNested())
        {
            nested->setLayer(layer);
        }
    }
}

// With mPlaying at zero, update advances the player by zero and skips emitters and trails; the
// state passes down to nested objects.
void IceObjSeq::pause()
{
    mPlaying = 0;
    for (IceNode* node : mCurrentNodes)
    {
        if (IceObjSeq* nested = node->getNested())
        {
            nested->pause();
        }
    }
}

void IceObjSeq::resume()
{
    mPlaying = 1;
    for (IceNode* node : mCurrentNodes)
    {
        if (IceObjSeq* nested = node->getNested())
        {
            nested->resume();
        }
    }
}

// The filter is stored so that nodes created later get it in getOrCreateNode; current nodes get it
// now.
void IceObjSeq::setMinFilter(int32_t filter)
{
    mMinFilter = filter;
    for (IceNode* node : mCurrentNodes)
    {
        node->mSprite->setMinFilter(filter);
    }
}

void IceObjSeq::setMagFilter(int32_t filter)
{
    mMagFilter = filter;
    for (IceNode* node : mCurrentNodes)
    {
        node->mSprite->setMagFilter(filter);
    }
}

// An unknown hash returns null without other work. Otherwise the player's current keys and all
// pending transforms are applied first, so the caller sees an up-to-date matrix and colours.
IceObjSeq::IceNode* IceObjSeq::findNode(uint32_t hash)
{
    const auto found = mNodes.find(hash);
    if (found == mNodes.end())
    {
        return nullptr;
    }
    if (mPlayer)
    {
        mPlayer->applyCurrentKeys();
    }
    for (IceNode* node : mCurrentNodes)
    {
        node->applyPendingTransform();
    }
    return found->second.get();
}

IceObjSeq::IceNode* IceObjSeq::getOrCreateNode(uint32_t parentHash, uint32_t hash)
{
    // Nodes are kept by hash across sequences, so a known hash reuses the node with its sprite,
    // light and nested object. Each call appends to mCurrentNodes, so a hash named twice in one
    // sequence is listed twice.
    IceNode::SPtr& slot = mNodes[hash];
    if (!slot)
    {
        slot = new IceNode(this);
    }
    IceNode* node = slot.get();
    mCurrentNodes.push_back(node);

    IceObjParams* parent = this;
    // A zero or unknown parent hash parents the node to this object. Only nodes already in mNodes
    // can be found, whether from earlier records or earlier sequences.
    const auto found = parentHash != 0 ? mNodes.find(parentHash) : mNodes.end();
    if (found != mNodes.end())
    {
        parent = found->second.get();
        // Nodes of earlier sequences keep their parents, so a record naming the node itself or one of its
        // descendants would close a loop that no transform walk leaves.
        for (const IceObjParams* up = parent; up != nullptr; up = up->getParent())
        {
            if (up == node)
            {
                parent = this;
                break;
            }
        }
    }
    node->setParent(parent);
    node->mSprite->setMinFilter(mMinFilter);
    node->mSprite->setMagFilter(mMagFilter);
    node->mMeshIndex = kNoMesh;
    node->mInCurrent = 1;
    return node;
}

IceObjSeq* IceObjSeq::attachNodeSeq(uint32_t nodeHash, uint32_t resHash, uint32_t seqHash,
                                    const IceVariant& label, float reuse)
{
    // An unknown node gives null. After attaching, mNested is rebuilt from the current nodes.
    const auto found = mNodes.find(nodeHash);
    if (found == mNodes.end())
    {
        return nullptr;
    }
    IceObjSeq* nested = found->second->attachSeq(resHash, seqHash, label, reuse);
    rebuildNestedObjects();
    return nested;
}

void IceObjSeq::rebuildNestedObjects()
{
    // mNested lists the nested objects of current nodes only, in node order.
    mNested.clear();
    for (IceNode* node : mCurrentNodes)
    {
        if (IceObjSeq* nested = node->getNested())
        {
            mNested.emplace_back(nested);
        }
    }
}

// ---- nodes

IceObjSeq::IceNode::IceNode(IceObjSeq* owner) : mOwner(owner), mSprite(new IceSOSprite)
{
    // The sprite is a child of the node and starts with linear filters.
    mSprite->setParent(this);
    mSprite->setMinFilter(kFilterLinear);
    mSprite->setMagFilter(kFilterLinear);
    resetValues();
}

IceObjSeq::IceNode::~IceNode() = default;

// All slots are zeroed, then scale xyz and modulate rgba are set to one. The defaults thus build
// an identity matrix, white modulate and zero add colour.
void IceObjSeq::IceNode::resetValues()
{
    for (float& value : mValues)
    {
        value = 0.0f;
    }
    for (uint32_t i = 0; i < 3; ++i)
    {
        mValues[kSlotScale + i] = 1.0f;
    }
    for (uint32_t i = 0; i < 4; ++i)
    {
        mValues[kSlotModColor + i] = 1.0f;
    }
}

void IceObjSeq::IceNode::setValue(uint32_t slot, float value)
{
    // Slots past kSlotCount are ignored.
    if (slot < Data::kSlotCount)
    {
        mValues[slot] = value;
    }
}

void IceObjSeq::IceNode::applyPendingTransform()
{
    // Only the parts marked dirty are rebuilt. Clearing the bits makes later calls do nothing
    // until they are set again.
    if (mDirtyBits == 0)
    {
        return;
    }
    const float* v = mValues;
    if ((mDirtyBits & kDirtyMatrix) != 0)
    {
        // Built in call order: scaling, then rotations about X, Y and Z, then translation.
        IceMatrix& m = getLocalMatrix();
        m.setScaling({v[kSlotScale], v[kSlotScale + 1], v[kSlotScale + 2]});
        m.rotateX(v[kSlotRotation]);
        m.rotateY(v[kSlotRotation + 1]);
        m.rotateZ(v[kSlotRotation + 2]);
        m.translate({v[kSlotTranslation], v[kSlotTranslation + 1], v[kSlotTranslation + 2]});
    }
    if ((mDirtyBits & kDirtyModColor) != 0)
    {
        setModColor({v[kSlotModColor], v[kSlotModColor + 1], v[kSlotModColor + 2], v[kSlotModColor + 3]});
    }
    if ((mDirtyBits & kDirtyAddColor) != 0)
    {
        setAddColor({v[kSlotAddColor], v[kSlotAddColor + 1], v[kSlotAddColor + 2], v[kSlotAddColor + 3]});
    }
    mDirtyBits = 0;
}

void IceObjSeq::IceNode::bindTextures()
{
    mSprite->setTexture(mOwner->mTexture.get());
    mSprite->setNormalTexture(mOwner->mNormalTexture.get());
}

void IceObjSeq::IceNode::setLight(float radius)
{
    // Any old light is dropped; a radius of zero or below leaves the node without one. The new
    // light is parented to the node.
    mLight.reset();
    if (radius > 0.0f)
    {
        mLight = new IceSOPointLight(radius);
        mLight->setParent(this);
    }
}

void IceObjSeq::IceNode::detachSeq()
{
    if (IceObjSeq* nested = mNested.get())
    {
        // The node stops referring to the nested object before detaching it.
        mNested.unlink();
        nested->detach();
    }
}

void IceObjSeq::IceNode::detachScroll()
{
    if (IceTaskNode* scroll = mScroll.get())
    {
        mScroll.unlink();
        scroll->detach();
    }
}

IceObjSeq* IceObjSeq::IceNode::attachSeq(uint32_t resHash, uint32_t seqHash, const IceVariant& label,
                                         float reuse)
{
    detachSeq();
    IceObjSeq& owner = *mOwner;
    // Refuses zero hashes and any pair already on the nesting stack. Example: if sequence 1 of
    // resource A attaches sequence 1 of A, the pair is found and nothing is made.
    if ((owner.mNesting && owner.mNesting->contains(resHash, seqHash)) || resHash == 0 || seqHash == 0)
    {
        return nullptr;
    }
    // The top object has no stack, so it makes one here, and the nested object shares it.
    IceGenerateStack::SPtr stack =
        owner.mNesting ? owner.mNesting : IceGenerateStack::SPtr(new IceGenerateStack);
    const IceObjSeq::SPtr nested(new IceObjSeq(stack.get(), owner.mEmission.get()));
    mNested = nested.get();
    owner.mNested.emplace_back(nested.get());
    nested->setSkip(owner.isSkip());
    // The pair stays on the stack only while the nested object binds and starts playing, which is
    // when its own nodes attach further objects; it is erased once play returns.
    stack->insert(resHash, seqHash);

    // These values must be set before attachResource and play, because the setup and node creation
    // read them.
    nested->mSetup = owner.mSetup;
    nested->setParent(this);
    nested->mRootTransform = owner.mRootTransform;
    nested->mParticleParent = owner.mParticleParent;
    nested->mSpriteGraph = owner.mSpriteGraph;
    nested->mLightGraph = owner.mLightGraph;
    nested->mMinFilter = owner.mMinFilter;
    nested->mMagFilter = owner.mMagFilter;
    nested->mLayer = owner.mLayer;
    nested->mHitBinding = owner.mHitBinding;
    // The result is not checked. If nothing is bound, the default setup's play returns no player.
    nested->mSetup->attachResource(*nested, resHash);
    nested->play(seqHash, label, reuse);
    owner.addChildTask(nested.get());

    stack->erase(resHash, seqHash);
    return nested.get();
}

IceTaskNode* IceObjSeq::IceNode::attachScroll(uint32_t hash)
{
    // A zero hash, no pool, or a resource that is not a scroll gives null with no scroll attached.
    detachScroll();
    IceSResPool* pool = IceSResPool::instance();
    const auto* resource =
        dynamic_cast<const IceResScroll*>(hash != 0 && pool != nullptr ? pool->findResource(hash) : nullptr);
    const IceScroll::SPtr scroll =
        resource != nullptr ? resource->createScroll(IceScroll::kSequenceViewSize) : IceScroll::SPtr();
    if (!scroll)
    {
        return nullptr;
    }
    // The scroll follows the node's transform and draws in the owner's sprite graph.
    scroll->IceObjParams::setParent(this);
    scroll->setSceneGraph(mOwner->mSpriteGraph);
    mScroll = scroll.get();
    mOwner->addChildTask(scroll.get());
    return scroll.get();
}

void IceObjSeq::IceNode::selectMesh(uint16_t index, uint32_t boxIndex)
{
    IceSharedBuffer* meshSet = mOwner->mMeshSet.get();
    // A node without a ribbon shows the mesh directly; a ribbon node only takes texture
    // coordinates from it.
    if (mRibbon.empty())
    {
        mSprite->setMesh(meshSet, index);
    }
    else
    {
        IceMeshRef ref;
        ref.select(meshSet, index);
        if (const IceMeshSet::Mesh* mesh = ref.getMesh())
        {
            fillRibbonCoordinates(*mesh);
        }
    }
    // The boxes are taken whether or not a binding is set now, so a binding set later never reads boxes of a
    // mesh shown before.
    const IceSeqSetup& setup = *mOwner->mSetup;
    uint32_t count = 0;
    // Fetches the attack and body box lists stored for boxIndex.
    const uint8_t* attack = setup.getEntryListA(*mOwner, boxIndex, count);
    readBoxes(attack, count, mAttackBoxes);
    const uint8_t* body = setup.getEntryListB(*mOwner, boxIndex, count);
    readBoxes(body, count, mBodyBoxes);
    mMeshIndex = index;
}

void IceObjSeq::IceNode::fillRibbonCoordinates(const IceMeshSet::Mesh& mesh)
{
    constexpr uint32_t kCorners = 4;
    // Needs a plain mesh with at least four vertices and a ribbon of at least two points, which
    // also keeps `last` above zero.
    if (mesh.format != IceMeshSet::kFormatPlain || mesh.vertexCount < kCorners || mRibbon.size() < 2)
    {
        return;
    }
    const IceMeshSet::Vertex a = mesh.vertex(0), b = mesh.vertex(1), c = mesh.vertex(2), d = mesh.vertex(3);
    const float last = static_cast<float>(mRibbon.size() - 1);
    for (size_t j = 0; j < mRibbon.size(); ++j)
    {
        // Blends u along the ribbon, from vertex 0 to 2 on one edge and from 1 to 3 on the other.
        // Example: with 5 points, f is 0, 0.25, 0.5, 0.75 and 1, so with a.u 0 and c.u 1 the first
        // edge's u runs 0 to 1 in quarters.
        const float f = static_cast<float>(j) / last;
        IceSOSprite::IceRibbonPoint& point = mRibbon[j];
        point.uv0[0] = (1.0f - f) * a.u + f * c.u;
        point.uv0[1] = a.v;
        point.uv1[0] = (1.0f - f) * b.u + f * d.u;
        point.uv1[1] = b.v;
        point.axis = {0.0f, 0.0f, -1.0f};
    }
}

// ---- the default setup

bool IceDefaultSeqSetup::attachResource(IceObjSeq& object, uint32_t hash)
{
    IceSResPool* pool = IceSResPool::instance();
    // Without a pool, or when the resource is not an IceResObjSeq, it returns false and binds
    // nothing.
    auto* resource = dynamic_cast<IceResObjSeq*>(pool != nullptr ? pool->findResource(hash) : nullptr);
    if (resource == nullptr)
    {
        return false;
    }
    object.bindResource(resource);
    return true;
}

IceObjSeq::IcePlayer* IceDefaultSeqSetup::startSequence(IceObjSeq& object, uint32_t hash,
                                                        const IceVariant& /*label*/, float reuse)
{
    if (!object.mData)
    {
        return nullptr;
    }
    // Current nodes are marked out even when the lookup below then fails, in which case
    // mCurrentNodes is left as it was.
    for (IceObjSeq::IceNode* node : object.mCurrentNodes)
    {
        node->mInCurrent = 0;
    }
    const Data data(object.mData.get());
    Data::Sequence seq;
    if (!data.findSequence(hash, seq))
    {
        return nullptr;
    }
    // A reuse of zero resets the existing player in place; any other value, or no player yet,
    // makes a fresh one.
    if (reuse == 0.0f && object.mPlayer)
    {
        object.mPlayer->reset(object.mData);
    }
    else
    {
        // The old player lives on while others hold it, but its key players point at this object's nodes.
        if (object.mPlayer)
        {
            object.mPlayer->orphan();
        }
        object.mPlayer = new IceObjSeq::IcePlayer(&object, object.mData);
    }
    IceObjSeq::IcePlayer& player = *object.mPlayer;
    // The flag makes the next update unlink nodes that this sequence does not list.
    object.mSequenceChanged = 1;
    object.mCurrentNodes.clear();
    object.mNested.clear();
    player.setLength(seq.length);
    // Nodes are set up in record order, which decides what a parent hash can find.
    for (uint32_t i = 0; i < seq.nodeCount; ++i)
    {
        setUpNode(object, player, data, data.node(seq, i));
    }
    return &player;
}

void IceDefaultSeqSetup::setUpNode(IceObjSeq& object, IceObjSeq::IcePlayer& player, const IceObjSeqData& data,
                                   const IceObjSeqData::Node& record)
{
    IceObjSeq::IceNode& node = *object.getOrCreateNode(record.parentHash, record.hash);
    node.bindTextures();
    node.mHasMeshTrack = 0;
    uint64_t offset = record.trackOffset;
    // The walk stops once the next offset no longer fits 32 bits, before it is narrowed.
    for (uint32_t t = 0; t < record.trackCount && offset <= UINT32_MAX; ++t)
    {
        const auto at = static_cast<uint32_t>(offset);
        const Data::Track track = data.track(at);
        player.addKeyPlayer(node, at, track);
        if (track.slot == Data::kSlotMesh)
        {
            node.mHasMeshTrack = 1;
        }
        offset = Data::nextTrack(at, track);
    }
    IceSOSprite& sprite = *node.mSprite;
    sprite.setBlendMode(static_cast<int32_t>(record.blendMode));
    // kNoEmitter keeps the node's earlier emitter offset.
    if (record.emitterOffset != Data::kNoEmitter)
    {
        node.mEmitterOffset = record.emitterOffset;
    }
    // The normal pass bit is set and the flag cleared on each setup, so a reused node does not
    // keep a NoNormal flag from an earlier sequence.
    sprite.setPassMask(sprite.getPassMask() | kNormalPassBit);
    node.mFlags &= ~Data::kNodeFlagNoNormal;
    // Short records carry neither light nor flags: the node loses its light.
    node.setLight(record.lightRadius);
    if ((record.flags & Data::kNodeFlagNoNormal) != 0)
    {
        sprite.setPassMask(sprite.getPassMask() & ~kNormalPassBit);
        node.mFlags |= Data::kNodeFlagNoNormal;
    }
    if (record.ribbonPoints > 0)
    {
        // The ribbon gets one more entry than ribbonPoints, and the sprite is reparented to the
        // root transform.
        node.mRibbon.resize(record.ribbonPoints + 1);
        sprite.setParent(object.mRootTransform);
    }
    node.mRibbonWidth = record.ribbonWidth;

    // A zero resource or sequence detaches both kinds of attachment; an unknown kind leaves them
    // as they were.
    if (record.attachResource == 0 || record.attachSequence == 0)
    {
        node.detachSeq();
        node.detachScroll();
    }
    else if (record.attachKind == Data::kAttachSequence)
    {
        if (IceObjSeq* nested =
                node.attachSeq(record.attachResource, record.attachSequence, IceObjSeq::defaultLabel(), 0.0f))
        {
            // The nested sequence starts at time zero and follows this object's play state.
            if (nested->mPlayer)
            {
                nested->mPlayer->setTime(0.0f);
            }
            if (object.mPlaying != 0)
            {
                nested->resume();
            }
            else
            {
                nested->pause();
            }
        }
        node.detachScroll();
    }
    else if (record.attachKind == Data::kAttachScroll)
    {
        node.detachSeq();
        node.attachScroll(record.attachResource);
    }
}

bool IceDefaultSeqSetup::hasSequence(const IceObjSeq& object, uint32_t hash) const
{
    Data::Sequence seq;
    // Reports whether the data holds the sequence.
    return Data(object.getData().get()).findSequence(hash, seq);
}

float IceDefaultSeqSetup::getSequenceLength(const IceObjSeq& object, uint32_t hash) const
{
    Data::Sequence seq;
    // The length of a missing sequence is zero.
    return Data(object.getData().get()).findSequence(hash, seq) ? seq.length : 0.0f;
}

const uint8_t* IceDefaultSeqSetup::getEntryListA(const IceObjSeq& object, uint32_t index,
                                                 uint32_t& count) const
{
    const Data data(object.getData().get());
    // Looks up the attack boxes for `index` through the data's directory and writes their count.
    const Data::BoxList list = data.attackBoxes(data.directoryOffset(), index);
    count = list.count;
    return list.boxes;
}

const uint8_t* IceDefaultSeqSetup::getEntryListB(const IceObjSeq& object, uint32_t index,
                                                 uint32_t& count) const
{
    const Data data(object.getData().get());
    // The same lookup for the body boxes.
    const Data::BoxList list = data.bodyBoxes(data.directoryOffset(), index);
    count = list.count;
    return list.boxes;
}
