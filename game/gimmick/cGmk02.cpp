/*
 * Describes each stage's breakable wall and carries out the wall's side of breaking. Per stage,
 * constant tables give the block motions, the chip records and the wall variants. Each variant
 * holds a chip rectangle, a piece count, debris motions and a burst rectangle. On setup, prepare
 * plays the block motion, reads the chip under the wall, finds its record and caches that
 * variant's debris data. When the wall breaks, replaceMapChips rewrites the variant's rectangle of
 * cells on layer 0 and on the stage's second layer, and createBrokenPiece launches the debris from
 * the cached burst rectangle.
 */
#include "game/gimmick/cGmk02.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>

namespace
{
using cRect = cGmk02::cRect;
using cVariant = cGmk02::cVariant;
using cStage = cGmk02::cStage;
using R = cGmkChipRecord;

/// The most pieces a wall throws.
constexpr size_t kMaxPieces = 40;
using PieceList = std::array<uint32_t, kMaxPieces>;

/// A group's pieces play its first motion twice and its second three times, over and over.
constexpr PieceList pieceGroup(const char* first, const char* second)
{
    // Each list has kMaxPieces entries. A wall's piece count (5 to 40 here) can therefore never
    // run past its motions.
    PieceList list{};
    for (size_t i = 0; i < list.size(); ++i)
    {
        // i % 5 is 0 or 1 for the first motion and 2 to 4 for the second. For example, i = 7 gives
        // 2 and picks the second motion.
        list[i] = IceNameHash(i % 5 < 2 ? first : second);
    }
    return list;
}

constexpr PieceList kGroupA = pieceGroup("Hahen_a_01", "Hahen_a_02");
constexpr PieceList kGroupB = pieceGroup("Hahen_b_01", "Hahen_b_02");
constexpr PieceList kGroupC = pieceGroup("Hahen_c_01", "Hahen_c_02");
constexpr PieceList kGroupD = pieceGroup("Hahen_d_01", "Hahen_d_02");
constexpr PieceList kGroupE = pieceGroup("Hahen_e_01", "Hahen_e_02");
constexpr PieceList kGroupF = pieceGroup("Hahen_f_01", "Hahen_f_02");

constexpr uint32_t kBlocksAbc[] = {IceNameHash("Block_a"), IceNameHash("Block_b"), IceNameHash("Block_c")};
constexpr uint32_t kBlocksAbcd[] = {IceNameHash("Block_a"), IceNameHash("Block_b"), IceNameHash("Block_c"),
                                    IceNameHash("Block_d")};

// The chip rectangles and bursts the stages share.
constexpr cRect kCell = {0, 0, 1, 1};
// In replaceLayer a rectangle covers rows cy + y down to cy + y - height + 1. So kCellDown covers
// rows cy and cy - 1, and kCellUp covers rows cy + 1 and cy.
constexpr cRect kCellDown = {0, 0, 1, 2};
constexpr cRect kCellUp = {0, 1, 1, 2};
constexpr cRect kPair = {0, 0, 2, 1};
constexpr cRect kSquareUp = {0, 1, 2, 2};
// Burst rectangles are pixel offsets (x, y) from the wall's position plus the debris jitter
// (width, height).
constexpr cRect kBurstCell = {8, 8, 16, 16};
constexpr cRect kBurstTall = {8, 16, 16, 32};
constexpr cRect kBurstWide = {16, 8, 32, 16};
constexpr cRect kBurstSquare = {16, 16, 32, 32};

// Stage 01.
constexpr R kChips01[] = {R{0, 16, 18}, R{0, 17, 19}, R{1, 20, 22}, R{1, 21, 23}, R{2, 24, 26},
                          R{2, 25, 27}, R{3, 28, 30}, R{3, 29, 31}, R{4, 32, 33}};
// Each stage's variant rows must include every variant its chip records name. Otherwise
// setupVariant rejects the wall.
constexpr cVariant kVariants01[] = {
    cVariant{0, kCellDown, 5, kGroupA, kBurstCell}, cVariant{1, kCellUp, 10, kGroupB, kBurstTall},
    cVariant{2, kPair, 10, kGroupC, kBurstWide}, cVariant{3, kCellUp, 10, kGroupD, kBurstTall},
    cVariant{4, kCell, 5, kGroupE, kBurstCell}};

// Stage 02.
constexpr R kChips02[] = {R{0, 32, 33}, R{1, 16, 18}, R{1, 17, 19}, R{1, 20, 22}, R{1, 21, 23}, R{1, 24, 26},
                          R{1, 25, 27}, R{1, 28, 30}, R{1, 29, 31}, R{3, 36, 37}, R{3, 40, 41}, R{3, 44, 45}};
constexpr cVariant kVariants02[] = {cVariant{0, kCell, 5, kGroupA, kBurstCell},
                                    cVariant{1, kCellUp, 10, kGroupA, kBurstTall},
                                    cVariant{3, kCell, 5, kGroupB, kBurstCell}};

// Stage 03.
constexpr R kChips03[] = {R{0, 16, 17}, R{0, 24, 26}, R{0, 25, 26}, R{0, 28, 29}, R{0, 44, 45}, R{0, 46, 47},
                          R{0, 78, 79}, R{1, 30, 32}, R{1, 31, 33}, R{1, 34, 36}, R{1, 35, 37}, R{2, 38, 40},
                          R{2, 39, 41}, R{3, 42, 43}, R{3, 62, 63}, R{4, 18, 20}, R{4, 19, 21}, R{5, 22, 23}};
constexpr cVariant kVariants03[] = {
    cVariant{0, kCell, 5, kGroupA, kBurstCell},        cVariant{1, kCellUp, 10, kGroupA, kBurstTall},
    cVariant{2, kSquareUp, 20, kGroupA, kBurstSquare}, cVariant{3, kCell, 5, kGroupB, kBurstCell},
    cVariant{4, kCellUp, 10, kGroupB, kBurstTall},     cVariant{5, kCell, 5, kGroupC, kBurstCell}};

// Stage 04.
constexpr R kChips04[] = {R{0, 16, 18}, R{0, 17, 19}, R{0, 30, 32}, R{0, 31, 33}, R{1, 20, 22}, R{1, 21, 23},
                          R{1, 34, 36}, R{1, 35, 37}, R{2, 24, 25}, R{2, 26, 27}, R{2, 28, 29}, R{2, 46, 47},
                          R{3, 38, 39}, R{4, 40, 42}, R{4, 41, 43}, R{5, 44, 45}};
constexpr cVariant kVariants04[] = {
    cVariant{0, kPair, 10, kGroupA, kBurstWide},   cVariant{1, kCellUp, 10, kGroupA, kBurstTall},
    cVariant{2, kCell, 5, kGroupB, kBurstCell},    cVariant{3, kCell, 5, kGroupC, kBurstCell},
    cVariant{4, kCellUp, 10, kGroupD, kBurstTall}, cVariant{5, kCell, 5, kGroupE, kBurstCell}};

// Stage 05.
constexpr R kChips05[] = {R{0, 20, 21}, R{1, 30, 32}, R{1, 31, 33},   R{2, 24, 25}, R{3, 34, 35},
                          R{4, 22, 23}, R{4, 38, 39}, R{4, 840, 839}, R{5, 26, 28}, R{5, 27, 29},
                          R{6, 36, 37}, R{7, 16, 18}, R{7, 17, 19},   R{7, 40, 72}, R{7, 41, 73},
                          R{7, 42, 74}, R{7, 43, 75}, R{7, 44, 76},   R{7, 45, 77}, R{7, 842, 832}};
constexpr cVariant kVariants05[] = {
    cVariant{0, kCell, 5, kGroupA, kBurstCell},   cVariant{1, kCellUp, 5, kGroupA, kBurstTall},
    cVariant{2, kCell, 5, kGroupB, kBurstCell},   cVariant{3, kCell, 5, kGroupC, kBurstCell},
    cVariant{4, kCellUp, 5, kGroupD, kBurstCell}, cVariant{5, kPair, 10, kGroupD, kBurstWide},
    cVariant{6, kCell, 5, kGroupE, kBurstCell},   cVariant{7, {0, 1, 4, 2}, 40, kGroupF, {32, 16, 64, 32}}};

// Stage 06.
constexpr R kChips06[] = {R{0, 416, 421}, R{0, 417, 422}, R{0, 418, 423}, R{0, 419, 424}, R{0, 420, 425},
                          R{1, 426, 428}, R{1, 427, 429}, R{2, 430, 431}, R{3, 432, 434}, R{3, 433, 435},
                          R{4, 436, 439}, R{4, 437, 440}, R{4, 438, 441}, R{5, 442, 444}, R{5, 443, 445}};
constexpr cVariant kVariants06[] = {cVariant{0, {0, 4, 1, 5}, 25, kGroupA, {8, 40, 16, 80}},
                                    cVariant{1, kCellUp, 10, kGroupB, kBurstTall},
                                    cVariant{2, kCell, 5, kGroupC, kBurstCell},
                                    cVariant{3, kCellUp, 10, kGroupD, kBurstTall},
                                    cVariant{4, {0, 2, 1, 3}, 15, kGroupE, {8, 24, 16, 48}},
                                    cVariant{5, kCellDown, 5, kGroupC, kBurstCell}};

// Stage 07.
constexpr R kChips07[] = {R{0, 1488, 1490}, R{0, 1489, 1491}, R{0, 1492, 1494}, R{0, 1493, 1495},
                          R{0, 1506, 1508}, R{0, 1507, 1509}, R{0, 1512, 1514}, R{0, 1513, 1515},
                          R{0, 1532, 1534}, R{0, 1533, 1535}, R{1, 1496, 1500}, R{1, 1497, 1501},
                          R{1, 1498, 1502}, R{1, 1499, 1503}, R{2, 1504, 1505}, R{2, 1510, 1511},
                          R{2, 1516, 1517}, R{2, 1518, 1519}, R{3, 1520, 1526}, R{3, 1521, 1527},
                          R{3, 1522, 1528}, R{3, 1523, 1529}, R{3, 1524, 1530}, R{3, 1525, 1531}};
constexpr cVariant kVariants07[] = {
    cVariant{0, kCellUp, 5, kGroupA, kBurstTall}, cVariant{1, kSquareUp, 10, kGroupA, kBurstSquare},
    cVariant{2, kCell, 20, kGroupA, kBurstCell}, cVariant{3, {0, 2, 2, 3}, 30, kGroupB, {16, 24, 32, 48}}};

// Stage 08.
constexpr R kChips08[] = {R{0, 16, 18}, R{0, 17, 19}, R{1, 20, 22}, R{1, 21, 23}, R{2, 24, 26}, R{2, 25, 27}};
constexpr cVariant kVariants08[] = {cVariant{0, kCellUp, 10, kGroupA, kBurstTall},
                                    cVariant{1, kCellUp, 10, kGroupB, kBurstTall},
                                    cVariant{2, kCellUp, 10, kGroupC, kBurstTall}};

// Row k holds stage k + 1, as stage() indexes by number - 1. Stages 3 and 7 also rewrite layer 7,
// stage 5 rewrites layer 3, and stages 6 and 7 have a fourth block motion.
constexpr std::array<cStage, cGmk02::kStageCount> kStages = {
    cStage{1, "Set02_01.osb", kBlocksAbc, kChips01, kVariants01, 0},
    cStage{2, "Set02_02.osb", kBlocksAbc, kChips02, kVariants02, 0},
    cStage{3, "Set02_03.osb", kBlocksAbc, kChips03, kVariants03, 7},
    cStage{4, "Set02_04.osb", kBlocksAbc, kChips04, kVariants04, 0},
    cStage{5, "Set02_05.osb", kBlocksAbc, kChips05, kVariants05, 3},
    cStage{6, "Set02_06.osb", kBlocksAbcd, kChips06, kVariants06, 0},
    cStage{7, "Set02_07.osb", kBlocksAbcd, kChips07, kVariants07, 7},
    cStage{8, "Set02_08.osb", kBlocksAbc, kChips08, kVariants08, 0}};

int32_t cellOf(float v)
{
    // trunc rounds toward zero. For example, x = 40 gives cell 2, while x = -8 gives cell 0, not
    // -1.
    return static_cast<int32_t>(std::trunc(v / cGmk02::kChip));
}
} // namespace

