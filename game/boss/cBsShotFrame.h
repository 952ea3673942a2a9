#pragma once

// The frame the shots of the later bosses share. A shot follows its boss (the owner, an interface derived
// from iBsWorkOwner) through a link it locks once a frame in its watchdog, plays the owner's sprite set on a
// sequence of its own whose hit boxes are the shot's, and moves by its animator: the post-process adds the
// animator's move of the frame, directly or against the map. The watchdog ends the shot in the frame it
// finds the owner gone or the owner's clear signal for it raised, and in the frame after the shot was
// marked spent.
// A shot may be made without an owner where its boss ends it by request alone (it then plays the sprite set
// it names itself); the watchdog ends such a shot only when it is spent.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/cBsOwner.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>
#include <utility>

template <class Owner> class cBsShotFrame : public cEshWork
{
public:
    /// Task group of the watchdog: before the action.
    static constexpr uint32_t kGroupWatchdog = 96;
    /// The shot base's byte that keeps a shot from being knocked away.
    static constexpr uint8_t kKnockAwayOff = 1;

    /// Makes a shot of class T (constructed from `args`) under the shot layer of the current scene. Without
    /// a current scene the shot is freed and the answer is null.
    template <class T, class... Args> static T* create(Args&&... args)
    {
        T* shot = new T(std::forward<Args>(args)...);
        return attachToShotLayer(shot) ? shot : nullptr;
    }

    /// `flags` is the work's creation-flags word, `spawnParam` the owner's, `knockAwayOff` the shot base's
    /// byte (kKnockAwayOff for the shots of bosses 7, 8 and 10); `fallbackSprite` is played when the owner
    /// names no sprite set; the sequence is drawn on `drawLayer`.
    cBsShotFrame(uint32_t flags, uint32_t spawnParam, uint8_t knockAwayOff, Owner* owner,
                 const char* fallbackSprite, int32_t drawLayer)
        : cEshWork(flags, spawnParam, knockAwayOff), mLabel("main"), mOwner(owner)
    {
        const char* sprite = owner != nullptr ? owner->getShotSpriteFile() : nullptr;
        mSeq = createObjSeq(sprite != nullptr ? sprite : fallbackSprite);
        mSeq->setLayer(drawLayer);
        bindObjSeqHits(*mSeq);
        launchCoroutine(&cBsShotFrame::watchdog, new IceCoArgs, kGroupWatchdog);
        launchCoroutine(&cBsShotFrame::postProc, new IceCoArgs, kGroupTablePostProc);
    }
    ~cBsShotFrame() override = default;

    /// The owner as this frame's watchdog found it; null once it has gone.
    Owner* owner() const { return mOwner.get(); }
    IceObjSeq* getSeq() const { return mSeq; }
    const IceVariant& getLabel() const { return mLabel; }

    /// Plays motion `hash` of the owner's sprite set from its start; null when the set lacks it.
    IceObjSeq::IcePlayer* playCreatorMotion(uint32_t hash) { return playShotSeq(mSeq, mLabel, hash); }
    /// Whether the motion played last is over (a motion the set lacks counts as over).
    bool isCreatorMotionDone() const { return isShotSeqEnded(mSeq); }

    /// Sub-coroutine: waits until the motion played last is over, then ends the shot.
    bool playOut(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        while (!isCreatorMotionDone())
        {
            ICE_CO_YIELD();
        }
        endSelf();
        ICE_CO_FINISH();
    }

    /// Ends the shot: its hits go at once, its task at its next update.
    void endSelf()
    {
        clearHitFlags(kHitActive);
        requestEnd();
    }
    /// Marks the shot spent: the watchdog ends it in the next frame.
    void setSpent() { mSpent = 1; }
    bool isSpent() const { return mSpent != 0; }

    /// While set the post-process moves the shot against the map with its move body; otherwise directly.
    void setMoveOnMap(bool on) { mMoveOnMap = on ? 1 : 0; }
    bool isMoveOnMap() const { return mMoveOnMap != 0; }

protected:
    /// Whether the owner's signal to end this shot is raised; none by default.
    virtual bool isClearedBy(Owner& /*owner*/) { return false; }
    /// Whether the shot ends once it finds no owner (the default). A shot its boss made without one, to be
    /// ended by its requests alone, answers false and runs on.
    virtual bool needsOwner() const { return true; }
    /// The move of the frame as the shot makes it, from the animator's; unchanged by default (a shot with a
    /// step limit cuts it here).
    virtual IceVector3 limitMove(const IceVector3& move) { return move; }
    /// Called after each move against the map, with the move of the frame.
    virtual void onMovedOnMap(const IceVector3& /*move*/) {}

private:
    bool watchdog(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            {
                Owner* o = mOwner.lock();
                if (mSpent != 0 || (o == nullptr && needsOwner()) || (o != nullptr && isClearedBy(*o)))
                {
                    endSelf();
                    ICE_CO_END();
                }
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    bool postProc(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            {
                // The base post-process advances the animator; its move of the frame is made here.
                const IceVector3 move = limitMove(getMotion().getDelta());
                if (mMoveOnMap != 0)
                {
                    movePosWithParams(move, getMoveBody(), false, true);
                    onMovedOnMap(move);
                }
                else
                {
                    setPosition(getPos() + move);
                }
            }
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    cBsOwnerLink<Owner> mOwner;
    uint8_t mSpent = 0;
    uint8_t mMoveOnMap = 0;
};
