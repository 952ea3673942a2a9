#include "game/enemy/cEmPlayerView.h"

#include "game/actor/cActWork.h"

bool cEmPlayerView::look(cView& out)
{
    out = cView();
    auto* player = dynamic_cast<cActWork*>(cActWork::getPlayer());
    if (player == nullptr)
    {
        return false;
    }
    out.work = player;
    out.position = player->getPos();
    out.bodyCenter = player->getCenterPos();
    out.direction = player->getDirection();
    out.active = player->getVital() > 0;
    out.onGround = player->isOnGroundFlag() != 0;
    return true;
}
