/*
 * Turns a candle into something that breaks. reactToDamage records a new non-freezing hit in
 * mStruck, along with the side the attacker stands on. The main coroutine polls that flag each
 * frame and runs breakUp once. breakUp shatters the ice of a candle that was frozen when hit, or
 * else throws three fragments away from the attacker. It then rolls an item from the table
 * getDropTableId picks, plays the break sound and ends the work. makeFreezeInfo gives the freeze
 * system the sequence and the look's motions, and variantOf keeps every per-look table index
 * within its three rows.
 */
#include "game/gimmick/cGmk12.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sParamInfo.h"
#include "game/framework/cMissingData.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
// Indexed through variantOf, like the motion and fragment tables below, so each holds exactly
// three entries, one per look.
constexpr std::array<const char*, 3> kStandMotions = {"candle1", "candle2", "candle3"};
constexpr std::array<uint32_t, 3> kThawMotions = {IceNameHash("frozen1"), IceNameHash("frozen2"),
                                                  IceNameHash("frozen3")};
constexpr uint32_t kFreezeMotion = IceNameHash("frozen0");
constexpr std::array<std::array<uint32_t, cGmk12::kFragmentCount>, 3> kFragments = {{
    {IceNameHash("candle1_fragment1"), IceNameHash("candle1_fragment2"), IceNameHash("candle1_fragment3")},
    {IceNameHash("candle2_fragment1"), IceNameHash("candle2_fragment2"), IceNameHash("candle2_fragment3")},
    {IceNameHash("candle3_fragment1"), IceNameHash("candle3_fragment2"), IceNameHash("candle3_fragment3")},
}};
constexpr IceObjAdjust::Shape kIceShape = {0.0f, 9.0f, 16.0f, 14.0f};

/// Drop tables of the sub-weapons, by character index and sub-weapon number 1-4 (0: none).
constexpr std::array<std::array<int32_t, 4>, 4> kSubWeaponDrops = {{
    {14, 15, 16, 0},
    {17, 18, 19, 20},
    {21, 22, 23, 24},
    {25, 0, 0, 0},
}};

/// The fragments fall as every dropped thing does: 100 pixels in 21 frames from rest.
constexpr float kFragmentGravity = -0.45351475f;
// The base launch speed, scaled in createBrokenPiece by the sine of the launch angle.
constexpr float kFragmentSpeed = 12.0f;
constexpr float kFragmentJitter = 2.0f;
constexpr float kFragmentSpeedVariance = 0.6f;

// Flags 1 and 2 keep their value and anything else becomes 0, so flags 7 picks the first look and
// no table index ever passes 2.
uint32_t variantOf(uint32_t flags)
{
    return flags == 1 || flags == 2 ? flags : 0;
}

// Byte `index` of `word`, counted from the low end: byteOf(0x00030201, 1) is 2. Indices 0-3 serve
// the four character indices.
uint32_t byteOf(uint32_t word, int32_t index)
{
    return (word >> (8 * index)) & 0xFFu;
}

// A body whose next link points to itself is in no list; breakUp shatters only a linked body.
bool isLinked(const IceObjAdjust* body)
{
    return body != nullptr && body->getNext() != body;
}
} // namespace

cGmk12::cGmk12(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData), mLabel("main")
{
    // Active works are entered into the hit pass by the base post-process; without this flag the
    // candle could never be struck.
    addHitFlags(kHitActive);
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    if (!isResourceLoaded(kSpriteSet))
    {
        cMissingData::report("cGmk12", "sprite set", kSpriteSet);
    }
    IceObjSeq* seq = createObjSeq(kSpriteSet);
    mSeq = seq;
    // Lets a freezing hit turn the candle to ice; makeFreezeInfo then supplies what that freeze
    // needs.
    setFreezable(true);
    if (seq != nullptr)
    {
        bindObjSeqHits(*seq);
        seq->setLayer(kDrawLayer);
        const char* motion = kStandMotions[variantOf(flags)];
        // A failed play is reported only while the set is loaded, since a missing set was already
        // reported above.
        if (seq->play(IceNameHash(motion), mLabel) == nullptr && isResourceLoaded(kSpriteSet))
        {
            cMissingData::report("cGmk12", "motion", motion);
        }
    }
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    setHitEffectKind(kEffectSpark);
    // breakUp spawns its hit effect at the center, 8 up from the position.
    setCenterOffset(IceVector3(0.0f, 8.0f, 0.0f));
    setPos(pos);
}

