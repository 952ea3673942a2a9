#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

class IceObjSeq;
class cEffBrokenPiece;

/// The candle: any new hit that is not a freezing one breaks it into three fragments, drops an item chosen
/// for the character the player controls and plays its break sound; a freezing hit turns it into an ice
/// block, and a struck ice block shatters its ice and still drops. The flags pick the look (1 and 2 the
/// second and third, anything else the first). p1 and p2 hold, a byte per character index, the preferred
/// and the second-choice drop table; p3's low 24 bits the general drop table and its top byte the
/// one-time pickup number handed to the item.
class cGmk12 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 2;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set12.osb";
    static constexpr int32_t kDrawLayer = 14;
    static constexpr int32_t kHitGroup = 1;
    static constexpr uint32_t kBreakSound = 0xCF77A5B1u;
    static constexpr uint32_t kBreakSoundFlags = 0x8001u;
    static constexpr int32_t kFragmentCount = 3;
    static constexpr int32_t kFragmentLayer = 8;

    cGmk12(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk12() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Marks the candle struck by a new hit that is not a freezing one; never asks for the default reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void makeFreezeInfo(FreezeParams& record) override;

    /// The drop table for the current character: its preferred byte unless that is the table of the
    /// sub-weapon it holds, then its second choice, then the general table. Without a player only the
    /// general table is read.
    int32_t getDropTableId() const;
    /// The drop table of the sub-weapon the current character holds; 0 when none or without a player.
    static int32_t getSubWeaponDropId();
    /// The fragment burst of look `variant` flying towards +x for a positive `direction`; null when it
    /// cannot be made.
    static cEffBrokenPiece* createBrokenPiece(uint32_t variant, const IceVector3& position, float direction,
                                              uint32_t layerData);

    bool isStruck() const { return mStruck != 0; }
    float getBurstDirection() const { return mBurstDirection; }
    IceObjSeq* getObjSeq() const { return mSeq.get(); }

private:
    /// The whole break, in one frame.
    void breakUp();

    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    float mBurstDirection = 0.0f;
    uint8_t mStruck = 0;
    uint8_t mFrozenWhenStruck = 0;
};
