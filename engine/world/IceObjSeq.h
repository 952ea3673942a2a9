#pragma once

// Sprite sequences: a task that plays the sequences of one sprite set. Playing a sequence builds (or reuses)
// one node per node record, each a transform with a sprite, and starts a player that drives the nodes from
// the key tracks; every frame the object advances the player, rebuilds the changed node transforms and links
// the node sprites and lights into its scene graphs' draw lists. Main thread only.

#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceTaskNode.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSHitEng.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class IceObjSeq : public IceTaskNode, public IceObjParams
{
    ICE_DECLARE_DTI(IceObjSeq)

public:
    using SPtr = IceTSharedPointer<IceObjSeq>;
    using IceResTexture = IceSGraEng::IceResTexture;

    class IceNode;
    class IcePlayer;
    class IceKeyPlayer;
    class IceSeqSetup;
    class IceGenerateStack;

    static constexpr int32_t kFilterPoint = IceSOSprite::kFilterPoint;
    static constexpr int32_t kFilterLinear = IceSOSprite::kFilterLinear;
    /// The mesh index of a node that shows no mesh yet.
    static constexpr uint16_t kNoMesh = 0xFFFF;

    /// Either stack may be null. The setup is a new IceDefaultSeqSetup.
    explicit IceObjSeq(IceGenerateStack* nesting = nullptr, IceGenerateStack* emission = nullptr);
    ~IceObjSeq() override;

    /// Starts sequence `hash`: a `reuse` of 0.0 restarts the current player, any other value makes a new one.
    /// The label is handed on and not read. Null, with nothing drawn changed, when the sequence is absent or
    /// the object has no data; the hash becomes the current sequence hash either way.
    /// Told of every play with the sequence and the motion hash, and whether a player came back; null for
    /// nobody. Lets a test record what its works played.
    using PlayObserver = void (*)(const IceObjSeq& sequence, uint32_t hash, bool started);
    static void setPlayObserver(PlayObserver observer) { sPlayObserver = observer; }
    IcePlayer* play(uint32_t hash, const IceVariant& label, float reuse = 0.0f);

    /// One frame: advances the player, applies node transforms, runs emitters and trails while playing,
    /// relinks sprites and lights. True once the remove request is set, or for a particle whose fade-out is
    /// over.
    bool update() override;
    /// Takes every node's sprite and light out of the draw lists: an object out of the tree is not drawn,
    /// and its next frame in a tree links them again.
    void onLeaveTree() override;
    /// A particle's frame: motion under its acceleration, then the fade phases; true once faded out.
    bool updateParticle();

    /// The draw list (0..63) of this object's and its current nested objects' sprites and lights.
    void setLayer(int32_t layer);
    /// Stop and restart play here and in the nested objects of the current nodes.
    void pause();
    void resume();
    /// 0 point, 1 linear; for the current nodes' sprites and every node that joins later.
    void setMinFilter(int32_t filter);
    void setMagFilter(int32_t filter);

    /// The node of that hash with its transforms brought up to date without advancing, or null.
    IceNode* findNode(uint32_t hash);
    /// The node of `hash` from the node map (made when missing), appended to the current nodes, under the
    /// node `parentHash` (the object itself for 0, for a parent not made yet, and for a parent that would
    /// close a loop in the transform chain).
    IceNode* getOrCreateNode(uint32_t parentHash, uint32_t hash);
    /// Attaches a nested object playing `seqHash` of sprite set `resHash` to node `nodeHash`; null when the
    /// node is unknown or nothing was attached.
    IceObjSeq* attachNodeSeq(uint32_t nodeHash, uint32_t resHash, uint32_t seqHash, const IceVariant& label,
                             float reuse);

    /// The label "main" that the engine passes where it starts an object itself.
    static const IceVariant& defaultLabel();

    void requestRemove() { mRemoveRequest = 1; }
    bool isRemoveRequested() const { return mRemoveRequest != 0; }
    bool isPlaying() const { return mPlaying != 0; }
    IcePlayer* getPlayer() const { return mPlayer.get(); }
    uint32_t getCurrentHash() const { return mCurrentHash; }
    /// This frame's scaled time step.
    float getStep() const { return mStep; }
    int32_t getLayer() const { return mLayer; }
    int32_t getMinFilter() const { return mMinFilter; }
    int32_t getMagFilter() const { return mMagFilter; }
    const std::vector<IceNode*>& getCurrentNodes() const { return mCurrentNodes; }
    const std::map<uint32_t, IceTSharedPointer<IceNode>>& getNodeMap() const { return mNodes; }
    /// The nested objects of the current nodes; an entry reads null once its object is gone.
    const std::vector<IceWeakLink<IceObjSeq>>& getNestedObjects() const { return mNested; }

    IceResObjSeq* getResource() const { return mResource.get(); }
    const IceSharedBuffer::SPtr& getData() const { return mData; }
    const IceSharedBuffer::SPtr& getMeshSet() const { return mMeshSet; }
    IceResTexture* getTexture() const { return mTexture.get(); }
    IceResTexture* getNormalTexture() const { return mNormalTexture.get(); }
    IceSeqSetup* getSetup() const { return mSetup.get(); }
    void setSetup(IceSeqSetup* setup);
    IceGenerateStack* getNestingStack() const { return mNesting.get(); }
    IceGenerateStack* getEmissionStack() const { return mEmission.get(); }

    /// Borrowed: the graphs must outlive the object's links into them.
    IceSceneGraph* getSpriteGraph() const { return mSpriteGraph; }
    void setSpriteGraph(IceSceneGraph* graph) { mSpriteGraph = graph; }
    IceSceneGraph* getLightGraph() const { return mLightGraph; }
    void setLightGraph(IceSceneGraph* graph) { mLightGraph = graph; }
    /// The space of particles and ribbon points (the scene's root transform); borrowed.
    IceObjParams* getRootTransform() const { return mRootTransform; }
    /// Set on a particle: its emitter record lives at this offset of this data, held here because the
    /// particle can outlive the object that emitted it.
    const IceSharedBuffer::SPtr& getEmitterData() const { return mEmitterData; }
    uint32_t getEmitterOffset() const { return mEmitterOffset; }
    bool isParticle() const { return mEmitterData && mEmitterOffset != IceObjSeqData::kNoEmitter; }
    /// In the space of the particle's transform parent.
    const IceVector3& getParticlePosition() const { return mParticlePosition; }
    const IceVector3& getParticleVelocity() const { return mParticleVelocity; }
    /// 0 fade-in, 1 hold, 2 fade-out.
    uint8_t getParticlePhase() const { return mParticlePhase; }
    void setRootTransform(IceObjParams* root) { mRootTransform = root; }
    /// Where world-mode particles hang; null: this object's parent task. Borrowed.
    IceTaskNode* getParticleParent() const { return mParticleParent; }
    void setParticleParent(IceTaskNode* parent) { mParticleParent = parent; }
    /// The hit-box set the nodes append the boxes of their meshes to every frame; null for none. Borrowed.
    IceSHitEng::IceHitParams* getHitBinding() const { return mHitBinding; }
    void setHitBinding(IceSHitEng::IceHitParams* binding) { mHitBinding = binding; }

private:
    friend class IceDefaultSeqSetup;

    inline static PlayObserver sPlayObserver = nullptr;

    /// Takes the resource and its four handles.
    void bindResource(IceResObjSeq* resource);
    void rebuildNestedObjects();

    std::vector<IceNode*> mCurrentNodes;
    std::map<uint32_t, IceTSharedPointer<IceNode>> mNodes;
    IceTSharedPointer<IcePlayer> mPlayer;
    IceSharedBuffer::SPtr mData;
    IceSharedBuffer::SPtr mMeshSet;
    IceResObjSeq::SPtr mResource;
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mNormalTexture;
    IceTSharedPointer<IceGenerateStack> mNesting;
    IceTSharedPointer<IceGenerateStack> mEmission;
    int32_t mLayer = 0;
    IceSceneGraph* mSpriteGraph = nullptr;
    IceSceneGraph* mLightGraph = nullptr;
    int32_t mMinFilter = kFilterLinear;
    int32_t mMagFilter = kFilterLinear;
    uint8_t mPlaying = 1;
    uint8_t mSequenceChanged = 0;
    uint8_t mRemoveRequest = 0;
    IceTSharedPointer<IceSeqSetup> mSetup;
    IceObjParams* mRootTransform = nullptr;
    IceTaskNode* mParticleParent = nullptr;
    IceSHitEng::IceHitParams* mHitBinding = nullptr;
    uint32_t mCurrentHash = 0;
    float mStep = 0.0f;
    std::vector<IceWeakLink<IceObjSeq>> mNested;
    IceSharedBuffer::SPtr mEmitterData;
    uint32_t mEmitterOffset = IceObjSeqData::kNoEmitter;
    IceVector3 mParticlePosition;
    IceVector3 mParticleVelocity;
    IceVector3 mParticleAcceleration;
    uint8_t mParticlePhase = 0;
    float mParticlePhaseTime = 0.0f;
};

