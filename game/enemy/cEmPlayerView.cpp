#include "game/enemy/cEmPlayerView.h"

#include "game/actor/cActWork.h"
#include "game/player/cPlBase.h"

bool cEmPlayerView::look(cView& out)
{
    out = cView();
    auto* actor = dynamic_cast<cActWork*>(cActWork::getPlayer());
    if (actor == nullptr)
    {
        return false;
    }
    out.work = actor;
    out.position = actor->getPos();
    out.direction = actor->getDirection();
    if (auto* player = dynamic_cast<cPlBase*>(actor))
    {
        out.bodyCenter = player->getBodyCenter();
        out.active = player->isActive();
        out.onGround = player->isOnGround();
        return true;
    }
    // Any other actor standing in as the player (a scripted stand-in) is read through the actor's own
    // centre, vital and ground contact.
    out.bodyCenter = actor->getCenterPos();
    out.active = actor->getVital() > 0;
    out.onGround = actor->isOnGroundFlag() != 0;
    return true;
}
