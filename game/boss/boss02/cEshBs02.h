#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

class cBs02;

/// Boss 2's one shot class, in eleven kinds carried in the creation flags: water shells (straight, and in
/// the rondo ring), icicles that fall when the sweep has passed them and become platforms, splashes (one
/// harmless), falling stones large and small, chains of shock waves, the flying half of the split boss and
/// blood. Every kind draws from the boss's sprite set; most read their boss through a weak link.
class cEshBs02 : public cEshWork
{
public:
    enum Kind : int32_t
    {
        kLaser = 0,
        kIcicle = 1,
        kSplash = 2,
        kSplashDummy = 3,
        kDebris = 4,
        kShock = 5,
        kRondo = 6,
        kHafeBody = 7,
        kBlood = 8,
        kBloodS = 9,
        kDebrisEff = 10,
        kKindCount = 11,
    };

    /// The creation record.
    struct Desc
    {
        /// 0-10; any other value ends the shot in its first frame, with a log line.
        int32_t kind = kLaser;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// The owner's spawn parameter.
        uint32_t ownerIndex = 0;
        /// An angle, an index or an offset, as the kind reads it.
        float param = 0.0f;
        cBs02* owner = nullptr;
    };

    using Coroutine = bool (cEshBs02::*)(IceContext&, IceContext::Stack&);
    using SetUp = void (cEshBs02::*)();
    /// How a kind ends.
    enum class cEnd : uint8_t
    {
        /// Hits off, then gone.
        kPlain,
        /// The shell's end: its two sounds and "water_shellend" (unless it ends silently).
        kShell,
        /// A burst of stone pieces.
        kStone,
        /// A sound and a burst of ice pieces.
        kIce,
    };
    /// What each kind is.
    struct KindRow
    {
        /// The hit parameter; kNoHit clears hit bit 0 (the kind neither hits nor is hit).
        int32_t hitParamId;
        /// The move body, or null.
        const MoveBody* body;
        /// The scene layer it runs under.
        int32_t sceneLayer;
        int32_t drawLayer;
        /// The first motion (an index of the boss's table); the set-up may choose another.
        int32_t motion;
        SetUp setUp;
        Coroutine run;
        cEnd end;
        /// Ends when its boss is dying.
        bool endsWithBoss;
        /// A player attack that damages it destroys it.
        bool brokenByDamage;
    };
    static constexpr int32_t kNoHit = -1;
    /// The row of `kind`; null outside 0-10.
    static const KindRow* row(int32_t kind);

    static constexpr const char* kSpriteFile = "Bs_02.osb";
    static constexpr int32_t kTypeIndex = 32;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kEffectSceneLayer = 8;
    /// Move bodies: the water shell, the icicle, the stones, the rondo shell, the half body. The stones pass
    /// full blocks (their mask holds the shape code 0x10): they fall to the screen's bottom edge whatever
    /// lies between. The half body meets them, so a wall before the screen's edge ends its flight.
    static constexpr MoveBody kShellBody = {16.0f, 10.0f, 2, 2, 0x10000u};
    static constexpr MoveBody kIcicleBody = {16.0f, 16.0f, 2, 2, 0x20030000u};
    static constexpr MoveBody kStoneBody = {16.0f, 16.0f, 2, 2, 0x28020010u};
    static constexpr MoveBody kRondoBody = {16.0f, 10.0f, 2, 2, 0x10010u};
    static constexpr MoveBody kHalfBody = {16.0f, 10.0f, 2, 2, 0x28020000u};

