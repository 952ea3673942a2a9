/*
 * Builds the map demo shown between stages. createMapParts, or createBossIcons for the strip of
 * small icons, walks an id list into the kPieces table and builds each piece as a cSubMapDemoParts
 * child work. Up to kMaxFocus of those pieces are collected as focus pieces. fadeIn starts every
 * piece's fade, waits kFadeFrames and then runs appear, which waits, scrolls the map on late
 * stages, flashes the focus pieces and holds before stay resumes. cSubMapDemoBar builds the top
 * and bottom bars, chosen by game type and whether the stage is late.
 */
#include "game/sub/cSubMapDemo.h"

#include "engine/core/IceCoroutine.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace
{
using cNames = cSubMapDemo::cNames;

// Each name set is stay, in, out and flash; here flash equals stay, so flashing a background
// replays its stay motion.
constexpr cNames kSubMapDemoBackground[] = {
    {"Background00", "Background00_In", "Background00_Out", "Background00"},
    {"Background01", "Background01_In", "Background01_Out", "Background01"},
    {"Background02", "Background02_In", "Background02_Out", "Background02"},
};
// No in or out names: makePiece then builds these pieces with hasInOut false.
constexpr cNames kLines[] = {
    {"Map01_Line", nullptr, nullptr, "Map01_Line_Flash"}, {"Map02_Line", nullptr, nullptr, "Map02_Line_Flash"},
    {"Map03_Line", nullptr, nullptr, "Map03_Line_Flash"}, {"Map04_Line", nullptr, nullptr, "Map04_Line_Flash"},
    {"Map05_Line", nullptr, nullptr, "Map05_Line_Flash"},
};
constexpr cNames kLateMaps[] = {
    {"Map06", nullptr, nullptr, "Map06_Flash"},
    {"Map07", nullptr, nullptr, "Map07_Flash"},
    {"Map08-09", nullptr, nullptr, "Map08-09_Flash"},
};
constexpr cNames kMapIcon = {"MapIcon", nullptr, nullptr, "MapIcon_Flash"};
constexpr cNames kBossIcon = {"BossIcon00", nullptr, nullptr, "BossIcon00_Flash"};
// The out motions of the fifth thumbnail and of the small icon are spelled with a small o.
constexpr cNames kThumbnails[] = {
    {"Map01", "Map01_In", "Map01_Out", "Map01_Flash"}, {"Map02", "Map02_In", "Map02_Out", "Map02_Flash"},
    {"Map03", "Map03_In", "Map03_Out", "Map03_Flash"}, {"Map04", "Map04_In", "Map04_Out", "Map04_Flash"},
    {"Map05", "Map05_In", "Map05_out", "Map05_Flash"},
};
constexpr cNames kSmallIcon = {"MapIcon_Small", "MapIcon_Small_In", "MapIcon_Small_out", "MapIcon_Small_Flash"};
constexpr cNames kSmallBossIcon = {"BossIcon_Small", "BossIcon_Small_In", "BossIcon_Small_Out",
                                   "BossIcon_Small_Flash"};

constexpr const char* kDemo0 = "MapDemo00.osb";
constexpr const char* kDemo1 = "MapDemo01.osb";
constexpr const char* kDemo2 = "MapDemo02.osb";
constexpr const char* kDemo3 = "MapDemo03.osb";

// Indexed by piece id: 0-4 backgrounds, 5-9 lines, 10-12 late maps, 13-18 map icons, 19-23
// thumbnails and 24-29 small icons. Each row gives names, x, y, a layer offset added to baseLayer,
// and a sprite set. With offset -4 the backgrounds draw below the lines and maps (0), and the
// icons (+1) draw above them.
const std::array<cSubMapDemo::cPiece, cSubMapDemo::kPieceCount> kPieces = {{
    {&kSubMapDemoBackground[0], 0.0f, 0.0f, -4, kDemo1},
    {&kSubMapDemoBackground[1], 0.0f, 120.0f, -4, kDemo2},
    {&kSubMapDemoBackground[2], 0.0f, 120.0f, -4, kDemo2},
    {&kSubMapDemoBackground[1], 0.0f, 120.0f, -4, kDemo3},
    {&kSubMapDemoBackground[2], 0.0f, 120.0f, -4, kDemo3},
    {&kLines[0], -178.0f, 8.0f, 0, kDemo0},
    {&kLines[1], -133.0f, 14.0f, 0, kDemo0},
    {&kLines[2], -39.0f, 0.0f, 0, kDemo0},
    {&kLines[3], 16.0f, 58.0f, 0, kDemo0},
    {&kLines[4], 61.0f, 55.0f, 0, kDemo0},
    {&kLateMaps[0], -167.0f, 39.0f, 0, kDemo0},
    {&kLateMaps[1], -79.0f, 167.0f, 0, kDemo0},
    {&kLateMaps[2], -7.0f, 318.0f, 0, kDemo0},
    {&kMapIcon, -181.0f, 1.0f, 1, kDemo0},
    {&kMapIcon, -136.0f, 13.0f, 1, kDemo0},
    {&kMapIcon, -45.0f, 3.0f, 1, kDemo0},
    {&kMapIcon, 23.0f, -11.0f, 1, kDemo0},
    {&kMapIcon, 57.0f, 60.0f, 1, kDemo0},
    {&kMapIcon, 157.0f, 22.0f, 1, kDemo0},
    {&kThumbnails[0], -155.0f, -103.0f, 0, kDemo0},
    {&kThumbnails[1], -91.0f, -103.0f, 0, kDemo0},
    {&kThumbnails[2], -27.0f, -103.0f, 0, kDemo0},
    {&kThumbnails[3], 36.0f, -103.0f, 0, kDemo0},
    {&kThumbnails[4], 100.0f, -103.0f, 0, kDemo0},
    {&kSmallIcon, -163.0f, -99.0f, 1, kDemo0},
    {&kSmallIcon, -99.0f, -99.0f, 1, kDemo0},
    {&kSmallIcon, -35.0f, -99.0f, 1, kDemo0},
    {&kSmallIcon, 28.0f, -99.0f, 1, kDemo0},
    {&kSmallIcon, 92.0f, -99.0f, 1, kDemo0},
    {&kSmallIcon, 156.0f, -99.0f, 1, kDemo0},
}};

constexpr int32_t kNone = cSubMapDemo::kNoPiece;
// One record per stage 0-9. The lists are walked in order, and a stage shows every id up to its
// last id: for a last id of 14 the road builds 0, 13, 5 and 14, then stops.
const std::array<cSubMapDemo::cMapStage, cSubMapDemo::kStageCount> kMapStages = {{
    {0.0f, 0.0f, 13, kNone, 5},
    {0.0f, 0.0f, 14, 14, 5},
    {0.0f, 0.0f, 15, 15, 6},
    {0.0f, 0.0f, 16, 16, 7},
    {0.0f, 0.0f, 17, 17, 8},
    {0.0f, 0.0f, 18, 18, 9},
    {-240.0f, 0.0f, 10, kNone, 10},
    {0.0f, -91.0f, 11, kNone, 11},
    {-91.0f, -240.0f, 12, kNone, 12},
    {-91.0f, -240.0f, 12, kNone, 12},
}};

// Bounds the stage accepted by createBossIcons.
constexpr int32_t kStripStageCount = 6;
constexpr cSubMapDemo::cStripStage kStripStages[kStripStageCount] = {
    {19, 24, kNone, 19}, {19, 24, 25, 19}, {20, 25, 26, 20},
    {21, 26, 27, 21},    {22, 27, 28, 22}, {23, 28, 29, 23},
};

/// The road over the first five stages: a map icon, then a line and the next icon, and so on.
constexpr int32_t kRoadIds[] = {0, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9, 18};
/// The last stages: a second background (by game type and stage) and the three late map pieces.
constexpr int32_t kLateIds[] = {0, 10, 11, 12};
// The small icons come first, then the thumbnails, so a stage's last id can cut the list before
// any thumbnail is built.
constexpr int32_t kStripIds[] = {24, 25, 26, 27, 28, 29, 19, 20, 21, 22, 23};

/// The second background of the last stages: [nightmare][stage 6 or later].
constexpr int32_t kLateBackground[2][2] = {{3, 1}, {4, 2}};

/// Bars with their in and out motions, [nightmare][stage 6 or later][top, bottom]; a bar never flashes.
constexpr cNames kBarTop00 = {"BarTop00", "BarTop00_In", "BarTop00_Out", "BarTop00"};
constexpr cNames kBarTop00Night = {"BarTop00_Night", "BarTop00_Night_In", "BarTop00_Night_Out", "BarTop00_Night"};
constexpr cNames kBarTop01 = {"BarTop01", "BarTop01_In", "BarTop01_Out", "BarTop01"};
constexpr cNames kBarUnder00 = {"BarUnder00", "BarUnder00_In", "BarUnder00_Out", "BarUnder00"};
constexpr cNames kBarUnder01 = {"BarUnder01", "BarUnder01_In", "BarUnder01_Out", "BarUnder01"};
constexpr cNames kBarUnder01Night = {"BarUnder01_Night", "BarUnder01_Night_In", "BarUnder01_Night_Out",
                                     "BarUnder01_Night"};
constexpr const cNames* kBars[2][2][2] = {
    {{&kBarTop00, &kBarUnder00}, {&kBarTop01, &kBarUnder01}},
    {{&kBarTop00Night, &kBarUnder00}, {&kBarTop01, &kBarUnder01Night}},
};
// One x for both bars; kBarY holds top then bottom, matching the pair order in kBars.
constexpr float kBarX = -200.0f;
constexpr float kBarY[2] = {120.0f, -84.0f};

/// A piece of `names` from `set` at (x, y) on `layer`, in and out on when it has an in name.
cSubMapDemo::cSubMapDemoParts* makePiece(const cNames* names, const char* set, float x, float y, int32_t layer)
{
    // A raw object whose ownership passes to the caller, which wraps it in a shared pointer at
    // once.
    cSubMapDemo::cSubMapDemoParts* piece = new cSubMapDemo::cSubMapDemoParts(names);
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = set;
    record.stayMotion = names->stay;
    record.x = x;
    record.y = y;
    record.layer = layer;
    // The in name alone decides hasInOut, so pieces whose in name is null get no in or out
    // motions.
    record.hasInOut = names->in != nullptr;
    record.inMotion = names->in;
    record.outMotion = names->out;
    piece->setupSeq(record);
    return piece;
}
} // namespace

