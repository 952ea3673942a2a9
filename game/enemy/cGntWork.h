#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cHitWork.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace cEmPlayerView
{
struct cView;
}

/// An invisible placed object that keeps producing one kind of enemy while the player is inside its
/// activation area: at a fixed interval or following a timed spawn pattern, never more than a set number
/// alive at once, at a point free of walls, not too close to the player and, as its placement mode asks, on
/// visible ground. Each generator class only builds its enemy (spawnEnemy).
class cGntWork : public cHitWork
{
public:
    /// The action group the start ends beside the work's own (the actors' no-attack and item group).
    static constexpr uint32_t kGroupItemBehaviour = 144;
    /// Scene layers of generators and of the enemies they make.
    static constexpr int32_t kLayer = 10;
    static constexpr int32_t kEnemyLayer = 6;
    /// How far beyond the view a generator is placed and kept, pixels.
    static constexpr float kSpawnMargin = 2048.0f;
    /// Placement modes: where a spawn point must find support. Any other value tests nothing.
    static constexpr int32_t kPlaceOnGround = 0;
    static constexpr int32_t kPlaceAnywhere = 1;
    static constexpr int32_t kPlaceUnderCeiling = 2;
    /// A spawn point this near the player's body centre on both axes is refused, pixels.
    static constexpr float kPlayerClearance = 80.0f;
    /// In side modes 8 and 9 the player stands this far from the camera centre for one side only, pixels.
    static constexpr float kCameraSideThreshold = 104.0f;
    /// The delay of a pattern entry that is not there, frames.
    static constexpr float kMissingEntryDelay = 60.0f;
    /// The spawn grid: every 16 pixels, starting half a step inside the area.
    static constexpr float kGridStep = 16.0f;
    /// Chips the ceiling probe of placement mode 2 looks down and up.
    static constexpr int32_t kCeilingChips = 15;

    /// What a generator class starts with: its placement mode and the box a spawned enemy needs.
    struct StartRecord
    {
        int32_t placementMode = kPlaceOnGround;
        MoveBody moveBody;
    };

    /// What spawnEnemy builds from: the point, and the generator's spawn parameter and p3.
    struct SpawnRecord
    {
        IceVector3 position;
        uint32_t spawnParam = 0;
        uint32_t p3 = 0;
    };

    /// The settings packed into the placement's set words p1 and p2; sizes in pixels, times in frames.
    struct Settings
    {
        int32_t maximum = 0;
        int32_t sideMode = 0;
        float interval = 0.0f;
        int32_t pattern = 0;
        float activationWidth = 0.0f;
        float activationHeight = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float areaWidth = 0.0f;
        float areaHeight = 0.0f;
    };

    /// One point of a timed spawn pattern: mirrored or not, its vertical place (0 bottom edge, 1 middle, 2
    /// top edge of the spawn area), its horizontal place (0 near edge, 1 far edge, 2 middle) and the delay
    /// that leads up to it, frames.
    struct PatternEntry
    {
        uint8_t mirror;
        uint8_t vertical;
        uint8_t horizontal;
        float delay;
    };
    static constexpr int32_t kPatternCount = 16;

    static Settings decode(uint32_t p1, uint32_t p2);
    /// The entries of pattern row `pattern`; empty outside 0-15.
    static std::span<const PatternEntry> patternRow(int32_t pattern);
    /// The start record the placement flags name; the first one when the flags name none (a table of one
    /// entry takes every placement).
    static const StartRecord& selectStart(std::span<const StartRecord> starts, uint8_t flags);

    /// `typeIndex` is the generator's index within kind 10.
    cGntWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam, int32_t typeIndex);
    ~cGntWork() override = default;

    /// Takes the placement mode and move body, ends the action groups and starts generatorMainProc.
    void start(const StartRecord& record);
    /// Builds the enemy, not attached; null when it cannot. The base builds none.
    virtual cWork* spawnEnemy(const SpawnRecord& record);

    bool generatorMainProc(IceContext& ctx, IceContext::Stack& st);

    /// One frame of the generator: decides, counts the timer down, finds a point and spawns.
    void step();
    /// Live enemies among the slots; slots of enemies that are gone or ending are emptied.
    int32_t countLive();
    bool isPlayerInArea() const;
    /// A spawn point for the current settings; false when there is none.
    bool findSpawnPoint(IceVector3& out);
    /// Whether an enemy may appear at `p`; `player` is null without one.
    bool isFreePoint(const IceVector3& p, const cEmPlayerView::cView* player);

    const Settings& getSettings() const { return mSettings; }
    int32_t getPlacementMode() const { return mPlacementMode; }
    float getTimer() const { return mTimer; }
    int32_t getPatternIndex() const { return mPatternIndex; }
    size_t getSlotCount() const { return mSlots.size(); }

private:
    /// Facing sign, reference point and vertical sign of the side mode, and whether modes 8 and 9 turned
    /// the facing toward the player (one side only).
    struct Side
    {
        float facing = 1.0f;
        IceVector3 reference;
        float vertical = 1.0f;
        bool corrected = false;
    };

    Side resolveSide(const cEmPlayerView::cView& player) const;
    /// The timer a step restarts from: the interval, or the delay of the current pattern entry.
    float restartDelay() const;
    void collectCandidates(std::vector<IceVector3>& out, const IceVector3& centre,
                           const cEmPlayerView::cView& player);

    int32_t mPlacementMode = kPlaceOnGround;
    std::vector<IceWeakLink<cWork>> mSlots;
    Settings mSettings;
    float mTimer = 0.0f;
    int32_t mPatternIndex = 0;
};
