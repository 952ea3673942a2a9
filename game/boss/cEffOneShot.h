#pragma once

// The effect the later bosses' effects share: a work on cEffWork under the effect layer that follows its
// boss (the owner) through a cBsOwnerLink, plays one motion of the owner's sprite set on its holder (no hit
// boxes) and ends by itself, when its motion is over or when its owner says so.

#include "engine/core/IceShared.h"
#include "game/actor/cEffWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsOwner.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>
#include <utility>

template <class Owner> class cEffOneShot : public cEffWork
{
public:
    /// Makes an effect of class T (constructed from `args`) under the effect layer of the current scene,
    /// following that layer's transform. Without a current scene it is freed and the answer is null.
    template <class T, class... Args> static T* create(Args&&... args)
    {
        IceTSharedPointer<T> effect(new T(std::forward<Args>(args)...));
        return effect->attachToEffectLayer() ? effect.get() : nullptr;
    }

    /// `flags` is the work's creation-flags word. The effect takes its owner's spawn parameter, or
    /// `spawnParam` without an owner; it plays the owner's sprite set (`fallbackSprite` when the owner names
    /// none) on draw layer `drawLayer`.
    cEffOneShot(uint32_t flags, Owner* owner, uint32_t spawnParam, const char* fallbackSprite,
                int32_t drawLayer)
        : cEffWork(spawnParamOf(owner, spawnParam), flags), mOwner(owner)
    {
        const char* sprite = owner != nullptr ? owner->getShotSpriteFile() : nullptr;
        (void)mSprite.set(sprite != nullptr ? sprite : fallbackSprite, this, drawLayer);
    }
    ~cEffOneShot() override = default;

    /// The owner, locked for the frame; null once it has gone.
    Owner* lockOwner() { return mOwner.lock(); }
    Owner* owner() const { return mOwner.get(); }
    cWork* ownerWork() const { return mOwner.getWork(); }

    /// Plays motion `hash` from its start; null without a sprite set or when the set lacks it.
    IceObjSeq::IcePlayer* playMotion(uint32_t hash) { return mSprite.play(hash, true); }
    /// Whether the motion is over: nothing held, or a motion that has ended or that the set lacks.
    bool isMotionDone() const { return cBsKit::isSeqEnded(mSprite); }
    const TitleUtil::cObjSeq& getSprite() const { return mSprite; }
    /// Shows or hides the holder's sequence.
    void setSpriteVisible(bool visible) { mSprite.setVisible(visible); }

    /// Ends the effect at its next update.
    void endSelf()
    {
        clearHitFlags(kHitActive);
        requestEnd();
    }

private:
    static uint32_t spawnParamOf(Owner* owner, uint32_t fallback)
    {
        cWork* work = owner != nullptr ? owner->getOwnerWork() : nullptr;
        return work != nullptr ? work->getPlacement() : fallback;
    }

    cBsOwnerLink<Owner> mOwner;
    TitleUtil::cObjSeq mSprite;
};
