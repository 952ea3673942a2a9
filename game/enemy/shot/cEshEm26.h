#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>
#include <string>

/// The fire a lunging charger leaves on the ground: it stands where it was made, burns ("fire") for the life
/// its maker gives it, goes out ("fire_end") and is gone; it hurts on contact while burning and going out,
/// and a hit that uses it up leaves it burning. Drawn with the maker's sprite set.
class cEshEm26 : public cEshWork
{
public:
    static constexpr int32_t kTypeIndex = 12;
    static constexpr int32_t kHitParamId = 74;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};

    struct cCreateParam
    {
        /// The maker's sprite set, kept as a copy of its own.
        std::string spriteFile;
        uint32_t spawnParam = 0;
        IceVector3 position;
        uint32_t flags = 0;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// Frames it burns before it goes out.
        float life = 0.0f;
    };

    /// The new patch under the shot layer of the current scene; null without one.
    static cEshEm26* create(const cCreateParam& param);
    explicit cEshEm26(const cCreateParam& param);
    ~cEshEm26() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getSeq() const { return mSeq; }
    float getLife() const { return mLife; }

private:
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    float mLife = 0.0f;
};
