#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss03/cBs03BodyManager.h"
#include "game/boss/boss03/cBs03Names.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsFlags.h"

#include <cstdint>

class cEffBs03AppCoin;
class cEffBs03GoldCarpet;
class cEshBs03CoinManager;
class cEffBs03CoinReleaseManager;
class cEshBs03FallCoinManager;

/// Boss 3: a head (the boss's own sprite set) over a body and two hands, which a companion work carries
/// (cBs03BodyManager) and the boss drives through its part operations: play a motion on a part, set its
/// offset, show or hide it, set its draw layer, and move it over a number of frames. Its intro raises a coin
/// mountain (cEffBs03AppCoin) that breaks as the boss rises out of it. The boss keeps its place for the
/// fight.
class cBs03 : public cBsCommonBaseWork
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x0002;
    static constexpr const char* kHeadSpriteFile = "Bs_03_head.osb";
    static constexpr const char* kPartSpriteFile = "Bs_03.osb";
    static constexpr const char* kPreload = "Bs_03_head.osb/Bs_03.osb/Em_01_g.osb/Em_17_g.osb/Em_26_g.osb";
    static constexpr float kSpawnMargin = 2000.0f;
    /// The boss stands where it is placed.
    static constexpr float kSpawnOffsetX = 0.0f;

    static constexpr int32_t kTypeIndex = 2;
    static constexpr int32_t kHitParamId = 128;
    /// The parts' hit parameters: the body's, and the hands'.
    static constexpr int32_t kBodyHitParamId = 128;
    static constexpr int32_t kHandHitParamId = 129;
    /// The move body; the post-process moves with the same box but passing through one more attribute.
    static constexpr MoveBody kMoveBody = {32.0f, 64.0f, 2, 2, 0x28020000u};
    static constexpr MoveBody kPostProcBody = {32.0f, 64.0f, 2, 2, 0x28020010u};
    static constexpr IceObjAdjust::Shape kIceBreak = {0.0f, 80.0f, 32.0f, 32.0f};
    /// getCenter: the middle of the head, above the position.
    static constexpr float kCenterRaise = 64.0f;

    /// Vital outside game type 0.
    static constexpr int32_t kHardVital = 350;
    /// Draw layers: the head, the body, the hands.
    static constexpr int32_t kHeadDrawLayer = 6;
    static constexpr int32_t kBodyDrawLayer = 5;
    static constexpr int32_t kHandDrawLayer = 7;
    /// Task groups: the death watch, and the death reaction's start (not stopped by a change of state).
    static constexpr uint32_t kGroupCheckDead = 96;
    static constexpr uint32_t kGroupDeathStart = 512;

    /// The hands' home offsets (R hand at −x, L hand at +x), and where the intro boots them.
    static constexpr float kHandHomeX = 120.0f;
    static constexpr float kHandHomeY = 64.0f;
    static constexpr float kHandBootX = 40.0f;
    /// The intro: waits (frames), the rise (velocity, acceleration and frames of a 48-pixel decelerating
    /// rise), the hands' spread during it.
    static constexpr float kIntroWait = 8.0f;
    static constexpr float kLaughWait = 60.0f;
    static constexpr float kRiseVelocity = 1.6f;
    static constexpr float kRiseAcceleration = -0.026666667f;
    static constexpr float kRiseFrames = 60.0f;
    static_assert(kHandHomeX - kHandBootX == 80.0f, "the hands spread from the boot offset to their home x");

    /// The laugh's three sounds, and the voices.
    static constexpr uint32_t kSoundLaughA = 0xAA0CFF9Au;
    static constexpr uint32_t kSoundLaughB = 0xAA0D8832u;
    static constexpr uint32_t kSoundLaughC = 0xAA0D88BFu;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;

    /// Arguments of the part moves: the part, the distance (pixels, y up) and the frames.
    struct IceCoArgssubMove : IceCoArgs
    {
        IceCoArgssubMove(int32_t k, const IceVector3& d, float n) : key(k), distance(d), frames(n) {}
        int32_t key;
        IceVector3 distance;
        float frames;
    };

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();
    /// Plays `sound` on `voice` now in the work's action group, its handle dropped: how the boss's family
    /// plays its cues.
    static void playCue(cWork& work, uint32_t sound, uint32_t voice);

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Ends the gold carpet, the body manager and the death reaction's coin managers that still exist.
    ~cBs03() override;

    // ---- What the family reads ----
    virtual const char* getPartSpriteFile() { return kPartSpriteFile; }
    /// Entry `index` of the part table; 0 outside it.
    virtual uint32_t getPartMotionHash(int32_t index);
    /// Entry `index` of the head table; 0 outside it.
    virtual uint32_t getHeadMotionHash(int32_t index);
    /// Plays head motion `index` on the boss's own sequence, unless the boss is frozen.
    virtual void playHeadMotion(int32_t index, bool restart);

    // ---- Hits and freeze ----
    /// Both visible, this boss may be hit, the partner may hit, and the partner is no enemy shot.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    IceVector3 getCenter() override;
    /// A hit on the player spoils the coin phase's clean run; then the actor's recoil.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    /// The player's own attack boxes deal double; a frozen boss takes double once more and loses its ice,
    /// unless the boss hits itself (the coin stacks' hits).
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;
    /// Acts once: the killed bit, out of the hit pass, the death-sensitive group stopped, score and cues.
    void onKilled(const LastHit& lastHit) override;
    /// The head freezes on its own sequence without pausing the boss; the body takes its frozen motion.
    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    // ---- Parts (game/boss/boss03/cBs03Parts.cpp) ----
    /// Loads hit parameter `id` into `set` (zeros for an id the table lacks) on the enemies' hit groups.
    static void setPartHitParam(int32_t id, cHitParams& set);
    cBs03BodyManager* getBodyManager() const;
    /// The part of `key`; null when it is missing or the body manager is gone.
    cBs03BodyManager::Part* findPart(int32_t key);
    /// The sequence of part `key`; null when the part or its sequence is missing.
    IceObjSeq* findPartSeq(int32_t key);
    /// Builds the body and the hands, hidden; a part whose sequence cannot be made ends the building.
    void initSeqCommonData();
    /// Plays part motion `index` on part `key` when `restart` is set or it is not the current motion, and
    /// shows the part; the body keeps its frozen motion while the boss is frozen. Nothing for a missing part.
    void reqSubObjSeq(int32_t key, int32_t index, bool restart);
    void setSubObjPos(int32_t key, const IceVector3& offset);
    /// Shows or hides the part, and switches its hit boxes on or off with it.
    void setSeqVisible(int32_t key, bool on);
    void setSeqPriority(int32_t key, int32_t layer);
    /// The offset of part `key`; zero for a missing part.
    IceVector3 getSubObjPos(int32_t key);
    /// The part moves (IceCoArgssubMove): straight at a constant speed, decelerating to rest, and
    /// accelerating from rest (the last two on x and y). The first step is taken in the frame of the call;
    /// a move of no frames, or on a missing part, ends at once.
    bool subLinearMove(IceContext& ctx, IceContext::Stack& st);
    bool subSubMove(IceContext& ctx, IceContext::Stack& st);
    bool subAccMove(IceContext& ctx, IceContext::Stack& st);
    /// Writes the parts' offsets into their sequences every frame.
    bool subSeqProc(IceContext& ctx, IceContext::Stack& st);

    // ---- Moods: the hands first, then, unless killed, the body and the head ----
    void reqStay();
    void reqAnger();
    /// The three laugh sounds, then the laugh.
    void reqLaugh();
    /// The hands return and the body and head stay; waits out the hands' motions, L first.
    bool returnStay(IceContext& ctx, IceContext::Stack& st);

    // ---- States ----
    /// The intro, in step with the stage event.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Moves by the animator against the map with the fixed box.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// Sets the start bit of the coin effect and waits for its done bit (or for the effect to go).
    bool CoinApp(IceContext& ctx, IceContext::Stack& st);
    /// Sets the break bit and waits for the coin effect to go.
    bool CoinBreak(IceContext& ctx, IceContext::Stack& st);
    void bootHand();
    /// The rise out of the mountain, the hands spreading to their home x.
    bool AppRise(IceContext& ctx, IceContext::Stack& st);
    /// The fight's first phase: fighting from now on, the idle moods, then the coin phase.
    bool stay(IceContext& ctx, IceContext::Stack& st);

    // ---- The coin phase (game/boss/boss03/cBs03CoinPhase.cpp) ----
    static constexpr uint32_t kSoundAnger = 0x383EDBD2u;
    static constexpr uint32_t kSoundCoinHit = 0x05DDA811u;
    /// The task group of the anger sound; a kill stops it.
    static constexpr uint32_t kGroupAngerSound = kGroupDeath;
    static constexpr int32_t kCoinAttacks = 3;
    struct IceCoArgscoinAttack : IceCoArgs
    {
        IceCoArgscoinAttack(int32_t k, int32_t i) : key(k), index(i) {}
        int32_t key;
        int32_t index;
    };
    struct IceCoArgssubCoinAttackMove : IceCoArgs
    {
        IceCoArgssubCoinAttackMove(int32_t k, float n) : key(k), frames(n) {}
        int32_t key;
        float frames;
    };
    /// The hands spread, take turns at three coin attacks from the hand `firstHandFlag` names, then the
    /// boss laughs (the player was hurt) or is angry, the hands come down, and the hammer phase follows.
    bool millionaire(IceContext& ctx, IceContext::Stack& st);
    /// Hand `key` comes in from outside with coin pattern `index` and sweeps it across the floor.
    bool coinAttack(IceContext& ctx, IceContext::Stack& st);
    /// The sweep: speeding up towards the middle over `frames`, then either back out at twice the speed
    /// when every coin was knocked off early, or on past the boss after a shake; the coins end with it.
    bool subCoinAttackMove(IceContext& ctx, IceContext::Stack& st);
    /// The running coin attack's manager, when it is one.
    cEshBs03CoinManager* getCoinManager() const;

    // ---- The hammer phase (game/boss/boss03/cBs03HammerPhase.cpp) ----
    static constexpr uint32_t kSoundDocking = 0xED91C7E4u;
    static constexpr uint32_t kSoundImpact = 0x6F1D694Bu;
    /// The hammer follows the player this long (frames), in game type 0; longer by up to kFollowExtra
    /// otherwise.
    static constexpr float kFollowFrames = 180.0f;
    static constexpr float kFollowExtra = 60.0f;
    /// The hammer's follow: acceleration (pixels a frame²) and top speed (pixels a frame).
    static constexpr float kPressAcceleration = 0.32f;
    static constexpr float kPressTopSpeed = 4.0f;
    /// The hammer's fall: start speed, acceleration, and the lowest offset it reaches (y up).
    static constexpr float kFallSpeed = -2.0f;
    static constexpr float kFallAcceleration = -1.0f;
    static constexpr float kFloorOffset = -20.0f;
    /// The wave the impact raises: column height (pixels) and duration (frames).
    static constexpr float kWaveHeight = 112.0f;
    static constexpr float kWaveFrames = 60.0f;
    /// The reinforcements keep this far (pixels) from the player on each side.
    static constexpr float kFreeZone = 48.0f;
    /// A side where the player's wall probe finds no wall is open as far as the probe reaches.
    static constexpr float kWallReach = 400.0f;
    /// An entry of a reinforcement list: the enemy index (object type kKindEnemy << 16 | index), the flags
    /// its maker gets, how many, their spacing (pixels) and placement (spaced slots or a random draw).
    struct Reinforcement
    {
        static constexpr uint32_t kEnd = 72;
        static constexpr uint8_t kSpaced = 0;
        static constexpr uint8_t kRandom = 1;
        uint32_t enemy;
        uint32_t flags;
        uint32_t count;
        float spacing;
        uint8_t mode;
    };
    static constexpr int32_t kReinforcementTables = 6;
    /// List `index` (player unhurt + 2 × game type), ended by an entry of enemy kEnd; null outside them.
    static const Reinforcement* reinforcementList(int32_t index);
    /// The hammer phase: the hands join into a hammer that follows the player, strikes the floor and raises
    /// the gold carpet's wave; then the reinforcements, the hands split, and the cycle starts again.
    bool goldCarpet(IceContext& ctx, IceContext::Stack& st);
    bool joinHand(IceContext& ctx, IceContext::Stack& st);
    /// Part `key` (the hammer) follows the player's x for `frames` (IceCoArgssubCoinAttackMove).
    bool subHandPressMove(IceContext& ctx, IceContext::Stack& st);
    /// Lift, fall, impact and wave; unless killed, the reinforcements once the wave is over.
    bool handPressAttack(IceContext& ctx, IceContext::Stack& st);
    bool defectHand(IceContext& ctx, IceContext::Stack& st);
    /// Calls the enemies of this phase's list down from the top of the view, away from the player, within
    /// one frame; sets `firstHandFlag` by the side its spaced enemies could go.
    void spawnReinforcements();
    cEffBs03GoldCarpet* getGoldCarpet() const;
    /// Starts the death reaction once the boss is killed and fighting.
    bool checkDead(IceContext& ctx, IceContext::Stack& st);

    // ---- The death (game/boss/boss03/cBs03Death.cpp) ----
    static constexpr float kFlashFrames = 2.0f;
    static constexpr float kReactionDelay = 11.0f;
    /// The last attack: the safe zone's first and last width, its swing either side of the boss, and the
    /// frames of the narrowing and of each swing (the last one shorter).
    static constexpr float kZoneStartWidth = 416.0f;
    static constexpr float kZoneEndWidth = 112.0f;
    static constexpr float kZoneSwing = 96.0f;
    static constexpr float kZoneFrames = 120.0f;
    static constexpr float kLastSwingFrames = 45.0f;
    static constexpr float kRainStartWait = 60.0f;
    static constexpr float kRainEndWait = 30.0f;
    static constexpr float kFadeWait = 60.0f;
    static constexpr float kClearWait = 30.0f;
    static constexpr uint32_t kSoundLastStageA = 0x58E02F6Du;
    static constexpr uint32_t kSoundLastStageB = 0x58E200D6u;
    static constexpr uint32_t kSoundHandBurst = 0xFC9DAB96u;
    static constexpr uint32_t kVoice4 = 0x8004;
    /// The scene layer whose enemies the kill removes.
    static constexpr int32_t kEnemyLayer = 6;
    /// The room's background animations of the last attack, in order, and the one after it.
    static constexpr const char* kBackgroundStages[] = {"Boss25", "Boss50", "Boss75", "Boss100"};
    static constexpr const char* kBackgroundClear = "Clear";
    /// Arguments of the zone ramps: the target and the frames.
    struct IceCoArgsfallInvalidArea : IceCoArgs
    {
        IceCoArgsfallInvalidArea(float t, float n) : target(t), frames(n) {}
        float target;
        float frames;
    };
    /// At the kill: a white flash, a running coin attack ended, the hands readied (or marked not readied
    /// before the fight), the body's death motion, the head hidden and the layer's enemies removed.
    bool deadreactionReady(IceContext& ctx, IceContext::Stack& st);
    /// The hands laugh at their home offsets.
    void deadreactionReadyHand();
    /// The last attack: the coin rain about a narrowing, swinging safe zone while the room's background
    /// counts up and the hands burst into coins; then the music fades, the rain ends and the boss dies.
    bool deadreaction(IceContext& ctx, IceContext::Stack& st);
    /// The hands' death motions, then three coins from each hand, and the hands hidden.
    bool subHandDead(IceContext& ctx, IceContext::Stack& st);
    /// Ramp the falling-coin manager's safe centre or width linearly to the target over the frames; the
    /// first step is taken in the frame of the call. End at once without the manager.
    bool fallInvalidAreaCenter(IceContext& ctx, IceContext::Stack& st);
    bool fallInvalidAreaSize(IceContext& ctx, IceContext::Stack& st);
    /// Ends every enemy (object kind 1) directly under the enemy layer of the current scene.
    static void removeLayerEnemies();
    /// Plays the named background animation of the current map; nothing without one.
    static void playBackground(const char* name);
    /// The defeat hand-shake and removal.
    bool dead(IceContext& ctx, IceContext::Stack& st);

    // ---- State ----
    const IceVector3& getHomePos() const { return mHomePos; }
    cEffBs03AppCoin* getIntroCoin() const;
    cBs03Flags::Word& stateFlags() { return mStateFlags; }
    const cBs03Flags::Word& stateFlags() const { return mStateFlags; }
    bool isKilled() const { return mStateFlags.has(cBs03Flags::kKilled); }
    /// 1 from the start of a coin phase until the boss or its coins hurt the player.
    int32_t getPlayerUnhurt() const { return mPlayerUnhurt; }
    void setPlayerUnhurt(int32_t v) { mPlayerUnhurt = v; }
    /// The part motion the falling coins play.
    int32_t getFallCoinMotion() const { return mFallCoinMotion; }
    void setFallCoinMotion(int32_t index) { mFallCoinMotion = index; }
    /// Non-zero: the next coin phase opens with the R hand.
    int32_t getFirstHandFlag() const { return mFirstHandFlag; }
    void setFirstHandFlag(int32_t v) { mFirstHandFlag = v; }
    /// The works the fight's phases and the death reaction make; the boss ends those that exist when it
    /// goes (the running coin attack's manager excepted).
    IceWeakLink<cWork>& goldCarpetLink() { return mGoldCarpetLink; }
    IceWeakLink<cWork>& coinReleaseLink() { return mCoinReleaseLink; }
    IceWeakLink<cWork>& fallCoinLink() { return mFallCoinLink; }
    IceWeakLink<cWork>& coinManagerLink() { return mCoinManagerLink; }
    cEshBs03FallCoinManager* getFallCoinManager() const;
    cEffBs03CoinReleaseManager* getCoinReleaseManager() const;

