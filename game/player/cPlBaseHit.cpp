// The player's side of the hit pass: who may touch it, how damage reaches it (the reaction starts before the
// vital drops, the difficulty lowers it, a protecting sphere shields it), the extra damage its attacks deal,
// and what touching an item gives.

#include "game/player/cPlBase.h"

#include "engine/core/IceObjMotion.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sGameManager.h"

#include <algorithm>
#include <array>

namespace
{
// Attack flags read by the player.
constexpr uint32_t kAttackShot = 0x80;
// canHitTarget refuses any attacker whose attack carries this flag, so such attacks never reach
// the player's damage path.
constexpr uint32_t kAttackPassesPlayer = 0x200;
// isDamageIgnored lets an attack with this flag through even while a sphere shot occupies its
// slot.
constexpr uint32_t kAttackPiercesSphere = 0x800;
/// Without it, a hit of no damage still starts the reaction.
constexpr uint32_t kAttackNoForce = 0x4000;

/// What the sphere stops: enemy shots of this type index and attacks of these hit-parameter ids.
constexpr int32_t kSphereStoppedShotType = 18;
// Matched against the attacker's own hit-parameter id in isDamageIgnored, not against the record's
// attack.
constexpr std::array<int32_t, 3> kSphereStoppedIds = {152, 163, 193};

/// Hit-parameter ids of the attacks that the attack-up timer strengthens, and those that the attack-up
/// flag does not.
constexpr std::array<int32_t, 9> kAttackUpIds = {6, 7, 8, 9, 12, 15, 17, 22, 23};
// Both ids are also in kAttackUpIds, so they gain the timer bonus but never the flag bonus: id 9
// at damage 2 with both active deals 3, id 6 deals 4.
constexpr std::array<int32_t, 2> kNoFlagBonusIds = {9, 15};
/// Game data flags: attacks deal 1 more, damage taken 1 less.
constexpr int32_t kFlagAttackUp = 17;
// Read by adjustDamageByMode, which lowers damage only while it is above 1.
constexpr int32_t kFlagDefenseUp = 18;

constexpr int32_t kMaxByte = 255;

template <size_t N> bool contains(const std::array<int32_t, N>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

cHitWork* attackerOf(const cHitWork::IceHitRecord& record)
{
    // The attacker is the owner of the partner's hit parameters; a record without parameters has
    // no attacker, and callers then fall back to defaults.
    return record.other.params != nullptr ? static_cast<cHitWork*>(record.other.params->getOwner()) : nullptr;
}

const cHitParams* attackOf(const cHitWork::IceHitRecord& record)
{
    // May be null; every caller checks before reading flags or extras.
    return static_cast<const cHitParams*>(record.other.params);
}

// Clamps before narrowing so sums past the byte's top or below zero do not wrap: 300 becomes 255
// and -4 becomes 0.
uint8_t saturatedByte(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, kMaxByte));
}

// Without game data the mode counts as not casual, so weapon pickups are not doubled.
bool plBaseHitIsCasualMode()
{
    const cGameData* data = cPlBase::currentGameData();
    return data != nullptr && data->getMode() == cGameData::kModeCasual;
}

/// Item kinds and what they give.
enum cItemKind : int32_t
{
    kLifeSmall = 0,
    kLifeMedium = 1,
    kLifeUp = 2,
    kWeaponSmall = 3,
    kWeaponMedium = 4,
    kWeaponUp = 5,
    kAttackUp = 6,
    kDefenseUp = 7,
    kScoreFirst = 8,
    kScoreLast = 10,
    kSubWeaponFirst = 13,
    kSubWeaponLast = 24,
    kExtraLife = 25,
};
// Indexed by kind minus kScoreFirst: kinds 8, 9 and 10 give 100, 500 and 1000.
constexpr std::array<uint32_t, 3> kScores = {100, 500, 1000};

