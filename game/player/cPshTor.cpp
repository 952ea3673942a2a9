/*
 * Torhaven's player shots come in two kinds. The charge is thrown at kThrowAngle, flies until the
 * map blocks it, then bursts and keeps hitting for kBurstTime. The aura follows the player until
 * the attack-up timer runs out. main starts move, which calls stepCharge or stepAura each frame
 * until one reports the end, then hands over to disappear for the ending motion; playerDisp
 * mirrors the player's visibility on the aura.
 */
#include "game/player/cPshTor.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/player/cPlBase.h"

#include <cmath>
#include <limits>

const std::array<uint32_t, 7> cPshTor::kMotions = {
    IceNameHash("torhaven_w2_shell"),    IceNameHash("torhaven_w2_bomb"),  IceNameHash("torhaven_w2_bombend"),
    IceNameHash("torhaven_w3_stand"),    IceNameHash("torhaven_w3_standend"), IceNameHash("torhaven_w3_squat"),
    IceNameHash("torhaven_w3_squatend"),
};

namespace
{
/// The corners of a body around its centre, in the order they are tested.
constexpr float kCorners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
constexpr uint32_t kPshTorSoundGroup = cWork::kGroupAction;
} // namespace

// Declared outside move so that stepCharge can take move's locals by reference.
struct cPshTor::IceCoLocalmove : IceCoLocal
{
    float hitInterval = 0.0f;
    float lifetime = 0.0f;
    uint8_t embedded = 0;
};

// Null when attaching fails, so callers must check the result.
cPshTor* cPshTor::create(const cCreate& record)
{
    auto* shot = new cPshTor(record);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cPshTor::cPshTor(const cCreate& record) : cPshWork(static_cast<uint32_t>(record.kind), record.owner)
{
    // Table 0 under the player-shot kind; the charge then switches to kParamFlying.
    loadParams(0, static_cast<int32_t>(kKindPlayerShot));
    setUpShot(kSpriteSet, kMotions[kMotionShell], record.position, record.direction);
    setViewRect(&kViewRect);
    setCenterOffset({0.0f, 0.0f, 0.0f});
    if (record.kind == kKindCharge)
    {
        setParamId(kParamFlying);
        // Forward is +x facing right: s is −1 facing right and +1 facing left.
        const float s = 2.0f * static_cast<float>(record.direction) - 1.0f;
        constexpr float kEndless = std::numeric_limits<float>::max();
        // Direction 0 gives s -1 and an x velocity of +cos × speed; direction 1 gives -cos ×
        // speed. y is sin × speed either way.
        setMotionChannelEntry(IceObjMotion::kPosX, -s * std::cos(kThrowAngle) * kThrowSpeed, kEndless);
        setMotionChannelEntry(IceObjMotion::kPosY, std::sin(kThrowAngle) * kThrowSpeed, kEndless);
        setMoveBody(kChargeBody);
    }
    else if (record.kind == kKindAura)
    {
        // The aura is drawn at kAuraDrawLayer until stepAura puts it under the player.
        playMotion(kMotionAuraStand);
        if (IceObjSeq* seq = getSeq())
        {
            seq->setLayer(kAuraDrawLayer);
        }
        // Runs in the post-process group, so killing the action groups leaves it running.
        launchCoroutine(&cPshTor::playerDisp, new IceCoArgs, kGroupPostProc);
    }
    startChkDieScreenOut();
}

cPshTor::~cPshTor() = default;

void cPshTor::playMotion(uint8_t index)
{
    if (index < kMotions.size())
    {
        (void)playMotionHash(kMotions[index], index);
    }
}

bool cPshTor::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

bool cPshTor::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPshTor::move, new IceCoArgs, kGroupAction);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Tests corners at centre ± width and ± height; e.g. a 6 by 4 body at (100, 50) tests (94, 46),
// (94, 54), (106, 46), (106, 54) and stops at the first full block. No scroll means false.
bool cPshTor::isInFullBlock(const IceVector3& centre) const
{
    const IceScroll* scroll = cCellMove::currentScroll();
    if (scroll == nullptr)
    {
        return false;
    }
    const MoveBody& body = getMoveBody();
    for (const auto& corner : kCorners)
    {
        const IceVector3 p{centre.x + corner[0] * body.width, centre.y + corner[1] * body.height, centre.z};
        if ((scroll->getChipAttr(p) & kAttrShapeMask) == kAttrFullBlock)
        {
            return true;
        }
    }
    return false;
}

