/*
 * Defines the pickup item. Type rows create placed items, and createDropped makes items dropped by
 * actors. The constructor resolves the requested id against progress flags, which can swap or
 * cancel it. It then starts a display timer in the action group, a behaviour in the no-attack
 * group and a post-process that moves the item. main replaces the behaviour by spawn mode, and
 * behaviours hand over through switchBehaviour, so one runs at a time. A player's touch records
 * any taken flag for the id and ends the item.
 */
#include "game/item/cItmItem.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"

#include <vector>

namespace
{
/// The extra life's motion is known by its hash alone.
constexpr uint32_t kExtraLifeMotion = 0x8AED307Bu;

// One name per id up to kItemCount - 1; motionTable adds the extra life's hash at kExtraLife.
constexpr const char* kMotionNames[cItmItem::kItemCount - 1] = {
    "life_S",      "life_M",      "life_L",      "MP_S",        "MP_M",        "MP_L",        "attack_up",
    "defense_up",  "score1",      "score2",      "score3",      "score4",      "score5",      "pl1_weapon1",
    "pl1_weapon2", "pl1_weapon3", "pl2_weapon1", "pl2_weapon2", "pl2_weapon3", "pl2_weapon4", "pl3_weapon1",
    "pl3_weapon2", "pl3_weapon3", "pl3_weapon4", "pl4_weapon1"};

constexpr cHitWork::MoveBody kMoveBody = {15.0f, 15.0f, 1, 1, 0x20020000u};
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};

/// The sub-weapon items each character takes: Torhaven 13-15, Corvia 16-19, Ostric 20-23, Vekkel 24.
struct WeaponRange
{
    int32_t first;
    int32_t last;
};
// Indexed by character; each pair is an inclusive range of item ids, so character 1 takes ids 16
// to 19.
constexpr WeaponRange kWeapons[] = {{13, 15}, {16, 19}, {20, 23}, {24, 24}};
constexpr int32_t kFirstWeapon = 13;
constexpr int32_t kLastWeapon = 24;

/// The fall of an item that starts falling on its own (from rest, endless), and the gentler one of a
/// dropped item.
constexpr float kDropFallDistance = -0.11337869f;
constexpr float kDropFallFrames = 1.0f;
constexpr int32_t kFallDelayFrames = 1;

constexpr uint32_t kShapeSolid = cCellMove::kShapeSolid;

std::array<IceSetObjInfo, cItmItem::kItemCount> makeRows()
{
    std::array<IceSetObjInfo, cItmItem::kItemCount> rows;
    for (int32_t id = 0; id < cItmItem::kItemCount; ++id)
    {
        IceSetObjInfo& row = rows[static_cast<size_t>(id)];
        // The high 16 bits carry the item kind and the low 16 bits the id. create takes the id
        // back with type & 0xFFFF, so id 5 comes back as 5.
        row.type = cWork::kKindItem << 16 | static_cast<uint32_t>(id);
        row.layer = cItmItem::kLayer;
        row.preload = cItmItem::kSpriteSet;
        row.create = &cItmItem::create;
        row.spawnMargin = cItmItem::kSpawnMargin;
    }
    return rows;
}
} // namespace

const std::array<uint32_t, cItmItem::kItemCount>& cItmItem::motionTable()
{
    // Built once, on the first call, and shared by every item.
    static const std::array<uint32_t, kItemCount> table = []
    {
        std::array<uint32_t, kItemCount> hashes{};
        for (size_t i = 0; i < std::size(kMotionNames); ++i)
        {
            hashes[i] = IceNameHash(kMotionNames[i]);
        }
        hashes[kExtraLife] = kExtraLifeMotion;
        return hashes;
    }();
    return table;
}

std::span<const IceSetObjInfo> cItmItem::typeRows()
{
    static const std::array<IceSetObjInfo, kItemCount> rows = makeRows();
    return rows;
}

IceWorkBase* cItmItem::create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                              uint32_t p3, uint32_t layerHash)
{
    Record record;
    record.position = pos;
    record.id = static_cast<int32_t>(type & 0xFFFF);
    record.spawnMode = flags;
    record.p1 = p1;
    record.p2 = p2;
    record.p3 = p3;
    record.owner = layerHash;
    auto* item = new cItmItem(record);
    // Only items made here are marked placed; createDropped does not call setPlaced.
    item->setPlaced(true);
    return item;
}

