#pragma once

// The name hashes the code of enemy 24 and its arena plays its motions by, fixed at compile time. Every name
// is spelled exactly as the sprite sets key it, misspellings included, since the data is looked up by these
// hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 24, the arena guardian, and its doors.
namespace cEm24Names
{
inline constexpr uint32_t kStay0 = IceNameHash("stay0");
inline constexpr uint32_t kStart = IceNameHash("start");
inline constexpr uint32_t kStay1 = IceNameHash("stay1");
inline constexpr uint32_t kAtackStart0 = IceNameHash("atack_start0");
inline constexpr uint32_t kAtackStart1 = IceNameHash("atack_start1");
inline constexpr uint32_t kAtack = IceNameHash("atack");
inline constexpr uint32_t kAtackEnd0 = IceNameHash("atack_end0");
inline constexpr uint32_t kAtackEnd1 = IceNameHash("atack_end1");
inline constexpr uint32_t kSpin0 = IceNameHash("spin0");
inline constexpr uint32_t kSpin1 = IceNameHash("spin1");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
inline constexpr uint32_t kDead = IceNameHash("dead");
/// The seized character's death, by character index (Torhaven, Corvia, Ostric, Vekkel).
inline constexpr std::array<uint32_t, 4> kCharacterDeaths = {
    IceNameHash("torhaven_dead"), IceNameHash("corvia_dead"), IceNameHash("ostric_dead"),
    IceNameHash("vekkael_dead")};
/// The death whose length times the death loop's sound for every character.
inline constexpr uint32_t kOstricDead = kCharacterDeaths[2];

inline constexpr uint32_t kDoorClose = IceNameHash("Door_Close");
inline constexpr uint32_t kDoorOpen = IceNameHash("Door_Open");
inline constexpr uint32_t kDoorOpenAnime = IceNameHash("Door_Open_Anime");
inline constexpr uint32_t kDoorCloseAnime = IceNameHash("Door_Close_Anime");
} // namespace cEm24Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <string>

class cEm24Door;

/// The guardian of a closed arena. Asleep at its home point until the director asks it to start, it wakes,
/// rises, then sweeps back and forth above home along a looping curve and after every sweep dives across the
/// arena in a U-shaped swoop. A swoop that touches the player seizes it: the player vanishes, the guardian
/// glides back home playing the seized character's death on its own sprite, and the player dies whatever its
/// vital. A damaging hit during a swoop knocks it away to the far side of the view instead. Category-wide
/// removal requests never reach it.
class cEm24 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 52;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kHitParamId = 63;
    /// The hit parameter of a swoop that can seize.
    static constexpr int32_t kArmedHitParamId = 64;
    /// The sprite sets by placement flags (the variant).
    static constexpr std::array<const char*, 3> kSpriteSets = {"Em_24_a.osb", "Em_24_b.osb", "Em_24_c.osb"};

    // Movement modes of the post-process.
    static constexpr int32_t kModeHold = 0;
    static constexpr int32_t kModeGlide = 1;
    static constexpr int32_t kModeChannels = 2;
    static constexpr int32_t kModeSweep = 3;

    /// The sweep curve: home x ± kSweepWidth, from home y up to home y + 2 × kSweepRise.
    static constexpr float kSweepWidth = 160.0f;
    static constexpr float kSweepRise = 16.0f;
    /// Radians the sweep angle moves a frame (2°).
    static constexpr float kSweepStep = 0.034906585f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kPi = 3.1415927f;
    static constexpr float kHalfPi = 1.5707964f;
    /// The most a sweep moves on either axis in a frame.
    static constexpr float kSweepLimit = 8.0f;
    static constexpr float kFirstSweepFrames = 405.0f;
    static constexpr float kSweepFrames = 360.0f;
    /// Frames the speed ramp takes from 0 to full speed.
    static constexpr float kRampFrames = 600.0f;
    /// The swoop: half of it each way, kSwoopWidth across and kSwoopDepth down, each half in kSwoopFrames.
    static constexpr float kSwoopWidth = 160.0f;
    static constexpr float kSwoopDepth = 96.0f;
    static constexpr float kSwoopFrames = 30.0f;
    /// The seizure's glide: its frames and the velocity kept each frame; then the way home.
    static constexpr float kGlideFrames = 120.0f;
    static constexpr float kGlideDecay = 0.9f;
    static constexpr float kReturnFrames = 60.0f;
    static constexpr int32_t kSeizureDamage = 99999999;
    /// The death loop's sound marks every pass of the motion time through this plus a whole number of
    /// (the "ostric_dead" length less this).
    static constexpr float kDeathLoopStart = 32.0f;
    /// Rising after a wake, and the knock-back's way back up, pixels per frame².
    static constexpr float kRiseAcceleration = 0.1f;
    static constexpr float kKnockAcceleration = 0.2f;
    /// The knock-back stops this far inside the view's edge.
    static constexpr float kKnockEdge = 16.0f + 24.0f;

    static constexpr cEmKit::SoundRecord kSoundWake = {0x6C033327u, 0x8003u};
    static constexpr cEmKit::SoundRecord kSoundWindUp = {0x73899C4Fu, 0x8003u};
    static constexpr cEmKit::SoundRecord kSoundDeathLoop = {0x58D5EF1Eu, 0x8001u};

    /// Four samples across, five up.
    static constexpr MoveBody kMoveBody = {48.0f, 64.0f, 4, 5, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 48, 64};
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 48.0f, 64.0f};

    /// `flags` is the variant 0-2 (others play variant 0, with a log line); p2 carries the arena number.
    cEm24(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm24() override;

    /// The sprite set of placement `flags`: past the table, variant 0's, with one log line.
    static const char* spriteSetFor(uint32_t flags);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }
    /// Armed, it hits the player only.
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    /// An armed hit seizes.
    bool consumeOnHit(bool newContact) override;
    /// A damaging hit that does not freeze knocks an armed guardian back, once.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;
    /// Pays, then plays "dead" before it goes; frozen or wincing it goes at once.
    void onDefeated(const RewardBlock& block) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool upperState(IceContext& ctx, IceContext::Stack& st);
    bool moveState(IceContext& ctx, IceContext::Stack& st);
    bool attackState(IceContext& ctx, IceContext::Stack& st);
    bool killState(IceContext& ctx, IceContext::Stack& st);
    bool knockbackState(IceContext& ctx, IceContext::Stack& st);
    bool deadState(IceContext& ctx, IceContext::Stack& st);

    /// How far above home riseTo ends, pixels.
    struct IceCoArgsriseTo : IceCoArgs
    {
        explicit IceCoArgsriseTo(float height) : aboveHome(height) {}
        float aboveHome = 0.0f;
    };
    /// Called nested: rises to its height above home in two equal halves under kRiseAcceleration, speeding
    /// up then slowing to rest; it ends in the frame the second half is over.
    bool riseTo(IceContext& ctx, IceContext::Stack& st);

    /// The director's signal that the player has been shut in.
    void requestStart() { mStartRequested = 1; }
    bool isStartRequested() const { return mStartRequested != 0; }
    bool isActive() const { return mActive != 0; }
    bool isArmed() const { return mArmed != 0; }
    int32_t getMoveMode() const { return mMoveMode; }
    float getSpeedRamp() const { return mSpeedRamp; }
    float getSweepAngle() const { return mSweepAngle; }
    float getSweepFramesLeft() const { return mSweepFramesLeft; }
    const IceVector3& getHome() const { return mHome; }
    /// Where the sweep curve stands at `angle`.
    IceVector3 sweepTarget(float angle) const;
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// Switches the post-process's movement; the channel mode starts counting its displacement from here.
    void setMoveMode(int32_t mode);
    void sweepStep();
    /// Plays `hash`, starting it at the time the current motion had reached.
    void playAtCurrentTime(uint32_t hash);
    /// Once per pass of the death motion through its loop point.
    void deathLoopSound();

    TitleUtil::cObjSeq mSeq;
    IceVector3 mHome;
    uint8_t mStartRequested = 0;
    uint8_t mActive = 0;
    uint8_t mArmed = 0;
    uint8_t mMovedBefore = 0;
    float mSpeedRamp = 0.0f;
    int32_t mMoveMode = kModeHold;
    float mSweepFramesLeft = 0.0f;
    float mSweepAngle = kHalfPi;
};