/// A sound of the pickup table: name hash and play flags.
struct cPickupSound
{
    uint32_t hash;
    uint32_t flags;
};
constexpr cPickupSound kSoundLifeSmall = {0xC8344A86u, 0x8003};
constexpr cPickupSound kSoundLifeMedium = {0x234A978Fu, 0x8003};
constexpr cPickupSound kSoundLifeUp1 = {0xEF0BF946u, 0x8003};
constexpr cPickupSound kSoundLifeUp2 = {0xEF0B7021u, 0x8001};
constexpr cPickupSound kSoundWeaponSmall = {0x537EA5FEu, 0x8003};
constexpr cPickupSound kSoundWeaponMedium = {0xAE94F307u, 0x8003};
constexpr cPickupSound kSoundWeaponUp1 = {0x11C5A4C6u, 0x8001};
constexpr cPickupSound kSoundWeaponUp2 = {0x11C62DEBu, 0x8003};
constexpr cPickupSound kSoundPowerUp1 = {0xDA01ABA5u, 0x8003};
constexpr cPickupSound kSoundPowerUp2 = {0xDA02F3E9u, 0x8004};
constexpr cPickupSound kSoundScore = {0x0C04909Cu, 0x8003};
constexpr cPickupSound kSoundSubWeapon = {0xD5FE34E5u, 0x8003};

/// The first item kind of each character's sub-weapons, and one past its last.
struct cSubWeaponRange
{
    int32_t first;
    int32_t end;
};
// Indexed by character, with end exclusive: character 0 owns kinds 13 to 15, which applyItem
// numbers 1 to 3, and character 3 owns kind 24 alone.
constexpr std::array<cSubWeaponRange, 4> kSubWeaponItems = {{{13, 16}, {16, 20}, {20, 24}, {24, 25}}};

/// The stage boss rush runs in.
constexpr int32_t kBossRushStage = 10;
/// Recorded pickup ids: outside boss rush the numbered collectibles (run flag id + 15), in boss rush the
/// pickups 0-19.
constexpr uint32_t kMaxCollectibleId = 16;
// Collectible ids run from 1 to 16, since id 0 is never recorded, so the run flag bits used are 16
// to 31 and stay inside 32 bits.
constexpr int32_t kCollectibleFlagShift = 15;
constexpr uint32_t kBossRushPickupCount = 20;
} // namespace

// ---- Hit rules ----

bool cPlBase::canHitTarget(cHitWork* attacker, const IceHitRecord& /*record*/)
{
    // A hit with no attacker is always accepted.
    if (attacker == nullptr)
    {
        return true;
    }
    const cHitParams& attack = attacker->getHitParams();
    // A gimmick with no attack value does not touch the player at all.
    if (attacker->getType() == kKindGimmick && attack.attackValue == 0)
    {
        return false;
    }
    if ((attack.attackFlags & kAttackPassesPlayer) != 0)
    {
        return false;
    }
    // While invincible only items still touch the player.
    return !(invincibleTimer > 0.0f) || attacker->getType() == kKindItem;
}

bool cPlBase::canApplyHit(cHitWork* /*partner*/, const HitPartner& entry)
{
    // Only a new contact is applied, unless the invincible-ended state flag is set; then a contact
    // already under way is applied again.
    return entry.newContact != 0 || (stateFlags & kStateInvincibleEnded) != 0;
}

void cPlBase::applyHits(PartnerMap& partners)
{
    cPlWork::applyHits(partners);
}

int32_t cPlBase::damage(int32_t value)
{
    // The plain form updates the gauge with flag 0.
    return damage(value, 0);
}

int32_t cPlBase::damage(int32_t value, int32_t gaugeFlag)
{
    // Zero damage changes nothing: it is not counted as taken and the gauge is not refreshed.
    if (value == 0)
    {
        return getVital();
    }
    if (sGameManager* game = sGameManager::instance())
    {
        // The damage is counted in the manager's total before the vital is lowered.
        game->addDamageTaken(static_cast<uint32_t>(value));
    }
    const int32_t vital = cHitWork::damage(value);
    // The gauge shows the vital after the drop; any nonzero gaugeFlag is passed on as true.
    setGaugeValue(gaugeFlag != 0, vital, cHudMiniVital::kHitTime);
    return vital;
}

