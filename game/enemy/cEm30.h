#pragma once

// The name hashes the code of enemy 30 plays its motions by, fixed at compile time. The table is played by
// index, so its order belongs to the unit; every name is spelled exactly as the sprite sets key it.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 30 (a and b) and its shell.
namespace cEm30Names
{
/// Motions by index; the shells play entries 7 and 8 on their own sequences.
inline constexpr std::array<uint32_t, 10> kMotions = {
    IceNameHash("appear"),  IceNameHash("stay"),    IceNameHash("move"),  IceNameHash("attack_standby"),
    IceNameHash("attack"),  IceNameHash("frozen0"), IceNameHash("frozen1"), IceNameHash("shell"),
    IceNameHash("shell_end"), IceNameHash("dead"),
};
} // namespace cEm30Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The hovering shell-thrower: it hangs hidden near its spawn point until woken, then acts on the player's
/// position from a 60-frame `stay`: it tackles a player below it along curves, dashes toward a distant one,
/// side-steps after a hit, and when a stay runs out chooses between a volley of five shells (cEshEm30a) and a
/// tackle, never two volleys running. After three moves in a row a move trigger picks an attack instead. It
/// never falls; its moves stop at the map. cEm30b is the member-boss form.
class cEm30a : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kIndex = 12;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_30_a.osb";
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    /// Its moves stop at the map: the pass-through mask leaves out the solid-chip bit (0x10).
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28020000u};
    static constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 28.0f, 48.0f, 56.0f};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// Frames of a full stay.
    static constexpr float kStayFrames = 60.0f;
    /// A cool-down set by the action that starts it, frames.
    static constexpr float kCoolDown = 10.0f;
    /// More moves than this in a row make a move trigger pick an attack.
    static constexpr int32_t kMovesBeforeAttack = 2;
    /// A move that ends this far off the home height or more leads to a tackle, pixels.
    static constexpr float kHomeLeash = 64.0f;
    /// Frames of a swoop along its curve.
    static constexpr float kSwoopFrames = 40.0f;
    /// The volley: frames after "attack_standby", shells, frames between them, pixels a frame, the pause
    /// after it.
    static constexpr float kVolleyWindUp = 35.0f;
    static constexpr int32_t kVolleyShells = 5;
    static constexpr float kVolleyInterval = 8.0f;
    static constexpr float kShellSpeed = 4.0f;
    static constexpr float kVolleyRest = 12.0f;
    /// Chooser draws with low four bits below this fire a volley.
    static constexpr uint32_t kVolleyOdds = 10;

    enum Motion : int32_t
    {
        kMotionAppear = 0,
        kMotionStay = 1,
        kMotionMove = 2,
        kMotionAttackStandby = 3,
        kMotionAttack = 4,
        kMotionFrozen0 = 5,
        kMotionFrozen1 = 6,
        kMotionShell = 7,
        kMotionShellEnd = 8,
        kMotionDead = 9,
    };
    /// The body; the identity comes from the variant.
    static constexpr Record kRecord = {.moveBody = kMoveBody,
                                       .adjustShape = kAdjustShape,
                                       .centerOffset = {0.0f, 16.0f, 0.0f},
                                       .viewRect = kViewRect,
                                       .firstMotion = kMotionStay};

    /// What sets the two forms apart.
    struct Row
    {
        /// The variant's answers to the getters: the family's body under its own identity.
        Record record{};
        IceObjAdjust::Shape iceBox;
        cEmKit::SoundRecord appearSound;
        cEmKit::SoundRecord shellSound;
        /// Shows at once instead of waiting for a player within kWakeRange.
        bool wakesAtOnce = false;
        /// The shells start at the centre, or at the position moved by `shellOffset`.
        bool shellFromCentre = true;
        IceVector3 shellOffset;
        /// Every defeat moves the boss battle to its death demo (state 9).
        bool writesBossState = false;
    };
    static const Row kRow;
    /// A player this near on x wakes cEm30a.
    static constexpr float kWakeRange = 128.0f;

    cEm30a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
           const Row& row = kRow);
    ~cEm30a() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm30a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm30a>;

    const Row& getRow() const { return mRow; }
    uint32_t getMotionHash(int32_t index) const;

    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void onDefeated(const RewardBlock& block) override;
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    // The player tests; each is false without a player.
    bool canWake();
    /// Within 32 px on x and up to 128 px below.
    bool isTackleRange();
    /// Beyond 160 px on x.
    bool isFar();
    /// Within 32 px in height while the player's state bit 25 is set.
    bool isLevel();
    /// Within 64 px on x, active or not.
    bool isClose();
    IceVector3 getShellOrigin();
    /// Fires one shell along `velocity` (pixels a frame).
    void fireShell(const IceVector3& velocity);
    /// The curve's middle point of the far swoop: 48 px short of the player on this side, 16 px above its
    /// centre, at least 32 px ahead and no higher than home.
    IceVector3 getSwoopPoint();
    /// What a volley aims at: the player's centre 32 px beyond it and 16 px up; (1, 0, 0) without a player.
    IceVector3 getAimPoint();

    // The launchers the decisions use; each ends the action groups and starts its coroutine.
    void launchStay();
    void launchTackle();
    void launchFarMove();
    void launchLevelMove();
    void launchSideStep();
    void launchShot();
    /// A volley 10 times in 16 unless the last action was one; a tackle otherwise.
    void chooseAttack();

    struct IceCoArgsmove : IceCoArgs
    {
        IceCoArgsmove(const IceVector3& d, float l, float t) : direction(d), distance(l), time(t) {}
        IceVector3 direction;
        float distance;
        float time;
    };
    struct IceCoArgsmoveFunc : IceCoArgs
    {
        explicit IceCoArgsmoveFunc(float t) : time(t) {}
        float time;
    };
    struct IceCoArgsmoveBezieCurve : IceCoArgs
    {
        IceCoArgsmoveBezieCurve(const IceVector3& a, const IceVector3& m, const IceVector3& b, float t)
            : start(a), control(m), end(b), time(t)
        {
        }
        IceVector3 start;
        IceVector3 control;
        IceVector3 end;
        float time;
    };
    struct IceCoArgsShellBoot : IceCoArgs
    {
        IceCoArgsShellBoot(const IceVector3& d, float i, int32_t n) : direction(d), interval(i), count(n) {}
        IceVector3 direction;
        float interval;
        int32_t count;
    };

    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool tackle(IceContext& ctx, IceContext::Stack& st);
    bool shot(IceContext& ctx, IceContext::Stack& st);
    bool dead(IceContext& ctx, IceContext::Stack& st);
    /// Ends the action for `dead` once a defeat asked for it; group kGroupScriptedInput.
    bool check(IceContext& ctx, IceContext::Stack& st);

    /// The move delta: `direction` × `distance` / `time`; with `turn` its x points toward the player.
    void calcMoveSpd(const IceVector3& direction, float distance, float time, bool turn);
    bool moveFunc(IceContext& ctx, IceContext::Stack& st);
    bool moveBezieCurve(IceContext& ctx, IceContext::Stack& st);
    bool tackleReady(IceContext& ctx, IceContext::Stack& st);
    bool tackleRootA(IceContext& ctx, IceContext::Stack& st);
    bool tackleRootB(IceContext& ctx, IceContext::Stack& st);
    bool ShellBoot(IceContext& ctx, IceContext::Stack& st);
    /// The curves of the close swoop (from here 160 px toward the player, back at home height, bulging
    /// along this height) and of the far swoop (through getSwoopPoint, ending 96 px beyond it at home height).
    IceCoArgsmoveBezieCurve* closeSwoop();
    IceCoArgsmoveBezieCurve* farSwoop();

    float getTimer(int32_t n) const { return mTimers[static_cast<size_t>(n)]; }
    const IceVector3& getHome() const { return mHome; }
    bool wasHit() const { return mWasHit != 0; }
    bool lastWasShot() const { return mLastWasShot != 0; }
    bool isDeadRequested() const { return mDeadRequest != 0; }
    int32_t getMoveCount() const { return mMoveCount; }
    const IceVector3& getMoveDelta() const { return mMoveDelta; }
    uint32_t currentMotion() const;

protected:
    void playMotion(int32_t index) { (void)playMotionIndex(index, true); }
    void setTimers(float tackle, float far, float level, float side);
    /// +1 when the player is right of the enemy (or there is none), −1 when left.
    float towardPlayer();
    /// Moves by `d` against the map, neither standing nor pushing bodies.
    void moveOnMap(const IceVector3& d);

private:
    const Row& mRow;
    std::array<float, 4> mTimers = {};
    IceVector3 mHome;
    IceVector3 mMoveDelta;
    uint8_t mWasHit = 0;
    uint8_t mLastWasShot = 0;
    uint8_t mDeadRequest = 0;
    uint8_t mMoveCount = 0;
    uint8_t mSideToggle = 0;
};

/// The member-boss form: tougher, shows itself at once, fires from 30 px above its feet, and moves the boss
/// battle to its death demo on every defeat, frozen or not.
class cEm30b : public cEm30a
{
public:
    static constexpr int32_t kIndex = 13;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kPreload = "Em_30_b.osb";
    static const Row kRow;

    cEm30b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm30b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm30b>;
};
