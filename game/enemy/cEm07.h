#pragma once

// The name hashes the code of enemy 07 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 07.
namespace cEm07Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 12> kMotions = {
    IceNameHash("appear_loop"), IceNameHash("appear"),   IceNameHash("stay0"),   IceNameHash("stay1"),
    IceNameHash("fat"),         IceNameHash("hitstaop"), IceNameHash("dead0"),   IceNameHash("dead1"),
    IceNameHash("frozen0"),     IceNameHash("frozen1"),  IceNameHash("frozen2"), IceNameHash("frozen3"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 6> kDebris = {
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
};
} // namespace cEm07Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The hidden flyer: it waits invisible and out of the hit pass until the player enters the trigger zone of
/// its appear mode (the placement flags), comes out, and chases the player through the air, homing on a
/// point a little above the feet. A damaging hit knocks it back, after which it swells into its fat form
/// (other motions, a larger ice block, a bigger blast); touching the player makes it pause. Its death waits a
/// second and explodes: the blast hurts the player, shakes the camera and throws three (fat: five) pieces.
class cEm07 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kIndex = 70;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Em_07.osb";
    static constexpr int32_t kHitParamId = 121;

    /// Motions by index into cEm07Names::kMotions.
    enum Motion : int32_t
    {
        kMotionAppearLoop,
        kMotionAppear,
        kMotionStay0,
        kMotionStay1,
        kMotionFat,
        kMotionHit,
        kMotionDead0,
        kMotionDead1,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionFrozen2,
        kMotionFrozen3,
    };

    /// Pixels per second.
    static constexpr float kChaseSpeedX = 78.0f;
    static constexpr float kRiseSpeed = 30.0f;
    static constexpr float kSinkSpeed = 30.0f;
    /// Frames between horizontal decisions (the first of a chase: kFirstDecisionX).
    static constexpr float kDecisionX = 30.0f;
    static constexpr float kFirstDecisionX = 60.0f;
    /// Frames between vertical decisions, and the hover before a vertical start or reversal.
    static constexpr float kDecisionY = 1.0f;
    static constexpr float kHoverY = 30.0f;
    /// How far above the player's feet it homes, pixels; a lower body box is homed on at its centre.
    static constexpr float kHomingHeight = 22.0f;
    static constexpr float kDeadZone = 0.001f;
    /// The knock-back: pixels away from the player and up, covered in kBendFrames; hits are ignored for the
    /// first kBendImmunity frames.
    static constexpr float kBendDistanceX = 56.0f;
    static constexpr float kBendDistanceY = 32.0f;
    static constexpr float kBendFrames = 30.0f;
    static constexpr float kBendImmunity = 5.0f;
    /// Frames of the pause after touching the player, and of the death before the blast.
    static constexpr float kStayFrames = 60.0f;
    static constexpr int32_t kDeathFrames = 60;
    /// The appear pause, frames.
    static constexpr float kAppearPause = 30.0f;
    /// The appear zones, pixels from the enemy's x.
    static constexpr float kNearZone = 88.0f;
    static constexpr float kFarZoneFrom = 72.0f;
    static constexpr float kFarZoneTo = 176.0f;

    static constexpr uint32_t kSoundAppear = 0x4A56C9E4u;
    static constexpr uint32_t kSoundFat = 0xF61D2ACEu;
    static constexpr uint32_t kSoundFatDeath = 0x14FC3834u;
    static constexpr uint32_t kSoundFlags = 0x8003u;

    /// The blast: the common effect's kinds, the camera shake and the effects' draw layer.
    static constexpr int32_t kBlastKind = 9;
    static constexpr int32_t kFatBlastKind = 10;
    static constexpr float kShake = 4.0f;
    static constexpr float kShakeFrames = 8.0f;
    static constexpr float kFatShake = 8.0f;
    static constexpr float kFatShakeFrames = 16.0f;
    static constexpr int32_t kBlastDrawLayer = 19;
    /// Pieces of a thin and of a fat death (the first of the debris motions).
    static constexpr int32_t kPieces = 3;
    static constexpr int32_t kFatPieces = 5;

    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020010u};
    static constexpr ViewRect kViewRect = {0, 0, 48, 48};
    static constexpr Record kRecord = {.typeIndex = kIndex,
                                       .hitParamId = kHitParamId,
                                       .spriteFile = kSpriteSet,
                                       .moveBody = kMoveBody,
                                       .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 16.0f, 16.0f};
    static constexpr IceObjAdjust::Shape kFatIceBlock = {0.0f, 0.0f, 32.0f, 32.0f};

    /// The blast's debris: pixels per frame² (y up), the throw in pixels per frame, its spread and the share
    /// of its speed a piece may lose.
    static constexpr float kDebrisGravity = -0.22675738f;
    static constexpr float kDebrisSpeed = 6.0f;
    static constexpr float kDebrisSpread = 0.2f;
    static constexpr float kDebrisSpeedVariance = 0.5f;

    cEm07(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm07() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm07>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm07>;

    /// The running scene's player is active and its body centre lies in the zone of `enemy`'s appear mode
    /// (its flags; closed intervals); any mode above 3 answers true. False without an active player.
    static bool isPlayerInAppearRange(const cEmWork& enemy);

    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool chase(IceContext& ctx, IceContext::Stack& st);
    bool bendBack(IceContext& ctx, IceContext::Stack& st);
    bool fat(IceContext& ctx, IceContext::Stack& st);
    bool die(IceContext& ctx, IceContext::Stack& st);

    /// Faces the player's body centre (right without a player).
    void turnToPlayer();
    /// The chase's horizontal and vertical decisions, each when its timer has run out.
    void chaseStepX();
    void chaseStepY();
    /// The height it homes on: kHomingHeight above the player's feet, or the body centre of a lower body.
    float getChaseTargetY() const;
    /// The blast: the common effect made an enemy attack, and the camera shake.
    void explode();

    bool isFat() const { return mIsFat != 0; }
    bool isDead() const { return mIsDead != 0; }
    bool isBending() const { return mIsBending != 0; }
    const IceVector3& getLastHitPos() const { return mLastHitPos; }

private:
    /// Motion `thin`, or `fat` once the flyer has swollen.
    void playFormMotion(int32_t thin, int32_t fat);

    uint8_t mIsFat = 0;
    uint8_t mIsDead = 0;
    uint8_t mIsBending = 0;
    IceVector3 mLastHitPos;
    /// The chase's decisions: direction, frames to the next decision, decisions made.
    struct Axis
    {
        int32_t direction = 0;
        float timer = 0.0f;
        uint8_t count = 0;
    };
    Axis mChaseX;
    Axis mChaseY;
};
