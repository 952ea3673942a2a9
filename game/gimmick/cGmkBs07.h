#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/world/IceObjAdjust.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// What a boss-room block reads of the boss that raised it. Boss 7 implements it.
class iGmkBs07Owner
{
public:
    virtual ~iGmkBs07Owner() = default;
    /// The owner as a work: the blocks vanish once it has asked to go or is gone.
    virtual cWork* getBlockOwnerWork() = 0;
    /// The owner's status A as its raw byte (boss 7's cBs07Status::A): its break bit breaks every block but
    /// the safe one, its impact bit every block.
    virtual uint8_t getBlockStatus() const = 0;
    /// The index of the block the break spares.
    virtual uint8_t getSafeIndex() const = 0;
};

/// A blue block the boss raises in its room: it warns, turns solid, and stands until the boss breaks it (it
/// bursts into four papers) or the boss is gone (it vanishes). Either way it reports its end.
class cGmkBs07 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 28;
    static constexpr const char* kSpriteSet = "Set29_02.osb";
    /// A solid 32 × 8 ledge whose top is 16 above the block's position.
    static constexpr IceObjAdjust::Shape kBody = {0.0f, 12.0f, 32.0f, 8.0f};
    static constexpr uint32_t kBodyAttribute = 0x10010;

    /// The four papers of a broken block, living 36 frames.
    class cBrokenPiece : public cGmkBrokenPiece
    {
    public:
        static constexpr std::array<uint32_t, 4> kMotions = {IceNameHash("Paper_00"), IceNameHash("Paper_01"),
                                                             IceNameHash("Paper_02"),
                                                             IceNameHash("Paper_03")};
        static constexpr float kLife = 36.0f;
        cBrokenPiece(const IceVector3& pos, uint32_t layerData);
        ~cBrokenPiece() override = default;
    };

    /// Block `index` of the boss's layout at `pos`; the boss attaches it under scene layer 2.
    cGmkBs07(const IceVector3& pos, iGmkBs07Owner* owner, uint32_t index, uint32_t layerData);
    ~cGmkBs07() override;
    static cGmkBs07* create(const IceVector3& pos, uint32_t index, iGmkBs07Owner* owner);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Records that a hit arrived and where, then the actor's reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    /// The owner for this frame; null once it has asked to go or is gone.
    iGmkBs07Owner* owner();
    /// Whether the owner's status breaks this block.
    bool breaksUnder(const iGmkBs07Owner& owner) const;
    bool isSolid() const { return mSolid; }
    bool wasHit() const { return mHit != 0; }
    const IceVector3& getHitPoint() const { return mHitPoint; }

private:
    void createBrokenPiece();

    IceWeakLink<cWork> mOwnerWork;
    iGmkBs07Owner* mOwner = nullptr;
    TitleUtil::cObjSeq mSeq;
    uint8_t mHit = 0;
    IceVector3 mHitPoint;
    bool mSolid = false;
};
