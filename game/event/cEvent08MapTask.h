#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>
#include <string>
#include <vector>

class cWork;
class cGmkBs10Character;

/// Which of the five endings the current play-through record earns, from the party members who joined (bits
/// 6-8 of its progress flags) and who were defeated instead (bits 9-11), tested in order: all three
/// defeated, the awakening (4); all three joined, the dark side (2); none joined and none defeated, the true
/// ending (3); none joined, the normal ending's variant 1 (1); otherwise its variant 0 (0). Without a record
/// the flags read 0 (the true ending), with a log line.
int32_t chooseEnding();

/// The eighth stage's boss area, one task from the first boss room to the end of the ending: once play time
/// counts, the first battle; then the tower carries the player up its shaft to the second arena; the second
/// battle; then, out of a boss rush, the ending the record earns, which ends the stage into the credits,
/// and in a boss rush the stage's end. The first battle runs on the shared road's trigger,
/// approach and fight start with this stage's numbers; the rest is the stage's own.
class cEvent08MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The first battle's trigger: the player at or past this x, or below this y.
    static constexpr float kTriggerX = 2600.0f;
    static constexpr float kTriggerY = 2400.0f;
    /// Whether the player, the middle of its body at `middle`, has fired the first battle's trigger.
    static bool isTriggered(const IceVector3& middle)
    {
        return middle.x >= kTriggerX || middle.y < kTriggerY;
    }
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

    /// The endings' room: where the player stands (the picture endings', the dark endings'), the floor, the
    /// quake's, the core's and the final boss's places.
    static constexpr float kEndingPlayerX = 7264.0f;
    static constexpr float kDarkPlayerX = 7224.0f;
    static constexpr float kEndingFloorY = 2432.0f;
    static constexpr float kQuakeX = 7400.0f;
    static constexpr float kCoreX = 7536.0f;
    static constexpr float kFinalBossX = 7400.0f;
    /// The task group derayFadeOut runs in, and its delay.
    static constexpr uint32_t kGroupDelayedFade = 512;
    static constexpr float kDelayedFadeFrames = 2.0f;
    /// Music of the endings: the normal, the true, and the dark ones.
    static constexpr int32_t kNormalEndingBgm = 6;
    static constexpr int32_t kTrueEndingBgm = 3;
    static constexpr int32_t kDarkEndingBgm = 33;
    /// The achievements: the normal ending's variants 0 and 1, the true, dark-side and awakening endings.
    static constexpr int32_t kAchievementNormal = 4;
    static constexpr int32_t kAchievementNormalVariant = 5;
    static constexpr int32_t kAchievementTrue = 0;
    static constexpr int32_t kAchievementDarkSide = 1;
    static constexpr int32_t kAchievementAwakening = 3;
    /// The sound cues of the dark endings, by hash, and their flags.
    static constexpr uint32_t kSeGuardSwell = 0x0D84EEB0u;
    static constexpr uint16_t kSeGuardSwellFlags = 0x8001;
    static constexpr uint32_t kSeGuardClash = 0x97158FF7u;
    static constexpr uint16_t kSeGuardClashFlags = 0x8000;
    static constexpr uint32_t kSeSoulGet = 0x6F0A9506u;
    static constexpr uint32_t kSeSoulGrip = 0x7EE41278u;
    static constexpr uint16_t kSeSoulFlags = 0x8003;
    static constexpr uint32_t kSeFinalPose = 0x661956A5u;
    static constexpr uint16_t kSeFinalPoseFlags = 0x8001;
    /// The sprite sets every ending loads, after its picture set and before the language's text set
    /// (kEndingSets), and the awakening's extra set.
    static constexpr const char* kEndingCoreSet = "Demo_bs09.osb";
    static constexpr const char* kEndingFinalBossSet = "Demo_Bs10.osb";
    /// The joined list of sets an ending loads: its picture set, the language's text set, the core's set,
    /// and the final boss's set when asked.
    static std::string endingSets(const char* pictureSet, bool finalBoss);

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

    /// The endings; each ends the stage into the credits.
    bool NormalEnding(IceContext& ctx, IceContext::Stack& st);
    bool DarkSideEnding(IceContext& ctx, IceContext::Stack& st);
    bool TrueEnding(IceContext& ctx, IceContext::Stack& st);
    bool AwakeingEnding(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of derayFadeOut: the delay in frames.
    struct IceCoArgsderayFadeOut : IceCoArgs
    {
        explicit IceCoArgsderayFadeOut(float d) : delay(d) {}
        float delay;
    };
    /// Waits the delay, then clears the scene's colour mask from black over one frame; ends by itself.
    bool derayFadeOut(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of openEnding: the sets, whether the room's sky loop plays, the player's x.
    struct IceCoArgsopenEnding : IceCoArgs
    {
        IceCoArgsopenEnding(std::string s, bool loop, float x) : sets(std::move(s)), skyLoop(loop), playerX(x)
        {
        }
        std::string sets;
        bool skyLoop;
        float playerX;
    };
    /// What opens every ending: play time stopped, input locked, the sets loaded, the sky loop, the camera
    /// freed and the player placed facing right; one frame.
    bool openEnding(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of openFigures: the sets, the player's x, the core's first request, the copies' x (four:
    /// Torhaven, Corvia, Ostric, Vekkel; one: the Torhaven copy alone), the caption (−1 for none).
    struct IceCoArgsopenFigures : IceCoArgs
    {
        IceCoArgsopenFigures(std::string s, float x, uint16_t request, std::vector<float> copies, int32_t c)
            : sets(std::move(s)), playerX(x), coreRequest(request), copiesX(std::move(copies)), caption(c)
        {
        }
        std::string sets;
        float playerX;
        uint16_t coreRequest;
        std::vector<float> copiesX;
        int32_t caption;
    };
    /// What opens the three endings with figures: openEnding with the sky loop, the player hidden, the quake,
    /// the core with its first request, the copies and the caption placed, the quake's rumble started; then
    /// waits for the core's first action to end.
    bool openFigures(IceContext& ctx, IceContext::Stack& st);
    /// The core's change and charge, with the aura, between two-second holds; the true and dark-side endings.
    bool chargeCore(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of pictureStory: the picture's type and the achievement at its intro (−1 for none).
    struct IceCoArgspictureStory : IceCoArgs
    {
        IceCoArgspictureStory(int32_t t, int32_t a) : type(t), achievement(a) {}
        int32_t type;
        int32_t achievement;
    };
    /// The closing picture story of the normal and true endings, into the credits.
    bool pictureStory(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of darkPicture: the picture's kind.
    struct IceCoArgsdarkPicture : IceCoArgs
    {
        explicit IceCoArgsdarkPicture(int32_t k) : kind(k) {}
        int32_t kind;
    };
    /// The close of the dark-side and awakening endings: the Torhaven copy and the core hidden, the quake
    /// over, the screen faded in to the dark music, then the closing picture hand-shake, into the credits.
    bool darkPicture(IceContext& ctx, IceContext::Stack& st);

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
    /// Covers the screen, gives play time and input back and ends the stage into the credits.
    bool leaveForCredits(IceContext& ctx, IceContext::Stack& st);
    /// The waits the endings use: on a picture's status bits, a figure back at rest (its requests taken up
    /// and done), a copy's move over.
    static IceCoArgswaitActor* waitIdle(const IceWeakLink<cWork>& link, const char* what);
    static IceCoArgswaitActor* waitNotBusy(const IceWeakLink<cWork>& link, const char* what);
    /// Places the quake, the core, the copies and the caption of the three endings that show them.
    void makeQuake();
    void makeCore(uint16_t request);
    /// Raises a request on the core or final boss, on the quake (with a sound loop's duration of 0: no
    /// limit), and clears quake bits; nothing when the actor is gone.
    static void raiseFigure(const IceWeakLink<cWork>& link, uint16_t bits);
    void raiseQuake(uint8_t bits, float soundFrames = 0.0f);
    void clearQuake(uint8_t bits);
    /// Launches derayFadeOut in its group.
    void launchDelayedFade();
    /// Covers the screen with the colour mask.
    static void coverScreen();
    /// Hides an actor's picture (the player's with cPlWork).
    static void hideActor(const IceWeakLink<cWork>& link);
    /// A copy behind a link; null when it is gone.
    static cGmkBs10Character* copyOf(const IceWeakLink<cWork>& link);
    /// The copies at these x: the Torhaven copy at the first, and given four, Corvia, Ostric and Vekkel at
    /// the others with hit group 1.
    void makeCopies(const std::vector<float>& x);
    /// Turns the copies to the left (they must have lived a frame).
    void faceCopiesLeft();
    /// Corvia's, Ostric's and Vekkel's copies, the ones the burst throws down.
    void forEachFallenCopy(void (*act)(cGmkBs10Character&));
    /// A copy struck by the wide burst: its damage motion and a straight fall back.
    void hitCopy(const IceWeakLink<cWork>& link);
    static void playSe(uint32_t id, uint16_t flags);
    /// Moves the core onto the Torhaven copy, lifted by `lift`.
    void coreOntoTorhaven(float lift);
    /// Puts the player under scripted control (nothing while it is not active).
    void holdDemoControl();
    /// The camera's height now (0 without a camera).
    float cameraY() const;

    /// The task has put the player under scripted control, or in its demo pose, and not given it back.
    bool mDemoHeld = false;
    bool mPoseHeld = false;
    int32_t mEndingStarted = -1;
};
