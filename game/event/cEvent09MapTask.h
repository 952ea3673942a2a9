#pragma once

#include "engine/core/IceVector3.h"
#include "game/event/cEvent09.h"
#include "game/event/cEventMapTask.h"
#include "game/event/cEventMapTaskBoss.h"

#include <array>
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

/// A member's battle room. When the camera enters it at the member's turn (the stage's progress), the fight
/// starts at once: bossState 5, and the room's boss writes 9 on its defeat. Then the stage passes to the next
/// member: the screen is covered, the next member placed at its start and put in front alone, and play goes
/// on; after the last member the screen stays covered and the music off for the door scene. Made at another
/// progress, the task ends at once. The three members differ only in their row.
class cEvent09MapTaskMember : public cEventMapTask
{
public:
    struct cMember
    {
        /// The room code that makes the task, for the log lines.
        uint8_t code;
        const char* name;
        /// The progress the battle needs, and the one written after it.
        int32_t needs;
        int32_t after;
        /// When the progress is written: before the hand-over's first wait, right after it, or at its end.
        enum class cWhen : uint8_t
        {
            Start,
            AfterWait,
            End,
        };
        cWhen progressAt;
        /// The member who plays on (−1: none, the door scene follows), where and facing which way.
        int32_t nextCharacter;
        IceVector3 nextStart;
        float nextFacing;
        /// Whether the camera is held from its area-change enemy removal across the placement, and whether
        /// the next member is put in front before the placement (else after it).
        bool holdCamera;
        bool characterFirst;
    };
    static const std::array<cMember, 3> kMembers;
    /// The row of room code `code` (0x20, 0x30, 0x40); null for another code.
    static const cMember* memberFor(uint8_t code);

    /// The wait before the hand-over, frames.
    static constexpr float kBeforeHandOver = 120.0f;

    cEvent09MapTaskMember(IceScroll* scroll, cEvent09* event, const cMember& member);
    ~cEvent09MapTaskMember() override;

    /// The battle and its hand-over; ends at once out of turn.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    const cMember& getMember() const { return mMember; }
    /// The fight was staged (bossState 5 written), and the hand-over ran to its end.
    bool isStaged() const { return mStaged; }
    bool isHandedOver() const { return mHandedOver; }

private:
    cEvent09* stage() const;
    bool handOver(IceContext& ctx, IceContext::Stack& st);
    /// Sets or clears the game camera's hold (no area-change enemy removal).
    static void holdCamera(bool on);

    const cMember& mMember;
    bool mStaged = false;
    bool mHandedOver = false;
};

/// The stage's last boss, on the shared boss road: the trigger in the boss room, the approach with its
/// music started after a delay while the player is still frozen, the fight, and after the defeat a walk to
/// the boss, the death scene and the soul-release ending, which ends the stage into the credits.
class cEvent09MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The trigger line, the approach's music, its delay (in task group 0), the fight's music.
    static constexpr float kTriggerX = 4432.0f;
    static constexpr int32_t kApproachBgm = 41;
    static constexpr float kApproachBgmDelay = 30.0f;
    static constexpr uint32_t kGroupBgm = 0;
    static constexpr int32_t kFightBgm = 2;
    /// The walks: into place before the intro, and up to the boss after its defeat.
    static constexpr float kFirstWalk = 102.0f;
    static constexpr float kDefeatWalk = 118.0f;
    /// The ending: its music, its sprite sets, its achievement, the stage end's fade.
    static constexpr int32_t kEndingBgm = 7;
    static constexpr const char* kEndingSets =
        "Ending02.osb/Patch:EndingText00.osb/Demo_bs09.osb/EndingText00_en.osb";
    static constexpr int32_t kAchievement = 2;
    static constexpr float kStageEndFade = 16.0f;

    /// Arguments of playBGM: the music and its delay.
    struct IceCoArgsplayBGM : IceCoArgs
    {
        IceCoArgsplayBGM(int32_t m, float d) : music(m), delay(d) {}
        int32_t music;
        float delay;
    };

    cEvent09MapTaskBoss(IceScroll* scroll, cEvent09* event);
    ~cEvent09MapTaskBoss() override;

    /// Waits the delay, then starts the music.
    bool playBGM(IceContext& ctx, IceContext::Stack& st);
    /// The soul-release ending on the picture of cGmkDemo09 (mode 0); returns in the frame of its last
    /// request.
    bool soulReleaseEnd(IceContext& ctx, IceContext::Stack& st);

    /// How often the road has started the stage end (once at most); whether the ending ran to its last request.
    int32_t getStageEnds() const { return mStageEnds; }
    bool isEndingDone() const { return mEndingDone; }

    /// The ending's picture; the other links stay empty.
    IceWeakLink<cWork> picture;

protected:
    /// Play stopped, the delayed music launched, the walk into place, the hits kept during the pause, and
    /// the intro started.
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
    /// The wait after the appearance; the hits during the pause off again.
    bool appeared(IceContext& ctx, IceContext::Stack& st) override;
    /// The music out, play stopped, the walk up to the boss; after it the defeat acknowledged and the death
    /// scene waited for.
    bool acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st) override;
    /// The soul-release ending in place of the clear.
    bool clearAndFellow(IceContext& ctx, IceContext::Stack& st) override;
    /// The stage end into the credits.
    void endStage() override;
    /// Cut off between the intro and the fight, the hits during the pause go off again with the rest.
    void onDetach() override;

private:
    void setHitsDuringPause(bool on);

    int32_t mStageEnds = 0;
    bool mEndingDone = false;
    bool mHitsDuringPause = false;
};
