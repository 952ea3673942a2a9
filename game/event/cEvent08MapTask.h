#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

class cWork;

/// Which of the five endings the current play-through record earns, from the party members who joined (bits
/// 6-8 of its progress flags) and who were defeated instead (bits 9-11), tested in order: all three
/// defeated, the awakening (4); all three joined, the dark side (2); none joined and none defeated, the true
/// ending (3); none joined, the normal ending's variant 1 (1); otherwise its variant 0 (0). Without a record
/// the flags read 0 (the true ending), with a log line.
int32_t chooseEnding();

/// The eighth stage's boss area, one task from the first boss room to the end of the ending: once play time
/// counts, the first battle; then the tower carries the player up its shaft to the second arena; the second
/// battle; then, out of a boss rush, the ending the record earns (each a stand-in that leaves for the
/// credits), and in a boss rush the stage's end. The first battle runs on the shared road's trigger,
/// approach and fight start with this stage's numbers; the rest is the stage's own.
class cEvent08MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The first battle's trigger: the player at or past this x, or below this y.
    static constexpr float kTriggerX = 2600.0f;
    static constexpr float kTriggerY = 2400.0f;
    /// Whether the player, the middle of its body at `middle`, has fired the first battle's trigger.
    static bool isTriggered(const IceVector3& middle) { return middle.x >= kTriggerX || middle.y < kTriggerY; }
    /// Where the first battle's camera settles, and its rate.
    static inline const IceVector3 kFirstCamera{2600.0f, 2832.0f, 0.0f};
    static constexpr float kFirstFollowRate = 0.04f;
    /// The tower's shaft: where the player is put, the camera's lead over him while it rises, and the
    /// heights at which its steps come.
    static inline const IceVector3 kShaftFloor{8600.0f, 272.0f, 0.0f};
    static inline const IceVector3 kRiseLead{0.0f, 64.0f, 0.0f};
    static constexpr float kRiseFirst = 416.0f;
    static constexpr float kRiseRegeneration = 608.0f;
    static constexpr float kRiseCrush = 896.0f;
    static constexpr float kRiseRegenerationAgain = 1088.0f;
    static constexpr float kRiseCrushAgain = 1376.0f;
    static constexpr float kRiseTop = 1440.0f;
    /// The sound as the tower is gone.
    static constexpr uint32_t kTowerEndSe = 0x894DF50Du;
    static constexpr uint16_t kTowerEndSeFlags = 0x8001;
    /// The second battle: the backdrops' place, the player's stand, the camera's first view, its rate, and
    /// the fight's scroll limits.
    static inline const IceVector3 kBackdrop{8600.0f, 2280.0f, 0.0f};
    static inline const IceVector3 kArenaFloor{8600.0f, 2192.0f, 0.0f};
    static inline const IceVector3 kArenaFirstCamera{8600.0f, 2040.0f, 0.0f};
    static constexpr float kSecondFollowRate = 0.02f;
    static constexpr float kSecondMinX = 8406.4f;
    static constexpr float kSecondMaxX = 8793.6f;
    /// Music: the tower's and the second fight's.
    static constexpr int32_t kTowerBgm = 40;
    static constexpr int32_t kSecondFightBgm = 1;
    /// The stage end of a boss rush: its scene and wipe; the endings' fade.
    static constexpr int32_t kBossRushEndScene = 4;
    static constexpr int32_t kBossRushEndWipe = 4;
    static constexpr float kEndingFadeFrames = 16.0f;
    /// The endings chooseEnding names.
    static constexpr int32_t kEndingNormal = 0;
    static constexpr int32_t kEndingNormalVariant = 1;
    static constexpr int32_t kEndingDarkSide = 2;
    static constexpr int32_t kEndingTrue = 3;
    static constexpr int32_t kEndingAwakening = 4;

    /// Arguments of NormalEnding: its variant (0 or 1).
    struct IceCoArgsNormalEnding : IceCoArgs
    {
        explicit IceCoArgsNormalEnding(int32_t v) : variant(v) {}
        int32_t variant;
    };

    cEvent08MapTaskBoss(IceScroll* scroll, cEventBase* event);
    ~cEvent08MapTaskBoss() override;

    /// Waits for play time to count, then the first battle, the tower's rise and the second battle.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The first battle, from its trigger to the tower's quake and the covered screen.
    bool bs08Battle(IceContext& ctx, IceContext::Stack& st);
    /// The tower carries the player up the shaft; returns with the screen covered.
    bool towerRise(IceContext& ctx, IceContext::Stack& st);
    /// The second battle, and after it the stage's end or the ending.
    bool bs09Battle(IceContext& ctx, IceContext::Stack& st);

    /// The endings; each leaves for the credits.
    bool NormalEnding(IceContext& ctx, IceContext::Stack& st);
    bool DarkSideEnding(IceContext& ctx, IceContext::Stack& st);
    bool TrueEnding(IceContext& ctx, IceContext::Stack& st);
    bool AwakeingEnding(IceContext& ctx, IceContext::Stack& st);

    /// The ending the battle went to (kEnding...), −1 before one began.
    int32_t getEndingStarted() const { return mEndingStarted; }

    /// What the task made, weakly held: the tower, the second battle's backdrops, and what the endings
    /// place.
    IceWeakLink<cWork> tower;
    IceWeakLink<cWork> scrStar;
    IceWeakLink<cWork> scrTower;
    IceWeakLink<cWork> pictureA;
    IceWeakLink<cWork> pictureB;
    IceWeakLink<cWork> charText;
    IceWeakLink<cWork> core;
    IceWeakLink<cWork> finalBoss;
    IceWeakLink<cWork> quake;
    IceWeakLink<cWork> copyTorhaven;
    IceWeakLink<cWork> copyCorvia;
    IceWeakLink<cWork> copyOstric;
    IceWeakLink<cWork> copyVekkel;

protected:
    /// The player at or past the trigger's x, or below its y.
    bool trigger(IceContext& ctx, IceContext::Stack& st) override;
    /// Play stopped under scripted control, the camera taken to the room, the player walked into place and
    /// the boss's intro started.
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
    /// The first fight: music, state 5, play, input and the player back, kept on the screen and the camera
    /// held between the room's scroll limits.
    void startFight() override;

private:
    /// The tower of `mode`, tagged with "Layer2", attached under the gimmicks' layer and kept in `tower`.
    void makeTower(uint8_t mode);
    /// Ends the tower.
    void endTower();
    /// Yields while the camera glides onto its aim, on either axis.
    bool waitCameraSettled(IceContext& ctx, IceContext::Stack& st);
    /// Yields until the player stands on ground (at once without a player or an event).
    bool waitOnGround(IceContext& ctx, IceContext::Stack& st);
    /// Leaves for the credits: what the task still holds goes to the stage's end.
    void leaveForCredits(int32_t ending);
    /// Puts the player under scripted control (nothing while it is not active).
    void holdDemoControl();
    /// The camera's height now (0 without a camera).
    float cameraY() const;

    /// The task has put the player under scripted control, or in its demo pose, and not given it back.
    bool mDemoHeld = false;
    bool mPoseHeld = false;
    int32_t mEndingStarted = -1;
};