int32_t cPlBase::damageKeepMin(int32_t value, int32_t gaugeFlag, int32_t minimum)
{
    // The hit flow lowers the vital here; the player counts it as damage taken like any other.
    if (minimum == 0)
    {
        return damage(value, gaugeFlag);
    }
    return cPlWork::damageKeepMin(value, gaugeFlag, minimum);
}

bool cPlBase::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // The item is applied first; applyItem returns at once for anything that is not an item on new
    // contact.
    applyItem(record, newContact);
    return cPlWork::reactToDamage(record, newContact, result);
}

int32_t cPlBase::modifyDamageDealt(const IceHitRecord& /*record*/, int32_t damage)
{
    // The bonuses follow the player's own attack id, not the record's partner.
    const int32_t id = getHitParams().paramId;
    if (attackUpTimer > 0.0f && contains(kAttackUpIds, id))
    {
        ++damage;
    }
    const cGameData* data = currentGameData();
    if (data != nullptr && data->isFlag(kFlagAttackUp) && !contains(kNoFlagBonusIds, id))
    {
        ++damage;
    }
    return damage;
}

int32_t cPlBase::modifyDamageTaken(const IceHitRecord& record, int32_t damage)
{
    cHitWork* attacker = attackerOf(record);
    const cHitParams* attack = attackOf(record);
    // Without attack parameters the flags count as zero, so the hit counts as forcing and as not a
    // shot unless the attacker is an enemy shot.
    const uint32_t flags = attack != nullptr ? attack->attackFlags : 0u;
    // A hit counts as a shot either by the attacker's kind or by the attack's shot flag.
    const bool shot = (attacker != nullptr && attacker->getType() == kKindEnemyShot) || (flags & kAttackShot) != 0;
    const int32_t amount = adjustDamageTaken(damage, shot ? 1 : 0);
    const bool force = (flags & kAttackNoForce) == 0;
    // Only a no-force attack that leaves nothing after adjustment is dropped here, before the
    // sphere test and before any reaction starts.
    if (amount <= 0 && !force)
    {
        return 0;
    }
    // Invincibility and the sphere are checked after the zero test, so an ignored hit still starts
    // no reaction and returns 0.
    if (isDamageIgnored(record))
    {
        return 0;
    }
    // A hit landing while the boss is dying is reported to the stage event.
    if (cStageEvent* event = getStageEvent();
        event != nullptr && event->getBossState() == cStageEvent::kBossDying)
    {
        event->setPlayerHitWhileDying();
    }
    (void)startDamageAction(amount, 0, flags, attack != nullptr ? attack->extra0 : 0,
                            attack != nullptr ? attack->extra1 : 0, force);
    if (attacker != nullptr)
    {
        // The direction is 1 when the attacker stands to the right of the player, and -1 when it
        // stands left or at the same x.
        knockbackDir = attacker->getPos().x > getPos().x ? 1 : -1;
    }
    else
    {
        // Without an attacker, the facing is read from the motion's x scale: a scale of 0 or less
        // gives 1.
        knockbackDir = getMotion().getValue(IceObjMotion::kScaleX) <= 0.0f ? 1 : -1;
    }
    // The vital drops by the reduced amount: 3 with both defense-up and casual becomes 1.
    return adjustDamageByMode(amount);
}

