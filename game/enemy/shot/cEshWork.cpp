/*
 * Implements the shot base and the free helpers the concrete shots use. Construction joins the
 * enemy side with no attack values, the setup helpers adjust the move body and the facing, and the
 * free functions test the screen bounds, the end of a sequence, player-side contact and the
 * owner's sprite file. A shot is made with new, handed to attachToShotLayer, and ends through
 * requestEnd, either from its own states or from leaveIfOffScreen.
 */
#include "game/enemy/shot/cEshWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "game/enemy/cCommonBaseParams.h"
#include "game/framework/sApplication.h"

#include <cmath>

cEshWork::cEshWork(uint32_t flags, uint32_t spawnParam, uint8_t knockAway)
    : cActWork(flags, 0, 0, 0), knockAwayOff(knockAway)
{
    joinEnemySide(kKindEnemyShot, spawnParam, false);
    setParamId(kNoAttackParamId);
}

void cEshWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindEnemyShot));
}

void cEshWork::setMoveBody(const MoveBody& body)
{
    MoveBody withShot = body;
    // OR-ed in, never overwriting: a body's own bits stay, and a mask such as 0x28020000 that
    // already holds 0x08000000 comes through unchanged.
    withShot.ignoreMask |= kShotBodyMask;
    cActWork::setMoveBody(withShot);
}

void cEshWork::placeFacing(const IceVector3& position, int32_t direction)
{
    setPos(position);
    IceObjMotion& motion = getMotion();
    // fabs drops any mirroring left in the scale before setDirection applies the new facing.
    motion.setValue(IceObjMotion::kScaleX, std::fabs(motion.getValue(IceObjMotion::kScaleX)));
    setFlipOnTurn(true);
    setDirection(direction);
}

bool cEshWork::leaveIfOffScreen()
{
    if (!isShotOffScreen(getPos()))
    {
        return false;
    }
    // Hidden and out of the hit pass first, so the shot neither draws nor hits while its end is
    // pending.
    setVisible(false);
    clearHitFlags(kHitActive);
    requestEnd();
    return true;
}

bool cEshWork::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return vanishOnHit != 0;
}

bool cEshWork::attachToShotLayer(cWork* shot)
{
    return attachToLayerOrFree(shot, kLayer);
}

bool cEshWork::motionEndWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmotionEndWait);
    // seq is a weak link, so a sequence freed during the wait reads as null and counts as ended.
    while (!isShotSeqEnded(args->seq.get()))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceObjSeq::IcePlayer* playShotSeq(IceObjSeq* seq, const IceVariant& label, uint32_t hash)
{
    return seq != nullptr ? seq->play(hash, label, 0.0f) : nullptr;
}

bool isShotSeqEnded(const IceObjSeq* seq)
{
    // Each missing piece counts as ended, so a waiter cannot hang on it.
    if (seq == nullptr || seq->getPlayer() == nullptr || seq->getSetup() == nullptr)
    {
        return true;
    }
    // A motion the set lacks never starts, so without this test the waiter would watch whatever
    // played before.
    if (!seq->getSetup()->hasSequence(*seq, seq->getCurrentHash()))
    {
        return true;
    }
    return seq->getPlayer()->isEnded();
}

bool isPlayerSideContact(const cWork* partner)
{
    return partner != nullptr &&
           (partner->getType() == cWork::kKindPlayer || partner->getType() == cWork::kKindPlayerShot);
}

bool isShotOffScreen(const IceVector3& position, float margin)
{
    const sApplication* app = sApplication::instance();
    // Without an application all four edges read 0: with margin 16, a shot at x = 20 has 20 − 16 =
    // 4 > 0 and is off screen.
    const float left = app != nullptr ? app->getScreenMinX() : 0.0f;
    const float right = app != nullptr ? app->getScreenMaxX() : 0.0f;
    const float bottom = app != nullptr ? app->getScreenMinY() : 0.0f;
    const float top = app != nullptr ? app->getScreenMaxY() : 0.0f;
    // The comparisons are strict, so at x = right + 16 exactly the box still touches the edge and
    // counts as on screen.
    return position.x - margin > right || position.x + margin < left || position.y + margin < bottom ||
           position.y - margin > top;
}

std::string ownerSpriteFile(const IceWeakLink<cWork>& owner, const char* fallback)
{
    auto* params = dynamic_cast<cCommonBaseParams*>(owner.get());
    const char* name = params != nullptr ? params->getSpriteFile() : nullptr;
    // A null fallback yields an empty string instead of building a string from null.
    return name != nullptr ? std::string(name) : std::string(fallback != nullptr ? fallback : "");
}
