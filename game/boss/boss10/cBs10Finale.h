#pragma once

// Boss 10's death and last attack, as data: the fall, the six skulls of the reaper and the order their fire
// leaves them in, the two endings' waits and sounds. The coroutines are cBs10's (cBs10Finale.cpp).

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace cBs10Finale
{
/// The death knock-back: px a frame away from the last hit, and the hop of the fall (start velocity and
/// acceleration, px a frame and px a frame squared).
inline constexpr float kKnockBackSpeed = 1.5f;
inline constexpr float kFallHop = 5.0f;
inline constexpr float kFallGravity = -0.4535147f;
/// Lying down, then the leap to the screen's middle: frames, and its height above where the boss lay.
inline constexpr float kDownWait = 100.0f;
inline constexpr float kLeapFrames = 30.0f;
inline constexpr float kLeapRise = 96.0f;

/// The reaper's raise: frames into "sp_scythe_start" before its cry, then the hold in "sp_scythe_stay".
inline constexpr float kScytheCryWait = 24.0f;
inline constexpr float kScytheStayWait = 40.0f;
/// The most frames the reaper waits for the chant's outcome: the director releases it about 700 frames after
/// the copies are called (the first circle after 230, five more 80 apart, the release 40 after the last).
/// Past it the chant counts as released.
inline constexpr int32_t kChantLimit = 1200;

/// The skulls: where each stands (from the camera's position) and which one each fire leaves.
struct cSkullOffset
{
    float x;
    float y;
};
inline constexpr size_t kSkullCount = 6;
inline constexpr std::array<cSkullOffset, kSkullCount> kSkullOffsets = {
    {{-168.0f, -56.0f}, {-152.0f, 8.0f}, {-104.0f, 56.0f}, {104.0f, 56.0f}, {152.0f, 8.0f}, {168.0f, -56.0f}}};
inline constexpr std::array<uint8_t, 16> kSkullOrder = {5, 4, 0, 5, 1, 4, 2, 5, 0, 4, 1, 3, 2, 5, 0, 4};
/// At most one fire per entry of the order.
inline constexpr int32_t kSkullFires = static_cast<int32_t>(kSkullOrder.size());
/// The skulls hover this long before the first fire; then a fire every kSkullFireInterval frames.
inline constexpr float kSkullFirstWait = 30.0f;
inline constexpr float kSkullFireInterval = 40.0f;
/// Every fire flies at this point above the camera's position.
inline constexpr float kSkullAimAbove = 72.0f;

/// The player's death: the pause before it, the slash's height below the camera, its frames, the half-speed
/// fall's two timers (frames of the boss's own time), the waits after the landing and the laughs.
inline constexpr float kPlayerDeathLead = 60.0f;
inline constexpr float kSlashBelow = 120.0f;
inline constexpr float kSlashWait = 20.0f;
inline constexpr float kSlowScale = 0.5f;
inline constexpr float kSlowFall = 24.0f;
inline constexpr float kSlowCry = 2.0f;
inline constexpr float kLandingWait = 60.0f;
inline constexpr float kLaugh1Wait = 90.0f;
inline constexpr float kLaugh2Wait = 32.0f;

/// The stage map's background animations.
inline constexpr uint32_t kSeqBlack = IceNameHash("Boss_Black");
inline constexpr uint32_t kSeqRed = IceNameHash("Boss_Red");
inline constexpr uint32_t kSeqNormal = IceNameHash("Boss_Normal");

/// Sounds.
inline constexpr uint32_t kSoundScytheA = 0xC3DF59C8u;
inline constexpr uint32_t kSoundScytheB = 0xC3DED0A3u;
inline constexpr uint32_t kSoundSkulls = 0x585B19F8u;
inline constexpr uint32_t kSoundSkullFire = 0x297CB0DAu;
inline constexpr uint32_t kSoundStandby = 0x13990330u;
inline constexpr uint32_t kSoundSlash = 0xBAE42AEDu;
inline constexpr uint32_t kSoundFall = 0x7141BEE7u;
inline constexpr uint32_t kSoundLaugh = 0xF86C8BCFu;
inline constexpr uint32_t kSoundKill = 0x780833D4u;
} // namespace cBs10Finale