bool cPlBase::isDamageIgnored(const IceHitRecord& record)
{
    // Invincibility ignores every hit, even when no sphere is out.
    if (invincibleTimer > 0.0f)
    {
        return true;
    }
    const sGameManager* game = sGameManager::instance();
    const cHitParams* attack = attackOf(record);
    // The sphere shields only while the manager exists and a shot fills the sphere slot, and never
    // against a piercing attack.
    if (game == nullptr || game->getShotSlot(cPlBase::kShotSlotSphere) == nullptr ||
        (attack != nullptr && (attack->attackFlags & kAttackPiercesSphere) != 0))
    {
        return false;
    }
    // The sphere shields the player from the weakest attackers and from a few named attacks.
    const cHitWork* attacker = attackerOf(record);
    if (attacker == nullptr)
    {
        return false;
    }
    // Shielded are attackers whose max vital is 1 or less, enemy shots of the stopped type index
    // and attacks with the listed ids.
    return attacker->getMaxVital() <= 1 ||
           (attacker->getType() == kKindEnemyShot && attacker->getTypeIndex() == kSphereStoppedShotType) ||
           contains(kSphereStoppedIds, attacker->getHitParams().paramId);
}

void cPlBase::onHitsApplied()
{
    if (cGameData* data = currentGameData())
    {
        // After each hit pass, the party record takes the current vital, clamped to a byte.
        data->setMemberLife(getCharacter(), saturatedByte(getVital()));
    }
}

// Each reduction needs the amount above 1, so a positive hit never falls below 1 here: 2 with both
// flags becomes 1, since the second reduction is skipped; amounts of 1 or less pass unchanged.
int32_t cPlBase::adjustDamageByMode(int32_t amount)
{
    const cGameData* data = currentGameData();
    if (data == nullptr)
    {
        return amount;
    }
    if (data->isFlag(kFlagDefenseUp) && amount > 1)
    {
        --amount;
    }
    if (data->getMode() == cGameData::kModeCasual && amount > 1)
    {
        --amount;
    }
    return amount;
}

// ---- Items ----

void cPlBase::addWeaponPoints(int32_t n)
{
    cGameData* data = currentGameData();
    if (data == nullptr)
    {
        return;
    }
    // Counted wide: a byte sum near the top would wrap to a small value.
    const int32_t points = getWeaponPoints() + (plBaseHitIsCasualMode() ? 2 * n : n);
    // The sum is capped at the current maximum before the byte clamp: 250 plus 10 with a maximum
    // of 255 stores 255.
    data->setWeaponPoints(saturatedByte(std::min(points, static_cast<int32_t>(data->getMaxWeaponPoints()))));
}

bool cPlBase::isSubWeaponOfCharacter(int32_t subWeapon)
{
    const int32_t character = getCharacter();
    // Characters outside the table own no sub-weapon, which keeps applyItem's table index in
    // range.
    if (character < 0 || character >= static_cast<int32_t>(kSubWeaponItems.size()))
    {
        return false;
    }
    const cSubWeaponRange& range = kSubWeaponItems[static_cast<size_t>(character)];
    return subWeapon >= range.first && subWeapon < range.end;
}