const cGmk02::cStage& cGmk02::stage(int32_t number)
{
    // Numbers 0, 9 or negative all get stage 1's table.
    return number >= 1 && number <= kStageCount ? kStages[static_cast<size_t>(number - 1)] : kStages[0];
}

cGmk02::cGmk02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData, const cStage& stage)
    : cGmkBreakable(pos, flags, p1, p2, p3, layerData, stage.spriteSet), mStage(stage)
{
    setBreakSound(kBreakSound);
}

uint32_t cGmk02::getBlockMotion(uint32_t index) const
{
    // Keeps a bad flags value from reading past the stage's block motions.
    return index < mStage.blockMotions.size() ? mStage.blockMotions[index] : mStage.blockMotions[0];
}

const cGmk02::cVariant* cGmk02::findVariant(uint8_t variant) const
{
    // A linear scan; the first row with a matching variant wins.
    for (const cVariant& v : mStage.variants)
    {
        if (v.variant == variant)
        {
            return &v;
        }
    }
    return nullptr;
}

std::span<const uint32_t> cGmk02::getPieceMotions(uint8_t variant) const
{
    const cVariant* v = findVariant(variant);
    // An unknown variant yields an empty span. The getters below likewise yield 0 pieces and an
    // all-zero rectangle.
    return v != nullptr ? v->pieceMotions : std::span<const uint32_t>();
}

