/*
 * Drives the menu cursor: two halves of one sprite set, placed symmetrically about the cursor's
 * position. A coroutine in kGroupAction copies target into the position every frame. beginPlayAnim
 * kills both action groups, then relaunches playAnim beside a fresh updatePos. When playAnim ends
 * it kills its group again, itself and that updatePos included, and leaves a single updatePos
 * running.
 */
#include "game/sub/cSubMenuCursor.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

cSubMenuCursor::cSubMenuCursor(float width, const char* spriteFile, const char* motion,
                                             const IceVariant& label, int32_t layer)
    : cSubBase(0), idleMotion(IceNameHash(motion))
{
    setVisible(true);
    for (size_t i = 0; i < halves.size(); ++i)
    {
        IceObjSeq::SPtr half(createObjSeq(spriteFile));
        (void)playMotion(half.get(), idleMotion, label);
        // The right half is the left one mirrored.
        const float side = i == 0 ? -1.0f : 1.0f;
        // The left half (side −1) keeps scale x 1 and the right half gets −1, which mirrors it.
        half->getLocalMatrix().setScaling({-side, 1.0f, 1.0f});
        // Row 3 carries the translation: a width of 100 puts the halves at x −50 and +50.
        half->getLocalMatrix().setRow(3, side * width * 0.5f, 0.0f, 0.0f, 1.0f);
        half->setVisible(true);
        half->setLayer(layer);
        halves[i] = half;
    }
    // updatePos runs in kGroupAction, so the kills in beginPlayAnim and playAnim stop it too; that
    // is why both launch a new one.
    launchCoroutine(&cSubMenuCursor::updatePos, new IceCoArgs, kGroupAction);
}

void cSubMenuCursor::playOnHalves(uint32_t hash, const IceVariant& label)
{
    for (const IceObjSeq::SPtr& half : halves)
    {
        (void)playMotion(half.get(), hash, label);
    }
}

void cSubMenuCursor::setMotion(const char* name, const IceVariant& label)
{
    // The hash is stored so that playAnim's return to idle replays this motion rather than the one
    // from construction.
    idleMotion = IceNameHash(name);
    playOnHalves(idleMotion, label);
}

void cSubMenuCursor::beginPlayAnim(const char* name, const IceVariant& label, bool waitForEnd,
                                                 bool returnToIdle)
{
    animMotion = IceNameHash(name);
    // playAnim runs later, on a coroutine, so it reads the label from this field.
    playerLabel = label;
    // Killing both groups stops an earlier playAnim and its wait, so two animations never overlap.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cSubMenuCursor::playAnim, new IceCoArgsplayAnim(waitForEnd, returnToIdle), kGroupAction);
    launchCoroutine(&cSubMenuCursor::updatePos, new IceCoArgs, kGroupAction);
}

bool cSubMenuCursor::updatePos(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        setPosition(target);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubMenuCursor::playAnim(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsplayAnim);
    playOnHalves(animMotion, playerLabel);
    if (args->waitForEnd || args->returnToIdle)
    {
        // Both halves play the same motion, so the first half's remaining frames time them both.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(remainingFrames(halves[0]->getPlayer())));
    }
    if (args->returnToIdle)
    {
        playOnHalves(idleMotion, playerLabel);
    }
    // This kills the playAnim's own group, including the updatePos launched beside it; the
    // relaunch then keeps exactly one updatePos following target.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cSubMenuCursor::updatePos, new IceCoArgs, kGroupAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}