    /// The water shell's speed, pixels a second.
    static constexpr float kShellSpeed = 400.0f;
    /// The icicle: its platform body, the wait after it shows, the delay after the sweep by game type, its
    /// fall (distance over frames, from rest), the rest after landing.
    static constexpr IceObjAdjust::Shape kIcicleShape = {0.0f, 8.0f, 16.0f, 16.0f};
    static constexpr uint32_t kIcicleAttribute = 0x8000010u;
    static constexpr int32_t kIcicleDrawLayer = 15;
    static constexpr float kIcicleShowWait = 30.0f;
    static constexpr cBsKit::GameTypeTable<float> kIcicleDelays = {120.0f, 70.0f, 70.0f};
    static constexpr float kIcicleFallDistance = -50.0f;
    static constexpr float kIcicleFallFrames = 21.0f;
    static constexpr float kIcicleRest = 120.0f;
    /// The splash's motion by game type.
    static constexpr cBsKit::GameTypeTable<int32_t> kSplashMotions = {7, 8, 8};
    /// The stones: their drop's gravity, the forward throw of the large ones, how far above the screen's
    /// bottom they end, where they come in front of the room, the wait after the splash.
    static constexpr float kGravity = 0.22675738f;
    static constexpr float kStoneThrow = 48.0f;
    static constexpr float kStoneFloor = 32.0f;
    static constexpr float kStoneFrontBelowTop = 64.0f;
    static constexpr int32_t kStoneDrawLayer = 7;
    static constexpr float kAfterSplashWait = 60.0f;
    /// The shock waves: frames and pixels between the waves of a chain, and its length.
    static constexpr float kShockDelay = 2.0f;
    static constexpr float kShockSpacing = 16.0f;
    static constexpr int32_t kShockChain = 3;
    /// The rondo ring: its radius, turn (degrees a frame), spread (pixels a frame) and the radius and age
    /// at which a shell vanishes.
    static constexpr float kRondoRadius = 64.0f;
    static constexpr float kRondoTurn = 2.0f;
    static constexpr float kRondoSpread = 3.0f;
    static constexpr float kRondoMaxRadius = 420.0f;
    static constexpr float kRondoMaxAge = 300.0f;
    static constexpr uint32_t kGroupRondoWait = 129;
    /// The half body: its speed (pixels a frame at 340°), its drawing, how far inside the screen's right
    /// edge it bursts, the frames between its blood drops.
    static constexpr float kHalfSpeed = 16.0f;
    static constexpr float kHalfAngle = -0.34906585f;
    static constexpr int32_t kHalfDrawLayer = 19;
    static constexpr float kHalfEdge = 32.0f;
    static constexpr float kHalfBloodPeriod = 3.0f;
    static constexpr float kSlowMotion = 0.1f;
    /// Sounds.
    static constexpr uint32_t kSoundSplash = 0xF98AFBFCu;
    static constexpr uint32_t kSoundIcicleLand = 0x9E8FF54Au;
    static constexpr uint32_t kSoundIcicleBreak = 0x8BB81B8Eu;
    static constexpr uint32_t kSoundShellEndA = 0x19E50E88u;
    static constexpr uint32_t kSoundShellEndB = 0x19E33D1Fu;

    /// Makes a shot under its scene layer; null without a current scene.
    static cEshBs02* create(const Desc& desc);
    /// A shot of kind `K` at `pos` for `owner` (its spawn parameter `ownerIndex`), facing `direction`, with
    /// the kind's parameter; null without a current scene. The makers below that take these five are its
    /// instances; the laser's and the rondo shell's parameter is an angle (degrees).
    template <Kind K>
    static cEshBs02* createKind(const IceVector3& pos, cBs02* owner, int32_t direction, uint32_t ownerIndex,
                                float param)
    {
        return create({.kind = K,
                       .position = pos,
                       .direction = direction,
                       .ownerIndex = ownerIndex,
                       .param = param,
                       .owner = owner});
    }
    static constexpr auto& createLaser = createKind<kLaser>;
    static constexpr auto& createDebris = createKind<kDebris>;
    static constexpr auto& createShock = createKind<kShock>;
    static constexpr auto& createRondo = createKind<kRondo>;
    static constexpr auto& createHafeBody = createKind<kHafeBody>;
    static constexpr auto& createBlood = createKind<kBlood>;
    static constexpr auto& createBloodS = createKind<kBloodS>;
    static constexpr auto& createDebrisEff = createKind<kDebrisEff>;
    /// An icicle faces right.
    static cEshBs02* createIcicle(const IceVector3& pos, cBs02* owner, uint32_t ownerIndex, float param)
    {
        return createKind<kIcicle>(pos, owner, 0, ownerIndex, param);
    }
    /// `kind` is kSplash or kSplashDummy; a splash has no owner.
    static cEshBs02* createSplash(const IceVector3& pos, uint32_t ownerIndex, float param, int32_t kind,
                                  int32_t direction)
    {
        return create({.kind = kind,
                       .position = pos,
                       .direction = direction,
                       .ownerIndex = ownerIndex,
                       .param = param});
    }

