#pragma once

#include "engine/core/IceColor.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsMove.h"
#include "game/boss/cBsWork.h"
#include "game/enemy/cCommonBaseParams.h"

#include <cstdint>

/// The base of the table-driven bosses: set up from the fourteen getters like a table-driven enemy, with
/// the boss side of the defeat hand-shake with the stage event, a wait for the player to land, and the
/// bosses' freeze rules: a shorter freeze, no ice block, and the first hit on a frozen boss doubled and
/// shattering the ice.
class cBsCommonBaseWork : public cBsWork, public cCommonBaseParams
{
public:
    static constexpr float kBossThawTime = 120.0f;
    /// The cues of a table-driven boss's defeat, each with its voice.
    struct DefeatCue
    {
        uint32_t sound;
        uint32_t flags;
    };
    static constexpr DefeatCue kDefeatCues[] = {
        {0xBA673B21u, 0x8001}, {0xBA67C3B9u, 0x8002}, {0xBA67C446u, 0x8003}, {0xBA69963Cu, 0x8006}};

    /// The argument block of CommonDead and DeadDemoFunc: where the boss died.
    struct IceCoArgsDeadAt : IceCoArgs
    {
        explicit IceCoArgsDeadAt(const IceVector3& p) : position(p) {}
        IceVector3 position;
    };

    /// The white flash of a boss: a screen mask on this scene layer, drawn in this draw list.
    static constexpr int32_t kFlashSceneLayer = 19;
    static constexpr int32_t kFlashDrawLayer = 24;
    static constexpr IceColor kFlashClear = {1.0f, 1.0f, 1.0f, 0.0f};
    static constexpr IceColor kFlashWhite = {1.0f, 1.0f, 1.0f, 1.0f};

    /// Arguments of seWait: plays `sound` at once and again every `interval` frames until `duration` frames
    /// have passed.
    struct IceCoArgsseWait : IceCoArgs
    {
        IceCoArgsseWait(float d, uint32_t s, uint32_t f, float i) : duration(d), sound(s), flags(f), interval(i) {}
        float duration;
        uint32_t sound;
        uint32_t flags;
        float interval;
    };
    /// Arguments of flashWhite: frames of each half.
    struct IceCoArgsflashWhite : IceCoArgs
    {
        explicit IceCoArgsflashWhite(float f) : frames(f) {}
        float frames;
    };

    /// What sets one boss class (or one family of parts) apart at set-up: the table-driven actors' record,
    /// read by the base in place of the getters. A class whose answer changes as it runs still overrides
    /// that getter.
    using cParamRow = Record;
    /// The row of a class that gives every getter itself.
    static const cParamRow kNoParams;

