// Player operations that do nothing yet: input, movement, damage, hit rules and item pickup. Each moves to
// its own file as it is built.

#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"

// ---- Input, demo control and character change ----

bool cPlBase::startDemoInput(bool /*flag*/)
{
    // Reports false for any flag and changes no state.
    return false;
}

void cPlBase::readInput(bool /*read*/) {}

bool cPlBase::co_updateDefaultInput(IceContext& ctx, IceContext::Stack& st)
{
    // Empty, because the loop below keeps no state across yields.
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loop yields on every resume and never exits, so this input coroutine never reaches its
    // finish and keeps running.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPlBase::co_updateDemoInput(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Same endless yield as the default input: the demo input coroutine never ends by itself.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlBase::latchInput() {}

void cPlBase::endDemoInput() {}

void cPlBase::setWorldPaused(bool /*on*/) {}

bool cPlBase::canChangeCharacter()
{
    // Refuses every change; changeCharacter below also reports false.
    return false;
}

bool cPlBase::changeCharacter()
{
    return false;
}

bool cPlBase::co_updateChangeAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Finishes on its first resume without yielding, so the change action takes no frames.
    ICE_CO_FINISH();
}

// ---- Movement and common action ----

float cPlBase::getGravity()
{
    // Zero in every state; cPlCorvia overrides getLowGravity and getJumpSpeed but not this.
    return 0.0f;
}

bool cPlBase::canJump()
{
    // Neither a ground jump nor an air jump is allowed by these checks.
    return false;
}

bool cPlBase::canAirJump()
{
    return false;
}

bool cPlBase::canCrouch(bool /*down*/)
{
    // False for both values of down.
    return false;
}

void cPlBase::resetActionState() {}

bool cPlBase::co_updateCommonAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Yields forever, like the input coroutines, so the common action never completes.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlBase::integrateVelocity() {}

void cPlBase::moveBody() {}

void cPlBase::resolveContacts() {}

void cPlBase::applyFriction(bool /*on*/, float /*step*/) {}

bool cPlBase::co_adjustNormal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Yields forever without changing the normal.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlBase::updateCommonStep() {}

void cPlBase::tryJump() {}

void cPlBase::updateCrouch() {}

void cPlBase::updateGroundWalk() {}

void cPlBase::updateDash() {}

void cPlBase::updateSlide() {}

void cPlBase::updateStairs() {}

void cPlBase::selectMotion() {}

void cPlBase::endDash() {}

bool cPlBase::isHeadBlocked()
{
    // The head is never reported as blocked.
    return false;
}

void cPlBase::catchStairs() {}

void cPlBase::findStairsUp() {}

void cPlBase::findStairsDown() {}

bool cPlBase::findWarpMarker()
{
    // Reports that no marker was found.
    return false;
}

void cPlBase::warpToPartner() {}

// ---- Damage, death and scripted actions ----

bool cPlBase::startDamageAction(int32_t /*amount*/, int32_t /*dealt*/, uint32_t /*attackFlags*/,
                                int32_t /*value1*/, int32_t /*value2*/, bool /*force*/)
{
    // Starts no damage action for any amount or flags, and force does not change that.
    return false;
}

void cPlBase::takeDamage(int32_t /*amount*/, bool /*respectInvincibility*/, uint32_t /*attackFlags*/,
                         int32_t /*value1*/, int32_t /*value2*/, bool /*force*/)
{
}

void cPlBase::startDieAction() {}

void cPlBase::kill() {}

bool cPlBase::co_updateEntry(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The entry coroutine finishes on its first resume, and the die, damage and clear-pose
    // coroutines below do the same.
    ICE_CO_FINISH();
}

bool cPlBase::co_updateDieAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cPlBase::co_updateDamageAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cPlBase::co_clearPose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

void cPlBase::startClearPose() {}

void cPlBase::updateAttackInput() {}

// ---- Hit rules, damage intake and item pickup ----

bool cPlBase::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // Defers to cPlWork's rule unchanged; the hit and damage overrides below likewise pass their
    // arguments and results through.
    return cPlWork::canHitTarget(attacker, record);
}

bool cPlBase::canApplyHit(cHitWork* partner, const HitPartner& entry)
{
    return cPlWork::canApplyHit(partner, entry);
}

void cPlBase::applyHits(PartnerMap& partners)
{
    cPlWork::applyHits(partners);
}

int32_t cPlBase::damage(int32_t value)
{
    return cPlWork::damage(value);
}

int32_t cPlBase::damage(int32_t value, int32_t gaugeFlag)
{
    // Passes both the value and the gauge flag to the matching cPlWork overload.
    return cPlWork::damage(value, gaugeFlag);
}

bool cPlBase::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    return cPlWork::reactToDamage(record, newContact, result);
}

int32_t cPlBase::modifyDamageDealt(const IceHitRecord& record, int32_t damage)
{
    return cPlWork::modifyDamageDealt(record, damage);
}

int32_t cPlBase::modifyDamageTaken(const IceHitRecord& record, int32_t damage)
{
    return cPlWork::modifyDamageTaken(record, damage);
}

void cPlBase::onHitsApplied() {}

int32_t cPlBase::adjustDamageByMode(int32_t amount)
{
    // Returns the amount as given: 12 in gives 12 out, whatever the mode.
    return amount;
}

bool cPlBase::isDamageIgnored(const IceHitRecord& /*record*/)
{
    // This check ignores no hit record.
    return false;
}

// Adds no points; n is ignored.
void cPlBase::addWeaponPoints(int32_t /*n*/) {}

void cPlBase::applyItem(const IceHitRecord& /*record*/, bool /*flag*/) {}

// False for every sub-weapon number.
bool cPlBase::isSubWeaponOfCharacter(int32_t /*subWeapon*/)
{
    return false;
}