/// One node of a sequence object: a transform with a sprite, the animated values that drive them, and
/// what the node carries (nested object, scroll map, light, ribbon, hit boxes). Lives in its object's node
/// map until the object goes.
class IceObjSeq::IceNode : public IceTSharedInstance<IceObjSeq::IceNode>, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceNode>;

    /// Dirty-bit masks of the transform slots (1..9), the multiplicative (10..13) and additive colours
    /// (14..17).
    static constexpr uint32_t kDirtyMatrix = 0x3FE;
    static constexpr uint32_t kDirtyModColor = 0x3C00;
    static constexpr uint32_t kDirtyAddColor = 0x3C000;

    explicit IceNode(IceObjSeq* owner);
    ~IceNode() override;
    IceNode(const IceNode&) = delete;
    IceNode& operator=(const IceNode&) = delete;

    /// Replaces the nested object by one playing `seqHash` of `resHash`; null when either hash is 0 or the
    /// pair is being set up further up this chain of nested objects (a sequence nesting itself).
    IceObjSeq* attachSeq(uint32_t resHash, uint32_t seqHash, const IceVariant& label, float reuse);
    /// Replaces the scroll map by a new one of the pool's scroll-map resource `hash`, with the window of a
    /// sequence's map, the node as its transform parent and the owner's sprite graph, attached under the
    /// owner; null for 0 or when the resource is missing or holds no map.
    IceTaskNode* attachScroll(uint32_t hash);
    /// Take the attachment out of the task tree; it dies with its last handle.
    void detachSeq();
    void detachScroll();
    /// A radius above 0 gives the node a new point light of that radius under its transform, which passes
    /// on everything but its additive colour; otherwise the node loses its light.
    void setLight(float radius);
    void bindTextures();
    /// Writes the changed slots into the transform and clears the dirty bits.
    void applyPendingTransform();
    /// Values at rest: scale and multiplicative colour 1, everything else 0.
    void resetValues();
    /// The node's frame of emission and trail, with the owner's scaled step; only while the owner plays.
    void updateEmitterAndTrail(float step);

    IceObjSeq* getOwner() const { return mOwner; }
    IceSOSprite* getSprite() const { return mSprite.get(); }
    IceObjSeq* getNested() const { return mNested.get(); }
    IceTaskNode* getScroll() const { return mScroll.get(); }
    IceSceneGraph::IceSO* getLight() const { return mLight.get(); }
    float getValue(uint32_t slot) const { return slot < IceObjSeqData::kSlotCount ? mValues[slot] : 0.0f; }
    void setValue(uint32_t slot, float value);
    uint32_t getDirtyBits() const { return mDirtyBits; }
    uint32_t getFlags() const { return mFlags; }
    uint16_t getMeshIndex() const { return mMeshIndex; }
    /// Offset of the node's emitter record in the owner's data, or IceObjSeqData::kNoEmitter.
    uint32_t getEmitterOffset() const { return mEmitterOffset; }
    /// Frames gathered towards the next particle; kept across sequence starts.
    float getEmitTime() const { return mEmitTime; }
    float getRibbonWidth() const { return mRibbonWidth; }
    const std::vector<IceSOSprite::IceRibbonPoint>& getRibbonPoints() const { return mRibbon; }
    /// The boxes of the current mesh-and-box index, read out of the data when the mesh changes.
    const std::vector<IceSHitEng::IceHitBox>& getAttackBoxes() const { return mAttackBoxes; }
    const std::vector<IceSHitEng::IceHitBox>& getBodyBoxes() const { return mBodyBoxes; }
    bool isInCurrentSequence() const { return mInCurrent != 0; }
    bool hasMeshTrack() const { return mHasMeshTrack != 0; }

