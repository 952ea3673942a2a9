#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsMove.h"

#include <cstdint>

class cBs04Ctrl;

/// The base of every visible part of boss 4 (body root and segments, heads and necks): a table-driven boss
/// work that belongs to the controller (cBs04Ctrl). A part keeps a base point that its movers move, a
/// heading and two running phases (wave and sway) from which its class places it every frame (posUpdate),
/// and reads and writes the controller's flag words through its owner link. Parts start hidden and out of
/// the hit pass; each class switches them on when its entrance allows.
class cBs04Base : public cBsCommonBaseWork
{
public:
    static constexpr const char* kSpriteFile = "Bs_04.osb";
    static constexpr ViewRect kViewRect = {0, 0, 192, 96};
    /// The parts' death monitor and owner watch run here, beside the boss base's post-process.
    static constexpr uint32_t kGroupWatch = kGroupPostProc;
    /// The sway phase advances this much a frame (radians); both phases wrap once at a full turn.
    static constexpr float kSwayStep = 0.02f;
    static constexpr float kFullTurn = cBsMove::kFullTurn;
    /// The explosion kinds that shake the camera when asked to (amplitude, frames).
    static constexpr float kBombMShake = 4.0f;
    static constexpr float kBombMShakeFrames = 8.0f;
    static constexpr float kBombLShake = 8.0f;
    static constexpr float kBombLShakeFrames = 16.0f;

    /// Arguments of constVelMove: the step added to the base point every update (pixels), and the frames it
    /// lasts.
    struct IceCoArgsconstVelMove : IceCoArgs
    {
        IceCoArgsconstVelMove(const IceVector3& s, float frames) : step(s), duration(frames) {}
        IceVector3 step;
        float duration;
    };
    /// Arguments of deathExplosion: `count` common effects of `kind`, one every `interval` frames, around
    /// the part (offset forward and up, spread over the two widths); with `shake` the bombs shake the camera.
    struct IceCoArgsdeathExplosion : IceCoArgs
    {
        uint32_t count = 0;
        float interval = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float spreadX = 0.0f;
        float spreadY = 0.0f;
        int32_t kind = 0;
        uint8_t shake = 0;
    };

    /// A part class's row: its own values (`own`) with the sprite set and view rectangle every part shares.
    static cParamRow partRow(cParamRow own);

    /// `owner` is the controller the part belongs to; the part stands at `pos`, which is also its base point.
    /// `params` is the part class's row (partRow) and outlives the part.
    cBs04Base(cBs04Ctrl* owner, const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
              uint32_t layerData, const cParamRow& params);
    ~cBs04Base() override;

    /// Every frame: the phases advance (while the wave is active) and wrap, then the part is placed. It
    /// neither steps the animator nor moves the work against the map: a part stands where posUpdate puts it.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// The part's death monitor (group 512); it waits for ever here, the heads watch their deaths in it.
    virtual bool chkDie(IceContext& ctx, IceContext::Stack& st);
    /// Places the drawn part from its base point, heading and phases; nothing here.
    virtual void posUpdate() {}

    // ---- Movers: each moves the base point only, and all share moveTime (one mover at a time) ----
    /// Adds the step every update; at the normal time step and a whole duration n it moves n + 1 times.
    bool constVelMove(IceContext& ctx, IceContext::Stack& st);
    /// The kit's straight and Hermite moves (cBsMove::IceCoArgslerp, IceCoArgshermite) take basePoint().
    cBsMove::cPoint basePoint() { return cBsMove::cPoint{&mBasePos, &mMoveTime}; }
    /// The explosion series of a head's death (IceCoArgsdeathExplosion).
    bool deathExplosion(IceContext& ctx, IceContext::Stack& st);

    /// A new link to the controller: empty once it is gone.
    IceWeakLink<cBs04Ctrl> getOwnerLink() const { return mOwnerLink; }
    /// The controller for this frame: null once it is gone or has asked to go. Parts read it through this
    /// every time, never keeping it across frames.
    cBs04Ctrl* owner() const;

    const IceVector3& getBasePos() const { return mBasePos; }
    void setBasePos(const IceVector3& p) { mBasePos = p; }
    const IceVector3& getHeading() const { return mHeading; }
    void setHeading(const IceVector3& h) { mHeading = h; }
    float getWavePhase() const { return mWavePhase; }
    void setWavePhase(float phase) { mWavePhase = phase; }
    float getSwayPhase() const { return mSwayPhase; }
    void setSwayPhase(float phase) { mSwayPhase = phase; }
    float getWaveAmp() const { return mWaveAmp; }
    void setWaveAmp(float amp) { mWaveAmp = amp; }
    float getWaveSpeed() const { return mWaveSpeed; }
    void setWaveSpeed(float speed) { mWaveSpeed = speed; }
    float getMoveTime() const { return mMoveTime; }
    bool isWaveActive() const { return mWaveActive != 0; }
    void setWaveActive(bool on) { mWaveActive = on ? 1 : 0; }

    /// One frame of the phases: each advances by its step while `active`, and a phase at or past a full turn
    /// loses one full turn.
    static void advancePhases(float& wave, float& sway, float waveStep, bool active);

private:
    /// Ends the part, once, in the first frame its controller is gone: the parts' states read the
    /// controller's flags, and a part left behind would wait on them for ever.
    bool watchOwner(IceContext& ctx, IceContext::Stack& st);

    IceWeakLink<cBs04Ctrl> mOwnerLink;
    IceVector3 mBasePos;
    IceVector3 mHeading;
    float mWavePhase = 0.0f;
    float mSwayPhase = 0.0f;
    float mWaveAmp = 0.0f;
    float mWaveSpeed = 0.0f;
    float mMoveTime = 0.0f;
    uint8_t mWaveActive = 1;
};
