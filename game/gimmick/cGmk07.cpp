/*
 * Runs rail lift lines. A creator traces a track of map chips from its position in the direction
 * its flags name, turns it into a list of straight segments, and spawns cGmk07 lifts that ride it.
 * A lift's place depends only on its age, so when the line's area comes into view the creator
 * fills it at the sync timer's phase, then adds one lift per interval. When the area leaves view
 * the creator clears its active flag, so every lift stops and leaves, and the creator starts over.
 * A lift also leaves on reaching the path's end.
 */
#include "game/gimmick/cGmk07.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceScroll.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkChips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kGmk07Cell = 16.0f;
/// Half the lift's view size: the track's area reaches this far past the path.
constexpr float kHalfLift = 16.0f;

constexpr int32_t reverseOf(int32_t direction)
{
    // Flips the low bit, pairing 0 with 1 and 2 with 3; the trace uses it to skip the cell it came
    // from.
    return direction ^ 1;
}

IceVector3 unitOf(int32_t direction)
{
    switch (direction)
    {
        case cGmk07Creator::kRight:
            return {1.0f, 0.0f, 0.0f};
        case cGmk07Creator::kLeft:
            return {-1.0f, 0.0f, 0.0f};
        case cGmk07Creator::kUp:
            return {0.0f, 1.0f, 0.0f};
        case cGmk07Creator::kDown:
            return {0.0f, -1.0f, 0.0f};
        default:
            return {};
    }
}

uint16_t chipAt(const IceScroll* map, const IceVector3& at)
{
    if (map == nullptr)
    {
        return 0;
    }
    // Column and row come from truncation toward zero: an x of 40 falls in column 2.
    return map->getChipIndex(0, static_cast<int32_t>(std::trunc(at.x / kGmk07Cell)),
                             static_cast<int32_t>(std::trunc(at.y / kGmk07Cell)));
}

/// The number of cells of layer 0 of `map`; 0 without one.
int64_t cellCount(const IceScroll* map)
{
    if (map == nullptr || map->getLayers().empty())
    {
        return 0;
    }
    const IceScroll::IceLayer& layer = *map->getLayers()[0];
    return static_cast<int64_t>(layer.getWidth()) * layer.getHeight();
}

/// `s` less whole `period`s while it is above one: a value of exactly n periods keeps one period.
float foldAbove(float s, float period)
{
    if (!(s > period))
    {
        return s;
    }
    const float r = std::fmod(s, period);
    // With a period of 100, 250 gives 50 and 200 gives 100; 100 stays 100 because it is not above
    // the period.
    return r > 0.0f ? r : period;
}
} // namespace

// ---- The creator ----

cGmk07Creator::cGmk07Creator(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                             uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setPos(pos);
}

