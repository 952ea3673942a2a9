// The two node features that animate without keys: emitters, which throw out particles (whole sequence
// objects that move under a constant acceleration and fade in, hold and fade out), and ribbon trails, which
// follow the node's position frame by frame.

#include "engine/world/IceObjSeq.h"
#include "engine/world/IceParticleRand.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceRand.h"

#include <cmath>
#include <span>

namespace
{
using Data = IceObjSeqData;

constexpr uint8_t kEmitterOrient = 1u << 0;
constexpr uint8_t kEmitterLocal = 1u << 1;
constexpr uint8_t kPhaseFadeIn = 0;
constexpr uint8_t kPhaseHold = 1;
constexpr uint8_t kPhaseFadeOut = 2;
constexpr float kFullTurn = 6.2831855f;
/// The rate counts particles per 60 frames.
constexpr float kRateFrames = 60.0f;
/// Most particles one emitter makes in one frame. The rate comes from the file: a rate of millions a second
/// would make millions of sequence objects in a frame, so the time left over past this many is dropped.
constexpr int kMaxParticlesPerStep = 64;

/// An emitter record; zeros when it does not fit in the data, which makes an emitter that never fires.
struct Emitter
{
    uint32_t spriteSet = 0;
    uint32_t sequence = 0;
    float rate = 0.0f;
    float fadeIn = 0.0f;
    float hold = 0.0f;
    float fadeOut = 0.0f;
    float spread = 0.0f;
    IceVector3 box;
    float speed = 0.0f;
    float speedRange = 0.0f;
    IceVector3 acceleration;
    uint8_t flags = 0;
};

Emitter readEmitter(const IceSharedBuffer* data, uint32_t offset)
{
    Emitter e;
    const uint8_t* record = Data(data).at(offset, Data::kEmitterBytes);
    if (record == nullptr)
    {
        return e;
    }
    IceByteReader r(record, Data::kEmitterBytes);
    r.readU32();
    e.spriteSet = r.readU32();
    e.sequence = r.readU32();
    e.rate = r.readF32();
    e.fadeIn = r.readF32();
    e.hold = r.readF32();
    e.fadeOut = r.readF32();
    e.spread = r.readF32();
    e.box = {r.readF32(), r.readF32(), r.readF32()};
    e.speed = r.readF32();
    e.speedRange = r.readF32();
    e.acceleration = {r.readF32(), r.readF32(), r.readF32()};
    e.flags = r.readU8();
    return e;
}

IceRand sParticleRand;

/// 0..1 from the top 24 bits of one step.
float drawParticle()
{
    return static_cast<float>(sParticleRand.random() >> 8) / 16777215.0f;
}

IceVector3 drawInBox(const IceVector3& size)
{
    const float x = drawParticle(), y = drawParticle(), z = drawParticle();
    return {x * size.x - size.x / 2.0f, y * size.y - size.y / 2.0f, z * size.z - size.z / 2.0f};
}

/// The root transform's world matrix inverted; identity without a root or for a singular one.
IceMatrix rootInverse(const IceObjParams* root)
{
    IceMatrix inverse;
    if (root != nullptr && !root->getWorldMatrix().inverse(inverse))
    {
        inverse.setIdentity();
    }
    return inverse;
}
} // namespace

void IceParticleRand::restart()
{
    sParticleRand = IceRand();
}

void IceObjSeq::IceNode::updateEmitterAndTrail(float step)
{
    if (mEmitterOffset != Data::kNoEmitter)
    {
        emit(step);
    }
    if (!mRibbon.empty())
    {
        updateTrail();
    }
}

