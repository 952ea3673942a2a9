#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cBs10.h"
#include "game/boss/cBsOwner.h"
#include "game/framework/cWork.h"
#include "game/gimmick/cGmkBs10Character.h"

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

class cGmkBs10Corvia;
class cGmkBs10Ostric;
class cGmkBs10Vekkel;
class cPlBase;

/// The final room's director, a child work of boss 10 that draws nothing. It watches the boss's action code,
/// motion and flag bits and plays the scripted part of the Corvia, Ostric and Vekkel copies around the fight:
/// the entrance, the barrel and arms attacks, the reaper, the two endings and the death reaction. It makes
/// the copies on the player's side (hit group 0) and dismisses them with their release request. Every copy,
/// boss, controller and player access may find nothing: a command then does nothing, a query answers false.
class cGmkBs10Control : public cWork, public iBs10Director
{
public:
    /// The copies it directs, the index of each in its link table.
    enum Copy : int32_t
    {
        kCorvia = 0,
        kOstric = 1,
        kVekkel = 2,
    };
    static constexpr int32_t kCopyCount = 3;
    /// The copies are made on the player's side.
    static constexpr uint32_t kCopyHitGroup = 0;

    /// Task groups beside the action groups: the Vekkel copy's bat volley.
    static constexpr uint32_t kGroupVekkelAttack = 144;

    /// Where the copies stand: this far below the camera's centre; the entrance's two walk this far from the
    /// player.
    static constexpr float kStandBelowCamera = 88.0f;
    static constexpr float kAppWalkOffset = 40.0f;
    /// Every jump's arc height.
    static constexpr float kJumpHeight = 64.0f;
    /// The barrel: the Ostric copy's landing this far from the camera's centre on the far side, and its jump
    /// time (30 frames plus 30 per kBarrelJumpSpan pixels); its walk under the fire.
    static constexpr float kBarrelJumpInset = 144.0f;
    static constexpr float kBarrelJumpBase = 30.0f;
    static constexpr float kBarrelJumpSpan = 264.0f;
    static constexpr float kBarrelWalkInset = 120.0f;
    static constexpr float kBarrelSpellWait = 6.0f;
    /// The arms: the Vekkel copy's landing beside the player's side of the camera, its jump, the bats' rise.
    static constexpr float kArmsJumpInset = 56.0f;
    static constexpr float kArmsJumpFrames = 30.0f;
    static constexpr float kArmsStandWait = 10.0f;
    static constexpr float kArmsNoJumpWait = 30.0f;
    static constexpr float kArmsFootingRise = 32.0f;
    /// The most frames a wait of the barrel's or the arms' staging gives a signal of the boss (a motion, a
    /// flag, the blade's landing): the whole attack lasts well under it.
    static constexpr int32_t kStagingLimit = 900;
    /// The reaper: the first circle, the next five and the release (frames).
    static constexpr float kReaperFirstCircle = 230.0f;
    static constexpr float kReaperNextCircle = 80.0f;
    static constexpr float kReaperRelease = 40.0f;
    /// The reaper's jumps: 20 frames plus 20 per span of distance; the Vekkel copy lands this far right of the
    /// camera's centre (200 − (12 × 0.5 + 112)).
    static constexpr float kReaperJumpBase = 20.0f;
    static constexpr float kReaperOstricSpan = 120.0f;
    static constexpr float kReaperVekkelSpan = 144.0f;
    static constexpr float kReaperVekkelX = 200.0f - (12.0f * 0.5f + 112.0f);
    /// The bat volley's intervals, frames.
    static constexpr std::array<float, 5> kBatShotIntervals = {10.0f, 10.0f, 10.0f, 10.0f, 10.0f};
    /// The player's death: the copies gather this far above the screen's bottom, and are thrown at this.
    static constexpr float kBlackoutRise = 64.0f;
    static constexpr float kDeathThrowUp = 2.0f;
    /// The boss's death: the wait before the hand-off, the scene's slow motion over it (in real frames).
    static constexpr float kDeadLead = 10.0f;
    static constexpr float kDeadSlowScale = 0.1f;
    static constexpr float kDeadSlowFrames = 180.0f;
    static constexpr const char* kFadeSequence = "Fade_Out2";
    /// Flag bits of the boss the director reads: 16 (`flags`, then `flags2`); of the Vekkel copy: 8.
    static constexpr int32_t kBossFlagBits = 16;
    static constexpr int32_t kCopyFlagBits = 8;

    /// The director of `boss`, unattached (the boss adds it as its child).
    static cGmkBs10Control* create(cBs10& boss);

    explicit cGmkBs10Control(cBs10* boss);
    ~cGmkBs10Control() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    // ---- What the boss asks ----

    /// The Ostric copy's centre unless it kneels, else the Vekkel copy's on the same test, else the player's;
    /// false and `out` untouched with none of them.
    bool getAimPos(IceVector3& out) override;
    bool getOstricPos(IceVector3& out) override { return copyCentre(kOstric, out); }
    bool getVekkelPos(IceVector3& out) override { return copyCentre(kVekkel, out); }
    /// Ends whatever runs and makes the copies drop it.
    void startDeathReaction() override;
    bool isOstricChantBroken() override;
    /// The copy's released byte; in the reaper, true (with one line) once the copy is gone.
    bool isOstricChantReleased() override;
    bool isOstricBusy() const override { return isBusy(kOstric); }
    bool isVekkelBusy() const override { return isBusy(kVekkel); }
    void corviaPlayDead1() override { play(kCorvia, &cGmkBs10Character::getDead1Motion); }
    void ostricPlayDead1() override { play(kOstric, &cGmkBs10Character::getDead1Motion); }
    void vekkelPlayDead1() override { play(kVekkel, &cGmkBs10Character::getDead1Motion); }
    /// Starts the Vekkel copy's bat volley unless it runs.
    void startVekkelAttack() override;
    /// Drops the Vekkel copy's action and stops its volley.
    void stopVekkelAttack();
    bool isVekkelAttackOn() const { return mVekkelAttackOn; }

