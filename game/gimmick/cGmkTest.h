#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>

/// The smallest placed gimmick: a solid standing figure on the player's side of the hit pass that shrugs off
/// every hit. Its flags pick its size; nothing moves it unless something starts a move on its animator.
class cGmkTest : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 0;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "EmRoboSec.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawLayer = 14;
    static constexpr uint32_t kStay = IceNameHash("stay");
    /// Solid from every side for movers whose collision mask lacks bit 4.
    static constexpr uint32_t kBodyAttribute = 16;
    /// The player's side of the hit pass.
    static constexpr int32_t kHitGroup = 0;
    /// The flags value of the tall figure; every other value makes the short one.
    static constexpr uint32_t kTallFlags = 1;
    static constexpr IceObjAdjust::Shape kTallBody = {0.0f, 0.0f, 32.0f, 48.0f};
    static constexpr IceObjAdjust::Shape kShortBody = {0.0f, 0.0f, 32.0f, 32.0f};

    /// The body is centred on `pos`; the sprite stands on the body's bottom edge.
    cGmkTest(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t layerData);
    ~cGmkTest() override;

    /// The row's create function: a new, unattached test gimmick; the type identifier is not read.
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: the animator's move of the frame, added to the position without map collision.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    // No recoil, no damage reaction and no guard effect, however often it is struck.
    bool onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/) override { return false; }
    bool reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/) override
    {
        return false;
    }
    bool onGuard(const IceHitRecord& /*record*/, bool /*newContact*/) override { return false; }

    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }
    const IceVariant& getMotionName() const { return mMotionName; }

private:
    TitleUtil::cObjSeq mSeq;
    IceVariant mMotionName;
};