IceWorkBase* cGmk12::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk12(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk12::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk12::create, kSpawnMargin};
}

bool cGmk12::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& /*result*/)
{
    const auto* attacker = static_cast<const cHitParams*>(record.other.params);
    // Stale contacts, hits without attacker parameters and freezing hits are ignored here;
    // freezing goes through the freeze path instead.
    if (!newContact || attacker == nullptr || (attacker->attackFlags & cHitParams::kAttackFreezes) != 0)
    {
        return false;
    }
    // The damage is not looked at: a hit of 0 breaks a candle too.
    mFrozenWhenStruck = isFrozen() ? 1 : 0;
    // Only raises the flag; main sees it on its next run and breaks the candle there.
    mStruck = 1;
    const cHitWork* work = attacker->getWork();
    const float attackerX = work != nullptr ? work->getLocalMatrix().getTranslation().x : 0.0f;
    // Fragments fly away from the attacker: an attacker to the right gives -1, and one to the
    // left, level with the candle or without a work gives +1.
    mBurstDirection = work != nullptr && attackerX > getLocalMatrix().getTranslation().x ? -1.0f : 1.0f;
    return false;
}

void cGmk12::makeFreezeInfo(FreezeParams& record)
{
    FreezeBlock request;
    request.seq = mSeq.get();
    request.label = mLabel;
    request.freezeMotion = kFreezeMotion;
    // The thaw motion is picked per look like the stand motion, while the freeze motion and ice
    // shape are shared by all three looks.
    request.thawMotion = kThawMotions[variantOf(getFlags())];
    request.iceShape = kIceShape;
    captureFreezeState(record, request);
}

int32_t cGmk12::getSubWeaponDropId()
{
    const IceTSharedPointer<cPlBase> player(cPlWork::getPlayerLink().get());
    if (!player)
    {
        return 0;
    }
    const int32_t character = player->getCharacter();
    const int32_t subWeapon = player->getSubWeapon();
    // Out-of-range characters or sub-weapon numbers, including 0 for none, yield 0. Character 2
    // with sub-weapon 3 reads row 2, column 2, giving table 23, while character 3 with sub-weapon
    // 2 hits a 0 entry.
    if (character < 0 || character >= static_cast<int32_t>(kSubWeaponDrops.size()) || subWeapon < 1 ||
        subWeapon > 4)
    {
        return 0;
    }
    return kSubWeaponDrops[static_cast<size_t>(character)][static_cast<size_t>(subWeapon - 1)];
}

int32_t cGmk12::getDropTableId() const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    const int32_t character = cPlWork::getCharacter(player);
    // Without a player there is no character to read the bytes for: only the general table is left.
    if (player.get() != nullptr && character >= 0 && character <= 3)
    {
        // Example: for character 1 holding sub-weapon 2, a p1 byte 1 of 18 equals
        // kSubWeaponDrops[1][1], so it is passed over for p2's byte 1. If that byte is 0 as well,
        // the general table in p3 is used.
        const auto preferred = static_cast<int32_t>(byteOf(getP1(), character));
        if (preferred != 0 && preferred != getSubWeaponDropId())
        {
            return preferred;
        }
        const auto second = static_cast<int32_t>(byteOf(getP2(), character));
        if (second != 0)
        {
            return second;
        }
    }
    // The top byte of p3 is the pickup number handed to dropItem, so it is masked off here.
    return static_cast<int32_t>(getP3() & 0x00FFFFFFu);
}

