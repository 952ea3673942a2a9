#pragma once

#include "game/actor/cHitWork.h"

#include <cstdint>

/// The base of the effects: short-lived works that only show an animation. They take no part in hits and
/// have no actor physics of their own; the hittable work is their base only so that every in-stage object
/// shares one family.
class cEffWork : public cHitWork
{
public:
    /// The scene layer effects run under unless they follow a parent work.
    static constexpr int32_t kLayer = 8;

    /// `spawnParam` is the placement word the effect carries (the owner's, for a stage's clean-up).
    explicit cEffWork(uint32_t spawnParam);
    /// The same with the work's creation-flags word (an effect's kind, for the effects that have kinds).
    cEffWork(uint32_t spawnParam, uint32_t flags);
    ~cEffWork() override = default;

    /// Attaches the effect under the effect layer of the current scene, following that layer's transform.
    /// False, with nothing attached, when no scene is current.
    bool attachToEffectLayer();
};
