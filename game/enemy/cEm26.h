#pragma once

// The name hashes the code of enemy 26 plays its motions and coins by, fixed at compile time. A table is
// played by index, so its order belongs to the unit; every name is spelled exactly as the sprite sets key
// it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 26, every variant.
namespace cEm26Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 16> kMotions = {
    IceNameHash("appear"),  IceNameHash("stay"),    IceNameHash("walk"),    IceNameHash("dash"),
    IceNameHash("charge"),  IceNameHash("attack"),  IceNameHash("zidanda"), IceNameHash("return"),
    IceNameHash("frozen0"), IceNameHash("frozen1"), IceNameHash("frozen2"), IceNameHash("frozen3"),
    IceNameHash("found"),   IceNameHash("fall"),    IceNameHash("fire"),    IceNameHash("fire_end"),
};

/// Coin motions, one a coin.
inline constexpr std::array<uint32_t, 5> kCoins = {
    IceNameHash("coineff"), IceNameHash("coineff"), IceNameHash("coineff"),
    IceNameHash("coineff"), IceNameHash("coineff"),
};
} // namespace cEm26Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The patrolling charger: it lies dormant until the player comes into the search box of its placement
/// mode, comes out, patrols back and forth around its home point, and when it sees the player it shows an
/// alert, dashes at the player and ends the dash with a telegraphed lunge; a lunge that missed ends in a
/// frustrated stamp. 26b leaves short-lived fire patches along its lunge. Placement modes (the flags): 0-2
/// dormant (2 facing right), 3 patrolling at once, 4 the coin mode (dropped in, hunting at once, bursting
/// into coins when its time runs out or it is killed); any other mode lies dormant for good. 26g is always
/// in coin mode. What sets a variant apart is its row (`Row`).
///
/// Its post-process steps twice a frame (the animator, the move and the coin mode's life timer): every
/// speed and move time below is covered at twice its rate, and the coin mode's 1200 frames of life run out
/// after 600.
class cEm26Base : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kMoveBody = {24.0f, 40.0f, 3, 3, 0x20020000u};
    static constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 24.0f, 24.0f, 48.0f};
    static constexpr uint32_t kAdjustAttr = 0x08000010u;
    static constexpr ViewRect kViewRect = {0, 0, 24, 48};
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .adjustShape = kAdjustShape,
                                       .adjustAttr = kAdjustAttr,
                                       .centerOffset = {0.0f, 24.0f, 0.0f},
                                       .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kStandingIceBox = {8.0f, 24.0f, 24.0f, 48.0f};
    static constexpr IceObjAdjust::Shape kLungingIceBox = {24.0f, 12.0f, 64.0f, 24.0f};
    /// Placement modes.
    static constexpr uint32_t kModeDormantLeft = 0;
    static constexpr uint32_t kModeDormantWide = 1;
    static constexpr uint32_t kModeDormantRight = 2;
    static constexpr uint32_t kModePatrol = 3;
    static constexpr uint32_t kModeCoin = 4;
    /// The searches: the dormant start's, the patrol's and the dash's.
    static constexpr int32_t kSearchWake = 0;
    static constexpr int32_t kSearchPatrol = 1;
    static constexpr int32_t kSearchDash = 2;
    /// Task group of the searches: a key of the family's own, which the action switches leave running.
    static constexpr uint32_t kGroupSearch = 416;
    /// Post-process steps a frame.
    static constexpr int32_t kPostSteps = 2;
    /// The coin mode's life, in post-process steps.
    static constexpr float kCoinLife = 1200.0f;
    static constexpr int32_t kCoinCount = 5;
    static constexpr const char* kCoinSprite = "Em_26_g.osb";
    static constexpr float kWallStand = 60.0f;
    /// The most frames a fall waits to land. Anything the room holds under it is met within a few dozen (its
    /// gravity covers 816 px, over three screens, in 30 frames); over a pit it never lands, and nothing else
    /// ends a charger the camera stays near. Longer than the coin mode's life, so that one still bursts on
    /// its time.
    static constexpr int32_t kFallLimit = 720;
    /// The stamp's waits before the rest of the recovery time.
    static constexpr float kStampFrames = 40.0f;
    /// Alert and wind-up sounds repeat every kSoundPeriod frames, first after kSoundFirst.
    static constexpr float kSoundFirst = 4.0f;
    static constexpr float kSoundPeriod = 8.0f;
    /// How far the patrol search looks for walls when there are none, pixels.
    static constexpr float kSearchWallReach = 400.0f;
    static constexpr uint32_t kSoundLand = 0x0204DAD5u;
    static constexpr uint32_t kSoundBreak = 0x22F792ADu;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    /// Motions by index into cEm26Names::kMotions.
    enum Motion : int32_t
    {
        kMotionAppear,
        kMotionStay,
        kMotionWalk,
        kMotionDash,
        kMotionCharge,
        kMotionAttack,
        kMotionZidanda,
        kMotionReturn,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionFrozen2,
        kMotionFrozen3,
        kMotionFound,
        kMotionFall,
        kMotionFire,
        kMotionFireEnd,
    };

    /// A search box: centre offset from the feet and size, pixels.
    struct SearchBox
    {
        float dx;
        float dy;
        float width;
        float height;
    };

    /// Everything that sets a variant apart. Durations in frames, speeds in pixels a second; the defaults
    /// are those most variants share.
    struct Row
    {
        /// The variant's answers to the getters: the family's body under its own identity.
        Record record{};
        float stayTime = 120.0f;
        float speStayTime = 120.0f;
        float patrolSpeed = 20.0f;
        float patrolRange = 80.0f;
        float dashSpeed = 140.0f;
        float readyTime = 25.0f;
        float lungeTime = 60.0f;
        float lungeDistance = 120.0f;
        float afterLunge = 30.0f;
        float fireSpacing = 1.0f;
        /// 0: no fire.
        float fireLife = 0.0f;
        float recoveryTime = 70.0f;
        int32_t recoveryMotion = kMotionZidanda;
        std::array<cEmKit::SoundRecord, 2> alertSounds = {};
        std::array<cEmKit::SoundRecord, 2> windUpSounds = {};
        std::array<cEmKit::SoundRecord, 2> lungeSounds = {};
        /// The wind-up sounds repeat through the ready time (else once at its start).
        bool windUpRepeats = true;
    };

    cEm26Base(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
              uint32_t layerData, const Row& row);
    ~cEm26Base() override = default;

    const Row& getRow() const { return mRow; }
    uint32_t getMode() const { return getFlags(); }
    bool isCoinMode() const { return getFlags() == kModeCoin; }

    /// 1 when the player's body centre lies left of it, else 0 (also without a player).
    int32_t getInitialDirection() override;

    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool prowl(IceContext& ctx, IceContext::Stack& st);
    bool speStay(IceContext& ctx, IceContext::Stack& st);
    bool find(IceContext& ctx, IceContext::Stack& st);
    bool dash(IceContext& ctx, IceContext::Stack& st);
    bool attack(IceContext& ctx, IceContext::Stack& st);
    bool eppy(IceContext& ctx, IceContext::Stack& st);
    bool wall(IceContext& ctx, IceContext::Stack& st);
    bool fall(IceContext& ctx, IceContext::Stack& st);
    bool chkFall(IceContext& ctx, IceContext::Stack& st);
    bool atkReadySePlay(IceContext& ctx, IceContext::Stack& st);

    struct IceCoArgssearchPl : IceCoArgs
    {
        explicit IceCoArgssearchPl(int32_t k) : kind(k) {}
        int32_t kind;
    };
    /// Watches search `kind` every frame and switches when it fires; waits while frozen or wincing.
    bool searchPl(IceContext& ctx, IceContext::Stack& st);
    /// Starts search `kind` in its own group, ending the one before.
    void launchSearch(int32_t kind);

    /// Something solid ahead: another work's platform body at the front point, or a wall the last move met.
    bool isWallAhead();
    /// Nothing under the front point.
    bool isGapAhead();
    /// The player's body centre lies in search box `kind`; an empty box (the unknown modes) never fires.
    bool isPlayerInSearchBox(int32_t kind);
    /// The wake box of placement mode `mode`.
    static SearchBox wakeBox(uint32_t mode);
    /// A fire patch at `position` when the variant leaves fire.
    void fireShot(const IceVector3& position);
    /// The coin burst at `position`.
    static void spawnCoinBurst(const IceVector3& position, uint32_t layerData);

    const IceVector3& getHome() const { return mHome; }
    int32_t getStartDirection() const { return mInitialDirection; }
    float getLifeTimer() const { return mLifeTimer; }
    bool isAttackConnected() const { return mAttackConnected != 0; }
    bool isBlockedAhead() const { return mBlockedAhead != 0; }
    bool isLunging() const { return mLunging != 0; }
    bool isBurstDone() const { return mBurstDone != 0; }
    /// Searches started so far (each ends the one before).
    int32_t getSearchCount() const { return mSearchCount; }
    /// Searches that have fired a switch so far.
    int32_t getSearchesFired() const { return mSearchesFired; }

