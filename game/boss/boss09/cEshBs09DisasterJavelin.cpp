/*
 * Boss 9's disaster javelin appears set back along its fall direction and slides, decelerating,
 * into its record position. It then waits, falls with constant acceleration until it touches
 * ground, and lands with a sound, a camera shake and stone pieces. After landing it starts the eye
 * routine, which stands, wakes and turns its eye motion toward the player. A damaging hit sets
 * mStruck, and on the eye routine's next frame the javelin breaks: it sheds fragments and then
 * either drops an item (kind 2) or becomes a platform. A watchdog launched at construction
 * shatters it along its whole length and ends it once the boss is gone, clears its shots or has a
 * beam impact near its base.
 */
#include "game/boss/boss09/cEshBs09DisasterJavelin.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IcePlayer.h"
#include "game/boss/boss09/cEffBs09.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"

#include <cmath>
#include <limits>
#include <span>

namespace
{
constexpr float kPi = 3.14159265f;
/// Fragment names as runs of the effect list: a1-a2, b1-b8, c1-c3.
constexpr std::span<const uint32_t> bs09Fragments(size_t first, size_t count)
{
    // The span covers `count` consecutive effect-list entries, starting at `first`.
    return std::span<const uint32_t>(cBs09Names::kEffects).subspan(first, count);
}
// These are the first indexes of the a, b and c fragment runs in the effect list.
constexpr size_t kFragA1 = 46;
constexpr size_t kFragB1 = 48;
constexpr size_t kFragC1 = 56;

IceVector3 bs09Unit(const IceVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector gives a zero unit, so a javelin without a direction neither sets back nor
    // falls.
    return length > 0.0f ? v * (1.0f / length) : IceVector3();
}
} // namespace

cEshBs09DisasterJavelin* cEshBs09DisasterJavelin::create(cBs09* boss, const cBs09::JavelinRecord& record)
{
    return cBsShotFrame::create<cEshBs09DisasterJavelin>(boss, record);
}

cEshBs09DisasterJavelin::cEshBs09DisasterJavelin(cBs09* boss, const cBs09::JavelinRecord& record)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, 0, boss, cBs09::kShotSpriteFile, record.drawLayer),
      mRecord(record)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setFlipOnTurn(true);
    setDirection(0);
    // Side 0 faces direction 1, and every other side faces direction 0.
    if (record.side == 0)
    {
        setDirection(1);
    }
    playEntry(kind().fall, true);
    // The javelin starts kSlideBack behind its position along its fall direction, which main then
    // slides away.
    setPos(record.position - bs09Unit(record.direction) * kSlideBack);
    setMoveBody(kMoveBody);
    setMoveOnMap(true);
    setFreezable(true);
    setHitEffectKind(kind().effectKind);
    // The watchdog runs from the start, so a javelin can shatter while still sliding or falling.
    launchCoroutine(&cEshBs09DisasterJavelin::abnormal, new IceCoArgs, kGroupWatchdog);
}

void cEshBs09DisasterJavelin::playEntry(int32_t entry, bool restart)
{
    IceObjSeq* seq = getSeq();
    const uint32_t hash = cBs09Names::kEffects[static_cast<size_t>(entry)];
    // With restart false, a motion that is already playing is left running, which the eye relies
    // on every frame.
    if (!restart && seq != nullptr && seq->getCurrentHash() == hash)
    {
        return;
    }
    (void)playCreatorMotion(hash);
}

IceVector3 cEshBs09DisasterJavelin::getShaftPoint(bool base)
{
    const float length = base ? kBaseLength : kind().shaft;
    // The point lies diagonally along the shaft, at (±length, length) from the position, with the
    // x sign taken from the side.
    return getPos() + IceVector3(sideSign() * length, length, 0.0f);
}

int32_t cEshBs09DisasterJavelin::eyeMotion(int32_t kindIndex, int32_t side, const IceVector3& v)
{
    // Only kinds 0 and 1 have eye motions; any other kind returns -1.
    if (kindIndex < 0 || kindIndex > 1)
    {
        return -1;
    }
    const float a = std::atan2(v.y, v.x);
    // Adding 32 before the modulo keeps negative angles in range. Example: v = (0,1) gives π/2,
    // then 8 + 32 = 40 and 40 % 32 = 8, so sector 8.
    const int32_t sector = static_cast<int32_t>(a / (kPi / 16.0f) + 32.0f) % 32;
    // Four sectors of 11.25° a direction, the first one centred on the right.
    const auto direction = static_cast<size_t>(((sector + 2) % 32) / 4);
    // The table entries are 1-based, hence the -1. Example: sectors 30, 31, 0 and 1 all fall into
    // direction 0.
    const int32_t n = side != 0 ? kEyesAuthored[direction] : kEyesMirrored[direction];
    return kKinds[static_cast<size_t>(kindIndex)].firstEye + n - 1;
}