    // ---- The copies ----

    /// The live copy, or null: one that has gone, asked to go or been released counts as gone.
    cGmkBs10Character* getCopy(Copy which) const;
    cGmkBs10Corvia* getCorvia() const;
    cGmkBs10Ostric* getOstric() const;
    cGmkBs10Vekkel* getVekkel() const;
    /// The live copy, or a new one at `position` (null when none can be made).
    cGmkBs10Character* getOrCreate(Copy which, const IceVector3& position);
    /// Sets the copy's release request: it hides and ends on its next frame.
    void release(Copy which) { setCopyFlagBit(which, 3); }
    /// One more circle of the Ostric copy's chant; once six stand, its release.
    void ostricChantStep();
    /// Sets bit `bit` (0-7) of the copy's flag byte; another bit logs and does nothing.
    void setCopyFlagBit(Copy which, int32_t bit);
    void setVekkelFlag(int32_t bit) { setCopyFlagBit(kVekkel, bit); }
    bool isBusy(Copy which) const;
    /// A sequence plays a motion that has not ended.
    bool isMotionPlaying(Copy which) const;
    /// The copy's centre; false, `out` untouched, without the copy.
    bool copyCentre(Copy which, IceVector3& out) const;

    /// Every forwarded copy operation: `op` (a member function or field of a copy class) on the copy when it
    /// lives and is of `op`'s class; without it nothing happens and a query answers its result type's zero.
    template <auto Op, class... A> auto tell(Copy which, A&&... args) const
    {
        using Class = typename cMemberClass<decltype(Op)>::type;
        using Result = std::decay_t<std::invoke_result_t<decltype(Op), Class*, A...>>;
        auto* copy = dynamic_cast<Class*>(getCopy(which));
        if constexpr (std::is_void_v<Result>)
        {
            if (copy != nullptr)
            {
                std::invoke(Op, copy, std::forward<A>(args)...);
            }
        }
        else
        {
            return copy != nullptr ? Result(std::invoke(Op, copy, std::forward<A>(args)...)) : Result{};
        }
    }
    /// The copy plays the motion its getter names, from the start.
    void play(Copy which, int32_t (cGmkBs10Character::*getter)() const) const;

    // ---- Its own queries ----

    cBs10* getBoss() { return mBoss.lock(); }
    cEshBs10Control* getShotControl();
    /// The active player; null without a stage event or player.
    static cPlBase* getPlayerWork();
    bool isBossAction(int32_t action) { return getBoss() != nullptr && getBoss()->getAction() == action; }
    bool isBossMotion(int32_t motion) { return getBoss() != nullptr && getBoss()->getMotionIndex() == motion; }
    /// Whether the boss has gone on from `action` (or is gone): the staging of that action then stops
    /// waiting for the boss's signals and goes back to waiting for the next action.
    bool isActionOver(int32_t action) { return !isBossAction(action); }
    /// Bit `bit` of the boss's flags (0-7) and flags2 (8-15); another bit logs and answers false.
    bool testBossFlag(int32_t bit);
    /// +1 when the boss stands at or right of the camera's centre, −1 left of it, 0 without a boss.
    float bossSideOfCamera();
    /// +1 when the player's centre is at or right of `x`, −1 left of it, 0 without a player.
    static float playerSideOf(float x);
    /// Whether the director has slowed the scene down (the boss's death).
    bool isSceneSlowed() const { return mSceneSlowed; }

    // ---- Coroutines ----
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool app(IceContext& ctx, IceContext::Stack& st);
    bool destructionBarrel(IceContext& ctx, IceContext::Stack& st);
    bool slaughterArms(IceContext& ctx, IceContext::Stack& st);
    bool genocideReaper(IceContext& ctx, IceContext::Stack& st);
    bool genocideReaperVekkelAttack(IceContext& ctx, IceContext::Stack& st);
    bool playerDeath(IceContext& ctx, IceContext::Stack& st);
    bool dead(IceContext& ctx, IceContext::Stack& st);
    bool deathReaction(IceContext& ctx, IceContext::Stack& st);

    /// The coroutine each boss action starts; the actions not listed leave `wait` polling.
    struct cActionRow
    {
        int32_t action;
        bool (cGmkBs10Control::*body)(IceContext&, IceContext::Stack&);
    };
    static const std::array<cActionRow, 6> kActionTable;

private:
    template <class T> struct cMemberClass;
    template <class C, class M> struct cMemberClass<M C::*>
    {
        using type = C;
    };

    /// Dismisses the three copies.
    void releaseAll();
    /// Slows the current scene down (unless in a special attack) or puts its time scale back.
    void slowScene(bool slow);

    cBsOwnerLink<cBs10> mBoss;
    std::array<IceWeakLink<cGmkBs10Character>, kCopyCount> mCopies;
    bool mVekkelAttackOn = false;
    bool mSceneSlowed = false;
    /// Whether the line about the Ostric copy gone from the chant has been said.
    bool mOstricGoneSaid = false;
};