/// The director of an arena of enemy 24: one at a time in the process. It makes the guardian at the arena's
/// boot marker and a door at each door marker, lets the entry door take the player in and shut it behind,
/// wakes the guardian, gives the player control back once the guardian is up and opens the exit once the
/// guardian is gone. It stands on the player, held inside the box of the three markers, so that the set
/// layer keeps it while the player is in the arena. Its end ends what it made.
class cEm24Controller : public cActWork
{
public:
    static constexpr uint32_t kType = cEm24::kType;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 400.0f;
    static constexpr const char* kPreload = "Em_24_a.osb/Em_24_b.osb/Em_24_c.osb/Set11_02.osb";
    /// The names of the markers: each followed by the arena number (p2) in decimal.
    static constexpr const char* kMarkerBoot = "cEm24_BOOT_E_";
    static constexpr const char* kMarkerEntry = "cEm24_DOOR_I_";
    static constexpr const char* kMarkerExit = "cEm24_DOOR_O_";

    /// The three points the arena is built on.
    struct cMarkers
    {
        IceVector3 boot;
        IceVector3 entry;
        IceVector3 exit;
    };

    /// The arena number is p2; `pos` stands in for a missing door marker.
    cEm24Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                    uint32_t layerData);
    ~cEm24Controller() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm24Controller>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm24Controller>;

    /// The director running now; null when none does.
    static cEm24Controller* current();
    /// The marker positions of arena `number` in the running scene's placement data; a missing one (or
    /// missing data) takes the boot default (0, 0, 0) or, for a door, `fallback`, with one log line.
    static cMarkers findMarkers(uint32_t number, const IceVector3& fallback);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// The work's state switch beside the first state of the same name.
    using cWork::startState;
    bool startState(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool battleState(IceContext& ctx, IceContext::Stack& st);
    bool endState(IceContext& ctx, IceContext::Stack& st);

    cEm24* getEnemy() const { return mEnemy.get(); }
    cEm24Door* getEntryDoor() const { return mEntryDoor.get(); }
    cEm24Door* getExitDoor() const { return mExitDoor.get(); }
    const IceVector3& getBoxMin() const { return mBoxMin; }
    const IceVector3& getBoxMax() const { return mBoxMax; }
    /// Second in the process: made nothing and ends.
    bool isDuplicate() const { return mDuplicate != 0; }

private:
    IceWeakLink<cEm24> mEnemy;
    IceWeakLink<cEm24Door> mEntryDoor;
    IceWeakLink<cEm24Door> mExitDoor;
    IceVector3 mBoxMin;
    IceVector3 mBoxMax;
    uint8_t mDuplicate = 0;
};
