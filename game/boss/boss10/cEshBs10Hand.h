#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cEshBs10Shot.h"

#include <array>
#include <cstdint>

/// Boss 10's stone hands: forty hands that grow out of the floor (22, in pairs outward from the centre) and
/// the walls (18, in pairs upward) when its blade strikes, a pair every 4 frames, rumbling every 15 frames
/// while they hold; on their retract signal they sink in the order they rose, a pair every 4 frames, and
/// end 4 frames after the last pair. Their end request or the boss's end removes them at once.
class cEshBs10Hand : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 188;
    static constexpr size_t kStoneCount = 40;
    /// The floor hands are 0-21, the wall hands 22-39.
    static constexpr size_t kFirstWallStone = 22;
    static constexpr float kStoneStep = 16.0f;
    static constexpr float kWallX = 184.0f;
    static constexpr float kWallFirstY = 40.0f;
    static constexpr float kPairInterval = 4.0f;
    static constexpr float kRumbleInterval = 15.0f;
    static constexpr uint32_t kSoundRumble = 0x8865CDC2u;
    static constexpr uint32_t kSoundSink = 0xEAD04953u;
    static constexpr uint32_t kVoice = 0x8001;

    /// The flag byte.
    static constexpr uint8_t kRetract = 0x01;
    static constexpr uint8_t kEndRequest = 0x02;
    static constexpr uint8_t kRemove = 0x04;

    /// Where stone `i` stands from the hands' position, and its scale before the random signs: floor stones
    /// at ±16, ±32, … ±176 on the floor, wall stones at +184 (mirrored) and −184 from 40 up in 16-px steps.
    static IceVector3 stoneOffset(size_t i);

    /// Makes the hands at `position` under the shot layer of the current scene; null without one.
    static cEshBs10Hand* create(cBs10* boss, const IceVector3& position);

    cEshBs10Hand(cBs10* boss, const IceVector3& position);
    ~cEshBs10Hand() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Rising, holding and sinking (group 128).
    bool shell(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getStone(size_t i) const { return i < kStoneCount ? mStones[i] : nullptr; }
    /// Switches the hands' hits off: they hurt nobody any more.
    void disarm();

private:
    /// Shows stones `from` to `to` − 1 with their rising motions.
    void showStones(size_t from, size_t to);
    /// One step of the rumble timer.
    void rumble();

    std::array<IceObjSeq*, kStoneCount> mStones{};
    float mRumbleTimer = 0.0f;
};