IceWorkBase* cGmk07Creator::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                   uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    return new cGmk07Creator(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk07Creator::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

float cGmk07Creator::trackLength(uint16_t chip)
{
    for (const cTrackChip& t : kTrackChips)
    {
        if (t.chip == chip)
        {
            return t.length;
        }
    }
    // A result of 0 marks a chip with no track, which the trace takes as the line's end.
    return 0.0f;
}

void cGmk07Creator::addRailChip(std::vector<cRailSegment>& path, uint16_t chip, int32_t step)
{
    if (path.empty())
    {
        return;
    }
    for (const cCornerRule& rule : kCornerRules)
    {
        if (rule.chip == chip && (rule.step == step || rule.step == kAnyStep))
        {
            // A corner rule for this chip and step replaces the chip's plain length. It lengthens
            // the current segment by extend and, if it names a new direction, opens a segment
            // heading that way with newLength. Chips without a rule just lengthen the current
            // segment.
            path.back().length += rule.extend;
            if (rule.newDirection != kNoSegment)
            {
                path.push_back({rule.newLength, rule.newDirection});
            }
            return;
        }
    }
    path.back().length += trackLength(chip);
}

std::vector<cRailSegment> cGmk07Creator::buildPath(const IceScroll* map, const IceVector3& at, int32_t direction,
                                                   float& length)
{
    float first = 0.0f;
    switch (direction)
    {
        case kRight:
            // The first segment is the part of the creator's own cell that lies ahead in the
            // direction of travel, taken from offsetIn16 of the matching coordinate.
            first = kGmk07Cell - TitleUtil::offsetIn16(at.x);
            break;
        case kLeft:
            first = TitleUtil::offsetIn16(at.x);
            break;
        case kUp:
            first = kGmk07Cell - TitleUtil::offsetIn16(at.y);
            break;
        case kDown:
            first = TitleUtil::offsetIn16(at.y);
            break;
        default:
            break;
    }
    std::vector<cRailSegment> path{{first, direction}};

    // The trace: from each cell, the first neighbour (right, left, up, down; never back) holding a track
    // chip is the next. A track closing on itself would lead it round for ever; it cannot take more steps
    // than the layer has cells without coming back.
    IceVector3 p = at;
    int32_t d = direction;
    bool isFirst = true;
    float total = first;
    const int64_t limit = cellCount(map);
    for (int64_t steps = 0;; ++steps)
    {
        if (steps >= limit)
        {
            if (limit > 0)
            {
                std::fprintf(stderr,
                             "game: rail line at (%.0f, %.0f): its track closes on itself; the path ends after "
                             "%lld steps.\n",
                             at.x, at.y, static_cast<long long>(steps));
            }
            break;
        }
        bool matched = false;
        for (int32_t c = 0; c < 4; ++c)
        {
            if (c == reverseOf(d))
            {
                continue;
            }
            const IceVector3 cell = p + unitOf(c) * kGmk07Cell;
            const uint16_t chip = chipAt(map, cell);
            const float add = trackLength(chip);
            // total grows by the chip's track length even where a corner rule gives the segments
            // other lengths; total, not the segments, sets the travel time.
            if (add > 0.0f)
            {
                total += add;
                addRailChip(path, chip, c);
                p = cell;
                d = c;
                isFirst = false;
                matched = true;
                break;
            }
        }
        if (matched)
        {
            continue;
        }
        if (total == 0.0f && d == kLeft && isFirst)
        {
            // Standing on a cell's left edge heading left: the track begins one cell further left.
            path.back().length += kGmk07Cell;
            p.x -= kGmk07Cell;
            total = kGmk07Cell;
            isFirst = false;
            continue;
        }
        break;
    }
    // The last cell reached counts whole, in the path and in the length alike. Without a map the
    // loop stops at once, leaving a path of first plus 16.
    path.back().length += kGmk07Cell;
    length = total + kGmk07Cell;
    return path;
}

float cGmk07Creator::getInterval() const
{
    // Frames between lifts; a p1 below kMinInterval is raised to it.
    return static_cast<float>(std::max(getP1(), kMinInterval));
}

float cGmk07Creator::getFramesPer16() const
{
    return static_cast<float>(std::max(getP2(), kMinFramesPer16));
}

void cGmk07Creator::calcActiveRect()
{
    std::array<float, 4> sums{};
    for (const cRailSegment& s : mPath)
    {
        if (s.direction >= 0 && s.direction < 4)
        {
            sums[static_cast<size_t>(s.direction)] += s.length;
        }
    }
    const IceVector3 at = getPos();
    // The segments heading one way, summed, bound how far the path can reach that way. Home plus
    // those sums plus half a lift therefore contains the whole path. The rectangle is stored as
    // min x, min y, max x, max y.
    mActiveRect = {at.x - kHalfLift - sums[kLeft], at.y - kHalfLift - sums[kDown], at.x + kHalfLift + sums[kRight],
                   at.y + kHalfLift + sums[kUp]};
}

bool cGmk07Creator::isInView() const
{
    const sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        return false;
    }
    const float minX = mActiveRect[0];
    const float minY = mActiveRect[1];
    const float maxX = mActiveRect[2];
    const float maxY = mActiveRect[3];
    // Overlap with the screen, with shared edges counted as in view; without an application the
    // line is never in view.
    return !(minX > app->getScreenMaxX() || app->getScreenMinX() > maxX || app->getScreenMinY() > maxY ||
             minY > app->getScreenMaxY());
}

