#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/boss/cBsFlags.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsWork.h"

#include <array>
#include <cstdint>

class cBs04Base;
class cGmk33;

/// Boss 4's controller: the placed, invisible director of the boss. It has no sprite and no hit boxes; it
/// builds the visible parts (body root, lower and upper head, merged head) and the room's chip breaker,
/// keeps the two flag words through which all of them follow each other, drives the room's quake, falling
/// stones and flame sound, gives the heads their turns and performs the defeat hand-shake with the stage
/// event. The fight: intro, two-head phase, merged phase, defeat; the controller ends itself after it.
class cBs04Ctrl : public cBsWork
{
public:
    class cBrokenPiece;

    static constexpr uint32_t kType = kKindBoss << 16 | 0x0003;
    static constexpr int32_t kTypeIndex = 3;
    static constexpr const char* kPreload = "Bs_04.osb/Set33_04.osb";
    static constexpr float kSpawnMargin = 32.0f;
    /// The controller stands where it is placed.
    static constexpr float kSpawnOffsetX = 0.0f;
    /// Its parts are siblings under the boss layer; the chip breaker lives under the gimmick layer.
    static constexpr int32_t kPartLayer = kLayer;
    static constexpr int32_t kGimmickLayer = 2;
    /// The chip breaker's variant: the five-pair list of this room.
    static constexpr uint32_t kGimmickVariant = 0;

    /// The parts, by their place in the link table (and in the table of makers).
    enum Part : int32_t
    {
        kLowerHead = 0,
        kUpperHead = 1,
        kBodyRoot = 2,
        kMergedHead = 3,
        kPartCount = 4,
    };
    /// Makes one part at the controller's position with its placement word, owned by `owner`; unattached
    /// (the controller attaches it). Null when the part cannot be made.
    using PartMaker = cBs04Base* (*)(const IceVector3& pos, uint32_t layerData, cBs04Ctrl& owner);
    using PartTable = std::array<PartMaker, kPartCount>;
    /// The game's makers (game/boss/boss04/cBs04Parts.cpp). A part without a maker is left out with a log
    /// line, and the fight waits where that part would have answered.
    static const PartTable& gameParts();

    /// The room's monitors run for the fight in this group.
    static constexpr uint32_t kGroupMonitor = kGroupPostProc;

    /// The intro: quake (amplitude, frames), the body's start, the breaker's delay (frames).
    static constexpr float kIntroQuake = 4.0f;
    static constexpr float kIntroQuakeFrames = 180.0f;
    static constexpr float kBodyStartWait = 60.0f;
    static constexpr float kGimmickBreakDelay = 120.0f;
    /// The shake monitor: amplitude and frames restarted every frame, and the rumble every 31 frames of
    /// continuous shaking (two sounds, each on its voice).
    static constexpr float kShakeAmplitude = 2.0f;
    static constexpr float kShakeFrames = 30.0f;
    static constexpr float kRumbleEvery = 31.0f;
    static constexpr uint32_t kSoundRumbleLow = 0xA4CB225Eu;
    static constexpr uint32_t kSoundRumbleHigh = 0xA4CA9939u;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice3 = 0x8003;
    /// The flame sound: on the first frame a fire shot flies, then every 12 frames while any flies.
    static constexpr uint32_t kSoundFlame = 0x6E45A97Cu;
    static constexpr float kFlameSoundEvery = 12.0f;
    /// The merged phase: frames before the quake, before the body rises, and after it has risen.
    static constexpr float kMergeQuakeWait = 90.0f;
    static constexpr float kMergeRiseWait = 60.0f;
    static constexpr float kMergeHeadWait = 30.0f;

    /// Waits by game type (frames): before a head turn; from the lower head's turn to the upper head's;
    /// after a lone lower head's turn; after a lone upper head's turn; before a merged-head turn.
    static constexpr cBsKit::GameTypeTable<float> kStayWait = {210.0f, 60.0f, 60.0f};
    static constexpr cBsKit::GameTypeTable<float> kUpperTurnDelay = {70.0f, 70.0f, 70.0f};
    static constexpr cBsKit::GameTypeTable<float> kLoneLowerPause = {60.0f, 40.0f, 40.0f};
    static constexpr cBsKit::GameTypeTable<float> kLoneUpperPause = {60.0f, 40.0f, 40.0f};
    static constexpr cBsKit::GameTypeTable<float> kMergedStayWait = {60.0f, 40.0f, 40.0f};

