#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffVfxBase.h"
#include "game/framework/TitleUtil.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPshWork.h"

#include <array>
#include <cstdint>

class IceObjSeq;

/// Ostric's spells, one class with four kinds. Kind 0 is a sphere that rides on the caster and hits whatever
/// touches it, again and again; kind 1 a frost sword that flies forward through walls and freezes what it
/// touches; kind 2 a ray that waits, then jumps from enemy to enemy and at last flies off; kind 3 a double
/// that stands beside the caster and copies his every motion. Whoever keeps a spell may end or hold a sphere
/// through its control bits.
class cPshOstric : public cPshWork
{
public:
    static constexpr int32_t kKindSphere = 0;
    static constexpr int32_t kKindFrost = 1;
    static constexpr int32_t kKindRay = 2;
    static constexpr int32_t kKindDouble = 3;

    /// How the spell moves (movePostProc).
    enum cMoveMode : int32_t
    {
        kMoveNone = 0,
        /// Rides on the owner at the offset.
        kMoveRide = 1,
        /// The animator's motion, against the map.
        kMoveAnimator = 2,
    };

    // Control bits.
    /// Held by a scripted caster; the spell itself does not read it.
    static constexpr uint32_t kControlHeld = 0x1;
    /// The sphere's lifetime does not run down.
    static constexpr uint32_t kControlKeep = 0x2;
    /// The sphere's lifetime becomes kSphereReleaseTime; cleared when applied.
    static constexpr uint32_t kControlRelease = 0x4;
    /// The sphere ends now.
    static constexpr uint32_t kControlEnd = 0x8;

    /// Motion indices into kMotions.
    static constexpr uint8_t kMotionCircle = 0;
    static constexpr uint8_t kMotionCircleEnd = 1;
    static constexpr uint8_t kMotionShell = 2;
    static constexpr uint8_t kMotionShellEnd = 3;
    static constexpr uint8_t kMotionFrostEffect = 4;
    static constexpr uint8_t kMotionSword = 5;
    static constexpr uint8_t kMotionSwordEnd = 6;
    static constexpr uint8_t kMotionRayEffect = 8;
    static constexpr uint8_t kMotionRay = 9;
    static constexpr uint8_t kMotionMirage = 11;
    static constexpr uint8_t kMotionThunderRing = 12;
    static const std::array<uint32_t, 13> kMotions;

    /// Hit-parameter ids of kinds 0-3.
    static constexpr std::array<int32_t, 4> kParams = {18, 19, 20, 21};

