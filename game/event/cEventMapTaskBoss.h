#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/event/cEventBase.h"
#include "game/event/cEventMapTask.h"
#include "game/framework/cWork.h"

#include <cstdint>

/// Whether the boss roads of every stage run the fellow-select scene: never in a boss rush; otherwise in
/// game types 0 and 2 (a play-through without a record counts as type 0).
bool isFellowSelectEnabled();

/// The boss road a stage's boss rooms run: from a trigger line the play stops, the player is walked into
/// place, the boss's intro is started through the event's bossState and the fight begins once the boss has
/// appeared; after the defeat the stage is cleared and left, in the story stages with a fellow-select scene
/// and a walk-off first. The road is written once; its blocks are virtual sub-coroutines and its numbers a
/// row, so each stage gives only what differs. The defaults are the first stage's.
///
/// The hand-shake: the road writes 1 (intro), 5 (fight), 8 (defeat seen) and 12 (fellow scene); the boss
/// writes 4 (appeared), 7 (defeated), 9 and 11 (its death scene), the soul-out 10. Every wait also ends on
/// −1 and without an event.
class cEventMapTaskBoss : public cEventMapTask
{
public:
    /// The numbers of one stage's road.
    struct cRoad
    {
        /// Whether a boss rush holds the road until the rush's stage start has run.
        bool rushGate = true;
        /// The trigger line: the player's x at least this.
        float triggerX = 0.0f;
        /// Music: the approach, the fight, the walk-off.
        int32_t approachBgm = 0;
        int32_t fightBgm = 0;
        int32_t walkOffBgm = 0;
        /// The walks into place (offsets in the player's room) and the waits around them.
        float firstWalk = 0.0f;
        float secondWalk = 0.0f;
        /// The left scroll limit of the fight, or, where it is above 0, the right one in its place.
        float fightMinX = 0.0f;
        float fightMaxX = 0.0f;
        /// Where the fellow scene puts the player, and where the walk-off starts.
        IceVector3 fellowPoint;
        IceVector3 walkOffPoint;
        /// The walk-off's exit line and the walk beyond it.
        float exitX = 0.0f;
        float exitWalk = 0.0f;
        /// Whether the fight keeps the player on the screen and the camera east of fightMinX (the first
        /// stage's road does; roads that set them up earlier or not at all say no).
        bool holdScreenAtFight = true;
        /// Whether the defeat stops play time and locks input, and the wait after it is acknowledged.
        bool holdAtDefeat = true;
        float afterDefeat = 0.0f;
        /// Whether the defeat lets the player off the screen's edges (the first stage's road does).
        bool releaseClampAtDefeat = true;
        /// Whether the stage has a fellow scene after its boss at all; the wait after the clear; whether the
        /// fellow scene stops play time and locks input itself (the roads whose defeat leaves them running).
        bool fellowRoad = true;
        /// The wait between the end of the boss's death scene (or the soul-out) and the clear.
        float beforeClear = 60.0f;
        float afterClear = 0.0f;
        bool holdForFellow = false;
        /// Whether the clear waits for the end of the boss's death scene also when the fellow scene follows
        /// (the first stage's waits only for the soul-out then).
        bool clearAfterDeathScene = false;
        /// The character the fellow scene hands the play to before the player is put in place; −1 none.
        int32_t fellowCharacter = -1;
    };

    /// Wipes of the stage end: 4 when the road ends straight after the clear, 1 after a walk-off.
    static constexpr int32_t kEndWipeCovered = 4;
    static constexpr int32_t kEndWipeWalkedOff = 1;
    /// The scene the stage end goes to: the stage map.
    static constexpr int32_t kStageMapScene = 8;
    /// The application's removal mask bit of the enemies.
    static constexpr uint32_t kEnemyRemoveBit = 1u << 1;

    /// `road` is copied.
    cEventMapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code, const cRoad& road);
    ~cEventMapTaskBoss() override;

    /// The road; ends itself after the stage end has been started.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Arguments of waitActor: the actor, when it is through, and what the wait is for.
    struct IceCoArgswaitActor : IceCoArgs
    {
        IceCoArgswaitActor(const IceWeakLink<cWork>& l, bool (*d)(cWork&, uint32_t), uint32_t b,
                           const char* w)
            : link(l), done(d), bits(b), what(w)
        {
        }
        IceWeakLink<cWork> link;
        bool (*done)(cWork&, uint32_t);
        uint32_t bits;
        const char* what;
    };
    /// Yields while the scene's colour mask fades.
    bool waitMaskSettled(IceContext& ctx, IceContext::Stack& st);
    /// Yields until `done` answers true for the actor; an actor that is gone (or never made) counts as done,
    /// with a log line.
    bool waitActor(IceContext& ctx, IceContext::Stack& st);

    int32_t getEndWipe() const { return mEndWipe; }
    /// The stage end has been started: the road is over.
    bool isRoadDone() const { return mRoadDone; }
    const cRoad& getRoad() const { return mRoad; }

protected:
    /// The road's blocks, each a sub-coroutine of main.
    /// In a boss rush, until the rush's stage start has run.
    virtual bool gate(IceContext& ctx, IceContext::Stack& st);
    /// Until the player crosses the trigger line.
    virtual bool trigger(IceContext& ctx, IceContext::Stack& st);
    /// From the trigger to the boss's intro started: play stopped, the player walked into place.
    virtual bool approach(IceContext& ctx, IceContext::Stack& st);
    /// After the boss has appeared, before the fight.
    virtual bool appeared(IceContext& ctx, IceContext::Stack& st);
    /// The fight begins: music, state 5, play and input back, the player kept on the screen.
    virtual void startFight();
    /// Once the defeat is seen, before the player's death trap.
    virtual void defeatSeen() {}
    /// After the defeat (and the player's death trap): play stopped and the defeat acknowledged, the player
    /// let off the screen's edges where the row says so.
    virtual bool acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st);
    /// The clear, with the fellow scene where it runs; sets whether a walk-off follows.
    virtual bool clearAndFellow(IceContext& ctx, IceContext::Stack& st);
    /// The walk off the boss room; sets the end wipe.
    virtual bool walkOff(IceContext& ctx, IceContext::Stack& st);
    /// Just before the stage end is started.
    virtual void beforeStageEnd() {}
    /// Starts the stage end: to the stage map after the road's end wipe.
    virtual void endStage();

    /// Starts the stage clear and waits while it runs.
    bool clearNow(IceContext& ctx, IceContext::Stack& st);
    /// Whether the road's waits go on: the event is there and its hand-shake not given up (−1).
    bool isRoadLive() const;

    /// The music out at once.
    static void fadeOutMusic();
    /// Sets or clears the enemies' bit of the application's removal mask.
    static void setEnemyRemove(bool on);

    /// waitActor's arguments for the status bits of an ending's picture (cGmkDemoBase).
    static IceCoArgswaitActor* waitFlags(const IceWeakLink<cWork>& link, uint16_t bits, const char* what);
    /// Raises a request on an ending's picture or caption; nothing when it is gone.
    static void raiseDemo(const IceWeakLink<cWork>& link, uint16_t bits);
    /// Unlocks an achievement by its index.
    static void unlockAchievement(int32_t index);

    /// The player's x (0 without a player).
    static float playerX();
    void setEndWipe(int32_t wipe) { mEndWipe = wipe; }
    void setWalkOffDue(bool due) { mWalkOffDue = due; }

private:
    cRoad mRoad;
    int32_t mEndWipe = kEndWipeCovered;
    bool mWalkOffDue = false;
    bool mRoadDone = false;
};
