/*
 * Configures and drives boss 4's lower head on top of the shared cBs04Head behaviour. kRow gives
 * the shared code this head's motions, part-flag names, positions and flame tuning. stay waits for
 * the controller's attack request and then picks either the inherited flame state or fang, a bite
 * chosen when isPlayerInFangRange finds the player in front of the mouth. mFangCount carries the
 * run of consecutive bites from one request to the next.
 */
#include "game/boss/boss04/cBs04HeadBtm.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/player/cPlWork.h"

namespace
{
using namespace cBs04Names;
using namespace cBs04Flags;
} // namespace

// Built once by an immediately invoked lambda, so only the fields this head sets need naming; the
// rest are whatever cRow's default construction gives.
const cBs04Head::cRow cBs04HeadBtm::kRow = []
{
    cRow row;
    row.firstMotion = kStayHeadB;
    row.frozenMotions[0] = kFrozenHeadB0;
    row.frozenMotions[1] = kFrozenHeadB1;
    row.killed = kLowerKilled;
    row.done = kLowerAttackDone;
    row.down = kLowerDown;
    row.out = kLowerOut;
    row.otherKilled = kUpperKilled;
    row.otherDown = kUpperDown;
    row.hover = 64.0f;
    row.enterToRight = 96.0f;
    row.settleToRight = 80.0f;
    row.waveSpeed = 0.05f;
    row.inPlace = kLowerInPlace;
    row.ready = kLowerReady;
    row.otherInPlace = kUpperInPlace;
    row.roars = true;
    row.flameMotions[0] = kFlameChargeHeadB;
    row.flameMotions[1] = kFlameHeadB;
    row.flameMotions[2] = kFlameEndHeadB;
    row.flameY = 54.0f;
    row.flameRise = {150.0f, 120.0f, 120.0f};
    row.flameStream = 120.0f;
    row.deathMotions[0] = kDeadReactionHeadB;
    row.deathMotions[1] = kDeadHeadB;
    row.deathSound = 0xD58F3F19u;
    row.deathVoice = kVoice2;
    row.deathFromRight = 48.0f;
    row.deathY = 48.0f;
    row.exitShakes = true;
    return row;
}();

cBs04HeadBtm* cBs04HeadBtm::create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                   uint32_t layerData)
{
    return new cBs04HeadBtm(pos, owner, layerData);
}

cBs04HeadBtm::cBs04HeadBtm(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData)
    : cBs04Head(kRow, owner, pos, layerData)
{
}

// The box is centred kFangReach to the left of the head, the direction the lunge also moves, and
// grows by half the player's body box. For a 32 × 48 body it spans x from pos.x − 120 to pos.x −
// 40, and y within 48 of pos.y.
bool cBs04HeadBtm::isPlayerInFangRange()
{
    const cPlWork::Link link = cPlWork::getPlayerLink();
    const cHitWork::MoveBody* body = cPlWork::getBodyBox(link);
    if (link.get() == nullptr || body == nullptr)
    {
        return false;
    }
    // The body centre: the position raised by half the body box.
    const IceVector3 p = cPlWork::getPositionAt(link, 0.0f);
    const float cx = getPos().x - kFangReach;
    const float cy = getPos().y;
    const float halfX = kFangHalfBox + body->width / 2.0f;
    const float halfY = kFangHalfBox + body->height / 2.0f;
    return cx - halfX <= p.x && p.x <= cx + halfX && cy - halfY <= p.y && p.y <= cy + halfY;
}

bool cBs04HeadBtm::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The request is consumed before the choice, so each request starts one attack.
    while (!hasPart(kLowerAttackRequest))
    {
        ICE_CO_YIELD();
    }
    clearPart(kLowerAttackRequest);
    // With the count at 0 or 1, a request in range bites. The third consecutive in-range request
    // exceeds kFangsInARow, resets the count and falls through to flame, as does any request out
    // of range.
    if (isPlayerInFangRange())
    {
        if (++mFangCount <= kFangsInARow)
        {
            ICE_ENTER_STATE(&cBs04HeadBtm::fang);
        }
        mFangCount = 0;
    }
    else
    {
        mFangCount = 0;
    }
    ICE_ENTER_STATE(&cBs04Head::flame);
    ICE_CO_FINISH();
}

bool cBs04HeadBtm::fang(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 saved;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kFangChargeHeadB, true);
    // Saved before the lunge moves the base point, so the glide back ends where the bite started.
    lo->saved = getBasePos();
    setWaveActive(false);
    setAttacking(true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kFangCharge)));
    // The bite's hit parameter is set only after the charge wait and restored to contact before
    // the glide home, so the bite hurts during the lunge and the hold only.
    setParamId(kHitParamBite);
    playActionSound(kSoundFang1, kVoice3);
    playActionSound(kSoundFang2, kVoice1);
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), 0.0f,
                                              IceVector3(getBasePos().x - kLunge, getBasePos().y, 0.0f), 0.0f,
                                              kLungeFrames));
    (void)playMotionIndex(kFangHeadB, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBiteFrames));
    setParamId(kHitParamContact);
    (void)playMotionIndex(kStayHeadB, true);
    ICE_CO_CALL(&cBs04Base::hermite,
                new cBsMove::IceCoArgshermite(basePoint(), getBasePos(), kFangReturnTangent, lo->saved, 0.0f,
                                              kFangReturnFrames));
    setWaveActive(true);
    setAttacking(false);
    // kLowerAttackDone is raised only after the glide back to the saved base has finished.
    setPart(kLowerAttackDone);
    ICE_ENTER_STATE(&cBs04HeadBtm::stay);
    ICE_CO_FINISH();
}