    /// The work on the other side of a hit record; null without one.
    static cHitWork* partnerOf(const IceHitRecord& record);

    explicit cEshBs02(const Desc& desc);
    ~cEshBs02() override = default;

    /// The kind as the creation flags carry it (unchecked).
    uint32_t getShotKind() const { return getFlags(); }
    float getParam() const { return mParam; }
    bool isSilentEnd() const { return mSilentEnd != 0; }
    /// The owner, while it lives and has not asked to go; null otherwise.
    cBs02* owner() const;
    IceObjSeq* getSeq() const { return mSeq; }
    float getRondoRadius() const { return mRadius; }
    float getRondoAngle() const { return mAngle; }

    /// The owner's rondo centre; the shot's own position without an owner.
    IceVector3 getOwnerRondoCenter();
    /// Whether the owner's sweep has passed the shot; without an owner the shot asks to go and the answer is
    /// false.
    bool isPassedBySweep();
    /// Whether the owner has passed the shot on its side.
    bool isPassedByOwner();
    /// A ballistic drop: `drop` pixels under `gravity`, covering `across` pixels toward the front meanwhile.
    void throwArc(float across, float drop, float gravity);

    /// Refused while the stage runs (the camera's clear-on-area-change mark), so an area change never takes
    /// a boss's shots; the stage's own removal takes them whatever this answers.
    bool acceptsRemoveRequest() override;
    /// Rondo shells touch everything but the player without hurting it.
    bool isAlwaysHit(const IceHitRecord& record) override;
    bool consumeOnHit(bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool bossDieCheck(IceContext& ctx, IceContext::Stack& st);
    bool actionDead(IceContext& ctx, IceContext::Stack& st);

    bool laser(IceContext& ctx, IceContext::Stack& st);
    bool icicles(IceContext& ctx, IceContext::Stack& st);
    bool splashe(IceContext& ctx, IceContext::Stack& st);
    bool debris(IceContext& ctx, IceContext::Stack& st);
    bool shock(IceContext& ctx, IceContext::Stack& st);
    bool rondo(IceContext& ctx, IceContext::Stack& st);
    bool rondoWait(IceContext& ctx, IceContext::Stack& st);
    bool hafeBody(IceContext& ctx, IceContext::Stack& st);
    bool blood(IceContext& ctx, IceContext::Stack& st);

    void setUpLaser();
    void setUpIcicle();
    void setUpSplash();
    void setUpSplashDummy();
    void setUpDebris();
    void setUpDebrisEff();
    void setUpRondo();
    void setUpHafeBody();
    void setUpBloodS();

private:
    /// Plays entry `index` of the boss's table from its start.
    void playMotion(int32_t index);
    bool isMotionDone() const;
    void playActionSound(uint32_t sound, uint32_t flags);
    /// The end of a shell that has not been told to end silently: its sounds and "water_shellend".
    bool isLoudShellEnd() const;
    /// Ends the shot without the shell's sounds and motion.
    void endSilently();
    /// Places a rondo shell on its ring about the owner's centre.
    void placeOnRing(const IceVector3& center);

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    float mParam = 0.0f;
    uint8_t mParamByte = 0;
    uint8_t mSilentEnd = 0;
    IceWeakLink<cBs02> mOwner;
    float mRadius = 0.0f;
    float mAngle = 0.0f;
};
