#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss06/cEffBs06AppTornado.h"
#include "game/boss/boss06/cEshBs06BloodyStorm.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/boss/boss06/cEshBs06Parasol.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"

#include <array>
#include <cstdint>
#include <span>

/// Boss 6: it rises out of a whirlwind and hovers above the floor with a slow bob. Its actions are not
/// drawn at random: a fixed cyclic table names the next one (stay, the three parasols, the step walk, the
/// needle ball, the blood rain), and each action's post coroutine decides when the table may move on. It
/// owns its parasols, needle ball, crimson drops, blood rain and blood storm (iBs06Owner), which read and
/// write its two status bytes. Its death is its own: a white flash, a fall to the floor, the blood storm the
/// parasols join, and removal once the event has taken the defeat.
class cBs06 : public cBsCommonBaseWork, public iBs06Owner
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x000A;
    static constexpr const char* kPreload = "Bs_06.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr float kSpawnOffsetX = 0.0f;

    /// The motion table, by index.
    enum Motion : int32_t
    {
        kDemoBath = 0,
        kDemoDive = 1,
        kDemoAppear = 2,
        kAppeal = 3,
        kLaugh = 8,
        kStayR = 9,
        kStayL = 10,
        kStepR = 11,
        kStepL = 12,
        kTriParasolR = 13,
        kTriParasolL = 14,
        kSprenderNeedle = 22,
        kBloodyRainStandby = 28,
        kBloodyRain = 29,
        kFrozen0 = 34,
        kFrozen1 = 35,
        kDeadReactionR = 36,
        kDeadReactionL = 37,
        kSpDead = 38,
        kMotionCount = 46,
    };
    static constexpr const char* kMotionNames[kMotionCount] = {
        "demo_bath",          "demo_dive",         "demo_appear",       "appeal",
        "demo_tornado_front", "demo_tornado_back", "tornado_end_front", "tornado_end_back",
        "laugh",              "stay_R",            "stay_L",            "step_R",
        "step_L",             "triparasol_R",      "triparasol_L",      "parasol_appear",
        "parasol_stay",       "parasol_stop",      "parasol_spinstart", "parasol_end",
        "drop_shell",         "drop_shell_end",    "sprenderneedle",    "needleball",
        "needle_ground",      "needle_ground_end", "needle_wall",       "needle_wall_end",
        "bloodyrain_standby", "bloodyrain",        "_bloodeff",         "rain_2cell",
        "rain_1cell",         "rain_hiteff",       "frozen0",           "frozen1",
        "deadreaction_R",     "deadreaction_L",    "sp_dead",           "sp_tornado_front",
        "sp_tornado_back",    "sp_tornado_split",  "sp_tornado_face",   "sp_tornado_splitend",
        "sp_tornado_faceend", "bigbloodeff",
    };
    static constexpr auto kMotions = cBsKit::hashNames(kMotionNames);

    /// The side motions: rows stay, step and three parasols; side 0 right, 1 left.
    enum SideRow : int32_t
    {
        kRowStay = 0,
        kRowStep = 1,
        kRowTriParasol = 2,
    };
    static constexpr std::array<std::array<int32_t, 2>, 3> kSideMotions = {
        {{kStayR, kStayL}, {kStepR, kStepL}, {kTriParasolR, kTriParasolL}}};

    /// The actions.
    enum Action : int32_t
    {
        kActNone = -1,
        kActStay = 1,
        kActTriParasol = 2,
        kActElegantStep = 3,
        kActSprenderNeedle = 4,
        kActBloodyRain = 5,
    };
    /// The order the actions come in, closed by the end mark (−1), after which it begins again.
    static constexpr std::array<int32_t, 10> kActionTable = {
        kActTriParasol, kActElegantStep, kActStay,         kActElegantStep, kActSprenderNeedle,
        kActElegantStep, kActStay,       kActElegantStep, kActBloodyRain,  kActNone};

    /// Parameters: type index, attack record, vital outside game type 0.
    static constexpr int32_t kTypeIndex = 10;
    static constexpr int32_t kHitParamId = 148;
    static constexpr int32_t kHardVital = 125;
    static constexpr MoveBody kMoveBody = {32.0f, 64.0f, 2, 2, 0x28030000u};
    /// The ice block's box.
    static constexpr IceObjAdjust::Shape kIceShape = {0.0f, 28.0f, 48.0f, 56.0f};

    /// The task groups of its watchers: the death watch.
    static constexpr uint32_t kGroupDeathWatch = 96;

    /// The appearance: the start above the ground, the dive's wait, the wait in the whirlwind, the rise
    /// (first jump, speed a frame, height above the ground), and the waits of the appeal and the laugh.
    static constexpr float kStartHeight = 48.0f;
    static constexpr float kDiveWait = 44.0f;
    static constexpr float kWhirlWait = 120.0f;
    static constexpr float kRiseJump = 8.0f;
    static constexpr float kRiseSpeed = 0.5f;
    /// The most frames the rise to the hover height may take (about 210): a ceiling under that height would
    /// hold it back for good.
    static constexpr int32_t kRiseLimit = 600;
    static constexpr float kHoverHeight = 104.0f;
    static constexpr float kAppealWait = 60.0f;
    static constexpr float kAfterAppealWait = 30.0f;
    static constexpr float kBeforeLaughWait = 40.0f;
    static constexpr float kAfterLaughWait = 10.0f;
    static constexpr float kReadyWait = 30.0f;
    /// The crimson drops' interval: game type 0, and the others.
    static constexpr float kDropInterval = 500.0f;
    static constexpr float kHardDropInterval = 300.0f;

    /// The hover: its first leg, the later legs, and the speed that sets a leg's frames.
    static constexpr float kFirstHover = 4.0f;
    static constexpr float kHover = 8.0f;
    static constexpr float kHoverSpeed = 0.05f;

    /// The post-actions' timers.
    static constexpr float kFirstPostWait = 30.0f;
    static constexpr float kAfterStepWait = 90.0f;
    static constexpr float kAfterRainWait = 30.0f;
    /// The step walk: its speed and its length.
    static constexpr float kStepSpeed = 1.3f;
    static constexpr float kStepLength = 272.0f;
    /// The actions' waits.
    static constexpr float kStayWait = 15.0f;
    static constexpr float kTriParasolThrowFrame = 16.0f;
    static constexpr float kNeedleChargeWait = 30.0f;
    static constexpr float kNeedleAfterWait = 10.0f;
    static constexpr float kRainStandby = 100.0f;
    static constexpr float kHardRainStandby = 60.0f;
    static constexpr float kRainStartWait = 10.0f;
    static constexpr float kRainAfterWait = 10.0f;
    /// The most frames the action waits for its rain to fall and to end: the rain falls 10 frames after it is
    /// made and ends 110 after that, but one culled off the screen before it falls tells only its end.
    static constexpr int32_t kRainFallLimit = 60;
    static constexpr int32_t kRainEndLimit = 240;

    /// The death: the flash's halves, the fall's pull, the waits.
    static constexpr float kFlashFrames = 8.0f;
    static constexpr float kFallAcceleration = -0.15f;
    static constexpr float kDeathWait = 60.0f;
    /// The most frames the death waits for its fall to land (over a pit it never does) and for the storm it
    /// raises to say it is done (its runs end at walls a room may not have in reach).
    static constexpr int32_t kDeathFallLimit = 240;
    static constexpr int32_t kStormLimit = 1800;

    /// The room's named background animation of the blood rain.
    static constexpr uint32_t kRoomBlood = IceNameHash("RoomBlood");

    /// Sounds, each with its voice.
    struct cSound
    {
        uint32_t hash;
        uint32_t voice;
    };
    static constexpr cSound kDiveSounds[] = {{0x287568FFu, 0x8001}, {0x2875F224u, 0x8003}};
    static constexpr cSound kAppealSounds[] = {{0x74C6B46Du, 0x8001}};
    static constexpr cSound kLaughSounds[] = {{0x9FB4D3F5u, 0x8001}, {0x9FB55D1Au, 0x8003}};

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs06(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Its parasols, needle ball, crimson drops and storm go with it.
    ~cBs06() override;

    // ---- Hits and freeze ----
    /// Notes the side of the attacker: 1 when it stands right of the boss.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Acts once: the killed bits, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;
    /// The action-timer wait running when the freeze ends ends at once.
    void endFreeze(FreezeParams& record) override;

    // ---- Owner interface ----
    cWork* getOwnerWork() override { return this; }
    cBs06Status::A& getStatusA() override { return mStatusA; }
    cBs06Status::B& getStatusB() override { return mStatusB; }
    uint32_t getMotionHash(int32_t index) const override;
    cEshBs06Parasol* getParasol(int32_t slot) override;
    /// Parasol `index`'s shelter for the rain (0-2, when it is out): {x, y + 16, 48, 32}; false otherwise and
    /// `out` untouched.
    bool getParasolRect(int32_t index, cShelter& out) { return getParasolShelter(index, out); }

    // ---- Fields ----
    int32_t getSide() const { return mSide; }
    int32_t getCurrentAction() const { return mCurrentAction; }
    int32_t getPreviousAction() const { return mPreviousAction; }
    int32_t getRequestedAction() const { return mRequestedAction; }
    int32_t getTableCursor() const { return mTableCursor; }
    float getPostTimer() const { return mPostTimer; }
    float getActTimer() const { return mActTimer; }
    float getStepDirection() const { return mStepDirection; }
    float getWalked() const { return mWalked; }
    float getHoverDistance() const { return mHoverDistance; }
    int32_t getHitSide() const { return mHitSide; }
    cEffBs06AppTornado* getTornado() const { return mTornado.get(); }
    cEshBs06NeedleCore* getNeedleCore() const { return mNeedleCore.get(); }
    cEshBs06CrimsonDropMng* getCrimson() const { return mCrimson.get(); }
    cEshBs06BloodyStorm* getStorm() const { return mStorm.get(); }

    // ---- Operations ----
    /// The table's next action; the end mark turns the cursor back to the start.
    int32_t nextAction();
    /// Counts the action timer down; true (and the timer 0) when it has run out or the skip bit was set.
    bool countActTimer();
    /// The three parasols, new or re-summoned, facing +1, −1, +1 or −1, +1, −1 by the parity of one raw draw.
    void throwParasols();
    void closeParasols();
    void holdParasols();
    void releaseParasols();
    void moveParasols();
    void removeParasols();
    bool isParasolsReady();
    bool isParasolsDeployed();
    bool isParasolDeployed(int32_t index);
    void startTornado();
    void endTornado();
    void createCrimsonDrop();
    /// The needle ball is gone or has spread its rows.
    bool isNeedleCoreDone();
    /// Once the rain has reached the floor: the room's blood, once a fight; true from then on.
    bool startRoomBlood();
    IceObjSeq::IcePlayer* playSideMotion(int32_t side, int32_t row, bool restart);
    /// Walks at 1.3 a frame the way it moves, or the stored way when it stands.
    void startStep();
    /// Turns a walk that met a wall; true when it did.
    bool turnAtWall();

    // ---- Coroutines ----
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool appRise(IceContext& ctx, IceContext::Stack& st);
    bool appAppeal(IceContext& ctx, IceContext::Stack& st);
    bool appMoveDefaultPos(IceContext& ctx, IceContext::Stack& st);
    bool postUpDown(IceContext& ctx, IceContext::Stack& st);
    bool chkDead(IceContext& ctx, IceContext::Stack& st);
    bool deadreaction(IceContext& ctx, IceContext::Stack& st);
    bool dead(IceContext& ctx, IceContext::Stack& st);
    bool actionStay(IceContext& ctx, IceContext::Stack& st);
    bool actionTriParasol(IceContext& ctx, IceContext::Stack& st);
    bool actionElegantStep(IceContext& ctx, IceContext::Stack& st);
    bool actionSprenderNeedle(IceContext& ctx, IceContext::Stack& st);
    bool actionBloodyRain(IceContext& ctx, IceContext::Stack& st);
    /// The post-action of an action (group 384): once the action's condition holds, the next action.
    struct IceCoArgspostAction : IceCoArgs
    {
        explicit IceCoArgspostAction(int32_t a) : action(a) {}
        int32_t action;
    };
    bool postAction(IceContext& ctx, IceContext::Stack& st);
    /// Until the action timer has run out (countActTimer).
    bool actTimerWait(IceContext& ctx, IceContext::Stack& st);
    /// Until the current motion has played `frame` frames (or has no player).
    struct IceCoArgsframeWait : IceCoArgs
    {
        explicit IceCoArgsframeWait(float f) : frame(f) {}
        float frame;
    };
    bool frameWait(IceContext& ctx, IceContext::Stack& st);

private:
    /// The requested action becomes the current one; groups 128 and 384 stop and its action starts in 128
    /// (none for an id outside 1-5). The caller must not touch its frame afterwards.
    void setAct();
    /// Starts the post-action of the current action in 384.
    void setPostAct();
    /// A post-action's end: the next action requested, this one noted as the previous, and started.
    void nextFrom(int32_t action);
    /// Whether action `action`'s post-action may request the next one (this frame's check).
    bool isPostDone(int32_t action);
    /// What a post-action sets before the next action.
    void takePost(int32_t action);
    /// The first entry of an action.
    void enterAction(int32_t action);
    /// The ground under the move body at the position; the position's y without ground.
    float groundHeight();
    void play(std::span<const cSound> sounds);
    /// `f` on each live parasol, slots 0-2 in order (empty slots skipped).
    template <class F> void eachParasol(F f)
    {
        for (int32_t i = 0; i < kParasolSlots; ++i)
        {
            if (cEshBs06Parasol* p = getParasol(i))
            {
                f(*p);
            }
        }
    }

    IceWeakLink<cEffBs06AppTornado> mTornado;
    int32_t mSide = 0;
    std::array<IceWeakLink<cEshBs06Parasol>, kParasolSlots> mParasols;
    IceWeakLink<cEshBs06NeedleCore> mNeedleCore;
    IceWeakLink<cEshBs06CrimsonDropMng> mCrimson;
    IceWeakLink<cEshBs06BloodyStorm> mStorm;
    int32_t mPreviousAction = kActNone;
    int32_t mCurrentAction = kActNone;
    int32_t mRequestedAction = kActNone;
    int32_t mTableCursor = 0;
    float mPostTimer = 0.0f;
    float mActTimer = 0.0f;
    cBs06Status::A mStatusA;
    cBs06Status::B mStatusB;
    float mStepDirection = 1.0f;
    float mWalked = 0.0f;
    IceVector3 mPrevPos;
    float mHoverDistance = 0.0f;
    float mHoverWait = 0.0f;
    int32_t mHitSide = 0;
};