uint32_t cGmk02::getPieceCount(uint8_t variant) const
{
    const cVariant* v = findVariant(variant);
    return v != nullptr ? v->pieceCount : 0;
}

cGmk02::cRect cGmk02::getBurstRect(uint8_t variant) const
{
    const cVariant* v = findVariant(variant);
    return v != nullptr ? v->burstRect : cRect{};
}

cGmk02::cRect cGmk02::getChipRect(uint8_t variant) const
{
    const cVariant* v = findVariant(variant);
    return v != nullptr ? v->chipRect : cRect{};
}

bool cGmk02::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // Both tests must pass, so an attack without the wall-breaker flag never registers on the
    // wall.
    return cGmkBreakable::canHitTarget(attacker, record) && attackHas(attacker, record, kWallBreaker);
}

bool cGmk02::prepare()
{
    // Without a sprite sequence the wall logs the set it lacked and fails its setup.
    if (!hasSequence())
    {
        logMissingSprites("cGmk02", mStage.spriteSet);
        return false;
    }
    return setupVariant();
}

bool cGmk02::setupVariant()
{
    // The flags value picks the block motion.
    const uint32_t flags = getFlags();
    if (flags >= mStage.blockMotions.size())
    {
        // Ending the wall instead could close a passage for good.
        std::fprintf(stderr, "cGmk02: stage %d has no block motion %u; block motion 0 stands in.\n",
                     mStage.number, flags);
    }
    (void)mSeq.play(getBlockMotion(flags), true);

    const IceScroll* map = cGmkChips::currentMap();
    const IceVector3 at = getPos();
    // The chip read is layer 0 at the wall's own cell. With no current map the lookup uses chip 0.
    const uint16_t chip = map != nullptr ? map->getChipIndex(0, cellOf(at.x), cellOf(at.y)) : 0;
    const cGmkChipRecord* record = cGmkChips::find(mStage.chips, chip);
    // This also fails when the chip is already a broken one, so a wall placed over an opened
    // passage reports failure. Its debris data then stays empty.
    if (record == nullptr || findVariant(record->variant) == nullptr)
    {
        mVariant = 0;
        return false;
    }
    // The debris data is cached here because createBrokenPiece reads only these members.
    mVariant = record->variant;
    mPieceMotions = getPieceMotions(mVariant);
    mPieceCount = getPieceCount(mVariant);
    mBurstRect = getBurstRect(mVariant);
    return true;
}

