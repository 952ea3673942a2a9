/*
 * Drives the player against boss 8: while the boss lives and he stands on the ground, play walks
 * him to the boss's left and jump-slashes once he faces it. ringOnScreen gathers the boss's shells
 * from its shot layer that lie inside the camera's view, and isRingOnScreen compares their number
 * with the game type's ring count.
 */
#include "tests/game/support/cBs08FightScript.h"

#include "engine/world/IceSceneContext.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss08/cEshBs08Camel.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cShownWorks.h"

#include <cmath>

void cBs08Script::play(cFightMoves& moves)
{
    cBs08* boss = findBoss();
    // With no boss or a killed one, every input stops.
    if (boss == nullptr || boss->hasFlag(cBs08::kFlagKilled))
    {
        moves.stop();
        return;
    }
    const float bossX = boss->getPos().x;
    if (moves.airborne())
    {
        return;
    }
    // Each move returns early until it holds, so the slash waits until he stands at strike
    // distance and faces the boss.
    if (!moves.walkTo(bossX - kStrikeOffset))
    {
        return;
    }
    if (!moves.face(bossX))
    {
        return;
    }
    moves.jumpSlash(kSlashHeight);
}

std::vector<cEshBs08Camel*> cBs08Script::ringOnScreen()
{
    std::vector<cEshBs08Camel*> out;
    const IceSceneContext* context = IceSSceneContext::current();
    const IceSceneTaskRoot* layer = context != nullptr ? context->getLayer(cBs08::kShotLayer) : nullptr;
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (layer == nullptr || scene == nullptr)
    {
        return out;
    }
    const IceVector3 camera = scene->getCameraPos();
    for (const auto& child : layer->getChildren())
    {
        auto* shell = dynamic_cast<cEshBs08Camel*>(child.get());
        // Shells already asked to end are left out, and a 16-unit margin inside each half-screen
        // keeps shells at the edge from counting.
        if (shell != nullptr && !shell->isEndRequested() &&
            std::fabs(shell->getPos().x - camera.x) < sApplication::kScreenWidth / 2.0f - 16.0f &&
            std::fabs(shell->getPos().y - camera.y) < sApplication::kScreenHeight / 2.0f - 16.0f)
        {
            out.push_back(shell);
        }
    }
    return out;
}

bool cBs08Script::isRingOnScreen()
{
    // Counts at or above the ring count pass.
    return ringOnScreen().size() >= static_cast<size_t>(cBsKit::byGameType(cBs08::kRingCounts));
}

cBs08* cBs08Script::findBoss()
{
    return cShownWorks::findOnLayer<cBs08>(static_cast<int32_t>(cBs08::typeRow().layer));
}
