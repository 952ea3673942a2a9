/*
 * Runs an invisible generator that produces enemies of one class. start stores the placement mode
 * and move body and launches generatorMainProc. That coroutine decodes p1 and p2 once into
 * mSettings, sizes mSlots to the maximum, and then calls step once per frame. step spawns only
 * while the player is in the activation area and fewer than the maximum are alive, counting mTimer
 * down from restartDelay. findSpawnPoint first resolves a side and reference point, then either
 * takes the current timed pattern entry or picks at random among free grid points; spawnEnemy,
 * overridden per class, builds the enemy. Weak links in mSlots let ended enemies free their
 * places.
 */
#include "game/enemy/cGntWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/sApplication.h"

#include <cmath>

namespace
{
using Entry = cGntWork::PatternEntry;

// Only patterns from kFirstTimedPattern onward read a row. For pattern 2, the first spawn comes 60
// frames after the countdown starts, at the area's top edge and far side and not mirrored; the
// next comes 30 frames later.
constexpr Entry kRowShort[] = {{0, 2, 1, 60.0f}, {0, 0, 0, 30.0f}, {1, 2, 0, 60.0f}, {0, 1, 1, 45.0f}};
constexpr Entry kRow3[] = {
    {0, 1, 1, 30.0f},  {0, 0, 1, 80.0f}, {0, 2, 1, 80.0f}, {0, 1, 1, 110.0f}, {0, 2, 1, 45.0f}, {1, 0, 1, 80.0f},
    {0, 1, 1, 130.0f}, {0, 0, 1, 80.0f}, {0, 2, 1, 80.0f}, {0, 1, 1, 110.0f}, {0, 2, 1, 45.0f}, {1, 0, 1, 80.0f},
    {0, 1, 1, 130.0f}};
constexpr Entry kRow4[] = {
    {0, 1, 1, 30.0f}, {0, 0, 1, 80.0f}, {0, 2, 1, 80.0f},  {0, 1, 1, 130.0f}, {0, 2, 1, 80.0f},
    {0, 0, 1, 80.0f}, {1, 1, 1, 130.0f}, {0, 0, 1, 80.0f}, {0, 2, 1, 80.0f},  {0, 1, 1, 130.0f},
    {0, 2, 1, 80.0f}, {0, 0, 1, 80.0f}, {1, 1, 1, 130.0f}};
constexpr Entry kRowOne[] = {{0, 2, 1, 60.0f}};

// Patterns 5 to 15 share one single-entry row. The index therefore never moves, and each spawn of
// those patterns lands at the same place every 60 frames.
constexpr std::array<std::span<const Entry>, cGntWork::kPatternCount> kPatterns = {
    kRowShort, kRowShort, kRowShort, kRow3,   kRow4,   kRowOne, kRowOne, kRowOne,
    kRowOne,   kRowOne,   kRowOne,   kRowOne, kRowOne, kRowOne, kRowOne, kRowOne};

/// Patterns 0 and 1 spawn in the spawn area; the others follow their row.
constexpr int32_t kFirstTimedPattern = 2;
constexpr int32_t kPatternBothSides = 1;

/// The interval: 30 frames plus 15 a step of its 4-bit code.
constexpr float kIntervalBase = 30.0f;
// Example: an interval code of 4 gives 30 + 15·4 = 90 frames, and the largest code, 15, gives 255.
constexpr float kIntervalStep = 15.0f;
/// Sizes are stored in 16-pixel units.
constexpr float kSizeUnit = 16.0f;
/// Half the view's height: the screen's edges are the camera's y ∓ this.
constexpr float kHalfViewHeight = 120.0f;

// Example: a byte of 5 gives 80 pixels, and a byte of 0 gives a size of 0.
float byteAt(uint32_t word, int32_t shift)
{
    return static_cast<float>((word >> shift) & 0xFFu) * kSizeUnit;
}

int32_t nibbleAt(uint32_t word, int32_t shift)
{
    return static_cast<int32_t>((word >> shift) & 0xFu);
}

// Without an application the origin is used, so the screen-edge tests in isFreePoint are then made
// around y 0.
IceVector3 cameraPos()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCameraPos() : IceVector3();
}
} // namespace

