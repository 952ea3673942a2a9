#pragma once

#include "engine/core/IceColor.h"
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
    static constexpr float kBossFrozenTime = 300.0f;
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

    /// `motionTable` (motion-name hashes, `motionCount` entries) belongs to the boss class and outlives it.
    cBsCommonBaseWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                      uint32_t spawnParam, const uint32_t* motionTable, int motionCount);
    ~cBsCommonBaseWork() override;

    int32_t getInitialDirection() override;

    /// Doubles the first hit that lands on a frozen boss, shatters its ice and thaws it.
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;
    /// Score and the four defeat cues; bosses override it to start their own death.
    void onKilled(const LastHit& lastHit) override;
    float getFrozenTime() override { return kBossFrozenTime; }
    float getThawTime() override { return kBossThawTime; }
    uint32_t getIceBlockShape() override { return 0; }
    void beginFreeze(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    void enableFreeze() { setFreezable(true); }
    virtual bool shouldThawOnHit() { return true; }
    /// The ice the first hit on a frozen boss shatters: x, y, width, height.
    virtual IceObjAdjust::Shape getIceBreakRect();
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
    /// Plays a sound now in the action group and drops its handle, as the bosses play their cues.
    void playActionSound(uint32_t sound, uint32_t flags);
    using cCommonBaseParams::getCenterOffset;
    using cCommonBaseParams::getMoveBody;
    using cCommonBaseParams::getTypeIndex;
    using cCommonBaseParams::playMotionIndex;
    TitleUtil::cObjSeq& getObjSeq() { return getSeq(); }

protected:
    void setFrozenVulnerable(bool on) { mFrozenVulnerable = on ? 1 : 0; }

private:
    uint8_t mFrozenVulnerable = 0;
};