const std::array<cSubMapDemo::cPiece, cSubMapDemo::kPieceCount>& cSubMapDemo::pieceTable()
{
    return kPieces;
}

const std::array<cSubMapDemo::cMapStage, cSubMapDemo::kStageCount>& cSubMapDemo::mapStages()
{
    return kMapStages;
}

// Pieces

cSubMapDemo::cSubMapDemoParts::cSubMapDemoParts(const cNames* n) : names(n) {}

void cSubMapDemo::cSubMapDemoParts::flash()
{
    // The flash name becomes the stay motion; in and out are passed again, so a piece that has
    // them keeps them.
    setMotions(names->flash, names->in != nullptr, names->in, names->out);
}

bool cSubMapDemo::cSubMapDemoParts::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    ICE_CO_CALL(&cSubBaseSeq::fadeInSeq, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cSubMapDemo::cSubMapDemoParts::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSubBaseSeq::fadeOutSeq, new IceCoArgs);
    setVisible(false);
    ICE_CO_FINISH();
}

// The demo

cSubMapDemo::cSubMapDemo() : cSubBase(0) {}

cSubMapDemo::~cSubMapDemo()
{
    // Drops every piece and the focus list with it.
    clearParts();
}

void cSubMapDemo::clearParts()
{
    for (const IceTSharedPointer<cSubBase>& part : parts)
    {
        removePiece(part.get(), part.get());
    }
    parts.clear();
    // focus holds plain pointers to pieces owned by parts, so it has to be emptied together with
    // parts.
    focus.fill(nullptr);
    focusCount = 0;
}