// The bits of p1 are: 0-3 maximum, 4-7 side mode, 8-11 interval code, 12-15 pattern, 16-23
// activation height and 24-31 activation width. The bits of p2 are: 0-7 offsetY, 8-15 offsetX,
// 16-23 area height and 24-31 area width. A maximum of 0 never spawns, because step's test
// countLive() >= 0 always holds.
cGntWork::Settings cGntWork::decode(uint32_t p1, uint32_t p2)
{
    Settings s;
    s.maximum = nibbleAt(p1, 0);
    s.sideMode = nibbleAt(p1, 4);
    s.interval = kIntervalBase + kIntervalStep * static_cast<float>(nibbleAt(p1, 8));
    s.pattern = nibbleAt(p1, 12);
    s.activationHeight = byteAt(p1, 16);
    s.activationWidth = byteAt(p1, 24);
    s.offsetY = byteAt(p2, 0);
    s.offsetX = byteAt(p2, 8);
    s.areaHeight = byteAt(p2, 16);
    s.areaWidth = byteAt(p2, 24);
    return s;
}

std::span<const cGntWork::PatternEntry> cGntWork::patternRow(int32_t pattern)
{
    if (pattern < 0 || pattern >= kPatternCount)
    {
        return {};
    }
    return kPatterns[static_cast<size_t>(pattern)];
}

const cGntWork::StartRecord& cGntWork::selectStart(std::span<const StartRecord> starts, uint8_t flags)
{
    // With an empty table, the record used places on ground with a default move body.
    static const StartRecord kNone;
    if (starts.empty())
    {
        return kNone;
    }
    // Example: flags 1 with two records selects the second record, while flags 5 falls back to the
    // first.
    return flags < starts.size() ? starts[flags] : starts[0];
}

cGntWork::cGntWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                   uint32_t spawnParam, int32_t typeIndex)
    : cHitWork(flags, p1, p2, p3)
{
    // This placement word is handed to every spawned enemy as its spawnParam in step.
    setPlacement(spawnParam);
    setTypeIndex(typeIndex);
    setType(kKindGenerator);
    setPos(pos);
}

void cGntWork::start(const StartRecord& record)
{
    // isFreePoint tests terrain with this move body, so it should be the box of the enemy being
    // spawned.
    mPlacementMode = record.placementMode;
    setMoveBody(record.moveBody);
    // Work that the base actor started in these groups is ended before the generator's coroutine
    // is launched in group 0.
    for (uint32_t group : {kGroupAction, kGroupItemBehaviour, kGroupTablePostProc, kGroupActionHelpers})
    {
        killTaskGroup(group);
    }
    launchCoroutine(&cGntWork::generatorMainProc, new IceCoArgs, 0);
}

cWork* cGntWork::spawnEnemy(const SpawnRecord& /*record*/)
{
    return nullptr;
}

bool cGntWork::generatorMainProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // p1 and p2 are decoded once here, so later changes to them are not seen. The number of slots
    // is the live-enemy cap.
    mSettings = decode(getP1(), getP2());
    mSlots.assign(static_cast<size_t>(mSettings.maximum), IceWeakLink<cWork>());
    mTimer = 0.0f;
    mPatternIndex = 0;
    for (;;)
    {
        step();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

float cGntWork::restartDelay() const
{
    if (mSettings.pattern < kFirstTimedPattern)
    {
        return mSettings.interval;
    }
    const std::span<const PatternEntry> row = patternRow(mSettings.pattern);
    // A pattern index outside the row falls back to kMissingEntryDelay.
    return mPatternIndex >= 0 && static_cast<size_t>(mPatternIndex) < row.size()
               ? row[static_cast<size_t>(mPatternIndex)].delay
               : kMissingEntryDelay;
}

int32_t cGntWork::countLive()
{
    int32_t live = 0;
    // Counting also clears slots as a side effect, so after step's check there is at least one
    // empty slot whenever live < maximum.
    for (IceWeakLink<cWork>& slot : mSlots)
    {
        const cWork* enemy = slot.get();
        if (enemy != nullptr && !enemy->isEndRequested())
        {
            ++live;
        }
        else
        {
            slot = nullptr;
        }
    }
    return live;
}

bool cGntWork::isPlayerInArea() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const IceVector3 at = getLocalMatrix().getTranslation();
    // The area is centred on the generator. Example: an activation-width byte of 20 is 320 pixels,
    // which accepts a body centre within 160 pixels on x.
    return std::fabs(player.bodyCenter.x - at.x) <= mSettings.activationWidth * 0.5f &&
           std::fabs(player.bodyCenter.y - at.y) <= mSettings.activationHeight * 0.5f;
}

