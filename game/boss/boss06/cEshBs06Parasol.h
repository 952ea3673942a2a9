#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsShotFrame.h"

#include <array>
#include <cstdint>

/// One of boss 6's three parasols: it floats above the floor at the height of its index, spins from wall to
/// wall, stops when struck and serves the player as a moving platform. A small table of actions drives it,
/// one action coroutine (group 128) and one watching post coroutine (group 384) at a time; the boss moves it
/// only through the request bits of its flag byte and reads back its action and position. Hits never remove
/// it: it leaves when the boss asks (the die request) or when the boss has gone.
class cEshBs06Parasol : public cBsShotFrame<iBs06Owner>
{
public:
    /// The actions.
    enum Action : int32_t
    {
        kNone = -1,
        kReady = 0,
        kAppear = 1,
        kStay = 2,
        kMove = 3,
        kSkillStop = 4,
        kEnd = 5,
        kActionCount = 6,
    };

    /// Flag bits: the requests the boss raises and the parasol's own state.
    static constexpr uint8_t kReappear = 0x01;
    static constexpr uint8_t kStruck = 0x02;
    static constexpr uint8_t kHold = 0x04;
    static constexpr uint8_t kRelease = 0x08;
    static constexpr uint8_t kEndRequest = 0x10;
    static constexpr uint8_t kDieRequest = 0x20;
    static constexpr uint8_t kRidden = 0x40;

    /// The spawn record the boss fills.
    struct Desc
    {
        iBs06Owner* owner = nullptr;
        /// The boss's spawn parameter.
        uint32_t spawnParam = 0;
        /// Not read: the parasol places itself.
        IceVector3 position;
        /// +1.0 or −1.0: the way its first spin goes.
        float direction = 1.0f;
        /// 0-2; any other index is taken as 0.
        int8_t index = 0;
    };

    static constexpr int32_t kTypeIndex = 21;
    static constexpr int32_t kDrawLayer = 15;
    static constexpr int32_t kIndexCount = 3;
    /// Horizontal speed (pixels a frame) and height above the ground by index.
    static constexpr std::array<float, kIndexCount> kSpeeds = {1.6f, 1.3f, 1.0f};
    static constexpr std::array<float, kIndexCount> kHeights = {65.0f, 33.0f, 1.0f};
    static constexpr MoveBody kMoveBody = {32.0f, 32.0f, 1, 1, 0x20030000u};
    /// The platform: 48 × 32, its top 32 above the origin; a one-way full block.
    static constexpr IceObjAdjust::Shape kPlatformShape = {0.0f, 16.0f, 48.0f, 32.0f};
    static constexpr uint32_t kPlatformAttribute = 0x10010u;
    /// Frames of Stay before it spins again; the appear sound's second part; the pause after the spin-start.
    static constexpr float kStayFrames = 480.0f;
    static constexpr float kAppearSoundGap = 28.0f;
    static constexpr float kSpinPause = 30.0f;
    /// The wall probe of a re-summon stands this far above the parasol.
    static constexpr float kResummonProbeRaise = 65.0f;
    /// Sounds (voice 0x8001): the appearance's two parts and the end.
    static constexpr uint32_t kSoundVoice = 0x8001;
    static constexpr uint32_t kAppearSoundA = 0x6E8205AAu;
    static constexpr uint32_t kAppearSoundB = 0xA91B0C43u;
    static constexpr uint32_t kEndSound = 0xF699FD79u;

    /// Makes a parasol under the shot layer of the current scene; null without one.
    static cEshBs06Parasol* create(const Desc& desc);

    explicit cEshBs06Parasol(const Desc& desc);
    ~cEshBs06Parasol() override = default;

    /// Places an existing parasol anew (index, place, direction) and raises its re-appear request, which
    /// only Ready acts on.
    void resummon(const Desc& desc);

    int32_t getAction() const { return mAction; }
    int32_t getRequestedAction() const { return mRequested; }
    /// Staying, moving or held: out in the room.
    bool isOut() const { return mAction == kStay || mAction == kMove || mAction == kSkillStop; }
    uint8_t getFlags() const { return mFlags; }
    void raise(uint8_t bits) { mFlags = static_cast<uint8_t>(mFlags | bits); }
    void lower(uint8_t bits) { mFlags = static_cast<uint8_t>(mFlags & ~bits); }
    float getDirectionSign() const { return mDirection; }
    int32_t getIndex() const { return mIndex; }
    float getTimer() const { return mTimer; }
    /// Motions by their index in the shot names (−1: none yet).
    int32_t getCurrentMotion() const { return mCurrentMotion; }
    int32_t getPreviousMotion() const { return mPreviousMotion; }
    /// Whether the platform body is in the scene's list.
    bool isPlatformLinked() const;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Struck while staying or moving: the struck bit and a spark; never a death.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Freezing attacks leave a parasol as it is.
    void startFrozen() override {}

    bool actionReady(IceContext& ctx, IceContext::Stack& st);
    bool actionAppear(IceContext& ctx, IceContext::Stack& st);
    bool actionStay(IceContext& ctx, IceContext::Stack& st);
    bool actionMove(IceContext& ctx, IceContext::Stack& st);
    bool actionSkillStop(IceContext& ctx, IceContext::Stack& st);
    bool actionEnd(IceContext& ctx, IceContext::Stack& st);
    bool postReady(IceContext& ctx, IceContext::Stack& st);
    bool postAppear(IceContext& ctx, IceContext::Stack& st);
    bool postStay(IceContext& ctx, IceContext::Stack& st);
    bool postMove(IceContext& ctx, IceContext::Stack& st);
    bool postSkillStop(IceContext& ctx, IceContext::Stack& st);
    bool postEnd(IceContext& ctx, IceContext::Stack& st);
    bool chkDie(IceContext& ctx, IceContext::Stack& st);
    bool chkRidePl(IceContext& ctx, IceContext::Stack& st);

private:
    /// The requested action becomes the current one: groups 128 and 384 end and its action starts (nothing
    /// for an id outside 0-5).
    void setAct();
    /// Requests `action` and starts it.
    void changeAct(int32_t action);
    /// Starts the post coroutine of the current action in group 384.
    void setPostAct();
    /// Plays motion `index` without restarting it when it is already current.
    IceObjSeq::IcePlayer* playMotion(int32_t index);
    /// Index, place and direction from a spawn record; the probes from `probe` (ground) and `wallProbe`.
    void place(const Desc& desc, const IceVector3& probe, const IceVector3& wallProbe, float z);
    void startMoveX();
    void reflectOnWall();
    void storeDirection();
    bool isPlayerOnTop() const;
    bool isStepDone() const;
    void sound(uint32_t hash);

    int32_t mAction = kNone;
    int32_t mRequested = kNone;
    float mTimer = 0.0f;
    float mDirection = 1.0f;
    int8_t mIndex = 0;
    uint8_t mFlags = 0;
    int32_t mPreviousMotion = -1;
    int32_t mCurrentMotion = -1;
    float mSavedTime = 0.0f;
    /// The limits of the last placement (for the check of a parasol placed against a wall).
    float mLeftLimit = 0.0f;
    float mRightLimit = 0.0f;
};