cEffBrokenPiece* cGmk12::createBrokenPiece(uint32_t variant, const IceVector3& position, float direction,
                                           uint32_t layerData)
{
    // A direction of +1 gives theta = pi/4, so fragments leave up and towards +x at 12 *
    // sin(pi/4), about 8.49. A direction of -1 gives 3pi/4, mirrored towards -x, and 0 sends them
    // straight up at 12.
    const float theta = std::numbers::pi_v<float> * 0.5f - direction * std::numbers::pi_v<float> * 0.25f;
    cEffBrokenPiece::Desc desc;
    desc.count = kFragmentCount;
    desc.spriteSet = kSpriteSet;
    desc.motions = kFragments[variantOf(variant)];
    // The spawn point is nudged 2 pixels along the launch direction in x, about 1.41 either way
    // for a direction of +1 or -1.
    desc.position = IceVector3(position.x + 2.0f * std::cos(theta), position.y, position.z);
    desc.jitterX = kFragmentJitter;
    desc.jitterY = kFragmentJitter;
    desc.gravity = IceVector3(0.0f, kFragmentGravity, 0.0f);
    desc.cullDistance = 32.0f;
    desc.mode = cEffBrokenPiece::kModeFree;
    desc.mirrorX = 1;
    cEffBrokenPiece::Scatter scatter;
    scatter.direction = IceVector3(std::cos(theta), std::sin(theta), 0.0f);
    scatter.speed = kFragmentSpeed * std::sin(theta);
    scatter.speedVariance = kFragmentSpeedVariance;
    scatter.normal = IceVector3(0.0f, 1.0f, 0.0f);
    return cEffBrokenPiece::create(desc, scatter, layerData);
}

void cGmk12::breakUp()
{
    // The hit effect comes first, at the center point, whichever way the candle breaks.
    spawnHitEffect(getHitEffectKind(), getCenterPos());
    const IceVector3 at = getLocalMatrix().getTranslation();
    // Uses the frozen state saved at the hit, not the current one. An unfrozen candle throws
    // fragments only while a player exists.
    if (mFrozenWhenStruck != 0)
    {
        // An ice block that is no longer a platform bursts into nothing.
        if (const IceObjAdjust* body = getObjAdjust(); isLinked(body))
        {
            shatterIce(body->getShape());
        }
    }
    else if (cPlWork::getPlayerLink().get() != nullptr)
    {
        (void)createBrokenPiece(getFlags(), at, mBurstDirection, getPlacement());
    }

    // The drop happens for frozen and unfrozen candles alike. Nothing drops without the parameter
    // instance, when the table is missing, or when the roll gives kNoItem.
    if (const sParamInfo* params = sParamInfo::instance())
    {
        const sParamInfo::DropTable* table = params->getDropTable(getDropTableId());
        const int32_t item = table != nullptr ? sParamInfo::rollDropItem(table) : sParamInfo::kNoItem;
        if (item != sParamInfo::kNoItem)
        {
            // Drops one item, with p3's top byte as its pickup number.
            dropItem(item, 1, 0, static_cast<int32_t>(getP3() >> 24), false);
        }
    }

    IceSSoundEng::IcePlayer::SPtr ignored;
    playSound(ignored, kBreakSound, kBreakSoundFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    // The work ends in the same frame as the break; main finishes right after breakUp returns.
    setFinished();
    requestEnd();
}

bool cGmk12::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Polls once per frame; reactToDamage is the only code here that sets mStruck.
    while (mStruck == 0)
    {
        ICE_CO_YIELD();
    }
    breakUp();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk12Types[] = {cGmk12::kType};
constexpr uint32_t kGmk12Sounds[] = {cGmk12::kBreakSound};
constexpr const cUnitSheet* kGmk12Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Registers the candle's type, its break sound and the actor base sheet it depends on.
const cUnitSheet cUnitSheets::kGmk12 = {"gimmick 12, the crumbling block", kGmk12Types, kGmk12Sounds, kGmk12Uses, {}};
