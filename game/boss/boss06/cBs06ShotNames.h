#pragma once

// The motion names boss 6's parasols, needle ball, needles, crimson drops, bloody rain and bloody storm play
// from "Bs_06.osb", hashed once for the unit, and the entries of the boss's motion table its entrance
// whirlwind asks for.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs06ShotNames
{
/// The shots' motions, by index.
enum Shot : int32_t
{
    kParasolAppear = 0,
    kParasolStop,
    kParasolSpinStart,
    kParasolEnd,
    kParasolStep,
    kNeedleBall,
    kNeedleGround,
    kNeedleGroundEnd,
    kShotCount,
};
inline constexpr const char* kShotNames[] = {
    "parasol_appear", "parasol_stop", "parasol_spinstart", "parasol_end",
    "parasol_step",   "needleball",   "needle_ground",     "needle_ground_end",
};
inline constexpr auto kShotMotions = cBsKit::hashNames(kShotNames);
static_assert(kShotMotions.size() == kShotCount);

/// The crimson drops', the bloody rain's and the bloody storm's motions, by index.
enum Crimson : int32_t
{
    kDropShell = 0,
    kDropShellEnd,
    kRainCell,
    kStormFront,
    kStormBack,
    kStormFace,
    kStormSplit,
    kStormFaceEnd,
    kStormSplitEnd,
    kCrimsonCount,
};
inline constexpr const char* kCrimsonNames[] = {
    "drop_shell",      "drop_shell_end",   "rain_1cell",         "sp_tornado_front",    "sp_tornado_back",
    "sp_tornado_face", "sp_tornado_split", "sp_tornado_faceend", "sp_tornado_splitend",
};
inline constexpr auto kCrimsonMotions = cBsKit::hashNames(kCrimsonNames);
static_assert(kCrimsonMotions.size() == kCrimsonCount);
/// The hash of crimson motion `index`.
constexpr uint32_t crimsonMotion(Crimson index)
{
    return kCrimsonMotions[static_cast<size_t>(index)];
}

/// The entries of boss 6's motion table the whirlwind plays: its start and its end, front and back.
inline constexpr int32_t kTornadoFrontIndex = 4;
inline constexpr int32_t kTornadoBackIndex = 5;
inline constexpr int32_t kTornadoEndFrontIndex = 6;
inline constexpr int32_t kTornadoEndBackIndex = 7;
/// Their names, in the order of those entries (4-7).
inline constexpr const char* kTornadoNames[] = {"demo_tornado_front", "demo_tornado_back",
                                                "tornado_end_front", "tornado_end_back"};
inline constexpr auto kTornadoMotions = cBsKit::hashNames(kTornadoNames);
} // namespace cBs06ShotNames