void IceObjSeq::IceNode::emit(float step)
{
    IceObjSeq& owner = *mOwner;
    const Emitter e = readEmitter(owner.mData.get(), mEmitterOffset);
    // A rate of 0 or below would give an interval the accumulator never works off, and an infinite one an
    // interval of 0: such an emitter stays silent.
    if (!(e.rate > 0.0f) || !std::isfinite(e.rate))
    {
        return;
    }
    const float interval = kRateFrames / e.rate;
    if (mEmitTime >= interval)
    {
        if (owner.mEmission && owner.mEmission->contains(e.spriteSet, e.sequence))
        {
            mEmitTime = 0.0f;
        }
        const bool local = (e.flags & kEmitterLocal) != 0;
        IceMatrix inRoot;
        float rootTimeScale = 1.0f;
        if (!local && mEmitTime > 0.0f)
        {
            inRoot = getWorldMatrix().multiply(rootInverse(owner.mRootTransform));
            if (owner.mRootTransform != nullptr && owner.mRootTransform->getTimeScale() != 0.0f)
            {
                rootTimeScale = 1.0f / owner.mRootTransform->getTimeScale();
            }
        }
        IceTaskNode* taskParent = local ? &owner : owner.mParticleParent;
        if (taskParent == nullptr)
        {
            taskParent = owner.IceTaskNode::getParent();
        }
        for (int made = 0; mEmitTime > 0.0f; ++made)
        {
            if (made == kMaxParticlesPerStep)
            {
                mEmitTime = 0.0f;
                break;
            }
            IceGenerateStack::SPtr stack =
                owner.mEmission ? owner.mEmission : IceGenerateStack::SPtr(new IceGenerateStack);
            const IceObjSeq::SPtr particle(new IceObjSeq(owner.mNesting.get(), stack.get()));
            particle->setSkip(owner.isSkip());
            stack->insert(e.spriteSet, e.sequence);

            const float elevation = drawParticle() * e.spread - e.spread / 2.0f;
            const float azimuth = drawParticle() * kFullTurn;
            const float across = std::sin(azimuth) * std::sin(elevation);
            const float deep = std::cos(azimuth) * std::sin(elevation);
            IceVector3 position;
            IceVector3 direction;
            if (local)
            {
                position = drawInBox(e.box);
                direction = {std::cos(elevation), across, deep};
                particle->setParent(this);
            }
            else
            {
                position = drawInBox(e.box) + inRoot.getTranslation();
                direction = inRoot.getRow(0) * std::cos(elevation) + inRoot.getRow(1) * across +
                            inRoot.getRow(2) * deep;
                if ((e.flags & kEmitterOrient) != 0)
                {
                    IceMatrix& m = particle->getLocalMatrix();
                    m.assign(inRoot);
                    m.translate(position * -1.0f);
                }
                particle->setParent(owner.mRootTransform);
                particle->setModColor(getModColor());
                particle->setAddColor(getAddColor());
                particle->setTimeScale(getTimeScale() * rootTimeScale);
            }
            const float speed = drawParticle() * e.speedRange + e.speed;
            particle->mParticlePosition = position;
            particle->mParticleVelocity = direction * speed;
            particle->mParticleAcceleration = e.acceleration;

            particle->mRootTransform = owner.mRootTransform;
            particle->mParticleParent = owner.mParticleParent;
            particle->mSpriteGraph = owner.mSpriteGraph;
            particle->mLightGraph = owner.mLightGraph;
            particle->mMinFilter = owner.mMinFilter;
            particle->mMagFilter = owner.mMagFilter;
            particle->mLayer = owner.mLayer;
            particle->mHitBinding = owner.mHitBinding;
            particle->mSetup = owner.mSetup;
            particle->mEmitterData = owner.mData;
            particle->mEmitterOffset = mEmitterOffset;
            particle->mSetup->attachResource(*particle, e.spriteSet);
            particle->play(e.sequence, IceObjSeq::defaultLabel(), 0.0f);
            // Without a task to hang under nothing would update the particle: it goes with its last handle.
            if (taskParent != nullptr)
            {
                taskParent->addChildTask(particle.get());
            }

            const float left = mEmitTime - interval;
            // An interval too small to change the accumulator would never end the loop.
            mEmitTime = left < mEmitTime ? left : 0.0f;
            stack->erase(e.spriteSet, e.sequence);
        }
    }
    mEmitTime += step;
}

void IceObjSeq::IceNode::updateTrail()
{
    const IceVector3 here = getWorldMatrix().multiply(rootInverse(mOwner->mRootTransform)).getTranslation();
    if (mTrailResetPending != 0)
    {
        for (IceSOSprite::IceRibbonPoint& point : mRibbon)
        {
            point.position = here;
        }
        mTrailResetPending = 0;
    }
    else
    {
        for (size_t i = mRibbon.size() - 1; i > 0; --i)
        {
            mRibbon[i].position = mRibbon[i - 1].position;
        }
        mRibbon[0].position = here;
    }
    mSprite->buildRibbonMesh(mRibbon, mRibbonWidth);
}

bool IceObjSeq::updateParticle()
{
    const float step = mStep;
    mParticlePosition =
        mParticlePosition + mParticleVelocity * step + mParticleAcceleration * (step * step / 2.0f);
    mParticleVelocity = mParticleVelocity + mParticleAcceleration * step;
    // Only the translation row: an oriented particle keeps the rotation and scale it was born with.
    getLocalMatrix().setRow(3, mParticlePosition.x, mParticlePosition.y, mParticlePosition.z, 1.0f);

    const Emitter e = readEmitter(mEmitterData.get(), mEmitterOffset);
    IceColor color = getOwnModColor();
    if (mParticlePhase == kPhaseFadeIn)
    {
        if (mParticlePhaseTime < e.fadeIn)
        {
            color.a = mParticlePhaseTime / e.fadeIn;
            setModColor(color);
            mParticlePhaseTime += step;
            return false;
        }
        mParticlePhase = kPhaseHold;
        mParticlePhaseTime -= e.fadeIn;
    }
    if (mParticlePhase == kPhaseHold)
    {
        if (mParticlePhaseTime < e.hold)
        {
            mParticlePhaseTime += step;
            return false;
        }
        mParticlePhase = kPhaseFadeOut;
        mParticlePhaseTime -= e.hold;
    }
    if (mParticlePhaseTime < e.fadeOut)
    {
        color.a = 1.0f - mParticlePhaseTime / e.fadeOut;
        setModColor(color);
        mParticlePhaseTime += step;
        return false;
    }
    return true;
}