private:
    /// +1 facing right, −1 facing left.
    float sign() const { return getDirection() == 1 ? -1.0f : 1.0f; }
    void playMotion(int32_t index, bool restart = true) { (void)playMotionIndex(index, restart); }
    void stopX() { setMotionChannel(IceObjMotion::kPosX, 0.0f, 0.0f, 0.0f); }
    void turnToPlayer() { setDirection(getInitialDirection()); }
    void playPair(const std::array<cEmKit::SoundRecord, 2>& sounds);
    /// The front point of the ahead tests, `below` pixels under the feet.
    IceVector3 frontPoint(float below);
    /// One post-process step: blocked test (added to the frame's blocked-ahead flag), move, coin life; false
    /// once the coin mode has expired.
    bool postStepOnce();
    void enterHits();

    const Row& mRow;
    IceVector3 mHome;
    int32_t mInitialDirection = 0;
    float mLifeTimer = 0.0f;
    uint8_t mAttackConnected = 0;
    uint8_t mBlockedAhead = 0;
    uint8_t mLunging = 0;
    uint8_t mBurstDone = 0;
    int32_t mSearchCount = 0;
    int32_t mSearchesFired = 0;
};

/// The variants: a (also used by the coin form), b leaving fire, c with the short lunge and quick recovery,
/// d, and the coin form g.
template <int32_t Index, const cEm26Base::Row& RowT, bool CoinForm> class cEm26Variant : public cEm26Base
{
public:
    static constexpr int32_t kIndex = Index;
    static constexpr uint32_t kType = kKindEnemy << 16 | Index;

    cEm26Variant(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                 uint32_t layerData)
        : cEm26Base(pos, CoinForm ? kModeCoin : flags, CoinForm ? 0 : p1, CoinForm ? 0 : p2,
                    CoinForm ? 0 : p3, layerData, RowT)
    {
    }
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                               uint32_t p2, uint32_t p3, uint32_t layerHash)
    {
        return new cEm26Variant(pos, flags, p1, p2, p3, layerHash);
    }
    static IceSetObjInfo typeRow()
    {
        IceSetObjInfo info;
        info.type = kType;
        info.layer = kLayer;
        info.preload = RowT.record.spriteFile;
        info.create = &create;
        info.spawnMargin = kSpawnMargin;
        return info;
    }
};

namespace cEm26Rows
{
extern const cEm26Base::Row kA;
extern const cEm26Base::Row kB;
extern const cEm26Base::Row kC;
extern const cEm26Base::Row kD;
extern const cEm26Base::Row kG;
} // namespace cEm26Rows

using cEm26a = cEm26Variant<16, cEm26Rows::kA, false>;
using cEm26b = cEm26Variant<49, cEm26Rows::kB, false>;
using cEm26c = cEm26Variant<50, cEm26Rows::kC, false>;
using cEm26d = cEm26Variant<51, cEm26Rows::kD, false>;
using cEm26g = cEm26Variant<17, cEm26Rows::kG, true>;
