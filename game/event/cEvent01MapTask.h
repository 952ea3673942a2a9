#pragma once

#include "game/event/cEventMapTask.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The first stage's vehicle ride: once the player stands on the ride at the east end of the upper corridor,
/// play stops, the player is walked onto its deck and the ride is started through the event's bossState (1);
/// when it reports its arrival (4) the screen is wiped over and the player put at the west end of the lower
/// corridor, and play goes on.
class cEvent01MapTaskBoarding : public cEventMapTask
{
public:
    /// Where the player must be (body middle) for the ride to start.
    static constexpr float kBoardX = 4240.0f;
    static constexpr float kBoardY = 1760.0f;
    /// The walk onto the deck: offset in the player's room, then the wait before the ride starts.
    static constexpr float kDeckWalk = 288.0f;
    static constexpr float kBeforeStart = 90.0f;
    /// Where the ride leaves the player, and the frames between the two wipes.
    static constexpr float kArrivalX = 848.0f;
    static constexpr float kArrivalY = 288.0f;
    static constexpr float kBetweenWipes = 10.0f;

    cEvent01MapTaskBoarding(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};

/// The first stage's boss road: the road of every stage with the first stage's numbers.
class cEvent01MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;

    cEvent01MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);
};