    /// The row of the object-type table; its factory makes the controller with the game's parts.
    static IceSetObjInfo typeRow();

    /// `parts` makes the parts; it belongs to the caller and outlives the controller.
    cBs04Ctrl(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
              uint32_t layerData, const PartTable& parts = gameParts());
    /// Ends the parts that still run, then the chip breaker.
    ~cBs04Ctrl() override;

    /// The controller is never hit and never found by searches for hit-active works.
    bool isHitActive() override { return false; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool init(IceContext& ctx, IceContext::Stack& st);
    bool app(IceContext& ctx, IceContext::Stack& st);
    bool chkPlReady(IceContext& ctx, IceContext::Stack& st);
    bool flameSeCtrl(IceContext& ctx, IceContext::Stack& st);
    bool chkDieTopBtm(IceContext& ctx, IceContext::Stack& st);
    bool chkDieConf(IceContext& ctx, IceContext::Stack& st);
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool headBtmAtk(IceContext& ctx, IceContext::Stack& st);
    bool headTopAtk(IceContext& ctx, IceContext::Stack& st);
    bool conflation(IceContext& ctx, IceContext::Stack& st);
    bool confStay(IceContext& ctx, IceContext::Stack& st);
    bool confAtk(IceContext& ctx, IceContext::Stack& st);
    bool confDie(IceContext& ctx, IceContext::Stack& st);

    /// The words the parts read and write.
    cBs04Flags::PartWord& partFlags() { return mPartFlags; }
    const cBs04Flags::PartWord& partFlags() const { return mPartFlags; }
    cBs04Flags::EffectWord& effectFlags() { return mEffectFlags; }
    const cBs04Flags::EffectWord& effectFlags() const { return mEffectFlags; }
    /// Both words as one string of 48 numbered bits.
    cBs04FlagString flagString() { return cBs04FlagString(mPartFlags, mEffectFlags); }

    /// A part, or null when it was never made or is gone.
    cBs04Base* getPart(Part part) const;
    cGmk33* getGimmick() const { return mGimmickLink.get(); }
    float getFlameSeTimer() const { return mFlameSeTimer; }

private:
    /// Makes a part with its maker, attaches it under the part layer and links it; false when it cannot be
    /// made.
    bool makePart(Part part);
    /// Whether the body root is gone (never made, ended, or asked to go): its answers will not come.
    bool isBodyRootGone() const;
    /// Says that a wait on the body root gave up.
    static void reportBodyRootGone(const char* wait);
    /// Plays a sound now in the action group, its handle dropped.
    void playCue(uint32_t sound, uint32_t voice);

    const PartTable& mParts;
    cBs04Flags::PartWord mPartFlags;
    cBs04Flags::EffectWord mEffectFlags;
    std::array<IceWeakLink<cBs04Base>, kPartCount> mPartLinks;
    IceWeakLink<cGmk33> mGimmickLink;
    float mFlameSeTimer = 0.0f;
};

/// One falling stone of the quaking room: a one-piece debris burst of "stone1" that starts at rest, falls
/// straight down under the room's gravity, bounces once and lives 180 frames.
class cBs04Ctrl::cBrokenPiece
{
public:
    /// Straight up (90°, as the burst's direction), at no speed: only the gravity moves the stone.
    static constexpr float kScatterAngle = 1.5707964f;
    static constexpr float kScatterSpeed = 0.0f;
    /// Pixels per frame², downwards: 200 / 441.
    static constexpr float kGravity = -0.45351475f;
    static constexpr float kJitter = 16.0f;
    static constexpr float kCullDistance = 32.0f;
    static constexpr float kBounceSpeed = 3.0f;

    /// Makes one stone at `point` under the effect layer. Every stone first draws one value of the game's
    /// random generator and drops it, before the burst draws its own. Answers how many stones were made
    /// (none without a scene or sprite set).
    static int32_t create(const IceVector3& point, uint32_t layerData);
};
