#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"

#include <array>
#include <cstdint>

class cBs04Ctrl;

/// Boss 4's one shot class, in three kinds: the fire ball the two heads spit, the pain shell the upper head
/// fires (it appears, aims once at the player and flies straight), and the flame pillar the merged head
/// breathes (the head moves it; it burns for its life). Every shot keeps the controller as its owner; a
/// flying fire ball asks the controller for the flame sound every frame.
class cEshBs04 : public cEshWork
{
public:
    enum Kind : int32_t
    {
        kFireBall = 0,
        kPainShell = 1,
        kFlamePillar = 2,
        kKindCount = 3,
    };

    /// The creation record (the heads ask for their shots with it).
    struct SpawnInfo
    {
        static constexpr int32_t kFireBall = cEshBs04::kFireBall;
        static constexpr int32_t kPainShell = cEshBs04::kPainShell;
        static constexpr int32_t kFlamePillar = cEshBs04::kFlamePillar;

        /// The creator's layer data (the shot's owner index).
        uint32_t layerData = 0;
        IceWeakLink<cBs04Ctrl> owner;
        IceVector3 position;
        int32_t kind = kFireBall;
        /// 0 right, 1 left.
        int32_t facing = 0;
        /// Frames a flame pillar burns (kind 2 only).
        float flameLife = 0.0f;
    };

    /// What each kind is: its hit parameter while it flies and when it ends, its first and end motion, the
    /// sound of its end (0 none) and that sound's voice.
    struct KindRow
    {
        int32_t hitParamId;
        int32_t endHitParamId;
        uint32_t motion;
        uint32_t endMotion;
        uint32_t endSound;
        uint32_t endVoice;
    };

    static constexpr const char* kSpriteFile = "Bs_04.osb";
    static constexpr int32_t kDrawLayer = 16;
    /// Shot parameter record 19: vital 1, so any damaging hit kills it.
    static constexpr int32_t kTypeIndex = 19;
    /// Keeps a shot from being knocked away.
    static constexpr uint8_t kKnockAwayOff = 1;
    /// The fire ball's speed: 320 pixels a second (5.333 a frame at the normal step).
    static constexpr float kFireSpeed = 320.0f;
    /// The pain shell's speed: 100 pixels a second (1.667 a frame).
    static constexpr float kShellSpeed = 100.0f;
    static constexpr float kFramesPerSecond = 60.0f;
    /// Frames the pain shell shows "pain_end" before it bursts.
    static constexpr float kPainEndWait = 30.0f;
    /// The flame pillar's two sounds, on its first frame and every 30 frames after.
    static constexpr uint32_t kSoundFlameLow = 0xD0267048u;
    static constexpr uint32_t kSoundFlameHigh = 0xD025E723u;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;
    static constexpr float kFlameSoundEvery = 30.0f;
    /// The rectangle of the shell's ice block (and of its shattering): x, y, width, height.
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 0.0f, 32.0f, 32.0f};

    /// The row of `kind`; null for a kind outside the table.
    static const KindRow* row(int32_t kind);
    /// The pain shell's appearance, frames by game type.
    static float appearFrames();
    /// The pain shell's flight direction from `from` towards the feet at `to`: as aimed when they lie below
    /// and to the left, else straight left or straight down, whichever is nearer in angle (a tie, and no
    /// direction at all, going down).
    static IceVector3 aimFrom(const IceVector3& from, const IceVector3& to);

    /// Makes a shot under the shot layer of the current scene; null without one.
    static cEshBs04* create(const SpawnInfo& info);

    explicit cEshBs04(const SpawnInfo& info);
    ~cEshBs04() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Adds the animator's move of the frame to the position (group 256).
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool moveHellFlame(IceContext& ctx, IceContext::Stack& st);
    bool movePainBurst(IceContext& ctx, IceContext::Stack& st);
    bool movePainHellFlame(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    /// Marks a shot struck by a damaging hit of an attack that freezes.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Only asks the shot to end.
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    /// Notes whether the ice was broken; a shot whose ice broke leaves the hit pass at once.
    void endFreeze(FreezeParams& record) override;

    int32_t getKind() const { return static_cast<int32_t>(getFlags()); }
    IceObjSeq* getSeq() const { return mSeq; }
    cBs04Ctrl* getOwner() const { return mOwnerLink.get(); }
    float getFlameLife() const { return mFlameLife; }
    void setVanishReq() { mVanishReq = 1; }
    bool isVanishReq() const { return mVanishReq != 0; }
    bool isStruck() const { return mStruck != 0; }
    bool isIceBroken() const { return mIceBroken != 0; }
    bool isExploded() const { return mExploded != 0; }

private:
    IceObjSeq::IcePlayer* playSeq(uint32_t hash) { return playShotSeq(mSeq, mLabel, hash); }
    void playCue(uint32_t sound, uint32_t voice);
    /// Sets both position channels of the animator to `velocity` (pixels a frame), for ever.
    void flyAt(const IceVector3& velocity);

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    IceWeakLink<cBs04Ctrl> mOwnerLink;
    float mFlameLife = 0.0f;
    uint8_t mVanishReq = 0;
    uint8_t mStruck = 0;
    uint8_t mIceBroken = 0;
    uint8_t mExploded = 0;
};