    /// The double's sprite set: the caster's motions under the same names.
    static constexpr const char* kDoubleSpriteSet = "PlOstriccopy.osb";
    /// The spells fly through full blocks: their mask holds the full block's shape code.
    static constexpr MoveBody kMoveBody = {6.0f, 6.0f, 1, 1, 0x20020010};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};

    // Times in frames, distances in pixels, speeds in pixels per frame.
    static constexpr float kSphereTime = 420.0f;
    static constexpr float kSphereHitInterval = 20.0f;
    static constexpr float kSphereReleaseTime = 60.0f;
    /// Long enough never to run out on screen: the sword and the flying ray end by leaving the view.
    static constexpr float kFlightTime = 10800.0f;
    static constexpr float kFrostSpeed = 3.0f;
    static constexpr float kRayWait = 40.0f;
    static constexpr float kRaySpeed = 8.0f;
    static constexpr float kRayJump = 160.0f;
    static constexpr float kRayJumpTime = 20.0f;
    static constexpr float kRayStandTime = 20.0f;
    static constexpr int32_t kRayJumps = 5;
    static constexpr float kTrailStep = 16.0f;
    /// Effects start this far behind the sword and the ray.
    static constexpr float kEffectBehind = 8.0f;
    static constexpr float kDoubleDistance = 48.0f;
    static constexpr float kDoubleOutTime = 10.0f;
    static constexpr float kDoubleBackTime = 20.0f;
    static constexpr float kDoubleTime = 420.0f;
    static constexpr float kDoubleBlinkTime = 60.0f;
    /// The blink: alpha and frames of each half.
    static constexpr float kBlinkAlpha = 0.3f;
    static constexpr float kBlinkHalf = 2.0f;

    static constexpr uint32_t kSoundRaySearch = 0xDFB6DF57;
    static constexpr uint32_t kSoundRaySearchFlags = 0x8001;
    static constexpr uint32_t kSoundRaySearch2 = 0xDFB8B0C0;
    static constexpr uint32_t kSoundRaySearch2Flags = 0x8004;
    static constexpr uint32_t kSoundDoubleBack = 0x9A0013D7;
    static constexpr uint32_t kSoundDoubleBackFlags = 0x8003;

    /// The one-shot effects the spells leave: kinds 0-3 play "ostric_w2_circle", "ostric_w3_circle",
    /// "ostric_w3_mirage" and "demo_thunderring" of the shots' sprite set.
    class cEffect : public cEffVfxBase
    {
    public:
        static constexpr int32_t kKindCount = 4;
        static constexpr int32_t kDrawLayer = 19;

        /// The effect of `kind` at `position` under scene layer 8, mirrored horizontally with `mirror`; null
        /// for a kind out of range or without a current scene.
        static cEffect* create(int32_t kind, const IceVector3& position, bool mirror);

        explicit cEffect(const Kind& kind);
    };

    /// Makes the spell under scene layer 5; null without a current scene.
    static cPshOstric* create(const cPlOstric::cCreateParam& record);

    explicit cPshOstric(const cPlOstric::cCreateParam& record);
    ~cPshOstric() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A hit never spends the spell.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;

    /// The spell's move, every frame (task group 256).
    bool movePostProc(IceContext& ctx, IceContext::Stack& st);
    /// Half-transparent and opaque in turn, every kBlinkHalf frames, until the spell ends.
    bool updateBlink(IceContext& ctx, IceContext::Stack& st);
    bool burningSphiaMain(IceContext& ctx, IceContext::Stack& st);
    bool frostCaliberMain(IceContext& ctx, IceContext::Stack& st);
    bool volatileRayMain(IceContext& ctx, IceContext::Stack& st);
    bool soulVisionMain(IceContext& ctx, IceContext::Stack& st);
    /// The double's copy of the caster's pose, every frame.
    bool soulVisionUpdateSeq(IceContext& ctx, IceContext::Stack& st);

    struct IceCoArgsendProc : IceCoArgs
    {
        explicit IceCoArgsendProc(uint8_t m) : motion(m) {}
        uint8_t motion;
    };
    /// The end of a spell: no more hits, its ending motion, and once that has ended hidden and ended.
    bool endProc(IceContext& ctx, IceContext::Stack& st);

    /// Plays entry `index` of kMotions.
    void playMotion(uint8_t index);
    /// Faces where the owner faces and plays the holder's current motion at the holder's time.
    void copyCasterPose();

    /// The nearest live, visible member of the game manager's enemy group to the spell; of equal distances
    /// the first in the group.
    struct cTarget
    {
        cHitWork* work = nullptr;
        IceVector3 centre;
        /// centre − the spell's position.
        IceVector3 offset;
    };
    cTarget findNearestEnemy();

    /// Written from outside: the caster ends a sphere, a scripted caster holds and releases one.
    uint32_t controlBits = 0;

    cHitWork* getOwner() const { return mOwner.get(); }
    int32_t getMoveMode() const { return mMoveMode; }
    const IceVector3& getOffset() const { return mOffset; }
    float getDirectionSign() const { return mDirectionSign; }
    /// The sphere's shell drawn over it.
    const TitleUtil::cObjSeq& getShell() const { return mShell; }
    /// Targets the ray has jumped towards.
    int32_t getJumpCount() const { return mJumpCount; }

private:
    /// The start of a kind's behaviour: its hit parameters, `motion` shown and the way it moves.
    void startKind(uint8_t motion, int32_t moveMode);
    /// Spawns a trail effect when the spell is kTrailStep or more from the last one.
    void updateTrail();
    /// Spawns effect `kind` kEffectBehind behind the spell.
    void spawnEffectBehind(int32_t kind);
    bool isOwnerAlive() const { return mOwner.get() != nullptr; }

    IceWeakLink<cHitWork> mOwner;
    IceWeakLink<IceObjSeq> mHolder;
    int32_t mMoveMode = kMoveNone;
    IceVector3 mOffset;
    float mDirectionSign = 1.0f;
    TitleUtil::cObjSeq mShell;
    IceVector3 mTrailPoint;
    int32_t mJumpCount = 0;
};