cSubMapDemo::cSubMapDemoParts* cSubMapDemo::addPiece(int32_t id, const cNames* names, const char* set)
{
    // The id indexes kPieces directly; every id in the lists above lies in 0-29.
    const cPiece& row = kPieces[static_cast<size_t>(id)];
    // The layer is baseLayer plus the row's offset, so baseLayer has to be set before the first
    // piece is added.
    cSubMapDemoParts* piece = makePiece(names, set, row.x, row.y, baseLayer + row.layerOffset);
    parts.emplace_back(piece);
    // Each piece runs as a child work of the demo.
    addChildWork(piece, nullptr);
    return piece;
}

void cSubMapDemo::addFocus(cSubMapDemoParts* piece)
{
    // Pieces beyond kMaxFocus are built but never flash.
    if (focusCount < kMaxFocus)
    {
        focus[static_cast<size_t>(focusCount++)] = piece;
    }
}

void cSubMapDemo::createMapParts(int32_t s, int32_t m, int32_t /*unused*/)
{
    baseLayer = kMapLayer;
    stage = s;
    // The stage tables hold stages 0-9: any other stage shows an empty map instead of reading past them.
    if (!isStage(s))
    {
        setVisible(true);
        return;
    }
    const cMapStage& record = kMapStages[static_cast<size_t>(s)];
    // Placed at the stage's start y before anything fades in; appear's scroll later moves it from
    // there.
    setPosition({0.0f, record.startY, 0.0f});
    const bool late = s >= kFirstGlideStage;
    // Late stages use a local copy of the list so slot 0 can take the chosen background without
    // touching the shared table.
    int32_t lateIds[std::size(kLateIds)];
    const int32_t* ids = kRoadIds;
    size_t count = std::size(kRoadIds);
    if (late)
    {
        std::copy(std::begin(kLateIds), std::end(kLateIds), lateIds);
        // Example: a nightmare game past the first glide stage reads kLateBackground[1][1] = 2, so
        // it shows Background02 from MapDemo02.osb.
        lateIds[0] = kLateBackground[m == kNightmareType ? 1 : 0][s == kFirstGlideStage ? 0 : 1];
        ids = lateIds;
        count = std::size(kLateIds);
    }
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t id = ids[i];
        const bool boss = id == record.bossId;
        // A boss keeps its row's position and layer but takes the boss icon from kPieceSpriteSet
        // instead of the row's names and set.
        cSubMapDemoParts* piece = boss ? addPiece(id, &kBossIcon, kPieceSpriteSet)
                                       : addPiece(id, kPieces[static_cast<size_t>(id)].names,
                                                  kPieces[static_cast<size_t>(id)].spriteSet);
        if (boss || id == record.flashId)
        {
            addFocus(piece);
        }
        // The last id is built before the loop stops, so it is part of the map.
        if (id == record.lastId)
        {
            break;
        }
    }
    setVisible(true);
}

