/*
 * Provides a test actor that loads a parameter record, counts its action-group frames and logs its
 * kills, and a scripted attacker that hits chosen victims on chosen frames. The attacker's
 * coroutine counts its updates. On each matching frame it builds a record with makeRecord and
 * hands it to the victim's updateHits through deliver. Both sides of the record use fixed 16 by 16
 * boxes placed by side.
 */
#include "tests/game/support/cTestActor.h"

#include "engine/core/IceCoroutine.h"

namespace
{
constexpr IceSHitEng::IceHitBox kBody = {0, 8, 16, 16, 0x10000000u};
constexpr IceSHitEng::IceHitBox kGuard = {0, 8, 16, 16, 0x80000001u};
constexpr IceSHitEng::IceHitBox kTestActorAttack = {0, 8, 16, 16, 0x1u};

// Only p3 is used; every placed actor takes the default kind and index and stands at the placement
// point.
IceWorkBase* makeTestActor(const IceVector3& pos, uint32_t /*type*/, uint8_t /*flags*/, uint32_t /*p1*/,
                           uint32_t /*p2*/, uint32_t p3, uint32_t /*layerHash*/)
{
    auto* actor = new cTestActor(cTestActor::kDefaultKind, cTestActor::kDefaultIndex, p3);
    actor->setPos(pos);
    return actor;
}

/// A body or attack box stands on the work's position; a guard box is centred on it, so it guards whatever
/// direction the attack comes from.
void side(IceSHitEng::IceHitSide& s, cHitWork& work, const IceSHitEng::IceHitBox* box)
{
    const IceVector3 p = work.getPos();
    s.params = &work.getHitParams();
    s.box = box;
    s.centerX = p.x;
    // The guard is recognised by address, so only &kGuard gives the centred box: a work at y 100
    // gets centre 100 for the guard and 108 for a body or attack box.
    s.centerY = box == &kGuard ? p.y : p.y + 8.0f;
    s.width = 16.0f;
    s.height = 16.0f;
}
} // namespace

IceSetObjInfo cTestActor::typeRow()
{
    return IceSetObjInfo{kType, 6, "", &makeTestActor, 32.0f};
}

cTestActor::cTestActor(uint32_t kind, int32_t index, uint32_t p3) : cActWork(0, 0, 0, p3)
{
    setType(kind);
    loadParams(index, static_cast<int32_t>(kind));
    // The counter runs in the action group, so actionFrames stops rising while that group is
    // paused.
    launchCoroutine(&cTestActor::countProc, new IceCoArgs, kGroupAction);
}

void cTestActor::onKilled(const LastHit& lastHit)
{
    ++kills;
    lastKill = lastHit;
}

void cTestActor::makeFreezeInfo(FreezeParams& record)
{
    // Without describeFreeze the record is left exactly as the caller passed it.
    if (describeFreeze)
    {
        captureFreezeState(record, freezeRequest);
    }
}

void cTestActor::makeWinceInfo(FreezeParams& record)
{
    if (describeFreeze)
    {
        captureFreezeState(record, winceRequest);
    }
}

bool cTestActor::countProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ++actionFrames;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cScriptedAttacker::cScriptedAttacker(int32_t paramId) : cActWork(0, 0, 0, 0)
{
    setType(kKindEnemyShot);
    setParamId(paramId);
    setVital(1);
    setMaxVital(1);
}

void cScriptedAttacker::hitAt(int32_t frame, cHitWork* victim, bool newContact, bool onGuardBox)
{
    // The victim is held by a weak link, so a victim destroyed before its frame is skipped rather
    // than reached.
    mBlows.push_back({frame, IceWeakLink<cHitWork>(victim), newContact, onGuardBox});
}

bool cScriptedAttacker::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ++mFrames;
        for (Blow& blow : mBlows)
        {
            // Blows match one exact frame: hitAt(3, v) fires on the third update only, and several
            // blows on one frame fire in the order they were added.
            if (blow.frame == mFrames && blow.victim.get() != nullptr)
            {
                deliver(*blow.victim.get(), *this, blow.newContact, blow.onGuardBox);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceSHitEng::IceHitRecord cScriptedAttacker::makeRecord(cHitWork& victim, cHitWork& attacker, bool newContact,
                                                       bool onGuardBox)
{
    IceSHitEng::IceHitRecord record;
    record.flags = IceSHitEng::kHitDefender | (newContact ? IceSHitEng::kHitNewAsDefender : 0u);
    side(record.own, victim, onGuardBox ? &kGuard : &kBody);
    side(record.other, attacker, &kTestActorAttack);
    return record;
}

void cScriptedAttacker::deliver(cHitWork& victim, cHitWork& attacker, bool newContact, bool onGuardBox)
{
    cHitWork::HitMap records;
    // The single record is filed under the attack box's mask ANDed with the default mask, the key
    // the victim's hit flow looks up.
    records[kTestActorAttack.mask & IceSHitEng::kDefaultMask].push_back(
        makeRecord(victim, attacker, newContact, onGuardBox));
    victim.updateHits(records);
}