private:
    enum class cMoveKind
    {
        kLinear,
        kDecelerate,
        kAccelerate,
    };
    /// The body of the three part moves.
    bool partMove(IceContext& ctx, IceContext::Stack& st, cMoveKind kind);
    /// The body of the two zone ramps.
    bool rampZone(IceContext& ctx, IceContext::Stack& st, bool centre);
    /// The hands' motions of a mood, then, unless killed, the body's and the head's.
    struct cMood
    {
        int32_t handR;
        int32_t handL;
        int32_t body;
        int32_t head;
        bool restart;
    };
    void playMood(const cMood& mood);
    /// Plays a part motion whatever the freeze (the freeze's own body motions).
    void playPart(int32_t key, int32_t index, bool restart);
    /// Frames left of part `key`'s current motion; 0 without one.
    float remainingOf(int32_t key);
    /// The ground under the move body from `at`, or at's y without ground.
    float groundUnder(const IceVector3& at);

    IceWeakLink<cEffBs03AppCoin> mIntroCoinLink;
    IceWeakLink<cBs03BodyManager> mBodyManagerLink;
    IceWeakLink<cWork> mGoldCarpetLink;
    IceWeakLink<cWork> mCoinReleaseLink;
    IceWeakLink<cWork> mFallCoinLink;
    IceWeakLink<cWork> mCoinManagerLink;
    int32_t mFirstHandFlag = 0;
    IceVector3 mHomePos;
    int32_t mPlayerUnhurt = 0;
    cBs03Flags::Word mStateFlags;
    int32_t mFallCoinMotion = cBs03Names::kFallCoinA1;
};