cWork* cItmItem::createDropped(const cActWork::ItemRequest& request)
{
    Record record;
    record.position = request.position;
    record.id = request.id;
    record.spawnMode = static_cast<uint32_t>(request.spawnMode);
    record.p1 = static_cast<uint32_t>(request.a);
    record.p2 = static_cast<uint32_t>(request.b);
    record.p3 = static_cast<uint32_t>(request.c);
    record.owner = request.owner;
    return new cItmItem(record);
}

int32_t cItmItem::resolveId(int32_t id, uint32_t pickup)
{
    const sDataManager* data = sDataManager::instance();
    const sGameManager* game = sGameManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    const int32_t slot = system != nullptr ? system->getCurrentSlot() : -1;
    // The slot branch needs a pickup id: pickup 0 skips both the run-flag swap and the boss-rush
    // cancel.
    if (game != nullptr && slot >= 0 && pickup != 0)
    {
        const cGameData* record = data->getGameData(slot);
        if (pickup <= kRunFlagPickupLimit && record != nullptr && record->getCurrentStage() != kBossRushStage)
        {
            // An extra life whose run flag bit (pickup + kRunFlagPickupShift) is set comes back as
            // a medium life instead.
            if (id == kExtraLife && (game->getRunFlags() >> (pickup + kRunFlagPickupShift) & 1u) != 0)
            {
                id = kLifeM;
            }
        }
        else if (game->isBossRush() && record != nullptr && record->getCurrentStage() == kBossRushStage &&
                 pickup < kBossRushPickupLimit && game->isBossRushPickup(static_cast<int32_t>(pickup)))
        {
            // A boss-rush pickup that the game manager reports does not appear at all.
            return -1;
        }
    }
    const cGameData* current = game != nullptr ? game->getGameData() : nullptr;
    if (current == nullptr)
    {
        // Without current game data no taken-flag check can be made, so the id stands.
        return id;
    }
    if (current->getMode() == kModeNoExtraLives)
    {
        // In this mode extra lives become medium lives, and the taken flags are not consulted.
        return id == kExtraLife ? kLifeM : id;
    }
    // A pickup id past a flag table never counts as taken. For example, kLifeL with pickup 2 is
    // cancelled only when kLifeLFlags has an entry 2 and that flag is set.
    const bool taken = (id == kLifeL && pickup < kLifeLFlags.size() && current->isFlag(kLifeLFlags[pickup])) ||
                       (id == kWeaponL && pickup < kWeaponLFlags.size() && current->isFlag(kWeaponLFlags[pickup])) ||
                       (id == kAttackUp && current->isFlag(kAttackUpFlag)) ||
                       (id == kDefenseUp && current->isFlag(kDefenseUpFlag));
    return taken ? -1 : id;
}

cItmItem::cItmItem(const Record& record) : cItmWork(record.spawnMode, record.p1, record.p2, record.p3, record.owner)
{
    // An id outside the table would index past the motions: such an item never appears.
    const int32_t id =
        record.id >= 0 && record.id < kItemCount ? resolveId(record.id, record.p3) : -1;
    // A cancelled item ends before any sprite, hit body or coroutine is made.
    if (id < 0)
    {
        requestEnd();
        return;
    }
    setTypeIndex(id);
    setParamId(kHitParamId);
    mMotionHash = motionTable()[static_cast<size_t>(id)];
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    // An item waiting in a block gets its sprite only when action2InObj releases it.
    if (record.spawnMode != kSpawnInObject)
    {
        createSprite();
    }
    setPos(record.position);
    clearHitFlags(kHitLowersVital);
    // A p1 of 0..2 is taken as the display mode; any larger value means the timed display.
    mDisplayMode = record.p1 < 3 ? static_cast<int32_t>(record.p1) : kDisplayTimed;
    // Any task in these groups is killed before the display coroutine starts, so one display timer
    // runs per item.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cItmItem::action1Display, new IceCoArgs, kGroupAction);
    killTaskGroup(kGroupNoAttack);
    // A first behaviour; main replaces it according to the spawn mode.
    launchCoroutine(&cItmItem::action2Stay, new IceCoArgs, kGroupNoAttack);
    launchCoroutine(&cItmItem::postProc, new IceCoArgs, kGroupTablePostProc);
}

