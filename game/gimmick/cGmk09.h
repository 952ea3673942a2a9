#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

class IceObjSeq;

/// The hanging weight: a heavy block on a string that drops when the player walks underneath it or when
/// anything strikes it, falls with map collision and shatters where it lands, shaking the camera. Its boxes
/// come from its sprite set and hurt the player. Flags 0 and 1 choose its look; it marks the map's chips
/// under it as hanging, and as fallen once it drops.
class cGmk09 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 1;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kPreload = "Set09_01.osb/Set09_02.osb";
    /// The looks by placement flags.
    static constexpr std::array<const char*, 2> kSpriteSets = {"Set09_01.osb", "Set09_02.osb"};
    static constexpr int32_t kHitParamId = 190;
    static constexpr int32_t kDrawLayer = 17;
    static constexpr MoveBody kMoveBody = {48.0f, 32.0f, 2, 2, 0};
    /// How far either side of its x the player's body centre releases it, pixels (ends included).
    static constexpr float kReleaseReach = 8.0f;
    /// The fall: an endless accelerating move of this distance over this time, from rest.
    static constexpr float kFallDistance = -0.06f;
    static constexpr float kFallTime = 1.0f;
    /// The map's chips: over and under the weight's middle while it hangs, and once it has fallen.
    static constexpr uint16_t kChipHangingTop = 44;
    static constexpr uint16_t kChipHangingBottom = 45;
    static constexpr uint16_t kChipFallenTop = 47;
    static constexpr uint16_t kChipFallenBottom = 46;
    /// The landing: camera shake and sounds.
    static constexpr float kShake = 4.0f;
    static constexpr float kShakeFrames = 18.0f;
    static constexpr uint32_t kSoundLand = 0x9D84987Bu;
    static constexpr uint32_t kSoundLandFlags = 0x8001u;
    static constexpr uint32_t kSoundCrash = 0x9D8521A0u;
    static constexpr uint32_t kSoundCrashFlags = 0x8003u;
    /// The debris: pieces, jitter, scatter.
    static constexpr uint32_t kPieces = 10;
    static constexpr float kJitter = 16.0f;
    static constexpr float kPieceSpeed = 10.0f;
    static constexpr float kPieceSpread = 0.4f;
    static constexpr float kPieceSpeedVariance = 0.6f;

    enum State : uint8_t
    {
        kStateHanging = 0,
        kStateReleased = 1,
        kStateFalling = 2,
    };

    /// The weight's debris.
    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        explicit cBrokenPiece(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
        ~cBrokenPiece() override = default;
    };

    cGmk09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk09() override = default;
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Any new contact strikes it, whatever the damage.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    /// The player's body centre lies within kReleaseReach of the weight's x, between the ground below the
    /// weight and the weight's feet. False without a player.
    bool isPlayerBelow();
    void markMapHanging();
    void markMapFallen();
    /// The burst of look `variant` from `position`; null without a scene or the sprite set.
    static cBrokenPiece* createBrokenPiece(uint32_t variant, const IceVector3& position, uint32_t layerData);

    uint8_t getState() const { return mState; }
    bool isStruck() const { return mStruck != 0; }
    IceObjSeq* getBodySeq() const { return mBody; }
    IceObjSeq* getStringSeq() const { return mString; }

private:
    /// Writes the two chips at the weight's column; cells outside the map are skipped.
    void markMap(uint16_t top, uint16_t bottom);
    IceObjSeq* makeSeq(const char* spriteSet, uint32_t motion);

    IceObjSeq* mBody = nullptr;
    IceObjSeq* mString = nullptr;
    IceVariant mLabel;
    uint8_t mState = kStateHanging;
    uint8_t mStruck = 0;
    IceVector3 mContact;
    /// The placement cannot be a weight (missing sprites, an unknown look): it ends at its first update.
    bool mRefused = false;
};
