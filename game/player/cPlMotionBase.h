#pragma once

#include "engine/core/IceShared.h"
#include "game/player/cPlBase.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class IceObjSeq;

/// The sprite and motion control every character shares: one sprite-set holder built from the character's
/// sprite set, and a table of motion-name hashes. The common player logic asks for motions by an index into
/// that table; a request is stored by playMotion and applied once a frame by updateMotion. A character gives
/// its sprite set and its table (N hashes) and derives from this class.
class cPlMotionBase : public cPlBase
{
public:
    /// A seek time that asks for nothing.
    static constexpr float kNoSeek = -1.0f;

    /// The motions (indices into the table) and waits the common player logic asks every character for.
    struct cCommonMotions
    {
        int32_t entry = 0;
        int32_t change = 0;
        int32_t changeAlt = 0;
        int32_t clear = 0;
        int32_t walk = 0;
        int32_t stairsUp = 0;
        int32_t stairsDown = 0;
        int32_t crouch = 0;
        int32_t slide = 0;
        int32_t air = 0;
        int32_t airAlt = 0;
        int32_t airJump = 0;
        int32_t airJumpBack = 0;
        int32_t dead = 0;
        int32_t damage = 0;
        /// Frames.
        int32_t entryWait = 0;
        int32_t clearPoseWait = 0;
    };

    /// `spriteFile` names the character's sprite set (borrowed, static storage); `motions` is copied.
    cPlMotionBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, const char* spriteFile,
                  std::span<const uint32_t> motions, const cCommonMotions& common);
    ~cPlMotionBase() override;

    // ---- Motion control ----

    void playMotion(int32_t index, int32_t restart, float startTime, int32_t flag) override;
    void updateMotion() override;
    /// The hash of the current motion; 0 before any motion started.
    uint32_t getCurrentMotion() override;
    void setMotionTime(float time) override;
    /// Frames of the holder's running sequence player; 0 without one.
    float getMotionTime() override;
    /// Length of the holder's running sequence player; 0 without one.
    float getMotionEndTime() override;
    /// True when the running sequence has ended, or when there is none.
    bool isMotionEnded() override;
    bool isMotionFinished() override;
    void resetMotion() override;
    bool tryResetMotion() override;

    // ---- Overrides every character shares ----

    void setVisible(bool visible) override;
    bool isVisible() override;
    void setDrawLayer(int32_t layer) override;
    int32_t getDrawLayer() override;
    void setSpriteVisible(bool visible) override;
    const char* getSpriteFile() override { return mSpriteFile; }
    /// The sub-weapon of this character in the current game data; 0 without one.
    int32_t getSubWeapon() override;
    /// The party's weapon points in the current game data; 0 without one.
    int32_t getWeaponPoints() override;

    /// The hash of motion `index` of the table; 0 outside it.
    int32_t getMotionEntry(int32_t index) override;
    int32_t getEntryMotion() override { return mCommon.entry; }
    int32_t getChangeMotion() override { return mCommon.change; }
    int32_t getChangeMotionAlt() override { return mCommon.changeAlt; }
    int32_t getClearMotion() override { return mCommon.clear; }
    int32_t getWalkMotion() override { return mCommon.walk; }
    int32_t getStairsUpMotion() override { return mCommon.stairsUp; }
    int32_t getStairsDownMotion() override { return mCommon.stairsDown; }
    int32_t getCrouchMotion() override { return mCommon.crouch; }
    int32_t getSlideMotion() override { return mCommon.slide; }
    int32_t getAirMotion() override { return mCommon.air; }
    int32_t getAirMotionAlt() override { return mCommon.airAlt; }
    int32_t getAirJumpMotion() override { return mCommon.airJump; }
    int32_t getAirJumpBackMotion() override { return mCommon.airJumpBack; }
    int32_t getDeadMotion() override { return mCommon.dead; }
    int32_t getDamageMotion() override { return mCommon.damage; }
    int32_t getEntryWait() override { return mCommon.entryWait; }
    int32_t getClearPoseWait() override { return mCommon.clearPoseWait; }

    /// The attack rule of the characters that also refuse while an attack motion owns the sprite.
    bool canAttackUnlessAttacking();
    /// The sub-weapon rule of the characters whose sub-weapons cost weapon points.
    bool canUseSubWeaponWithPoints();
    /// Where the hand lets a shot go: the sprite node "shellpos" of the running motion; false without it.
    bool findShellPosition(IceVector3& out);

    // ---- What the characters with timed attacks share ----

    /// A row of attack motions by the player's motion class (0 standing, 1 crouching, 2 airborne).
    using cRow = std::array<int32_t, 3>;
    /// The row's motion for `motionClass`, clamped to 0-2.
    static int32_t rowAt(const cRow& row, int32_t motionClass);
    /// Hashes the motion names into `hashes`, as many as both hold.
    static void hashNames(std::span<const char* const> names, std::span<uint32_t> hashes);
    /// Entry `n` of a character's voice table; none outside it.
    static cVoice voiceAt(std::span<const cVoice> voices, int32_t n);
    /// The weapon points of the current sub-weapon in a character's cost table; 0 outside it.
    int32_t subWeaponCostIn(std::span<const int32_t> costs);
    /// State bits an attack sets on its first run (the attack motion, the ground held) and clears at its end
    /// (those, the hold and no jump).
    static constexpr uint32_t kAttackStateStart = kStateAttackMotion | kStateGroundHeld;
    static constexpr uint32_t kAttackStateEnd = kAttackStateStart | kStateAttackHold | kStateNoJump;
    /// Air actions started since the last landing.
    int32_t getAirActionCount() const { return mAirActionCount; }

    /// How a wind-up row follows the motion class: played every frame, played once, or played once and
    /// played again from the running motion's time when the class changes.
    enum class cWindUp : uint8_t
    {
        kEveryFrame,
        kOnce,
        kFollow,
    };
    /// A shot time that throws as the swing starts.
    static constexpr float kThrowAtSwing = -1.0f;
    /// Draw layer of a swing's effect.
    static constexpr int32_t kSwingEffectLayer = 19;

    /// One timed attack: a wind-up, a swing, and the end that hands the attack group back to the idle
    /// coroutine. Times are frames; the rows follow the motion class.
    struct cTimedAttack
    {
        /// −1 keeps the hit parameters as they are.
        int32_t paramId = -1;
        /// Before the wind-up: turn to the input, stand up from a crouch, hold the attack.
        bool faceFirst = false;
        bool standUp = false;
        bool holdFirst = false;
        const cRow* windUp = nullptr;
        cWindUp windUpFollows = cWindUp::kEveryFrame;
        float windUpTime = 0.0f;
        const cRow* swing = nullptr;
        /// The row a change of motion class during the swing goes on in; null is the swing's own.
        const cRow* swingFollow = nullptr;
        float swingTime = 0.0f;
        /// Played as the swing starts, after the throw when one leaves the hand then; −1 for none.
        int32_t voice = -1;
        /// Played as the swing starts; 0 for none.
        uint32_t sound = 0;
        uint32_t sound2 = 0;
        /// The character's motion the swing's effect plays, bound to the character's hit boxes; −1 for none.
        int32_t swingEffect = -1;
        /// Down held in the air keeps the swing going while the following row plays.
        bool holdsInAir = false;
        /// What the swing throws, the character's own kind (0 nothing), handed to throwTimedShot.
        int32_t shot = 0;
        /// The swing motion's time at which the shot leaves the hand, or kThrowAtSwing.
        float shotTime = kThrowAtSwing;
    };

    IceObjSeq* getSeq() const { return mSeq.get(); }
    int32_t getMotionCount() const { return static_cast<int32_t>(mMotionTable.size()); }
    const std::vector<uint32_t>& getMotionTable() const { return mMotionTable; }
    int32_t getCurrentIndex() const { return mCurrentIndex; }
    int32_t getRequestedIndex() const { return mRequestedIndex; }
    uint8_t getRestartFlag() const { return mRestart; }
    float getStartTime() const { return mStartTime; }
    float getSeekTime() const { return mSeekTime; }