void cItmItem::createSprite()
{
    // Made at most once, and only when the sprite set is loaded; otherwise the item stays without
    // a picture.
    if (mSeq.get() != nullptr || !isResourceLoaded(kSpriteSet))
    {
        return;
    }
    IceObjSeq* seq = createObjSeq(kSpriteSet);
    if (seq == nullptr)
    {
        return;
    }
    mSeq = seq;
    bindObjSeqHits(*seq);
    (void)seq->play(mMotionHash, IceVariant("main"), 0.0f);
    seq->setLayer(getSpawnMode() == kSpawnFixed ? kDrawLayerFixed : kDrawLayer);
}

void cItmItem::vanish()
{
    // Marked finished before it ends, unlike the lost fall in action2Fall, which only ends.
    setFinished();
    requestEnd();
}

void cItmItem::switchBehaviour(bool (cItmItem::*body)(IceContext&, IceContext::Stack&))
{
    // Killing the group first keeps one behaviour coroutine at a time.
    killTaskGroup(kGroupNoAttack);
    launchCoroutine(body, new IceCoArgs, kGroupNoAttack);
}

bool cItmItem::canTake(int32_t character, int32_t id)
{
    // Ids outside 13..24 are not sub-weapons, and any character takes them; a weapon id with no
    // valid character is refused.
    if (id < kFirstWeapon || id > kLastWeapon)
    {
        return true;
    }
    if (character < 0 || character >= static_cast<int32_t>(std::size(kWeapons)))
    {
        return false;
    }
    const WeaponRange& own = kWeapons[character];
    // For example, character 2 takes id 21 (range 20..23) but not id 16.
    return id >= own.first && id <= own.last;
}

bool cItmItem::onAttackHit(const IceHitRecord& record, bool newContact)
{
    const cWork* player = getPlayer();
    const int32_t id = getTypeIndex();
    // A weapon of another character is passed over, not taken.
    if (!canTake(player != nullptr ? player->getTypeIndex() : -1, id))
    {
        return false;
    }
    const auto* params = static_cast<const cHitParams*>(record.own.params);
    const cHitWork* touched = params != nullptr ? params->getWork() : nullptr;
    // Only a new contact by a player-kind work takes the item; a lasting overlap or another kind
    // does nothing.
    if (!newContact || touched == nullptr || touched->getType() != kKindPlayer)
    {
        return false;
    }
    const sGameManager* game = sGameManager::instance();
    if (cGameData* data = game != nullptr ? game->getGameData() : nullptr)
    {
        // Pickup ids beyond a flag table record nothing: the table names no flag for them.
        const uint32_t pickup = getP3();
        if (id == kLifeL && pickup < kLifeLFlags.size())
        {
            data->setFlag(kLifeLFlags[pickup]);
        }
        else if (id == kWeaponL && pickup < kWeaponLFlags.size())
        {
            data->setFlag(kWeaponLFlags[pickup]);
        }
        else if (id == kAttackUp)
        {
            data->setFlag(kAttackUpFlag);
        }
        else if (id == kDefenseUp)
        {
            data->setFlag(kDefenseUpFlag);
        }
    }
    vanish();
    // False in every case; taking the item is done through vanish above.
    return false;
}

