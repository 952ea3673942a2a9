#pragma once

#include "engine/core/IceVector3.h"
#include "game/event/cEvent09.h"
#include "game/event/cEventMapTask.h"

#include <cstdint>

/// The ninth stage's warp rooms. On the first drop into them (progress 0) the party stands at the flashing
/// gate, takes its places and fades away, and character 1 plays on from where the scene leaves it; holding
/// pause once the player has dropped low enough skips the scene to the same end. At any later progress the
/// task touches nothing.
class cEvent09MapTaskWarp : public cEventMapTask, public cEvent09Cast
{
public:
    /// The scene's task group: the skip ends it.
    static constexpr uint32_t kGroupDemo = 129;
    /// The player's feet must have dropped to this y before either the scene or its skip goes on.
    static constexpr float kDropY = 2410.0f;
    /// Where both the scene and its skip leave the player.
    static inline const IceVector3 kLanding{2040.0f, 2432.0f, 0.0f};
    /// The camera's view as the scene begins.
    static inline const IceVector3 kSceneCamera{1000.0f, 2040.0f, 0.0f};
    /// Where the copies step to (Corvia, Ostric, Vekkel), and the x they turn toward.
    static inline const IceVector3 kCorviaSpot{1152.0f, 1952.0f, 0.0f};
    static inline const IceVector3 kOstricSpot{840.0f, 1952.0f, 0.0f};
    static inline const IceVector3 kVekkelSpot{1152.0f, 2064.0f, 0.0f};
    static constexpr float kLookX = 952.0f;
    static constexpr float kLookRightX = 1352.0f;
    static constexpr float kLookLeftX = 552.0f;

    cEvent09MapTaskWarp(IceScroll* scroll, cEvent09* event);
    ~cEvent09MapTaskWarp() override;

    /// The scene, or its skip, then play with music 29.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The scene itself (task group 129); it ends at once unless the progress is 0. Its clean-up sets the
    /// progress to 1 and takes the cast away.
    bool demo(IceContext& ctx, IceContext::Stack& st);

    /// 1 once the scene has run to its end.
    uint8_t demoDone = 0;

private:
    /// The stage event; null once it has gone.
    cEvent09* stage() const;
    /// The stage's progress (−1 without the event).
    int32_t progress() const;
    /// Whether the stage is still there and its boss hand-shake not torn down.
    bool isLive() const;
    /// Yields while the player's feet are above kDropY (ends at once without a live stage).
    bool waitDrop(IceContext& ctx, IceContext::Stack& st);
    /// Each copy plays its stay motion and turns toward `x`.
    void copiesStay(float x);
    /// Moves a copy at once to `at`, leaving no trail.
    static void moveCopy(const IceWeakLink<cWork>& link, const IceVector3& at);
};