void cSubMapDemo::createBossIcons(int32_t s, int32_t /*unused0*/, int32_t /*unused1*/)
{
    baseLayer = kStripLayer;
    stage = s;
    if (s < 0 || s >= kStripStageCount)
    {
        return;
    }
    const cStripStage& record = kStripStages[s];
    // Every strip piece comes from kPieceSpriteSet; only a boss swaps its names for the small boss
    // icon.
    for (const int32_t id : kStripIds)
    {
        const bool boss = id == record.bossId;
        cSubMapDemoParts* piece = addPiece(id, boss ? &kSmallBossIcon : kPieces[static_cast<size_t>(id)].names,
                                           kPieceSpriteSet);
        if (boss || id == record.firstFlashId || id == record.secondFlashId)
        {
            addFocus(piece);
        }
        if (id == record.lastId)
        {
            break;
        }
    }
    setVisible(true);
}

void cSubMapDemo::flashFocus()
{
    for (int32_t i = 0; i < focusCount; ++i)
    {
        // Each focus piece switches to its flash motion at once; none is waited for here.
        focus[static_cast<size_t>(i)]->flash();
    }
}

bool cSubMapDemo::stay(IceContext& ctx, IceContext::Stack& st)
{
    return cSubBase::stay(ctx, st);
}