void cGntWork::step()
{
    const bool inArea = isPlayerInArea();
    // While the player is outside the area or the cap is reached, the timer is held at its restart
    // value. Each time the player enters, or a slot frees, the full delay therefore runs before
    // the next spawn.
    if (!inArea || countLive() >= mSettings.maximum)
    {
        mTimer = restartDelay();
        return;
    }
    mTimer -= getTimeStep();
    if (mTimer > 0.0f)
    {
        return;
    }
    mTimer = 0.0f;
    IceVector3 point;
    // When no free point is found, the timer stays at 0 and the pattern index does not move, so
    // the next frame tries again at once.
    if (!findSpawnPoint(point))
    {
        return;
    }
    SpawnRecord record;
    record.position = point;
    record.spawnParam = getPlacement();
    record.p3 = getP3();
    // A generator class that could not build its enemy leaves the slot free for the next turn.
    if (cWork* enemy = spawnEnemy(record))
    {
        // The enemy takes the first slot that is empty or whose enemy is ending; countLive has
        // just made sure such a slot exists.
        enemy->attachToLayer(kEnemyLayer, nullptr, true);
        for (IceWeakLink<cWork>& slot : mSlots)
        {
            if (slot.get() == nullptr || slot.get()->isEndRequested())
            {
                slot = enemy;
                break;
            }
        }
    }
    if (mSettings.pattern >= kFirstTimedPattern)
    {
        const size_t count = patternRow(mSettings.pattern).size();
        // The index advances after every found point, even when spawnEnemy built nothing, and
        // wraps at the end of the row.
        mPatternIndex = count != 0 ? static_cast<int32_t>((static_cast<size_t>(mPatternIndex) + 1) % count) : 0;
    }
    mTimer = restartDelay();
}

cGntWork::Side cGntWork::resolveSide(const cEmPlayerView::cView& player) const
{
    Side side;
    const float playerFacing = player.direction == 0 ? 1.0f : -1.0f;
    // Odd side modes use −1 and even modes +1.
    const float ownSign = (mSettings.sideMode & 1) == 0 ? 1.0f : -1.0f;
    IceVector3 own = getLocalMatrix().getTranslation();
    // The side modes work as follows. Mode 1 uses the player's feet and the opposite of the
    // player's facing. Modes 2-3 use the player's feet with a fixed sign. Modes 4-5 use the
    // generator's position, and 6-7 do the same but flip offsetY downward. Modes 8-9 use the
    // camera. Modes 10-11 use the generator's y with the player's x, and 12-13 the generator's x
    // with the player's y. Mode 0, modes 14-15 and any other value use the player's feet and the
    // player's facing.
    switch (mSettings.sideMode)
    {
    case 1:
        side.facing = -playerFacing;
        side.reference = player.position;
        break;
    case 2:
    case 3:
        side.facing = ownSign;
        side.reference = player.position;
        break;
    case 4:
    case 5:
        side.facing = ownSign;
        side.reference = own;
        break;
    case 6:
    case 7:
        side.facing = ownSign;
        side.reference = own;
        side.vertical = -1.0f;
        break;
    case 8:
    case 9:
        side.facing = ownSign;
        side.reference = cameraPos();
        break;
    case 10:
    case 11:
        side.facing = ownSign;
        own.x = player.position.x;
        side.reference = own;
        break;
    case 12:
    case 13:
        side.facing = ownSign;
        own.y = player.position.y;
        side.reference = own;
        break;
    default:
        side.facing = playerFacing;
        side.reference = player.position;
        break;
    }
    // Example in mode 8, where the sign is +1: with the player 120 pixels right of the camera
    // centre, fromCentre is 120, which is at least 104, so spawning uses −1, left of the centre.
    // corrected also stops pattern 1 from searching both sides.
    if (mSettings.pattern < kFirstTimedPattern && (mSettings.sideMode == 8 || mSettings.sideMode == 9))
    {
        const float fromCentre = player.position.x - side.reference.x;
        if (mSettings.sideMode == 8 && fromCentre >= kCameraSideThreshold)
        {
            side.facing = -1.0f;
            side.corrected = true;
        }
        else if (mSettings.sideMode == 9 && -fromCentre >= kCameraSideThreshold)
        {
            side.facing = 1.0f;
            side.corrected = true;
        }
    }
    return side;
}

