#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss04/cBs04Base.h"
#include "game/boss/boss04/cBs04Names.h"

#include <cstdint>

class cBs04Body;
class cBs04Ctrl;

/// The root of boss 4's long body: the work that runs the body's states (the entrance flight, the idle of
/// the two-head phase, the first sinking, the rising in the third form, the wave attack of the merged phase
/// and the last sinking) and the head of a chain of segments (cBs04Body) that lie on one line along its
/// heading and copy its hit state every frame. It talks to the controller only through its flag words.
class cBs04BodyRoot : public cBs04Base
{
public:
    /// Boss parameter record 5 (vital 50), contact attack 133 (attack value 2); the big body's pose.
    static constexpr int32_t kTypeIndex = 5;
    static constexpr int32_t kHitParamId = 133;
    /// The hump of the wave attack hits harder (attack value 3).
    static constexpr int32_t kHumpHitParamId = 140;
    static constexpr int32_t kFirstMotion = cBs04Names::kStayBigBodyA;
    /// The row of the root and of its segments; they face right whatever the player does.
    static const cParamRow kParams;

    /// The wave: amplitude (pixels) across the heading, and its speed (radians a frame) at rest, while
    /// the hump runs down the chain, and at the height of the wave attack; the sway along x (pixels).
    static constexpr float kWaveAmp = 8.0f;
    static constexpr float kHumpAmp = 32.0f;
    static constexpr float kWaveSpeed = 0.05f;
    static constexpr float kHumpSpeed = 0.1f;
    static constexpr float kRoadSpeed = 0.2f;
    static constexpr float kSwayAmp = 4.0f;
    /// The dying jitter: ±2 pixels along the heading, + for the first half of each 8-frame cycle.
    static constexpr float kJitterAmp = 2.0f;
    static constexpr float kJitterCycle = 8.0f;
    static constexpr float kJitterHalf = 4.0f;
    /// The form change: frames from its start until the root changes; a segment changes when the timer
    /// has fallen to its index × 7.5 (60 × 0.125), so the far end changes first.
    static constexpr float kChangeFrames = 60.0f;
    static constexpr float kChangeStep = kChangeFrames * 0.125f;

    /// The entrance (frames and offsets from the screen's edges, pixels).
    static constexpr float kFirstGlideFrames = 120.0f;
    static constexpr float kStoneWait = 8.0f;
    static constexpr float kSecondGlideFrames = 45.0f;
    static constexpr float kSlideFrames = 180.0f;
    static constexpr float kSettleWait = 30.0f;
    /// The sinkings and the rising.
    static constexpr float kFirstSinkDepth = 60.0f;
    static constexpr float kFirstSinkFrames = 120.0f;
    static constexpr float kRiseFrames = 180.0f;
    static constexpr float kRiseHeight = 30.0f;
    static constexpr float kRisenWait = 60.0f;
    static constexpr float kLastSinkDepth = 120.0f;
    static constexpr float kLastSinkFrames = 300.0f;
    /// The wave attack: the camera's shake (amplitude, frames), the speed-up and the wait after it (frames),
    /// and the counter the hump's marks start from (the segment beyond the last kept one).
    static constexpr float kRoadShake = 4.0f;
    static constexpr float kRoadShakeFrames = 120.0f;
    static constexpr float kSpeedUpFrames = 60.0f;
    static constexpr float kRoadWait = 60.0f;
    static constexpr int8_t kFirstHumpMark = 7;

    /// The three cues of a form change, in order, with their voices.
    struct cCue
    {
        uint32_t sound;
        uint32_t voice;
    };
    static constexpr cCue kChangeCues[] = {
        {0x0224DBD4u, 0x8002}, {0x0224DC61u, 0x8003}, {0x0224533Cu, 0x8001}};

    /// The body's three forms: the first, the second (while the merged phase runs) and the third (after
    /// the form change).
    enum class cForm
    {
        kFirst,
        kSecond,
        kThird,
    };

    /// The maker of the controller's part table: the root at `pos`, owned by `owner`; unattached.
    static cBs04Base* make(const IceVector3& pos, uint32_t layerData, cBs04Ctrl& owner);
    /// The root at the spawn point with no placement words; unattached.
    static cBs04BodyRoot* create(const IceVector3& pos, uint32_t layerData, cBs04Ctrl* owner);

    cBs04BodyRoot(cBs04Ctrl* owner, const IceVector3& pos, uint32_t layerData);
    /// Ends segment 1, which ends the rest of the chain one after the other.
    ~cBs04BodyRoot() override;

    /// Never found by searches for hit-active works.
    bool isHitActive() override { return false; }
    /// The boss base's cues, once: the body is still hit after its vital is gone.
    void onKilled(const LastHit& lastHit) override;
    void posUpdate() override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool dieFirst(IceContext& ctx, IceContext::Stack& st);
    bool reApp(IceContext& ctx, IceContext::Stack& st);
    bool confStay(IceContext& ctx, IceContext::Stack& st);
    bool road(IceContext& ctx, IceContext::Stack& st);
    /// The death monitor of the merged phase (group 512).
    virtual bool chkDieDemo(IceContext& ctx, IceContext::Stack& st);
    bool die(IceContext& ctx, IceContext::Stack& st);

    // ---- The placement rules the root and its segments share ----

    /// The pose of a work of `form` at the wave phase `phase` (radians, wrapped).
    static int32_t poseFor(cForm form, float phase);
    /// The offset along the heading of the dying jitter at the cycle's `timer`.
    static float jitterOffset(float timer);
    /// `base` + the offset (along, across) turned by `angle` (radians, counter-clockwise) + the sway on x.
    static IceVector3 placeOnLine(const IceVector3& base, float angle, float along, float across, float sway);
    /// The form a work shows: the third once it has changed, else the second while the merged phase runs.
    cForm formOf(bool changed) const;
    /// Plays the change motion on `part` with its three cues.
    static void showChange(cBs04Base& part);
    /// The boss base's killed hook on `part` the first time only (`killed` remembers it).
    static void defeatCuesOnce(cBs04Base& part, uint8_t& killed, const LastHit& lastHit);
    /// Copies the root's hit state (visible byte, hit-pass bit, attack and active switches, facing and hit
    /// parameter) onto `segment`.
    void lendHitState(cBs04Base& segment);

    cBs04Body* getFirstBody() const { return mFirstBodyLink.get(); }
    float getChangeTimer() const { return mChangeTimer; }
    int32_t getRoadIndex() const { return mRoadIndex; }
    float getJitterTimer() const { return mJitterTimer; }
    bool isChanging() const { return mChanging != 0; }
    bool isThirdForm() const { return mThirdForm != 0; }
    bool isJittering() const { return mJitter != 0; }

private:
    IceWeakLink<cBs04Body> mFirstBodyLink;
    float mChangeTimer = 0.0f;
    float mLastWavePhase = 0.0f;
    int32_t mRoadIndex = 0;
    float mJitterTimer = 0.0f;
    uint8_t mChanging = 0;
    uint8_t mThirdForm = 0;
    uint8_t mJitter = 0;
    uint8_t mKilled = 0;
};