int32_t cEshBs09DisasterJavelin::chooseJavelinItem(int32_t character, int32_t subWeapon)
{
    // A character outside the table gets the fallback item.
    if (character < 0 || static_cast<size_t>(character) >= kItems.size())
    {
        return kOtherItem;
    }
    const ItemChoice& c = kItems[static_cast<size_t>(character)];
    return subWeapon == c.when ? c.item : c.otherwise;
}

int32_t cEshBs09DisasterJavelin::currentItem()
{
    auto* player = dynamic_cast<cPlBase*>(getPlayer());
    if (player == nullptr)
    {
        // Without a player: the table's last row.
        return kOtherItem;
    }
    const int32_t character = player->getCharacter();
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    // Without a save record, or for a character outside 0..3, the sub weapon is -1, so it matches
    // only a row whose `when` is -1.
    const int32_t subWeapon = record != nullptr && character >= 0 && character < 4 ? record->getMember(character).subWeapon : -1;
    return chooseJavelinItem(character, subWeapon);
}

bool cEshBs09DisasterJavelin::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, mRecord.position.x - getPos().x,
                          kSlideFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, mRecord.position.y - getPos().y,
                          kSlideFrames);
    // The routine waits until both slide channels have ended.
    while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEshBs09DisasterJavelin::waitProc, new IceCoArgswaitProc(mRecord.openWait));
    {
        // The fall starts from rest, with a constant acceleration along the unit direction and
        // unbounded length.
        const IceVector3 a = bs09Unit(mRecord.direction) * kFallAcceleration;
        setMotionChannel(IceObjMotion::kPosX, 0.0f, a.x, std::numeric_limits<float>::max());
        setMotionChannel(IceObjMotion::kPosY, 0.0f, a.y, std::numeric_limits<float>::max());
    }
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    // The endless fall channels are halted so the javelin stays where it landed.
    getMotion().stopMove();
    mLanded = true;
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, kSoundLand, kVoice1, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kShakeAmplitude, kShakeFrames);
    }
    (void)cEffBs09StonePiece::create(*this, getPos());
    // main finishes here, and the eye routine carries on in the action group.
    launchCoroutine(&cEshBs09DisasterJavelin::eye, new IceCoArgs, kGroupAction);
    ICE_CO_FINISH();
}