protected:
    /// Makes this the character of index `character`, starting in the entry action with `entry`.
    void takeCharacter(int32_t character, bool entry);
    /// Stops the attack group and starts `body` in it.
    void startAttackBody(const IceCoBody& body);
    /// Puts the idle coroutine back into the attack group.
    void restartIdleAttack();
    /// The idle attack coroutine: clears kAttackStateEnd on its first run, then holds the attack group.
    bool idleAttack(IceContext& ctx, IceContext::Stack& st);
    /// The air-action rule of the characters that count air actions up to getAirActionLimit.
    void resetAirActions() { mAirActionCount = 0; }
    bool canStartCountedAirAction();
    bool startCountedAirAction();
    /// Starts `body`, an attack coroutine of the character, in the attack group.
    template <class T> void startAttack(bool (T::*body)(IceContext&, IceContext::Stack&))
    {
        startAttackBody(toBody(body));
    }
    /// The end of an attack: clears its state bits and hands the attack group back to the idle coroutine.
    void finishAttack();
    /// The body of every timed attack.
    bool timedAttack(IceContext& ctx, IceContext::Stack& st, const cTimedAttack& attack);
    /// Throws the shot a timed attack names (its `shot` is not 0).
    virtual void throwTimedShot(const cTimedAttack& attack);
    /// Plays `row` for the motion class once it is no longer `savedClass`, going on from the running
    /// motion's time, and keeps the class.
    void followRow(const cRow& row, int32_t& savedClass);

private:
    const char* mSpriteFile;
    /// A child task of the work, so it lives as long as the work does.
    IceWeakLink<IceObjSeq> mSeq;
    std::vector<uint32_t> mMotionTable;
    cCommonMotions mCommon;
    /// N (the table size) means none.
    int32_t mCurrentIndex;
    int32_t mRequestedIndex;
    uint8_t mRestart = 0;
    /// Frames.
    float mStartTime = 0.0f;
    /// Kept, read by no character.
    uint8_t mMotionFlag = 0;
    /// Frames; kNoSeek for none.
    float mSeekTime = kNoSeek;
    int32_t mAirActionCount = 0;
};
