/*
 * Gives boss 3's head and part motions their index numbers and pairs each index with a name table
 * that cBsKit::hashNames turns into a table of the same length at compile time. Callers play a
 * motion by its enum value, which selects the hash at that position. The static_asserts tie each
 * hashed table's length to its enum's count. partHash is the lookup for part motions.
 */
#pragma once

// The motion names of boss 3, played by index: the head's (the boss's own sprite set "Bs_03_head.osb") and
// the parts' (body, hands, coins and coin effects of "Bs_03.osb", also read by the boss's shots and effects).
// "statr_body" and "lough_body" are spelled as the sets key them.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs03Names
{
/// The head's motions.
enum Head : int32_t
{
    kHeadStay = 0,
    kHeadMillionaire = 1,
    kHeadLaugh = 2,
    kHeadAnger = 3,
    kHeadHammer = 4,
    kHeadFrozen0 = 5,
    kHeadFrozen1 = 6,
    // A count, not a motion: the number of head motion names, which the static_assert below
    // checks.
    kHeadCount = 7,
};

// Position is the index: the names must stay in the enum's order, since an entry moved here makes
// its enum value play a different motion.
inline constexpr const char* kHeadMotionNames[] = {
    "stay_body", "millionaire_body", "lough_body", "anger_body", "hummer_body", "frozen0", "frozen1",
};
// Has one hash per name in the same order, so kHeadMotions[kHeadHammer] belongs to "hummer_body".
inline constexpr auto kHeadMotions = cBsKit::hashNames(kHeadMotionNames);
static_assert(kHeadMotions.size() == kHeadCount, "the head's table has 7 motions");

/// The parts' motions.
enum Part : int32_t
{
    kStartCoin = 0,
    kCoinMountain = 1,
    kCoinMountainEnd = 2,
    kStartBody = 3,
    kStartHandL1 = 4,
    kStartHandL2 = 5,
    kStartHandR1 = 6,
    kStartHandR2 = 7,
    kStayBody = 8,
    kStayHandL = 9,
    kStayHandR = 10,
    kMillionaireBody = 11,
    kMillionaireHandL = 12,
    kMillionaireHandR = 13,
    // kBlockCoin1 and kBlockCoin12 bound the indices 14 to 25; the ten block coins between them
    // have table entries but no enum names.
    kBlockCoin1 = 14,
    kBlockCoin12 = 25,
    kCoinEff1 = 26,
    kLaughBody = 27,
    kLaughHandL = 28,
    kLaughHandR = 29,
    kAngerBody = 30,
    kAngerHandL = 31,
    kAngerHandR = 32,
    kReturnHandL = 33,
    kReturnHandR = 34,
    kHammerBody = 35,
    kHammerHandL = 36,
    kHammerHandR = 37,
    kHammerDocking = 38,
    kHammerFall = 39,
    kHammerImpact = 40,
    kHammerReturn = 41,
    kWaveUp = 42,
    kWaveTurn = 43,
    kWaveDown = 44,
    kWaveEnd = 45,
    kDeadReactionBody = 46,
    kDeadReactionHandL = 47,
    kDeadReactionHandR = 48,
    // Only the first and last of the final-attack bodies (49 to 52) and of the falling coins (53
    // to 60) are named; the ones between are reached by index.
    kFinalAttackBody1 = 49,
    kFinalAttackBody4 = 52,
    kFallCoinA1 = 53,
    kFallCoinD2 = 60,
    kFrozen0 = 61,
    kFrozen1 = 62,
    // Like kHeadCount, a count rather than a motion; playPart rejects indices at or above it.
    kPartCount = 63,
};

inline constexpr const char* kPartMotionNames[] = {
    "startcoin",
    "coinmountain",
    "coinmountain_end",
    "statr_body",
    "start_hand_L1",
    "start_hand_L2",
    "start_hand_R1",
    "start_hand_R2",
    "stay_body",
    "stay_hand_L",
    "stay_hand_R",
    "millionaire_body",
    "millionaire_hand_L",
    "millionaire_hand_R",
    "blockcoin1",
    "blockcoin2",
    "blockcoin3",
    "blockcoin4",
    "blockcoin5",
    "blockcoin6",
    "blockcoin7",
    "blockcoin8",
    "blockcoin9",
    "blockcoin10",
    "blockcoin11",
    "blockcoin12",
    "coineff1",
    "lough_body",
    "laugh_hand_L",
    "laugh_hand_R",
    "anger_body",
    "anger_hand_L",
    "anger_hand_R",
    "return_hand_L",
    "return_hand_R",
    "hummer_body",
    "hummer_hand_L",
    "hummer_hand_R",
    "hummer_docking",
    "hummer_fall",
    "hummer_impact",
    "hummer_return",
    "wave_up",
    "wave_turn",
    "wave_down",
    "wave_end",
    "deadreaction_body",
    "deadreaction_hand_L",
    "deadreaction_hand_R",
    "finalattack_body1",
    "finalattack_body2",
    "finalattack_body3",
    "finalattack_body4",
    "fallcoin_A1",
    "fallcoin_A2",
    "fallcoin_B1",
    "fallcoin_B2",
    "fallcoin_C1",
    "fallcoin_C2",
    "fallcoin_D1",
    "fallcoin_D2",
    "frozen0",
    "frozen1",
};
// Read by cBs03Parts.cpp as each part's motion table, and by partHash when no boss is at hand.
inline constexpr auto kPartMotions = cBsKit::hashNames(kPartMotionNames);
static_assert(kPartMotions.size() == kPartCount, "the parts' table has 63 motions");

/// The hash of part motion `m`.
constexpr uint32_t partHash(Part m)
{
    // Has no range check of its own, so it expects one of the enum's motion values below
    // kPartCount.
    return kPartMotions[static_cast<size_t>(m)];
}
} // namespace cBs03Names
