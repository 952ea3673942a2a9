#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// The falling box: a box of "Set20.osb" that any damaging hit breaks into six pieces. By its flags it is a
/// plain box (0), a box that drops on the player passing under it and breaks where it lands (1), or a box
/// that opens when the player comes near on one side and releases one enemy of type 16 (2-9: the zone
/// behind it or in front of it, facing right or left, enemy a or b). p1 is the delay in frames between the
/// trigger and the action; p2 and p3 are not read. Flags above 9 act as a plain box.
class cGmk20 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 31;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set20.osb";
    /// The released enemies' sprite sets are loaded with the box.
    static constexpr const char* kPreload = "Set20.osb/Em_16_a.osb/Em_16_b.osb";
    static constexpr int32_t kDrawLayer = 14;
    static constexpr int32_t kHitParamId = 194;
    /// The body the box moves and lands with, and the half-widths and heights the zones are built from.
    static constexpr float kBodyWidth = 24.0f;
    static constexpr float kBodyHeight = 48.0f;
    static constexpr uint32_t kBodyMask = 0x20020000u;
    /// The fall: from rest, 48 px in 21 frames, never ending.
    static constexpr float kFallDistance = -48.0f;
    static constexpr float kFallFrames = 21.0f;
    /// The released enemies: types, ids (their type indices), placement flags and the drop below the box.
    static constexpr uint32_t kEnemyA = 0x10028u;
    static constexpr uint32_t kEnemyB = 0x10029u;
    static constexpr uint8_t kEnemyFlags = 6;
    static constexpr float kEnemyDrop = 12.0f;
    /// The debris: one piece a burst, six bursts, under the effect layer.
    static constexpr int32_t kPieceCount = 6;

    /// What a flags value makes of the box.
    enum class cBehaviour : uint8_t
    {
        kBreakable,
        kFall,
        /// Releases an enemy when the player is in the wide zone behind the box.
        kThrowBehind,
        /// Releases an enemy when the player is in the narrow zone in front of it.
        kThrowInFront,
    };
    struct cRow
    {
        cBehaviour behaviour;
        /// 0 right, 1 left.
        int32_t direction;
        /// 0: none.
        uint32_t enemy;
    };
    static constexpr std::array<cRow, 10> kRows = {{
        {cBehaviour::kBreakable, 0, 0},
        {cBehaviour::kFall, 0, 0},
        {cBehaviour::kThrowBehind, 0, kEnemyA},
        {cBehaviour::kThrowBehind, 0, kEnemyB},
        {cBehaviour::kThrowInFront, 0, kEnemyA},
        {cBehaviour::kThrowInFront, 0, kEnemyB},
        {cBehaviour::kThrowBehind, 1, kEnemyA},
        {cBehaviour::kThrowBehind, 1, kEnemyB},
        {cBehaviour::kThrowInFront, 1, kEnemyA},
        {cBehaviour::kThrowInFront, 1, kEnemyB},
    }};
    /// The row of a flags value; values past the table read the plain box's row.
    static const cRow& rowOf(uint32_t flags);

    /// Motions by index (setMotion), and the debris motions by piece.
    static constexpr std::array<uint32_t, 4> kMotions = {IceNameHash("Set20_set"), IceNameHash("Set20_fall"),
                                                         IceNameHash("Set20_fallattack"),
                                                         IceNameHash("Set20_open")};
    static constexpr int32_t kMotionSet = 0;
    static constexpr int32_t kMotionFall = 1;
    static constexpr int32_t kMotionFallAttack = 2;
    static constexpr int32_t kMotionOpen = 3;
    static constexpr std::array<uint32_t, kPieceCount> kPieces = {
        IceNameHash("Set20_piece01"), IceNameHash("Set20_piece02"), IceNameHash("Set20_piece03"),
        IceNameHash("Set20_piece01"), IceNameHash("Set20_piece02"), IceNameHash("Set20_piece04")};

    /// One piece of the broken box, thrown from its place in the box.
    class cGmk20BorkenPiece : public cGmkBrokenPiece
    {
    public:
        /// Piece `index` (0-5) of a box at `boxPosition`; the burst is set up, not attached.
        cGmk20BorkenPiece(const IceVector3& boxPosition, int32_t index, uint32_t layerData);
        ~cGmk20BorkenPiece() override = default;

        /// The origin offsets (x mirrored) and the turns of the downward throw, by piece.
        static constexpr std::array<std::array<float, 2>, kPieceCount> kOffsets = {
            {{8.0f, 0.0f}, {-8.0f, 0.0f}, {0.0f, -16.0f}, {8.0f, -5.0f}, {-8.0f, -5.0f}, {0.0f, 8.0f}}};
        static constexpr std::array<float, kPieceCount> kTurns = {-0.34906587f, 0.34906587f, 0.0f,
                                                                 -2.7925270f,  2.7925270f,  0.0f};
        static constexpr float kGravity = -0.22675738f;
        static constexpr float kSpeed = 6.0f;
        static constexpr float kSpeedVariance = 1.0f;
        static constexpr float kCullDistance = 32.0f;
    };

    cGmk20(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk20() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    /// Waits for its trigger, sleeps the delay, then falls or opens; struck, it flashes a spark.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Falls until it lands, then breaks.
    bool fall(IceContext& ctx, IceContext::Stack& st);
    /// Opens and releases its enemy, then stays open.
    bool throwEnemy(IceContext& ctx, IceContext::Stack& st);

    /// A new contact of an attack that does not freeze marks the box struck; then the actor's reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;
    void startFrozen() override;

    void setMotion(int32_t index);
    bool isThrowType() const;
    bool facesRight() const;
    /// Whether the current player's body centre is in the zone under the box, or in the zone its flags
    /// watch; false without a player.
    bool isPlayerInFallZone() const;
    bool isPlayerInThrowZone() const;

    bool isStruck() const { return mStruck != 0; }
    const IceVector3& getContactPoint() const { return mContactPoint; }
    int32_t getTriggerDelay() const { return mTriggerDelay; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// Breaks the box into its six pieces, reports the placement used up and ends; once.
    void breakApart();

    TitleUtil::cObjSeq mSeq;
    uint8_t mStruck = 0;
    uint8_t mBroken = 0;
    IceVector3 mContactPoint;
    int32_t mTriggerDelay = 0;
};