// Before the burst, moves by the motion's delta and returns false. During the burst it runs both
// timers and returns true once the lifetime is spent.
bool cPshTor::stepCharge(IceCoLocalmove& lo)
{
    if (!isBurst())
    {
        const IceVector3 d = getMotion().getDelta();
        if (lo.embedded != 0)
        {
            // Thrown from inside a wall: it passes through until it is clear of full blocks.
            setPosition(getPos() + d);
            // Once no corner is in a full block, map collision applies from the next frame.
            if (!isInFullBlock(getPos()))
            {
                lo.embedded = 0;
            }
        }
        else
        {
            movePosWithParams(d, getMoveBody(), isOnGroundFlag() != 0, true);
        }
        // Switches the flight to the burst: bomb motion, movement stopped, sound, both timers
        // reset and burst hit parameters.
        if (isBlockedByMap())
        {
            playMotion(kMotionBomb);
            getMotion().stopMove();
            IceSSoundEng::IcePlayer::SPtr released;
            playSound(released, kBurstSound, kBurstSoundFlags, 0.0f, static_cast<int32_t>(kPshTorSoundGroup));
            lo.lifetime = kBurstTime;
            lo.hitInterval = kBurstHitInterval;
            setParamId(kParamBurst);
        }
        return false;
    }
    const float dt = getTimeStep();
    lo.hitInterval -= dt;
    if (lo.hitInterval <= 0.0f)
    {
        lo.hitInterval = kBurstHitInterval;
        // Whatever stays in the burst is hit again.
        clearHitContacts();
    }
    lo.lifetime -= dt;
    return lo.lifetime <= 0.0f;
}

// Keeps the aura on the player and one draw layer below them each frame. Ends with no player, an
// expired attack-up timer or vital 0.
bool cPshTor::stepAura()
{
    const cPlWork::Link link = cPlWork::getPlayerLink();
    const IceTSharedPointer<cPlBase> player(link.get());
    if (!player)
    {
        return true;
    }
    IceVector3 p = cPlWork::getPositionAt(link, -1.0f);
    // In bat form the aura is shifted by kBatFormDrop on y.
    if (cPlWork::isBatForm(link))
    {
        p.y -= kBatFormDrop;
    }
    setPos(p);
    IceObjSeq* seq = getSeq();
    if (seq != nullptr)
    {
        seq->setLayer(player->getDrawLayer() - 1);
    }
    // Crouching is motionClass 1; a pose change keeps the play time reached.
    const uint8_t wanted = player->motionClass == 1 ? kMotionAuraCrouch : kMotionAuraStand;
    if (wanted != getMotionIndex())
    {
        // The new pose goes on from the time the old one had reached.
        const IceObjSeq::IcePlayer* before = seq != nullptr ? seq->getPlayer() : nullptr;
        const float time = before != nullptr ? before->getPlayTime() : 0.0f;
        playMotion(wanted);
        if (IceObjSeq::IcePlayer* after = seq != nullptr ? seq->getPlayer() : nullptr)
        {
            after->setTime(time);
        }
    }
    return player->attackUpTimer <= 0.0f || player->getVital() == 0;
}

// The kill comes before the launch, so disappear is not removed with the action group it joins.
bool cPshTor::move(IceContext& ctx, IceContext::Stack& st)
{
    using IceCoLocalImpl = IceCoLocalmove;
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A charge thrown by a player standing against a wall starts inside it. The test is made around the
    // charge's own start: the player's centre stops short of a wall it touches (by the resolver's margin),
    // so its corners never reach the wall.
    if (cPlWork::getPlayerLink().get() != nullptr)
    {
        // With no player, embedded stays 0 and the charge collides from the first frame.
        lo->embedded = isInFullBlock(getPos()) ? 1 : 0;
    }
    for (;;)
    {
        {
            // Other kinds never end here.
            const bool over = getKind() == kKindCharge ? stepCharge(*lo)
                              : getKind() == kKindAura ? stepAura()
                                                       : false;
            if (over)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    clearHitFlags(kHitActive);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPshTor::disappear, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPshTor::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    // Every non-charge kind ends on the stand-end motion, even when crouching.
    playMotion(getKind() == kKindCharge ? kMotionBombEnd : kMotionAuraStandEnd);
    while (!isMotionEnded())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

bool cPshTor::playerDisp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cPlWork::Link link = cPlWork::getPlayerLink();
            if (link.get() != nullptr)
            {
                const bool visible = cPlWork::isVisible(link);
                // setVisible is called only on a change; with no player, visibility is left as it
                // is.
                if (visible != getOwnVisible())
                {
                    setVisible(visible);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