void cGmk07Creator::populate()
{
    const float m = getInterval();
    float s = getSyncTimer(kSyncCtrlTimer);
    // The spawn timer takes the sync timer's phase. With travel 300, interval 100 and a timer of
    // 250, the folds give 250 and then 50; the count of 3 makes lifts aged 50, 150 and 250.
    s = foldAbove(s, mTravelTime);
    s = foldAbove(s, m);
    mSpawnTimer = s;
    const auto count = static_cast<int32_t>(std::trunc(mTravelTime / m));
    for (int32_t j = 0; j < count; ++j)
    {
        const float t = m * static_cast<float>(j) + mSpawnTimer;
        if (t != 0.0f)
        {
            spawnLift(t);
        }
    }
}

void cGmk07Creator::stepSpawnTimer()
{
    mSpawnTimer += getTimeStep();
    const float m = getInterval();
    // At most one lift is made per frame; the excess carries into the next interval.
    if (mSpawnTimer >= m)
    {
        mSpawnTimer -= m;
        spawnLift(0.0f);
    }
}

void cGmk07Creator::spawnLift(float elapsed)
{
    // elapsed is the lift's age in frames; 0 starts the lift at the path's start with its entry
    // motion.
    auto* lift = new cGmk07(getPos(), this, getPlacement(), elapsed);
    // A child of the creator, ending with it, placed in the gimmick layer's space rather than the creator's.
    addChildWork(lift, getTransformParent());
}

bool cGmk07Creator::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getFlags() > kDown)
    {
        std::fprintf(stderr, "game: rail line creator: flags %u name no direction; it ends at once.\n",
                     getFlags());
        requestEnd();
        ICE_CO_END();
    }
    setTypeIndex(kIndex);
    setViewRect(&kViewRect);
    startState(&cGmk07Creator::syncCycleTime);
    ICE_CO_FINISH();
}

bool cGmk07Creator::syncCycleTime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        ensureSyncCtrlTimer();
        // Cleared first, so every lift of an earlier pass sees the line as over and leaves; the
        // path is rebuilt on each entry.
        mActive = 0;
        float length = 0.0f;
        mPath = buildPath(cGmkChips::currentMap(), getPos(), static_cast<int32_t>(getFlags()), length);
        // The frames needed to cover the whole length: 8 frames per 16 pixels and a length of 160
        // give 80 frames.
        mTravelTime = getFramesPer16() * length / kGmk07Cell;
        calcActiveRect();
    }
    while (!isInView())
    {
        ICE_CO_YIELD();
    }
    mActive = 1;
    populate();
    ICE_ENTER_STATE(&cGmk07Creator::move);
    ICE_CO_FINISH();
}

bool cGmk07Creator::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Started in the frame that populated the line, whose spawn timer already stands at the sync timer's
    // phase: the timer runs on from the next frame, as the lifts' ages do.
    ICE_CO_YIELD();
    while (isInView())
    {
        stepSpawnTimer();
        ICE_CO_YIELD();
    }
    // Leaving view sends the line back to syncCycleTime, which clears mActive and rebuilds
    // everything once the area is in view again.
    ICE_ENTER_STATE(&cGmk07Creator::syncCycleTime);
    ICE_CO_FINISH();
}

// ---- The lift ----

cGmk07::cGmk07(const IceVector3& pos, cGmk07Creator* creator, uint32_t layerData, float elapsed)
    : cGmkLiftBase(pos, 0, 0, 0, 0, layerData), mCreator(creator), mElapsed(elapsed), mPrevPosition(pos)
{
}

const IceObjAdjust::Shape* cGmk07::getAdjustShape(uint32_t /*flags*/)
{
    return &kShape;
}

const cActWork::ViewRect* cGmk07::getViewRect(uint32_t /*flags*/)
{
    return &kViewRect;
}