bool cItmItem::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The spawn mode picks the first behaviour; an unknown mode keeps the one the constructor
    // started.
    switch (getSpawnMode())
    {
    case kSpawnFallFirst:
        startFallMotion();
        switchBehaviour(&cItmItem::action2Fall);
        break;
    case kSpawnStay:
    case kSpawnFixed:
        switchBehaviour(&cItmItem::action2Stay);
        break;
    case kSpawnDropped:
    case kSpawnFall:
    case kSpawnDroppedInObject:
        switchBehaviour(&cItmItem::action2Fall);
        break;
    case kSpawnInObject:
        switchBehaviour(&cItmItem::action2InObj);
        break;
    default:
        break;
    }
    for (;;)
    {
        // Fixed items keep still; all others move with a platform they ride.
        if (getSpawnMode() != kSpawnFixed)
        {
            followRiddenPlatform();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cItmItem::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // An item waiting inside a block stays where it was put: resolving it against the block's body
        // would push it out on top at once.
        if (getSpawnMode() != kSpawnFixed && mInObject == 0)
        {
            // The work's own post-process advances the animator once a frame; its change is applied here.
            movePosWithParams(getMotion().getDelta(), getMoveBody(), mStand != 0, mBodies != 0);
            // mBodies is cleared when a fall starts, so the first move of a fall passes false and
            // later ones pass true.
            mBodies = 1;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cItmItem::action2Stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStand = 1;
    getMotion().stopMove();
    // A fixed item stays here for good; any other leaves when it loses the ground.
    while (getSpawnMode() == kSpawnFixed || isOnGroundFlag() != 0)
    {
        ICE_CO_YIELD();
    }
    startFallMotion();
    switchBehaviour(&cItmItem::action2Fall);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cItmItem::action2Fall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_SLEEP(kFallDelayFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kDropFallDistance, kDropFallFrames);
    // Any platform link is cleared so the item no longer moves with a platform during the fall.
    if (cObjAdjustWork* link = getRiderLink())
    {
        link->ridden = nullptr;
    }
    setSkippedPlatformOwner(nullptr);
    mStand = 0;
    mBodies = 0;
    // The fall is bounded by kFallLimit; the landing loop below checks it each frame.
    lo->landing.start(kFallLimit, "cItmItem", "its fall to land");
    while (isOnGroundFlag() == 0)
    {
        if (lo->landing.expired())
        {
            // Fallen out of the world: it ends, lost rather than taken, so its placement is not retired and
            // the set layer may place it again. Going on as if it had landed would only fall again.
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    switchBehaviour(&cItmItem::action2Stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cItmItem::action2InObj(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStand = 1;
    getMotion().stopMove();
    setVisible(false);
    clearHitFlags(kHitActive);
    mInObject = 1;
    for (;;)
    {
        {
            const IceVector3 centre = getCenterPos();
            const IceScroll* scroll = cCellMove::currentScroll();
            const uint32_t chip = scroll != nullptr ? scroll->getChipAttr(centre) : 0;
            // The scroll's chip attribute and the adjust attribute at the centre are combined, and
            // the loop ends once their shape is no longer solid.
            if (cCellMove::shapeOf(chip | getAdjustAttrAt(centre)) != kShapeSolid)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Released from the block: moving, drawing and hits resume, and the sprite skipped in the
    // constructor is made now.
    mInObject = 0;
    setVisible(true);
    addHitFlags(kHitActive);
    createSprite();
    switchBehaviour(&cItmItem::action2Stay);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cItmItem::action1Display(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mDisplayMode != kDisplayTimed)
    {
        // Untimed items wait while placed, set to always show, or in view; an item not placed
        // leaves once it is out of view.
        while (mPlaced != 0 || mDisplayMode == kDisplayAlways || isInView())
        {
            ICE_CO_YIELD();
        }
        vanish();
        ICE_CO_END();
    }
    if (getSpawnMode() == kSpawnInObject)
    {
        // A timed item still inside a block does not start its timer until it appears; an unplaced
        // one that leaves the view first ends.
        while (!isVisible())
        {
            if (mPlaced == 0 && !isInView())
            {
                vanish();
                ICE_CO_END();
            }
            ICE_CO_YIELD();
        }
    }
    // After kDisplayFrames the display hands over to the blinking end.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDisplayFrames));
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cItmItem::action1Disappear, new IceCoArgs, kGroupAction);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cItmItem::action1Disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The item blinks for kBlinkFrames and then vanishes by the same path as a pickup.
    getColorCycle().setPulse(kBlinkChannel, 0.0f, 1.0f, false, kBlinkPeriod, kBlinkFrames);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBlinkFrames));
    vanish();
    ICE_CO_FINISH();
}

namespace
{
std::vector<uint32_t> itemTypes()
{
    std::vector<uint32_t> out;
    for (const IceSetObjInfo& row : cItmItem::typeRows())
    {
        out.push_back(row.type);
    }
    return out;
}
// Built at start-up from typeRows, so the item sheet lists one type per row.
const std::vector<uint32_t> kItemTypes = itemTypes();
} // namespace

const cUnitSheet cUnitSheets::kItems = {"the pickups", kItemTypes, {}, {}, {}};