private:
    friend class IceObjSeq;
    friend class IceObjSeq::IceKeyPlayer;
    friend class IceDefaultSeqSetup;

    /// Shows mesh `index` of the owner's mesh set: on the sprite, or for a ribbon node as the ribbon's
    /// texture coordinates. Also takes the hit boxes of `boxIndex`.
    void selectMesh(uint16_t index, uint32_t boxIndex);
    void fillRibbonCoordinates(const IceMeshSet::Mesh& mesh);
    void emit(float step);
    void updateTrail();

    IceObjSeq* mOwner;
    IceWeakLink<IceObjSeq> mNested;
    IceWeakLink<IceTaskNode> mScroll;
    IceSOSprite::SPtr mSprite;
    std::vector<IceSOSprite::IceRibbonPoint> mRibbon;
    IceSceneGraph::IceSO::SPtr mLight;
    float mValues[IceObjSeqData::kSlotCount];
    uint32_t mEmitterOffset = IceObjSeqData::kNoEmitter;
    float mEmitTime = 0.0f;
    float mRibbonWidth = 0.0f;
    uint32_t mDirtyBits = 0;
    uint32_t mFlags = 0;
    uint16_t mMeshIndex = kNoMesh;
    std::vector<IceSHitEng::IceHitBox> mAttackBoxes;
    std::vector<IceSHitEng::IceHitBox> mBodyBoxes;
    uint8_t mInCurrent = 0;
    uint8_t mTrailResetPending = 1;
    uint8_t mHasMeshTrack = 0;
};

