#pragma once

// The cell-hit gimmick as the flooding stages' will be, for the player's shots only, made through the
// flooding stages' gimmick maker: each frame, the first freezing shot over a water chip reports a freezing
// contact there, or else the first other shot over an ice chip a strike; one report a frame.

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cHitWork.h"
#include "game/event/cChipFlood.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/player/cPshOstric.h"
#include "game/player/cPshWork.h"

/// The reporter; made under the gimmick layer.
class cShotCellReporter : public cWork
{
public:
    cShotCellReporter() : cWork(0, 0, 0, 0) {}
    static cWork* make()
    {
        auto* gimmick = new cShotCellReporter;
        gimmick->attachToLayer(2, nullptr, true);
        return gimmick;
    }
    bool acceptsRemoveRequest() override { return false; }
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            report();
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

private:
    static void report()
    {
        const sApplication* app = sApplication::instance();
        cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
        auto* event = scene != nullptr ? dynamic_cast<cEventBase*>(scene->getStageEvent()) : nullptr;
        IceScroll* map = event != nullptr ? event->getScroll() : nullptr;
        if (map == nullptr || scene->getContext().getLayer(cPshWork::kLayer) == nullptr)
        {
            return;
        }
        const IceVector3* strike = nullptr;
        IceVector3 at;
        for (const auto& child : scene->getContext().getLayer(cPshWork::kLayer)->getChildren())
        {
            auto* shot = dynamic_cast<cPshOstric*>(child.get());
            if (shot == nullptr || shot->isEndRequested())
            {
                continue;
            }
            const IceVector3 p = shot->getPos();
            const uint32_t attr = map->getChipAttr(p);
            if ((shot->getHitParams().attackFlags & cHitParams::kAttackFreezes) != 0 &&
                (attr & cChipFlood::kAttrWater) != 0)
            {
                event->stageRequestA(p);
                return;
            }
            if (strike == nullptr && (shot->getHitParams().attackFlags & cHitParams::kAttackFreezes) == 0 &&
                (attr & cChipFlood::kAttrIce) != 0)
            {
                at = p;
                strike = &at;
            }
        }
        if (strike != nullptr)
        {
            event->stageRequestB(*strike);
        }
    }
};