void cGmk02::replaceLayer(IceScroll& map, int32_t layer)
{
    const cRect rect = getChipRect(mVariant);
    const IceVector3 at = getPos();
    const int32_t cx = cellOf(at.x);
    const int32_t cy = cellOf(at.y);
    // For example, kPair {0, 0, 2, 1} at cell (10, 5) rewrites (10, 5) and (11, 5). kSquareUp
    // rewrites (cx, cy + 1), (cx + 1, cy + 1), (cx, cy) and (cx + 1, cy).
    for (int32_t i = 0; i < rect.width; ++i)
    {
        for (int32_t j = 0; j < rect.height; ++j)
        {
            (void)cGmkChips::replaceCell(map, layer, cx + rect.x + i, cy + rect.y - j, mStage.chips);
        }
    }
}

void cGmk02::replaceMapChips()
{
    IceScroll* map = cGmkChips::currentMap();
    if (map == nullptr)
    {
        // Without a map nothing is rewritten, and the wall still goes on to break.
        return;
    }
    replaceLayer(*map, 0);
    // A second layer of 0 means none, so layer 0 is never rewritten twice.
    if (mStage.secondLayer != 0)
    {
        replaceLayer(*map, mStage.secondLayer);
    }
}

void cGmk02::createBrokenPiece()
{
    // The burst rectangle's x and y offset the debris origin from the wall's position. Its width
    // and height become the jitter below.
    const IceVector3 origin =
        getPos() + IceVector3(static_cast<float>(mBurstRect.x), static_cast<float>(mBurstRect.y), 0.0f);
    cGmkDebris debris(mStage.spriteSet, mPieceMotions, mPieceCount, cGmkDebris::kUp, origin, 5.0f);
    debris.setJitter(static_cast<float>(mBurstRect.width), static_cast<float>(mBurstRect.height))
        .setSpread(0.25f);
    (void)cGmkBrokenPiece::launch<cBrokenPiece>(debris, getPlacement());
}

namespace
{
// One type per stage class, so the sheet lists all eight walls.
constexpr uint32_t kGmk02Types[] = {cGmk02Stage01::kType, cGmk02Stage02::kType, cGmk02Stage03::kType, cGmk02Stage04::kType, cGmk02Stage05::kType, cGmk02Stage06::kType, cGmk02Stage07::kType, cGmk02Stage08::kType};
constexpr uint32_t kGmk02Sounds[] = {cGmk02::kBreakSound};
} // namespace

const cUnitSheet cUnitSheets::kGmk02 = {"gimmick 02, the stages' breakable walls", kGmk02Types, kGmk02Sounds, {}, {}};
