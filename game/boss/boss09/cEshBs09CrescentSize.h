#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// Boss 9's crescent scythe. It appears beside the boss, spins slowly, then follows bits of the boss's flag
/// word. Mode A lunges at the player each time bit 4 rises (at most the lunge distance, braking, 90 frames
/// after the bit; the distance shrinks by the decrement each lunge) and is flung at the player on bit 5.
/// Mode B, on its start bit, flies an arc past the boss to its end point (start bits 6 and 7) or sweeps
/// sideways for good (8 and 9); after the arc it is flung at the player on its release bit. A flung scythe
/// starts from rest and accelerates without end. It passes through walls, ends out of view, with its boss
/// (gone or clearing its shots), and on the first hit it takes or lands; about half the scythes the player
/// destroys drop a small magic-point pickup.
class cEshBs09CrescentSize : public cBsShotFrame<cBs09>
{
public:
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kTypeIndex = 29;
    static constexpr int32_t kHitParamId = 166;
    static constexpr float kViewMarginX = 200.0f;
    static constexpr float kViewMarginY = 120.0f;
    static constexpr int32_t kModeA = cBs09::kScytheModeA;
    static constexpr int32_t kModeB = cBs09::kScytheModeB;
    /// The wait between the spin's speeding up and the move.
    static constexpr float kSpinUpWait = 90.0f;
    /// Mode B: the arc's middle point beside and below the boss, and its time by game type (the arc takes
    /// twice as long).
    static constexpr float kArcSide = 48.0f;
    static constexpr float kArcBelow = 16.0f;
    static constexpr cBsKit::GameTypeTable<float> kPathTimes = {40.0f, 25.0f, 25.0f};
    /// The pickup a destroyed scythe may drop ("MP_S"), and the chance in percent.
    static constexpr int32_t kDropItem = 3;
    static constexpr float kDropChance = 50.0f;
    /// Move kinds of moveTowardPlayer: braking to rest, and from rest accelerating for good.
    static constexpr int32_t kMoveBrake = 2;
    static constexpr int32_t kMoveFling = 5;

    using ModeA = cBs09::ScytheModeA;
    using ModeB = cBs09::ScytheModeB;
    using Record = cBs09::ScytheRecord;

    /// Makes a scythe of `boss` from `record` under the shot layer of the current scene; null without one.
    static cEshBs09CrescentSize* create(cBs09* boss, const Record& record);

    /// A mode-B record whose bit numbers lie outside the 16-bit word is refused with a log line: the scythe
    /// then waits until its watchdog ends it.
    cEshBs09CrescentSize(cBs09* boss, const Record& record);
    ~cEshBs09CrescentSize() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool mainA(IceContext& ctx, IceContext::Stack& st);
    bool mainB(IceContext& ctx, IceContext::Stack& st);
    /// Moves along the curve without touching the map.
    bool bezier2Curve(IceContext& ctx, IceContext::Stack& st) override;

    /// A hit it lands uses it up.
    bool consumeOnHit(bool newContact) override;
    /// Any damaging hit destroys it.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// The death effect; a scythe whose last recorded hit is one it took drops "MP_S" half the time.
    void onKilled(const LastHit& lastHit) override;

    /// Starts the move towards the player's body centre on x and y: kind 2 brakes over `time` to the player
    /// or to `maxLength` towards him; kind 5 is always `maxLength` long and accelerates on. Without a player,
    /// or with the player on the scythe, it moves straight up.
    void moveTowardPlayer(float maxLength, float time, int32_t kind);
    /// Switches to the slow or the fast spin keeping the spin's phase: the slow spin runs at half the fast
    /// one's speed, so its time is twice the fast one's (a motion of length 0 carries no phase).
    void switchToSlowSpin();
    void switchToFastSpin();

    const Record& getRecord() const { return mRecord; }
    int32_t getMode() const { return mRecord.mode; }
    /// Mode A: the distance of the next lunge.
    float getLungeDistance() const { return mLunge; }
    /// Mode B: whether the record's bit numbers address the flag word.
    bool hasValidBits() const { return mValidBits; }

protected:
    bool isClearedBy(cBs09& boss) override { return boss.hasFlag(cBs09::kFlagClearShots); }

private:
    /// The motion of `use` (0 appear, 1 slow spin, 2 fast spin) of the scythe's set.
    uint32_t motion(int32_t use) const;
    void switchSpin(int32_t use, float phaseScale);
    /// The arc from here through `middle` (at half time) to the path's end, over `duration` frames.
    IceCoArgsbezier2Curve* arcArgs(const IceVector3& middle, float duration);
    /// Whether the boss has bit `bit` set; false without a boss.
    bool bossBit(int32_t bit);

    Record mRecord;
    float mLunge = 0.0f;
    bool mValidBits = true;
};