bool cEshBs09DisasterJavelin::eye(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool waking = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playEntry(kind().stand, true);
    ICE_CO_CALL(&cEshBs09DisasterJavelin::waitProc, new IceCoArgswaitProc(kStandFrames));
    playEntry(kind().wake, true);
    // While waking, the eye does not track; the wake motion must finish first.
    lo->waking = true;
    for (;;)
    {
        // mStruck is checked every frame before tracking, so the break happens only once and the
        // routine then idles.
        if (mStruck)
        {
            breakJavelin();
            for (;;)
            {
                ICE_CO_YIELD();
            }
        }
        if (lo->waking)
        {
            lo->waking = !isCreatorMotionDone();
        }
        else if (kind().firstEye >= 0)
        {
            // Without a player the eye keeps its motion.
            if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
            {
                // The eye aims from the base shaft point to the player's body centre. Passing
                // false keeps an unchanged motion running without restarting it.
                playEntry(eyeMotion(mRecord.kind, mRecord.side, player->getBodyCenter() - getShaftPoint(true)), false);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEshBs09DisasterJavelin::breakJavelin()
{
    mBroken = true;
    const IceVector3 p = getShaftPoint(false);
    spawnDeadEffect(getHitEffectKind(), p);
    playEntry(kind().struck, true);
    // Each of the two pieces gets the two-name a-fragment run.
    for (int32_t i = 0; i < 2; ++i)
    {
        (void)cEffBs09JavelinPiece::create(*this, p, bs09Fragments(kFragA1, 2), 2, mRecord.side);
    }
    // Kind 2 drops the player's item and returns, so it never becomes a platform.
    if (mRecord.kind == 2)
    {
        const ItemFactory factory = getItemFactory();
        if (factory != nullptr && IceWorkBase::getLayerHost() != nullptr)
        {
            ItemRequest request;
            request.id = currentItem();
            request.position = p;
            request.spawnMode = kItemSpawnDropped;
            request.a = 1;
            request.owner = getPlacement();
            if (cWork* item = factory(request))
            {
                item->attachToLayer(kItemLayer, nullptr, true);
            }
        }
        return;
    }
    // The other kinds get a platform box at the shaft's tip, shifted sideways by boxX on their
    // side.
    setObjAdjust({sideSign() * kind().boxX, kind().shaft, kPlatformWidth, kPlatformHeight}, kPlatformShape);
}

void cEshBs09DisasterJavelin::shatterJavelin()
{
    IceVector3 p = getPos();
    const float s = sideSign();
    // Each step moves the burst point diagonally up the shaft by d, mirrored by the side.
    const auto step = [&](float d) { p = p + IceVector3(s * d, d, 0.0f); };
    const auto burst = [&](size_t first, uint32_t count)
    { (void)cEffBs09JavelinPiece::create(*this, p, bs09Fragments(first, count), count, mRecord.side); };
    const auto pair = [&]
    {
        burst(kFragA1, 2);
        burst(kFragA1, 2);
    };
    // The middle fragment of each of the three segments: "b5" or "b6" where the struck shaft broke.
    const bool struck = mStruck;
    const size_t middles[3] = {mRecord.kind == 0 && struck ? kFragB1 + 4 : kFragB1 + 1,
                               mRecord.kind == 1 && struck ? kFragB1 + 4 : kFragB1 + 1,
                               mRecord.kind == 1 && struck ? kFragB1 + 5 : kFragB1 + 1};
    // The walk puts b1 at the base and then climbs through three segments to the tip. Segments 0
    // and 1 advance 50 each (20, 20, 10), segment 2 advances 20, and a last 20 reaches the head,
    // 140 in all.
    burst(kFragB1, 1);
    for (size_t segment = 0; segment < 3; ++segment)
    {
        step(20.0f);
        pair();
        burst(middles[segment], 1);
        if (segment < 2)
        {
            step(20.0f);
            burst(kFragB1 + 3, 1);
            step(10.0f);
            burst(kFragB1 + 3, 1);
        }
    }
    step(20.0f);
    // The head bursts as c1 to c3 for kind 2 and as b3 for the others.
    if (mRecord.kind == 2)
    {
        burst(kFragC1, 3);
    }
    else
    {
        burst(kFragB1 + 2, 1);
    }
}

bool cEshBs09DisasterJavelin::abnormal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            cBs09* boss = owner();
            // The check runs every frame, including while the javelin is frozen or already broken.
            if (boss == nullptr || boss->hasFlag(cBs09::kFlagClearShots) || boss->isNearBeamImpact(getShaftPoint(true)))
            {
                shatterJavelin();
                IceSSoundEng::IcePlayer::SPtr dropped;
                playSound(dropped, kSoundShatter, kVoice1, 0.0f, static_cast<int32_t>(kGroupAction));
                // The javelin ends itself, and the watchdog routine ends with it.
                endSelf();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs09DisasterJavelin::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    const auto* partnerParams = static_cast<const cHitParams*>(record.other.params);
    const cHitWork* attacker = partnerParams != nullptr ? partnerParams->getWork() : nullptr;
    // A hit whose partner is an enemy shot never counts as a strike.
    const bool fromShot = attacker != nullptr && attacker->getType() == kKindEnemyShot;
    // Hits whose reaction includes a freeze never strike, and once struck the javelin stays
    // struck.
    if ((result.reaction & HitResult::kFreeze) == 0 && !fromShot && !mStruck)
    {
        mStruck = true;
        // The head is off: the javelin hurts no more.
        clearHitFlags(kHitCanAttack);
    }
    (void)cActWork::reactToDamage(record, newContact, result);
    // False is returned whatever the base reaction reports.
    return false;
}

void cEshBs09DisasterJavelin::makeFreezeInfo(FreezeParams& record)
{
    FreezeBlock block;
    block.seq = getSeq();
    block.label = getLabel();
    block.freezeMotion = cBs09Names::kEffects[static_cast<size_t>(kind().frozen0)];
    block.thawMotion = cBs09Names::kEffects[static_cast<size_t>(kind().frozen1)];
    // The ice shape is the same box as the broken javelin's platform.
    block.iceShape = {sideSign() * kind().boxX, kind().shaft, kPlatformWidth, kPlatformHeight};
    captureFreezeState(record, block);
}