/// Binds a sequence object to sequence data.
class IceObjSeq::IceSeqSetup : public IceTSharedInstance<IceObjSeq::IceSeqSetup>
{
public:
    using SPtr = IceTSharedPointer<IceSeqSetup>;

    ~IceSeqSetup() override = default;

    /// True when the object now holds the sprite set of `hash`; false, nothing changed, when unknown.
    virtual bool attachResource(IceObjSeq& object, uint32_t hash) = 0;
    virtual IcePlayer* startSequence(IceObjSeq& object, uint32_t hash, const IceVariant& label,
                                     float reuse) = 0;
    virtual bool hasSequence(const IceObjSeq& object, uint32_t hash) const = 0;
    /// Frames; 0 when absent.
    virtual float getSequenceLength(const IceObjSeq& object, uint32_t hash) const = 0;
    /// The attack (A) and body (B) boxes of hit-box directory entry `index`: `count` boxes of
    /// IceObjSeqData::kBoxBytes each in the object's data, or null with count 0.
    virtual const uint8_t* getEntryListA(const IceObjSeq& object, uint32_t index, uint32_t& count) const = 0;
    virtual const uint8_t* getEntryListB(const IceObjSeq& object, uint32_t index, uint32_t& count) const = 0;
};

/// The setup over sprite sets loaded as IceResObjSeq resources.
class IceDefaultSeqSetup : public IceObjSeq::IceSeqSetup
{
public:
    bool attachResource(IceObjSeq& object, uint32_t hash) override;
    IceObjSeq::IcePlayer* startSequence(IceObjSeq& object, uint32_t hash, const IceVariant& label,
                                        float reuse) override;
    bool hasSequence(const IceObjSeq& object, uint32_t hash) const override;
    float getSequenceLength(const IceObjSeq& object, uint32_t hash) const override;
    const uint8_t* getEntryListA(const IceObjSeq& object, uint32_t index, uint32_t& count) const override;
    const uint8_t* getEntryListB(const IceObjSeq& object, uint32_t index, uint32_t& count) const override;

private:
    /// The per-record part of a start: tracks, sprite state, light, ribbon and attachments of one node.
    static void setUpNode(IceObjSeq& object, IceObjSeq::IcePlayer& player, const IceObjSeqData& data,
                          const IceObjSeqData::Node& record);
};

/// The (sprite set, sequence) pairs being set up at the moment, shared down a chain of nested objects or by
/// an object and its particles, so a sequence that contains itself stops after one level.
class IceObjSeq::IceGenerateStack : public IceTSharedInstance<IceObjSeq::IceGenerateStack>
{
public:
    using SPtr = IceTSharedPointer<IceGenerateStack>;

    bool contains(uint32_t resHash, uint32_t seqHash) const { return mPairs.count({resHash, seqHash}) != 0; }
    void insert(uint32_t resHash, uint32_t seqHash) { mPairs.insert({resHash, seqHash}); }
    void erase(uint32_t resHash, uint32_t seqHash) { mPairs.erase({resHash, seqHash}); }
    bool empty() const { return mPairs.empty(); }

private:
    std::set<std::pair<uint32_t, uint32_t>> mPairs;
};