bool cSubMapDemo::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    for (const IceTSharedPointer<cSubBase>& part : parts)
    {
        // Only starts each piece's fade; the wait below is a fixed kFadeFrames, not a poll of the
        // pieces.
        part->startFadeIn();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFadeFrames));
    // Cleared before appear starts, so the fade counts as done while the animation is still to
    // come.
    busy = false;
    // Raised as the animation is started, not in its first frame: whoever sees the fade end sees the
    // animation running, and waits for it.
    appearing = true;
    startAction(toBody(&cSubMapDemo::appear));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubMapDemo::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubBase>& part : parts)
    {
        part->startFadeOut();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFadeFrames));
    busy = false;
    setVisible(false);
    // Once the map is gone, stay becomes the action again.
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubMapDemo::appear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    appearing = true;
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kLeadFrames));
    // isStage also guards the kMapStages index. Both branches spend kFlashFrames between the lead
    // and the hold: the scroll lasts that long, and so does the wait after the early flash.
    if (stage >= kFirstGlideStage && isStage(stage))
    {
        ICE_CO_CALL(&cSubMapDemo::scroll, new IceCoArgsscroll(kMapStages[static_cast<size_t>(stage)].startY,
                                                              kMapStages[static_cast<size_t>(stage)].endY));
        flashFocus();
    }
    else
    {
        flashFocus();
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFlashFrames));
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kHoldFrames));
    // Cleared only after the hold, so anyone waiting on appearing sees the whole animation.
    appearing = false;
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSubMapDemo::scroll(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Elapsed frames; kept in the coroutine's locals so it survives each yield.
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsscroll);
    setPosition({getPosition().x, args->startY, getPosition().z});
    while (lo->t < kFlashFrames)
    {
        {
            const float u = lo->t / kFlashFrames;
            // A smoothstep from start to end: at t = kFlashFrames / 2, u = 0.5 gives 0.75 - 0.25 =
            // 0.5, halfway; at u = 0.25 it gives about 0.16.
            const float y = args->startY + (args->endY - args->startY) * (3.0f * u * u - 2.0f * u * u * u);
            setPosition({getPosition().x, y, getPosition().z});
        }
        lo->t += getTimeStep();
        ICE_CO_YIELD();
    }
    // The loop's last step has u below 1, so the end y is set exactly here.
    setPosition({getPosition().x, args->endY, getPosition().z});
    ICE_CO_FINISH();
}

// The bar

cSubMapDemo::cSubMapDemoBar::cSubMapDemoBar() : cSubBase(0) {}

cSubMapDemo::cSubMapDemoBar::~cSubMapDemoBar()
{
    for (IceTSharedPointer<cSubMapDemoParts>& bar : bars)
    {
        removePiece(bar.get(), bar.get());
        bar.reset();
    }
}

void cSubMapDemo::cSubMapDemoBar::createFrameParts(int32_t s, int32_t m, int32_t /*unused*/)
{
    drawLayer = kLayer;
    if (!isStage(s))
    {
        setVisible(true);
        return;
    }
    // Example: a normal game before the glide stages gets BarTop00 at y 120 and BarUnder00 at y
    // -84, both at x -200.
    const auto& pair = kBars[m == kNightmareType ? 1 : 0][s >= kFirstGlideStage ? 1 : 0];
    for (size_t i = 0; i < bars.size(); ++i)
    {
        bars[i] = makePiece(pair[i], kPieceSpriteSet, kBarX, kBarY[i], drawLayer);
        // Each bar runs as a child work of the bar object.
        addChildWork(bars[i].get(), nullptr);
    }
    setVisible(true);
}

bool cSubMapDemo::cSubMapDemoBar::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    for (const IceTSharedPointer<cSubMapDemoParts>& bar : bars)
    {
        if (bar)
        {
            bar->startFadeIn();
        }
    }
    // Only the top bar is watched; with no bars built, an invalid stage ends the wait at once.
    while (bars[0] && bars[0]->busy)
    {
        ICE_CO_YIELD();
    }
    busy = false;
    ICE_CO_FINISH();
}

bool cSubMapDemo::cSubMapDemoBar::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubMapDemoParts>& bar : bars)
    {
        if (bar)
        {
            bar->startFadeOut();
        }
    }
    while (bars[0] && bars[0]->busy)
    {
        ICE_CO_YIELD();
    }
    busy = false;
    setVisible(false);
    // After the fade-out, stay becomes the action again.
    restartStay();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}
