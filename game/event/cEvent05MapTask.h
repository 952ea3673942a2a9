#pragma once

#include "game/event/cEventMapTask.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The fifth stage's marked rooms: the ambient sound, then nothing.
class cEvent05MapTaskEnvSe : public cEventMapTask
{
public:
    cEvent05MapTaskEnvSe(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};

/// The fifth stage's boss road: the ambient sound first; the trigger is the player dropping into the boss
/// room above its floor; the player is held under scripted control from the trigger to the fight and again
/// from the defeat, when a player in bat form is kept there until the form ends and the defeat is only
/// acknowledged on ground; the clear follows the end of the boss's death scene at once, with no fellow scene.
class cEvent05MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The trigger: the feet at least this high, then from the next frame at least the floor's height.
    static constexpr float kTriggerFeetY = 760.0f;
    static constexpr float kFloorFeetY = 768.0f;

    cEvent05MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

protected:
    bool trigger(IceContext& ctx, IceContext::Stack& st) override;
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
    void startFight() override;
    void defeatSeen() override;
    bool acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st) override;
    bool clearAndFellow(IceContext& ctx, IceContext::Stack& st) override;
    void beforeStageEnd() override;

private:
    /// The shared road, as the stage's main calls it.
    bool road(IceContext& ctx, IceContext::Stack& st);
    /// Puts the player under scripted control (nothing while it is not active).
    void holdDemoControl();

    /// The road has put the player under scripted control and not given it back.
    bool mDemoHeld = false;
};
