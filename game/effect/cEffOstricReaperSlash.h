#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The slash with which the final boss ends the player: one animation of the boss's own sprite set.
class cEffOstricReaperSlash : public cEffWork
{
public:
    static constexpr const char* kSpriteSet = "Bs_10.osb";
    static constexpr uint32_t kMotion = IceNameHash("demo_slasheff");
    static constexpr int32_t kDrawLayer = 19;

    /// The slash at `position`, owned by `creator` (whose owner index it carries); null without a current
    /// scene.
    static cEffOstricReaperSlash* create(cHitWork* creator, const IceVector3& position);

    cEffOstricReaperSlash(cHitWork* creator, const IceVector3& position);
    ~cEffOstricReaperSlash() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    TitleUtil::cObjSeq& getSprite() { return mSprite; }

private:
    IceWeakLink<cHitWork> mCreator;
    TitleUtil::cObjSeq mSprite;
};