void cGmk07::setMotion(int32_t motion)
{
    const auto i = static_cast<size_t>(motion >= 0 && motion < 4 ? motion : kMotionWait);
    (void)playNamedMotion("cGmk07", kMotionNames[i], kMotionHashes[i]);
}

bool cGmk07::isLineOver() const
{
    const cGmk07Creator* creator = mCreator.get();
    // The line is over when the creator is gone, is ending, or is between passes with mActive
    // cleared.
    return creator == nullptr || creator->isEndRequested() || !creator->isActive();
}

IceVector3 cGmk07::offsetAlong(const std::vector<cRailSegment>& path, float distance)
{
    IceVector3 offset;
    float n = std::trunc(distance);
    float end = 0.0f;
    for (const cRailSegment& s : path)
    {
        end += s.length;
        if (end > distance)
        {
            // n starts as the whole pixels of distance and loses each segment passed, leaving the
            // pixels into this one. With a path of {8 right, 32 up} and a distance of 20.7, n is
            // 20; past the first segment the offset is (8, 0) and n is 12, so the result is (8,
            // 12).
            return offset + unitOf(s.direction) * n;
        }
        offset = offset + unitOf(s.direction) * s.length;
        n -= s.length;
    }
    // Past the last segment's end: the path's end point.
    return offset;
}

void cGmk07::updatePosition()
{
    cGmk07Creator* creator = mCreator.get();
    // Converts the age in frames to pixels along the path: an age of 12 at 8 frames per 16 pixels
    // is 24 pixels.
    const float distance = mElapsed * kGmk07Cell / creator->getFramesPer16();
    const IceVector3 at = creator->getPos() + offsetAlong(creator->getPath(), distance);
    setPosition(at);
    // mPrevPosition starts at the spawn point, so the first update carries the riders by the jump
    // to the lift's age.
    const IceVector3 move = at - mPrevPosition;
    mPrevPosition = at;
    carryAlong(move);
}

bool cGmk07::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isLineOver())
    {
        updatePosition();
        ICE_CO_YIELD();
    }
    // The line has stopped: the lift stays where it is.
    setVelocity({});
    ICE_CO_FINISH();
}

bool cGmk07::syncCycleTime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A lift made at age 0 enters the path with its entry motion; one that populate made at a
    // later age is already mid-path and plays the moving motion at once.
    setMotion(mElapsed != 0.0f ? kMotionMove : kMotionIn);
    ICE_ENTER_STATE(&cGmk07::move);
    ICE_CO_FINISH();
}

bool cGmk07::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float rest = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (isLineOver())
        {
            break;
        }
        mElapsed += getTimeStep();
        if (mElapsed >= mCreator.get()->getTravelTime())
        {
            break;
        }
        {
            const IceObjSeq* seq = getSeq();
            const IceObjSeq::IcePlayer* player = seq != nullptr ? seq->getPlayer() : nullptr;
            // Once the entry motion has played out, the moving motion takes over; this is checked
            // every frame.
            if (player != nullptr && player->isEnded())
            {
                setMotion(kMotionMove);
            }
        }
        ICE_CO_YIELD();
    }
    mLeaving = 1;
    {
        // Without its exit motion the lift leaves at once.
        const IceObjSeq::IcePlayer* out = playNamedMotion("cGmk07", kMotionNames[kMotionOut],
                                                          kMotionHashes[kMotionOut]);
        // The time left of the exit motion, never negative; it is kept in the coroutine's locals
        // so it outlasts the ICE_CO_CALL wait.
        lo->rest = out != nullptr ? std::max(0.0f, out->getLength() - out->getPlayTime()) : 0.0f;
    }
    if (lo->rest > 0.0f)
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(lo->rest));
    }
    requestEnd();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk07Types[] = {cGmk07Creator::kType};
} // namespace

// Only the creator is registered; lifts are made by it alone.
const cUnitSheet cUnitSheets::kGmk07 = {"gimmick 07, the rail lifts", kGmk07Types, {}, {}, {}};
