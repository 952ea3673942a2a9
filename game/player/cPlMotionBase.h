#pragma once

#include "engine/core/IceShared.h"
#include "game/player/cPlBase.h"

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

    /// `spriteFile` names the character's sprite set (borrowed, static storage); `motions` is copied.
    cPlMotionBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, const char* spriteFile,
                  std::span<const uint32_t> motions);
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

    /// The attack rule of the characters that also refuse while an attack motion owns the sprite.
    bool canAttackUnlessAttacking();
    /// The sub-weapon rule of the characters whose sub-weapons cost weapon points.
    bool canUseSubWeaponWithPoints();

    // ---- The attack group and the air action ----

    /// The state bits an attack owns, which its end and the idle attack coroutine clear: the attack motion,
    /// the hold, held ground and no jump.
    static constexpr uint32_t kAttackStateBits =
        kStateAttackMotion | kStateAttackHold | kStateGroundHeld | kStateNoJump;

    /// The hash of entry `index` of the motion table; 0 outside it.
    int32_t getMotionEntry(int32_t index) override;
    /// Restarts the attack group with the idle attack coroutine.
    void stopAttack() override;
    void onLanded() override;
    /// Below the character's air-action limit since the last landing, and the common rule.
    bool canStartAirAction() override;
    bool startAirAction() override;
    int32_t getAirActionCount() const { return mAirActionCount; }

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
    void setCharacter(int32_t character, bool entry);
    /// Entry `n` of a character's voice table; none outside it.
    static cVoice voiceAt(std::span<const cVoice> voices, int32_t n);
    /// The equipped sub-weapon's entry of a character's cost table; 0 outside it.
    int32_t costOf(std::span<const int32_t> costs);
    /// The idle attack coroutine of the characters: clears kAttackStateBits on its first frame, then idles
    /// until its group is stopped.
    bool attackIdle(IceContext& ctx, IceContext::Stack& st);
    /// The end of an attack: its state bits cleared and the idle coroutine started in the attack group, which
    /// ends the calling attack coroutine.
    void endAttack();

private:
    /// Air actions since the last landing.
    int32_t mAirActionCount = 0;
    const char* mSpriteFile;
    /// A child task of the work, so it lives as long as the work does.
    IceWeakLink<IceObjSeq> mSeq;
    std::vector<uint32_t> mMotionTable;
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
};