    /// `motionTable` (motion-name hashes, `motionCount` entries) and `params` belong to the boss class and
    /// outlive it.
    cBsCommonBaseWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                      uint32_t spawnParam, const uint32_t* motionTable, int motionCount,
                      const cParamRow& params = kNoParams);
    ~cBsCommonBaseWork() override;

    // The getters answer from the class's row; the names the work shares with it are the row's here.
    using cCommonBaseParams::getCenterOffset;
    using cCommonBaseParams::getMoveBody;
    using cCommonBaseParams::getTypeIndex;
    int32_t getInitialDirection() override;

    /// Doubles the first hit that lands on a frozen boss, shatters its ice and thaws it.
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;
    /// Score and the four defeat cues; bosses override it to start their own death.
    void onKilled(const LastHit& lastHit) override;
    float getFrozenTime() override { return getRecord().frozenTime; }
    float getThawTime() override { return kBossThawTime; }
    uint32_t getIceBlockShape() override { return 0; }
    void beginFreeze(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    void enableFreeze() { setFreezable(true); }
    virtual bool shouldThawOnHit() { return true; }
    /// The ice the first hit on a frozen boss shatters (the row's; a boss whose ice moves overrides it).
    virtual IceObjAdjust::Shape getIceBreakRect() { return getRecord().iceBreakRect; }
    virtual void onThawByHit() {}
    bool isFrozenVulnerable() const { return mFrozenVulnerable != 0; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool postProc(IceContext& ctx, IceContext::Stack& st);
    virtual bool init(IceContext& ctx, IceContext::Stack& st);
    virtual bool app(IceContext& ctx, IceContext::Stack& st);
    virtual bool seqEndWait(IceContext& ctx, IceContext::Stack& st);
    /// Ends in the first frame the player stands on ground; at once without a player.
    virtual bool WaitPlayerLand(IceContext& ctx, IceContext::Stack& st);
    /// The defeat hand-shake: defeated, the event's answer (or its end), the death demo, finished.
    virtual bool CommonDead(IceContext& ctx, IceContext::Stack& st);
    /// The soul-out at the death position, waited for.
    virtual bool DeadDemoFunc(IceContext& ctx, IceContext::Stack& st);

    /// A repeating sound wait (IceCoArgsseWait); the sounds play in the action group, their handles dropped.
    bool seWait(IceContext& ctx, IceContext::Stack& st);
    /// Fades the screen to white and back, each half over the given frames (IceCoArgsflashWhite), on a mask
    /// of its own that it takes out of the tree when done. Ends at once without a current scene, and early
    /// when the mask goes (its sprite set missing).
    bool flashWhite(IceContext& ctx, IceContext::Stack& st);
    /// flashWhite's first half on its own (IceCoArgsflashWhite): makes the mask and fades it to white; ends
    /// at full white and keeps the mask for flashWhiteOut. Ends at once without a current scene, and early
    /// when the mask goes. A mask still kept from an earlier flash is taken out first.
    bool flashWhiteIn(IceContext& ctx, IceContext::Stack& st);
    /// flashWhite's second half (IceCoArgsflashWhite): fades the kept mask back to clear and takes it out of
    /// the tree; ends at once without one. A mask still kept when the boss goes is taken out with it.
    bool flashWhiteOut(IceContext& ctx, IceContext::Stack& st);
    /// Plays a sound now in the action group and drops its handle, as the bosses play their cues.
    void playActionSound(uint32_t sound, uint32_t flags);
    /// Vital and maximum vital from the game type's entry of `vitals`.
    void setVitalByGameType(const cBsKit::GameTypeTable<int32_t>& vitals);
    /// Vital and maximum vital `vital` outside game type 0, whose vital is the data's own.
    void raiseVitalByGameType(int32_t vital);
    // ---- Movers (argument blocks and arithmetic in game/boss/cBsMove.h) ----

    /// The bob (cBsMove::IceCoArgssinMove) about a base height. Frames alternate, beginning with a counting
    /// one: a counting frame ends the bob when the remaining duration is below 0 and otherwise takes the
    /// time step off it; every frame that goes on writes y := base + 4 sin(phase) (x and z stay) and
    /// advances the phase by the time step × 2π/128, less 2π once it reaches 2π. At normal speed a duration
    /// of 10 lasts 23 frames and moves on 22 of them. The phase is the boss's (getSinPhase), kept from the
    /// last bob or reset to 0 first as the arguments say.
    bool sinMove(IceContext& ctx, IceContext::Stack& st);
    /// The eased cubic Bezier (cBsMove::IceCoArgsbezier3CurveC): every frame while the curve time t is
    /// below the duration D, t grows by the application's time step (the boss's own time scale does not
    /// count); the eased time runs from 0 to D on a Hermite curve with the two slopes, and the boss moves by
    /// the curve's change since the last frame (its velocity) against the map and the bodies, as its
    /// post-process moves it. The progress t / D is clamped to 1, so the last frame ends on p3 whatever the
    /// time step; D = 200 at normal speed moves for 200 frames.
    bool bezier3CurveC(IceContext& ctx, IceContext::Stack& st);
    /// Straight (cBsMove::IceCoArgslerp) and Hermite-eased (cBsMove::IceCoArgshermite) moves of a point:
    /// every update sets x and y at the progress elapsed / duration; while the elapsed time is below the
    /// duration it grows by the work's time step and the mover waits a frame, else the point takes the end
    /// point (x, y and z) and the mover ends, so the last update stands exactly on it.
    bool lerp(IceContext& ctx, IceContext::Stack& st);
    bool hermite(IceContext& ctx, IceContext::Stack& st);
    float getSinPhase() const { return mSinPhase; }
    void setSinPhase(float phase) { mSinPhase = phase; }

    /// The can-hit test of the bosses that enemy shots never hit: the base test (both visible, this boss
    /// may be hit, the attacker may hit) and an attacker that is not an enemy shot. Their canHitTarget
    /// overrides answer it.
    bool canHitExceptEnemyShots(cHitWork* attacker, const IceHitRecord& record);

    using cCommonBaseParams::playMotionIndex;
    TitleUtil::cObjSeq& getObjSeq() { return getSeq(); }

protected:
    void setFrozenVulnerable(bool on) { mFrozenVulnerable = on ? 1 : 0; }

private:
    /// Moves the point of a lerp or hermite to `p` (x and y, or all three with `all`).
    void placePoint(const cBsMove::cPoint& point, const IceVector3& p, bool all);
    /// Takes the white flash's mask out of the tree, when one is kept.
    void removeFlashMask();

    uint8_t mFrozenVulnerable = 0;
    float mSinPhase = 0.0f;
    /// The white flash's mask (a cHudScreenMask) between its two halves.
    IceWeakLink<cWork> mFlashMask;
};
