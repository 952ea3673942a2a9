#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEventMapTask.h"
#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_set>

class cWork;

/// One row of a flood stage's conversion table: the chip numbers it lists and what they become.
struct cFloodConversion
{
    uint8_t count = 0;
    std::array<uint16_t, 9> chips{};
    uint16_t replacement = 0;
};

/// What a flooding stage gives its flood: the conversion table (rows in search order), the chips the break
/// flood removes, and the sprite set of the debris the breaking throws.
struct cFloodTables
{
    std::span<const cFloodConversion> conversions;
    std::span<const uint16_t> breakable;
    const char* debrisSet = "";
};

/// The tables of the two flooding stages.
namespace cFloodRows
{
inline constexpr cFloodConversion kStageTwoConversions[] = {
    {5, {48, 51, 54, 57, 60}, 112},
    {5, {49, 52, 55, 58, 61}, 113},
    {5, {50, 53, 56, 59, 62}, 114},
    {9, {64, 66, 68, 70, 72, 74, 76, 78, 80}, 115},
    {9, {65, 67, 69, 71, 73, 75, 77, 79, 81}, 116},
    {5, {96, 98, 100, 102, 104}, 117},
    {5, {97, 99, 101, 103, 105}, 118},
    {1, {111}, 0},
};
inline constexpr uint16_t kStageTwoBreakable[] = {112, 113, 114, 115, 116, 117, 118};
inline constexpr cFloodConversion kStageSixConversions[] = {
    {5, {48, 51, 54, 57, 60}, 112},
    {5, {49, 52, 55, 58, 61}, 113},
    {5, {50, 53, 56, 59, 62}, 114},
    {9, {64, 66, 68, 70, 72, 74, 76, 78, 80}, 115},
    {9, {65, 67, 69, 71, 73, 75, 77, 79, 81}, 116},
    {5, {96, 98, 100, 102, 104}, 117},
    {5, {97, 99, 101, 103, 105}, 118},
    {1, {111}, 0},
    {4, {82, 84, 86, 88}, 119},
    {4, {83, 85, 87, 89}, 120},
    {1, {94}, 121},
    {1, {95}, 122},
    {0, {}, 0},
};
inline constexpr uint16_t kStageSixBreakable[] = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122};

inline constexpr cFloodTables kStageTwo = {kStageTwoConversions, kStageTwoBreakable, "Set15_01.osb"};
inline constexpr cFloodTables kStageSix = {kStageSixConversions, kStageSixBreakable, "Set19_01.osb"};
} // namespace cFloodRows

/// The chip flood of the flooding stages: water chips (attribute kAttrWater) turned into their table's
/// replacements, and the chips of the break list (attribute kAttrIce) broken away, each change spreading
/// from the point a hit reported to every connected chip of its kind, one ring of neighbours a frame. The
/// stage's event keeps it (so its fronts outlive the map tasks and a rebuild of the stage) and its
/// water-flow task steps it every frame.
///
/// Every flood marks the cells it has changed and never takes one again until it ends, and a point outside
/// map layer 0 is dropped: a map whose replacement chips keep the water bit, or that lacks a replacement
/// chip, still floods only once over each cell instead of going round for ever.
class cChipFlood
{
public:
    static constexpr uint32_t kAttrWater = 0x200000u;
    static constexpr uint32_t kAttrIce = 0x400000u;
    /// Bits of flags(): the conversion and the break flood are running.
    static constexpr uint8_t kConverting = 0x01;
    static constexpr uint8_t kBreaking = 0x02;
    /// The chip side the flood steps by, pixels.
    static constexpr float kChip = 16.0f;
    /// One debris burst every this many broken chips, the first one included.
    static constexpr int32_t kDebrisEvery = 3;
    /// The burst's cue: channel 1, priority 0x80.
    static constexpr uint32_t kDebrisCue = 0x5FF668F0u;
    static constexpr uint16_t kDebrisCueFlags = 0x8001;
    static constexpr const char* kDebrisMotion = "Hahen01";
    /// The pieces' spread, fall and flight.
    static constexpr uint32_t kDebrisPieces = 3;
    static constexpr float kDebrisJitterInset = 2.0f;
    static constexpr float kDebrisGravity = -0.45351475f;
    static constexpr float kDebrisCull = 32.0f;
    static constexpr float kDebrisSpeed = 6.0f;
    static constexpr float kDebrisSpread = 0.4f;
    static constexpr float kDebrisSpeedVariance = 0.6f;

