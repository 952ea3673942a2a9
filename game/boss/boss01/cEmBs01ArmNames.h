/*
 * Turns the boss-1 arm's motion names into the family's motion hashes while compiling. motion()
 * scans cBs01Names::kMotionNames and returns the kMotions entry at the same index, so those two
 * tables must stay index-aligned. The static_assert stops the build if any name here is missing,
 * because a missing name gives 0.
 */
#pragma once

// The motions the boss-1 arm and its coal lumps play, taken by name from the family's one table.

#include "game/boss/boss01/cBs01.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace cEmBs01ArmNames
{
// Compares two strings character by character. The loop stops at the first difference or at the
// end of `a`, so strings match only when both end at the same place: "arm" against "arm0" stops
// with *b == '0' and gives false.
constexpr bool sameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

/// The family's hash of `name`; 0 when the table lacks it (which the asserts below refuse).
constexpr uint32_t motion(const char* name)
{
    // A linear search in which the first matching name wins. Its index is used for both tables, so
    // a duplicated name always resolves to its earlier hash.
    for (size_t i = 0; i < std::size(cBs01Names::kMotionNames); ++i)
    {
        if (sameName(cBs01Names::kMotionNames[i], name))
        {
            return cBs01Names::kMotions[i];
        }
    }
    return 0;
}

inline constexpr uint32_t kArm0 = motion("arm0");
inline constexpr uint32_t kArm1 = motion("arm1");
inline constexpr uint32_t kArm2 = motion("arm2");
inline constexpr uint32_t kArm3 = motion("arm3");
inline constexpr uint32_t kArm4 = motion("arm4");
inline constexpr uint32_t kArm5 = motion("arm5");
inline constexpr uint32_t kHand0 = motion("hand0");
inline constexpr uint32_t kHand1 = motion("hand1");
inline constexpr uint32_t kFinger = motion("finger");
inline constexpr uint32_t kFinger1 = motion("finger1");
inline constexpr uint32_t kCoalL = motion("coal_L");
inline constexpr uint32_t kCoalLBurn = motion("coal_L_burn");
inline constexpr uint32_t kCoalM = motion("coal_M");
inline constexpr uint32_t kCoalMBurn = motion("coal_M_burn");
inline constexpr uint32_t kCoalS = motion("coal_S");
inline constexpr uint32_t kCoalSBurn = motion("coal_S_burn");
inline constexpr uint32_t kFrozenHand0 = motion("frozen_hand0");
inline constexpr uint32_t kFrozenHand1 = motion("frozen_hand1");
inline constexpr uint32_t kFrozenFinger0 = motion("frozen_finger0");
inline constexpr uint32_t kFrozenFinger = motion("frozen_finger");
// A name whose real hash happened to be 0 would also fail this check, because 0 is the same value
// motion() returns for a missing name.
static_assert(kArm0 != 0 && kArm1 != 0 && kArm2 != 0 && kArm3 != 0 && kArm4 != 0 && kArm5 != 0 && kHand0 != 0 &&
                  kHand1 != 0 && kFinger != 0 && kFinger1 != 0 && kCoalL != 0 && kCoalLBurn != 0 &&
                  kCoalM != 0 && kCoalMBurn != 0 && kCoalS != 0 && kCoalSBurn != 0 && kFrozenHand0 != 0 &&
                  kFrozenHand1 != 0 && kFrozenFinger0 != 0 && kFrozenFinger != 0,
              "every arm motion is in the family's table");
} // namespace cEmBs01ArmNames
