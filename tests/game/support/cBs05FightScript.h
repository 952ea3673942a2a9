#pragma once

// Boss 5's fight script for the boss room (cRoomFight): Torhaven, by input alone, slashes the boss whenever it
// stands on the floor within his reach (the kick's charge beside him, its pose after the jump back, the
// tornado from behind), keeps away from its glides and clear of the feathers' thunders, and waits out the
// last attack between its thunders.

#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <vector>

class cBs05;

class cBs05Script final : public cBossScript
{
public:
    /// Where he strikes from: this far from the boss's x, towards the room's centre; frames between slashes.
    static constexpr float kStrikeOffset = 36.0f;
    static constexpr int32_t kSlashPeriod = 22;
    /// Where he waits for the kick's dash (right of 6640, so that it brakes 96 short of him and charges 32
    /// from him); frames of the charge he strikes in before he steps this far left of the boss.
    static constexpr float kKickStand = 6700.0f;
    static constexpr int32_t kChargeStrikes = 12;
    static constexpr float kKickDodge = 72.0f;
    /// The brake's slide.
    static constexpr float kBrakeSlide = -64.0f;
    /// Where he waits out the last attack: clear of the side thunders and the centre's.
    static constexpr float kLastStand = 6740.0f;
    /// A feather's thunder (and his body) reach this far from its x.
    static constexpr float kFeatherReach = 28.0f;
    /// The floor he keeps to: its west end falls away.
    static constexpr float kRoomLeft = 6606.0f;
    static constexpr float kRoomRight = 6984.0f;

    /// `floorY`: the top of the floor he stands on.
    explicit cBs05Script(float floorY) : mFloorY(floorY) {}

    /// Once a frame, fight or not: notes the boss's vital and the attacks it starts.
    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    /// Slashes struck at the boss on the floor.
    int32_t strikes() const { return mStrikes; }
    /// Tornado shots seen.
    int32_t tornados() const { return static_cast<int32_t>(mTornadosSeen.size()); }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs05* findBoss();
    /// Whether the tornado storm blows: its ground storm and a tornado on screen.
    static bool isTornadoStormBlowing();

private:
    /// The x nearest `wanted` on the floor and clear of every feather.
    float safeX(float wanted) const;
    /// Walks to `offset` from the boss on the side of the room's centre, faces it and slashes.
    void slashAt(cFightMoves& moves, float bossX, float offset);

    float mFloorY = 0.0f;
    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    uint32_t mLastMotion = 0;
    int32_t mStrikes = 0;
    int32_t mLastSlash = -1000;
    /// Where the kick will charge (negative: no brake seen) and the frame its charge begins.
    float mKickAt = -1.0f;
    int32_t mChargeFrom = 0;
    float mFloorCentre = 6800.0f;
    /// By creation serial.
    std::vector<uint64_t> mTornadosSeen;
};
