#pragma once

// The two status bytes of bosses 6 and 7 (status A and status B), which their shots, effects and room
// gimmicks read and write through their boss link. Where those works speak of one flag word, its bit n is
// status A bit n for n < 8 and status B bit n − 8 for n 8-15 (cBsStatusBits::flagWordBit).

#include "game/boss/cBsFlags.h"

#include <cstdint>

namespace cBsStatusBits
{
/// The number of bits of one flag word spread over the two bytes.
inline constexpr unsigned kFlagWordBits = 16;

/// Where bit n of the flag word lies: which byte (false A, true B) and its mask there.
struct cPlace
{
    bool inB;
    uint8_t mask;
};
/// Bit n of the flag word; n ≥ 16 has no place (mask 0).
constexpr cPlace flagWordBit(unsigned n)
{
    return n < 8 ? cPlace{false, static_cast<uint8_t>(1u << n)}
                 : n < kFlagWordBits ? cPlace{true, static_cast<uint8_t>(1u << (n - 8))} : cPlace{false, 0};
}
/// Whether bit n of the flag word spread over `a` and `b` is set; false for n ≥ 16.
template <class A, class B> constexpr bool flagWordHas(const A& a, const B& b, unsigned n)
{
    const cPlace place = flagWordBit(n);
    return (((place.inB ? b.raw() : a.raw()) & place.mask) != 0);
}
} // namespace cBsStatusBits

/// Boss 6's status bytes.
namespace cBs06Status
{
using A = cBsFlagWord<uint8_t, struct cBs06StatusATag>;
using B = cBsFlagWord<uint8_t, struct cBs06StatusBTag>;

/// The appearance tornado has risen far enough: the boss may rise.
inline constexpr A::Bit kArrived{0x01};
/// An action has finished; its post-action takes it.
inline constexpr A::Bit kActionDone{0x02};
/// A step has finished; the step's post-action takes it.
inline constexpr A::Bit kStepFinished{0x04};
/// Killed, read by the crimson-drop manager (drops stop).
inline constexpr A::Bit kKilledDrops{0x08};
/// Killed, stops the hover.
inline constexpr A::Bit kKilledHover{0x10};
/// The blood rain has finished.
inline constexpr A::Bit kRainFinished{0x20};
/// The room's blood has started (a latch).
inline constexpr A::Bit kRoomBloody{0x40};
/// The blood rain has reached the floor.
inline constexpr A::Bit kRainOnFloor{0x80};

/// The next action-timer wait ends at once (after a freeze).
inline constexpr B::Bit kSkipWait{0x01};
/// Raised by the blood storm; the death sequence waits for the second.
inline constexpr B::Bit kStormRaised{0x04};
inline constexpr B::Bit kStormDone{0x08};
/// Killed: read by the death watch, the needle core, the crimson drops and the blood rain.
inline constexpr B::Bit kKilled{0x20};
} // namespace cBs06Status

/// Boss 7's status bytes.
namespace cBs07Status
{
using A = cBsFlagWord<uint8_t, struct cBs07StatusATag>;
using B = cBsFlagWord<uint8_t, struct cBs07StatusBTag>;

/// Killed (raised once).
inline constexpr A::Bit kKilled{0x01};
/// The earth attack is over: the earth shot ends.
inline constexpr A::Bit kEarthOver{0x02};
/// Around the room break: read by the room effects (the markers end on it).
inline constexpr A::Bit kBreakPhase{0x04};
/// The break is active: every room gimmick but the safe one breaks.
inline constexpr A::Bit kBreakActive{0x08};
/// The impact: every room gimmick breaks.
inline constexpr A::Bit kImpact{0x10};
/// The break has finished.
inline constexpr A::Bit kBreakFinished{0x20};
/// The lightning beam is held.
inline constexpr A::Bit kLightningWindow{0x40};
/// The lightning is over: the lightning shot ends.
inline constexpr A::Bit kLightningOver{0x80};

/// Dying: the needle shots end.
inline constexpr B::Bit kDying{0x01};
/// Stones fall while it is set.
inline constexpr B::Bit kStonesFalling{0x02};
/// The camera shakes while it is set.
inline constexpr B::Bit kCameraShaking{0x04};
/// Falling: the post-process moves the boss.
inline constexpr B::Bit kFalling{0x08};
/// On a wall: the wall freeze motions.
inline constexpr B::Bit kOnWall{0x10};
} // namespace cBs07Status
