/*
 * Reads the current player into a cView snapshot and answers enemies' questions about where the
 * player is. look is the only reader; every other method calls it afresh, so each answer reflects
 * the player at call time and is false or 0 without a player actor. A cPlBase player supplies its
 * body centre, box and state, while any other actor is read through the actor's own centre, vital
 * and move body.
 */
#include "game/enemy/cEmPlayerView.h"

#include "game/actor/cActWork.h"
#include "game/player/cPlBase.h"

#include <cmath>

bool cEmPlayerView::look(cView& out)
{
    // The view is reset first, so a failed look leaves a default view rather than stale values.
    out = cView();
    // The cast gives null both when there is no player and when the player is not a cActWork.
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
        out.bodyWidth = player->getBodyBox().width;
        out.bodyHeight = player->getBodyBox().height;
    }
    else
    {
        // Any other actor standing in as the player (a scripted stand-in) is read through the actor's own
        // centre, vital, ground contact and move body.
        out.bodyCenter = actor->getCenterPos();
        out.active = actor->getVital() > 0;
        out.onGround = actor->isOnGroundFlag() != 0;
        out.bodyWidth = actor->getMoveBody().width;
        out.bodyHeight = actor->getMoveBody().height;
    }
    // The previous centre is shifted by the last frame's move: a position that went from x 100 to
    // 104 with a centre at 104 gives a previous centre at 100.
    out.prevBodyCenter = out.bodyCenter + (actor->getPrevPos() - out.position);
    return true;
}

bool cEmPlayerView::dxFrom(const IceVector3& from, float& dx)
{
    cView player;
    if (!look(player))
    {
        return false;
    }
    dx = player.bodyCenter.x - from.x;
    return true;
}

bool cEmPlayerView::dyFrom(const IceVector3& from, float& dy)
{
    cView player;
    if (!look(player))
    {
        return false;
    }
    dy = player.bodyCenter.y - from.y;
    return true;
}

bool cEmPlayerView::isInFront(float x, int32_t direction, bool inclusive)
{
    float dx = 0.0f;
    if (!dxFrom(IceVector3(x, 0.0f, 0.0f), dx))
    {
        return false;
    }
    // Direction 1 faces left, so dx is negated: a player 10 px to the left of a left-facing x
    // gives ahead 10, which is in front.
    const float ahead = direction == 1 ? -dx : dx;
    return inclusive ? ahead >= 0.0f : ahead > 0.0f;
}

int32_t cEmPlayerView::facingFrom(float x)
{
    cView player;
    // 0 also stands for no player.
    return look(player) && player.bodyCenter.x < x ? 1 : 0;
}

bool cEmPlayerView::isXWithin(float lo, float hi, bool inclusive)
{
    cView player;
    if (!look(player))
    {
        return false;
    }
    const float x = player.bodyCenter.x;
    return inclusive ? lo <= x && x <= hi : lo < x && x < hi;
}

bool cEmPlayerView::overlapsBox(const IceVector3& centre, float width, float height)
{
    cView player;
    if (!look(player))
    {
        return false;
    }
    // The box is built from the feet: centred in x and rising bodyHeight. The strict comparisons
    // mean boxes that only touch don't overlap.
    const float left = player.position.x - player.bodyWidth * 0.5f;
    const float right = player.position.x + player.bodyWidth * 0.5f;
    const float bottom = player.position.y;
    const float top = player.position.y + player.bodyHeight;
    return left < centre.x + width * 0.5f && centre.x - width * 0.5f < right &&
           bottom < centre.y + height * 0.5f && centre.y - height * 0.5f < top;
}

bool cEmPlayerView::aimAhead(const IceVector3& from, float speed, float share, IceVector3& out)
{
    cView player;
    if (!look(player))
    {
        return false;
    }
    out = player.bodyCenter;
    // A speed of 0 or below aims at the current centre, which also avoids dividing by zero.
    if (speed > 0.0f)
    {
        const IceVector3 moved = player.bodyCenter - player.prevBodyCenter;
        const IceVector3 gap = player.bodyCenter - from;
        // A gap of 100 at speed 5 gives 20 frames; with moved (2, 0) and share 0.5, the aim lands
        // 20 px ahead of the centre.
        const float frames = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z) / speed;
        out = player.bodyCenter + moved * (frames * share);
    }
    return true;
}
