#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// A crumbling block: a one-way floor block that counts the time the player stands on it, cracks in three
/// stages, sheds crumbs at each and at last bursts and ends, dropping whoever stood on it. The time is kept
/// when the player steps off; attacks do nothing to it. The flags and p1-p3 are not read.
class cGmk05 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 23;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set05_01.osb";
    static constexpr int32_t kDrawLayer = 14;
    static constexpr uint32_t kBreakSound = 0xCB1C1BBDu;
    /// The block's top edge is at its position.
    static constexpr IceObjAdjust::Shape kBody = {0.0f, -8.0f, 16.0f, 16.0f};
    /// A one-way floor: it stops movers only when they come down onto its top.
    static constexpr uint32_t kBodyAttribute = 0x10010;
    /// Standing frames up to which each crack stage lasts; past the last the block breaks.
    static constexpr std::array<float, 4> kThresholds = {0.0f, 40.0f, 80.0f, 120.0f};
    static constexpr int32_t kBroken = 4;
    static constexpr std::array<uint32_t, 4> kCracks = {IceNameHash("Break00"), IceNameHash("Break01"),
                                                        IceNameHash("Break02"), IceNameHash("Break03")};
    static constexpr std::array<uint32_t, 7> kPieces = {
        IceNameHash("Hahen00"), IceNameHash("Hahen00"), IceNameHash("Hahen01"), IceNameHash("Hahen01"),
        IceNameHash("Hahen02"), IceNameHash("Hahen02"), IceNameHash("Hahen02")};
    static constexpr std::array<uint32_t, 2> kCrumbs = {IceNameHash("Hahen03"), IceNameHash("Hahen04")};

    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        using cGmkBrokenPiece::cGmkBrokenPiece;
        ~cBrokenPiece() override = default;
    };

    cGmk05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk05() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Counts the standing time and shows the cracks; ends when the block breaks.
    bool breakBefore(IceContext& ctx, IceContext::Stack& st);

    /// The player stands on ground with its feet (the strip 1 pixel high above them, as wide as its body)
    /// touching the block, edges included; false without a player.
    bool isPlayerOnTop() const;
    /// The crack stage of a standing time: the first stage whose threshold it does not pass, kBroken past
    /// them all.
    static int32_t crackStageFor(float standingTime);

    void createBrokenPiece();
    void createCrumbs();

    float getStandingTime() const { return mStandingTime; }
    int32_t getCrackStage() const { return mCrackStage; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    void burst(std::span<const uint32_t> motions, float speedFactor);

    TitleUtil::cObjSeq mSeq;
    IceVariant mMotionLabel;
    float mStandingTime = 0.0f;
    int32_t mCrackStage = 0;
};