bool cGntWork::findSpawnPoint(IceVector3& out)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const Side side = resolveSide(player);
    const Settings& s = mSettings;
    if (s.pattern >= kFirstTimedPattern)
    {
        const std::span<const PatternEntry> row = patternRow(s.pattern);
        if (row.empty())
        {
            return false;
        }
        const PatternEntry& entry = row[static_cast<size_t>(mPatternIndex) % row.size()];
        // This arithmetic is where the entry fields take effect. Example: with areaWidth 64,
        // offsetX 96, horizontal 1 and facing +1, x is 128 right of the reference; with facing −1
        // it is 128 left, and a mirror flag flips either result. The vertical place h is added
        // without the side's vertical sign.
        const float h = entry.vertical == 0 ? -s.areaHeight * 0.5f : (entry.vertical == 2 ? s.areaHeight * 0.5f : 0.0f);
        const float l = entry.horizontal == 0 ? -s.areaWidth * 0.5f : (entry.horizontal == 1 ? s.areaWidth * 0.5f : 0.0f);
        float x = (s.offsetX + l) * side.facing;
        if (entry.mirror == 1)
        {
            x = -x;
        }
        out = IceVector3(side.reference.x + x, side.reference.y + s.offsetY * side.vertical + h, 0.0f);
        return true;
    }
    // Pattern 1 collects points on both sides of the reference, and then it searches with sign +1
    // first and −1 second.
    const bool bothSides = s.pattern == kPatternBothSides && !side.corrected;
    const float sideSign = bothSides ? 1.0f : side.facing;
    const float centreY = side.reference.y + s.offsetY * side.vertical;
    std::vector<IceVector3> candidates;
    collectCandidates(candidates, IceVector3(side.reference.x + s.offsetX * sideSign, centreY, 0.0f), player);
    if (bothSides)
    {
        collectCandidates(candidates, IceVector3(side.reference.x - s.offsetX, centreY, 0.0f), player);
    }
    if (candidates.empty())
    {
        return false;
    }
    sApplication* app = sApplication::instance();
    // Without an application the first candidate is always taken.
    const uint32_t pick = app != nullptr ? app->random(static_cast<uint32_t>(candidates.size())) : 0;
    out = candidates[pick];
    return true;
}

void cGntWork::collectCandidates(std::vector<IceVector3>& out, const IceVector3& centre,
                                 const cEmPlayerView::cView& player)
{
    const float left = centre.x - mSettings.areaWidth * 0.5f;
    const float right = centre.x + mSettings.areaWidth * 0.5f;
    const float bottom = centre.y - mSettings.areaHeight * 0.5f;
    const float top = centre.y + mSettings.areaHeight * 0.5f;
    // Example: an area 64 pixels wide gives columns at left+8, +24, +40 and +56. An area of 0
    // gives no columns, so untimed patterns never spawn.
    for (float y = bottom + kGridStep * 0.5f; y < top; y += kGridStep)
    {
        for (float x = left + kGridStep * 0.5f; x < right; x += kGridStep)
        {
            const IceVector3 p(x, y, 0.0f);
            if (isFreePoint(p, &player))
            {
                out.push_back(p);
            }
        }
    }
}

bool cGntWork::isFreePoint(const IceVector3& p, const cEmPlayerView::cView* player)
{
    const MoveBody& body = getMoveBody();
    // Only shapes make a point unfree: water, streams and the other terrain bits are no walls (a swimmer's
    // point lies in water).
    if ((getMapAttrInBox(p, body) & kAttrShapeMask) != 0 ||
        (getPlatformAttrInBox(p, body) & kAttrShapeMask) != 0)
    {
        return false;
    }
    // Refusal needs both axes within 80 pixels of the body centre, so a point 81 pixels away on
    // either axis passes this test.
    if (player != nullptr && std::fabs(player->bodyCenter.x - p.x) <= kPlayerClearance &&
        std::fabs(player->bodyCenter.y - p.y) <= kPlayerClearance)
    {
        return false;
    }
    bool found = false;
    if (mPlacementMode == kPlaceOnGround)
    {
        const float ground = findGround(p, body.ignoreMask, found);
        // For kPlaceOnGround the ground must be found and must lie above camera y − 120 in value;
        // ceilings below follow the mirrored rule with camera y + 120.
        return found && ground > cameraPos().y - kHalfViewHeight;
    }
    if (mPlacementMode == kPlaceUnderCeiling)
    {
        const float ceiling = findCeiling(p, body.ignoreMask, kCeilingChips, kCeilingChips, found);
        return found && ceiling < cameraPos().y + kHalfViewHeight;
    }
    // kPlaceAnywhere, and any unknown mode, needs no support.
    return true;
}