void cPlBase::applyItem(const IceHitRecord& record, bool flag)
{
    cHitWork* item = attackerOf(record);
    // Items are applied only on new contact, so standing on an item does not apply it each frame.
    if (!flag || item == nullptr || item->getType() != kKindItem)
    {
        return;
    }
    const int32_t kind = item->getTypeIndex();
    // The pickup id drives the recording at the end; id 0 is never recorded.
    const uint32_t pickupId = item->getP3();
    cGameData* data = currentGameData();
    sGameManager* game = sGameManager::instance();
    // The sound handle is discarded, so pickup sounds cannot be stopped from here.
    const auto sound = [this](const cPickupSound& s)
    {
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, s.hash, s.flags, 0.0f, static_cast<int32_t>(kGroupAction));
    };
    const int32_t character = getCharacter();
    bool subWeaponTaken = false;
    switch (kind)
    {
        case kLifeSmall:
        case kLifeMedium:
            // Small gives 2 and medium gives 6, capped at the max vital.
            setVital(std::min(getVital() + (kind == kLifeSmall ? 2 : 6), getMaxVital()));
            sound(kind == kLifeSmall ? kSoundLifeSmall : kSoundLifeMedium);
            break;
        case kLifeUp:
            // Maximums stop at the byte's top: repeated pickups would otherwise wrap them to small values.
            setMaxVital(saturatedByte(getMaxVital() + 2));
            // Life-up also refills the vital to the new maximum.
            setVital(getMaxVital());
            if (data != nullptr)
            {
                // Every member's maximum rises by 2. The active member's life is set to its
                // refilled vital, other members still alive gain 2, and members at life 0 stay at
                // 0.
                for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
                {
                    const cGameData::Member& member = data->getMember(m);
                    data->setMemberMaxLife(m, saturatedByte(member.maxLife + 2));
                    if (m == character)
                    {
                        data->setMemberLife(m, saturatedByte(getVital()));
                    }
                    else if (member.life != 0)
                    {
                        data->setMemberLife(m, saturatedByte(member.life + 2));
                    }
                }
            }
            sound(kSoundLifeUp1);
            sound(kSoundLifeUp2);
            break;
        case kWeaponSmall:
            addWeaponPoints(1);
            sound(kSoundWeaponSmall);
            break;
        case kWeaponMedium:
            addWeaponPoints(5);
            sound(kSoundWeaponMedium);
            break;
        case kWeaponUp:
            if (data != nullptr)
            {
                // The maximum is raised before the points are added, so the 10 points are capped
                // by the new maximum, not the old one.
                data->setMaxWeaponPoints(saturatedByte(data->getMaxWeaponPoints() + 10));
            }
            addWeaponPoints(10);
            sound(kSoundWeaponUp1);
            sound(kSoundWeaponUp2);
            break;
        case kAttackUp:
        case kDefenseUp:
            sound(kSoundPowerUp1);
            sound(kSoundPowerUp2);
            break;
        // An extra life plays no pickup sound.
        case kExtraLife:
            if (game != nullptr)
            {
                (void)game->addLives(1);
            }
            break;
        default:
            // Kinds 11 and 12 match no branch and give nothing, though they can still pass the
            // recording step below.
            if (kind >= kScoreFirst && kind <= kScoreLast)
            {
                if (game != nullptr)
                {
                    (void)game->addScore(kScores[static_cast<size_t>(kind - kScoreFirst)]);
                }
                sound(kSoundScore);
            }
            else if (kind >= kSubWeaponFirst && kind <= kSubWeaponLast && isSubWeaponOfCharacter(kind))
            {
                // The number counts from 1 inside the character's range: character 1 taking kind
                // 18 stores 18 - 16 + 1 = 3.
                const int32_t number = kind - kSubWeaponItems[static_cast<size_t>(character)].first + 1;
                if (data != nullptr)
                {
                    data->setSubWeapon(character, static_cast<uint8_t>(number));
                }
                sound(kSoundSubWeapon);
                subWeaponTaken = true;
            }
            break;
    }

    // Recording needs game data, the manager and a nonzero pickup id.
    if (data == nullptr || game == nullptr || pickupId == 0)
    {
        return;
    }
    const bool bossRushStage = data->getCurrentStage() == kBossRushStage;
    if (!bossRushStage)
    {
        // Outside the boss rush stage, only extra lives with ids up to 16 are recorded, as run
        // flag bit id + 15: id 3 sets bit 18.
        if (kind == kExtraLife && pickupId <= kMaxCollectibleId)
        {
            game->setRunFlags(game->getRunFlags() | 1u << (pickupId + kCollectibleFlagShift));
        }
        return;
    }
    // On the boss rush stage, a pickup is recorded only while the manager runs boss rush without
    // skipping pickups, only for medium life, life-up or a taken sub-weapon, and only for ids
    // below 20.
    if (game->isBossRush() && !game->isBossRushSkipPickups() &&
        (kind == kLifeMedium || kind == kLifeUp || subWeaponTaken) && pickupId < kBossRushPickupCount)
    {
        game->setBossRushPickup(static_cast<int32_t>(pickupId));
    }
}
