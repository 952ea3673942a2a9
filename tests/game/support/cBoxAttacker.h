#pragma once

// An attack on the player's side of the hit pass whose boxes a test gives, relative to its position (and
// mirrored with it when it faces left); it counts what hits applied to it would have done to it.

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSHitEng.h"
#include "game/actor/cActWork.h"

#include <cstdint>
#include <utility>
#include <vector>

class cBoxAttacker : public cActWork
{
public:
    /// A work of object kind `kind` attacking with `attackFlags` through `boxes`, in the player's hit group.
    cBoxAttacker(uint32_t kind, uint32_t attackFlags, std::vector<IceSHitEng::IceHitBox> boxes)
        : cActWork(0, 0, 0, 0), mBoxes(std::move(boxes))
    {
        setType(kind);
        getHitParams().attackGroup = 0;
        getHitParams().bodyGroup = 0;
        getHitParams().attackValue = 1;
        getHitParams().attackFlags = attackFlags;
        setVital(1);
        addHitFlags(kHitActive);
        setFlipOnTurn(true);
        launchCoroutine(&cBoxAttacker::enterBoxes, new IceCoArgs, kGroupPostProc);
    }

    /// Stands at `at`, facing left when asked, under the player's scene layer.
    cBoxAttacker* place(const IceVector3& at, bool left, int32_t layer)
    {
        setPos(at);
        setDirection(left ? 1 : 0);
        getMotion().apply();
        attachToLayer(layer, nullptr, true);
        return this;
    }

    /// A shot that ends on its first hit: an applied hit would spend it.
    bool consumeOnHit(bool /*newContact*/) override
    {
        ++spent;
        return true;
    }
    bool onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/) override
    {
        ++landed;
        return true;
    }

    /// Every frame after the base post-process has emptied the lists: the test's boxes.
    bool enterBoxes(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            getHitParams().attackBoxSets.emplace_back(this, static_cast<uint32_t>(mBoxes.size()), mBoxes.data());
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    int32_t spent = 0;
    int32_t landed = 0;

private:
    std::vector<IceSHitEng::IceHitBox> mBoxes;
};
