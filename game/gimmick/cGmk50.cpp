/*
 * An invisible marker, since its row gives no sprite set. main polls isPlayerNear once a frame.
 * When that turns true, it calls record once and then requestEnd. record reads the flags to choose
 * between setCheckpoint and setRespawnPoint on the stage event. It passes p1 as the priority and
 * p2 as the facing.
 */
#include "game/gimmick/cGmk50.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"

#include <cmath>

cGmk50::cGmk50(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    setPos(pos);
}

IceWorkBase* cGmk50::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk50(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk50::typeRow()
{
    return makeRow(kType, nullptr, &create, kSpawnMargin);
}

bool cGmk50::isPlayerNear() const
{
    cEmPlayerView::cView player;
    const sApplication* application = sApplication::instance();
    // No player view or application means "not near", so the marker keeps waiting.
    if (!cEmPlayerView::look(player) || application == nullptr)
    {
        return false;
    }
    const IceVector3 at = getLocalMatrix().getTranslation();
    // The vertical test centres on the midpoint between the marker and the screen's max Y. With
    // the marker at y 100 and max Y 340 the midpoint is 220, and a body centre at y 100 to 340
    // within 64 on x counts.
    const float middle = (at.y + application->getScreenMaxY()) * 0.5f;
    return std::fabs(player.bodyCenter.x - at.x) <= kNearX && std::fabs(player.bodyCenter.y - middle) <= kNearY;
}

void cGmk50::record()
{
    cStageEvent* event = getStageEvent();
    if (event == nullptr)
    {
        return;
    }
    const IceVector3 at = getLocalMatrix().getTranslation();
    // Only the low 8 bits of p1 are kept.
    const auto priority = static_cast<uint8_t>(getP1());
    const float facing = getP2() == 0 ? 1.0f : -1.0f;
    // Flags 0 give a respawn point, and any nonzero value a checkpoint, until flags 2 is decided
    // below.
    bool checkpoint = getFlags() != 0;
    if (getFlags() == 2)
    {
        // Without a play-through record the rules are the normal ones.
        const sGameManager* game = sGameManager::instance();
        const cGameData* data = game != nullptr ? game->getGameData() : nullptr;
        // With no game manager or game data, flags 2 records a respawn point.
        checkpoint = data != nullptr && data->getMode() == cGameData::kModeCasual;
    }
    if (checkpoint)
    {
        event->setCheckpoint(priority, at.x, at.y, at.z, facing);
    }
    else
    {
        event->setRespawnPoint(priority, at.x, at.y, at.z, facing);
    }
}

bool cGmk50::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isPlayerNear())
    {
        ICE_CO_YIELD();
    }
    record();
    // The marker ends after its one near check succeeds, even when record found no event and wrote
    // nothing.
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk50Types[] = {cGmk50::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk50 = {"gimmick 50, the checkpoint", kGmk50Types, {}, {}, {}};