    using Front = std::list<IceVector3>;

    explicit cChipFlood(const cFloodTables& tables) : mTables(tables) {}

    /// A freezing contact: the point joins the conversion front, which runs from now on.
    void requestConvert(const IceVector3& point);
    /// A strike: the point joins the break front.
    void requestBreak(const IceVector3& point);
    /// One ring of each flood on `scroll` (nothing without one), the conversion first.
    void step(IceScroll* scroll);
    void stepConvert(IceScroll* scroll);
    void stepBreak(IceScroll* scroll);

    /// The chip `chip` becomes under conversion: the first row listing it whose replacement is not 0, else 0.
    static uint16_t replacementOf(const cFloodTables& tables, uint16_t chip);
    static bool isBreakable(const cFloodTables& tables, uint16_t chip);

    const cFloodTables& tables() const { return mTables; }
    uint8_t flags() const { return mFlags; }
    int32_t debrisCountdown() const { return mDebrisCountdown; }
    const Front& convertFront() const { return mConvertFront; }
    const Front& breakFront() const { return mBreakFront; }

    /// The stage's cell-hit gimmick, which reports the hits.
    IceWeakLink<cWork> gimmick;

private:
    /// The cell of a point on layer 0 of `scroll`, false (the point dropped) outside it.
    static bool cellOf(const IceScroll& scroll, const IceVector3& point, int32_t& column, int32_t& row);
    static void queueNeighbours(Front& next, const IceVector3& point);
    void spawnDebris(const IceVector3& point);

    cFloodTables mTables;
    Front mConvertFront;
    Front mConvertNext;
    Front mBreakFront;
    Front mBreakNext;
    uint8_t mFlags = 0;
    int32_t mDebrisCountdown = 0;
    /// A map without the water's overlay layer has been logged once.
    bool mOverlayMissingLogged = false;
    /// The cells each running flood has changed.
    std::unordered_set<uint64_t> mConverted;
    std::unordered_set<uint64_t> mBroken;
};

/// A flooding stage's event: the story stages' phase loop with the stage's flood, which its cell-hit gimmick
/// starts through the request slots and the water-flow task of its plain rooms steps.
class cFloodStageEvent : public cEventStageLoop
{
public:
    /// Makes a flooding stage's cell-hit gimmick, attached under the gimmick layer; null when none could be
    /// made.
    using cGimmickMaker = cWork* (*)();
    /// The game's maker: the cell-hit detector (cGmk15).
    static cWork* makeCellHitGimmick();
    /// What every flooding stage makes its gimmick with; the game's maker unless a test puts its own, null
    /// makes none.
    static void setGimmickMaker(cGimmickMaker maker) { sGimmickMaker = maker; }
    static cGimmickMaker getGimmickMaker() { return sGimmickMaker; }

    /// `setUp` names the stage's files and room grids (held by the stage's class, outliving the event).
    cFloodStageEvent(const cSceneStageParams& params, const cLoopRow& row, const cFloodTables& tables,
                     const cStageSetUp& setUp);
    ~cFloodStageEvent() override;

    /// The flooding stages' set-up: input locked, the debris sprite set loaded, the game manager's stage
    /// started, the stage's files loaded (stageLoaded runs then), its rooms registered and the cell-hit
    /// gimmick made; returns once the first set layers are ready (roomsReady runs then), or at once when the
    /// stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// What a stage adds once its files are loaded, before its rooms are registered.
    virtual void stageLoaded() {}
    /// What a stage adds once the first set layers are ready.
    virtual void roomsReady() {}

    /// A freezing contact starts (or joins) the conversion flood; a strike the break flood.
    void stageRequestA(const IceVector3& point) override;
    void stageRequestB(const IceVector3& point) override;

    cChipFlood& chipFlood() { return mFlood; }

protected:
    /// Ends the gimmick a build before made (the fronts are kept through a rebuild, which makes it again) and
    /// makes the stage's one, held by the flood.
    void remakeGimmick();

private:
    static cGimmickMaker sGimmickMaker;
    cChipFlood mFlood;
    cStageSetUp mSetUp;
};

/// The water-flow task of a flooding stage's rooms: every frame one ring of each flood, the conversion
/// first, on the stage's scroll map; never ends by itself.
class cEventMapTaskWaterFlow : public cEventMapTask
{
public:
    cEventMapTaskWaterFlow(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};
