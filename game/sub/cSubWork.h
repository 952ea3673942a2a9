#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cWork.h"

#include <cstdint>

class IceTask;
class IceVariant;

/// The base of every piece of a front-end screen (menus, window frames, captions, cursors, help lines,
/// background pictures): a work of the sub-screen kind that a scene builds, attaches under one of its layers
/// and removes again. Its one creation value is its first creation value.
class cSubWork : public cWork
{
public:
    explicit cSubWork(uint32_t value);
    ~cSubWork() override = default;

    /// Places the work in its parent's space: the animator's position and the transform's translation alike,
    /// so the piece stands there from the next draw on.
    void setPosition(const IceVector3& position);
    /// The translation of the work's transform.
    IceVector3 getPosition() const { return getLocalMatrix().getTranslation(); }

    /// Starts motion `hash` on `seq` with `label`; a motion that already runs goes on. Null when there is no
    /// sequence or its set lacks the motion.
    static IceObjSeq::IcePlayer* playMotion(IceObjSeq* seq, uint32_t hash, const IceVariant& label);
    /// Frames left of the player's motion (its length minus the time it has reached); 0 without a player,
    /// so a wait on a motion the set lacks ends at once.
    static float remainingFrames(const IceObjSeq::IcePlayer* player);
    /// Cuts a piece loose from its owner's transform and asks it to end at its next update; null does
    /// nothing.
    static void removePiece(IceObjSeq* seq);
    static void removePiece(IceTask* task, IceObjParams* transform);
};
