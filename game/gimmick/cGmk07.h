#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkLiftBase.h"

#include <array>
#include <cstdint>
#include <vector>

class IceScroll;
class cGmk07;

/// One straight piece of a rail path: its length in pixels and its direction (kRight, kLeft, kUp, kDown).
struct cRailSegment
{
    float length = 0.0f;
    int32_t direction = 0;

    bool operator==(const cRailSegment&) const = default;
};

/// The invisible creator of a rail line. At its placement point it reads the track drawn into layer 0 of the
/// stage's scroll map with track chips into a path of straight segments; while the screen overlaps the
/// track's area it releases a rail lift at its own position every p1 frames (at least kMinInterval), each
/// travelling 16 pixels every p2 frames (at least kMinFramesPer16). Every line takes its phase from the
/// scene's sync timer, so a line coming into view is populated as if it had run all along. Flags 0-3 give
/// the first segment's direction; other flags name no line.
class cGmk07Creator : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 25;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    /// Preloaded for the lifts.
    static constexpr const char* kSpriteSet = "Set07.osb";
    static constexpr float kSpawnMargin = 800.0f;
    static constexpr ViewRect kViewRect = {0, 0, 128, 128};
    static constexpr uint32_t kMinInterval = 10;
    static constexpr uint32_t kMinFramesPer16 = 4;

    /// Directions of a segment and of a trace step.
    static constexpr int32_t kRight = 0;
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kUp = 2;
    static constexpr int32_t kDown = 3;

    /// A track chip and the length of track it carries.
    struct cTrackChip
    {
        uint16_t chip;
        float length;
    };
    static constexpr std::array<cTrackChip, 18> kTrackChips = {{
        {0x331, 24.0f}, {0x332, 16.0f}, {0x333, 16.0f}, {0x334, 16.0f}, {0x335, 8.0f},  {0x341, 16.0f},
        {0x345, 16.0f}, {0x355, 16.0f}, {0x363, 24.0f}, {0x364, 16.0f}, {0x365, 8.0f},  {0x337, 16.0f},
        {0x33b, 16.0f}, {0x347, 16.0f}, {0x34b, 16.0f}, {0x35b, 16.0f}, {0x369, 16.0f}, {0x36b, 16.0f},
    }};

    /// What stepping onto a corner chip does to the path: the first row of the chip whose step matches
    /// (kAnyStep matches every step) adds `extend` to the last segment and, when `newDirection` is not
    /// kNoSegment, appends a segment {newLength, newDirection}. Track chips without a row extend the last
    /// segment by their length.
    static constexpr int32_t kAnyStep = -1;
    static constexpr int32_t kNoSegment = -1;
    struct cCornerRule
    {
        uint16_t chip;
        int32_t step;
        float extend;
        float newLength;
        int32_t newDirection;
    };
    static constexpr std::array<cCornerRule, 16> kCornerRules = {{
        {0x331, kUp, 8.0f, 16.0f, kRight},     {0x331, kAnyStep, 16.0f, 8.0f, kDown},
        {0x335, kUp, 8.0f, 0.0f, kLeft},       {0x335, kAnyStep, 0.0f, 8.0f, kDown},
        {0x363, kDown, 8.0f, 16.0f, kRight},   {0x363, kAnyStep, 16.0f, 8.0f, kUp},
        {0x365, kDown, 8.0f, 0.0f, kLeft},     {0x365, kAnyStep, 0.0f, 8.0f, kUp},
        {0x337, kUp, 8.0f, 8.0f, kRight},      {0x337, kAnyStep, 8.0f, 8.0f, kDown},
        {0x33b, kUp, 8.0f, 8.0f, kLeft},       {0x33b, kAnyStep, 8.0f, 8.0f, kDown},
        {0x369, kDown, 8.0f, 8.0f, kRight},    {0x369, kAnyStep, 8.0f, 8.0f, kUp},
        {0x36b, kDown, 8.0f, 8.0f, kLeft},     {0x36b, kAnyStep, 8.0f, 8.0f, kUp},
    }};

    /// The track length of `chip`; 0 for a chip that is no track.
    static float trackLength(uint16_t chip);
    /// Applies `chip`, stepped onto in direction `step`, to `path` (which holds at least one segment).
    static void addRailChip(std::vector<cRailSegment>& path, uint16_t chip, int32_t step);
    /// The path of a creator at `at` whose first segment goes `direction`, traced through layer 0 of `map`
    /// (null reads no track); `length` receives the path length L (the traced total plus 16). A trace that
    /// runs on for as many steps as layer 0 has cells (a track closing on itself) stops there, keeping the
    /// path so far, with a log line.
    static std::vector<cRailSegment> buildPath(const IceScroll* map, const IceVector3& at, int32_t direction,
                                               float& length);

    cGmk07Creator(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t layerData);
    ~cGmk07Creator() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Builds the path, waits for the screen to overlap the track's area, then populates the line in phase
    /// and starts move.
    bool syncCycleTime(IceContext& ctx, IceContext::Stack& st);
    /// Releases a lift every interval until the screen leaves the track's area, then goes back to
    /// syncCycleTime.
    bool move(IceContext& ctx, IceContext::Stack& st);

    /// The release interval and the frames per 16 pixels, each at least its minimum.
    float getInterval() const;
    float getFramesPer16() const;
    /// Whether the screen overlaps the track's area.
    bool isInView() const;

    const std::vector<cRailSegment>& getPath() const { return mPath; }
    float getTravelTime() const { return mTravelTime; }
    float getSpawnTimer() const { return mSpawnTimer; }
    bool isActive() const { return mActive != 0; }
    /// Min x, min y, max x, max y of the track's area.
    const std::array<float, 4>& getActiveRect() const { return mActiveRect; }

private:
    void calcActiveRect();
    /// Releases the lifts that would already be on the track, each as far along as its age.
    void populate();
    void stepSpawnTimer();
    /// Makes a lift at this creator's position, `elapsed` frames into its travel, as a child work.
    void spawnLift(float elapsed);

    float mTravelTime = 0.0f;
    float mSpawnTimer = 0.0f;
    std::vector<cRailSegment> mPath;
    uint8_t mActive = 0;
    std::array<float, 4> mActiveRect{};
};

/// A rail lift: it runs along its creator's path at the creator's speed, carrying whoever stands on it, and
/// at the path's end (or when its line stops) plays its exit and removes itself. It ignores map collision.
class cGmk07 : public cGmkLiftBase
{
public:
    static constexpr const char* kSpriteSet = "Set07.osb";
    static constexpr IceObjAdjust::Shape kShape = {0.0f, 0.0f, 32.0f, 16.0f};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// Motion numbers beyond the base's wait (0) and move (1).
    static constexpr int32_t kMotionIn = 2;
    static constexpr int32_t kMotionOut = 3;
    static constexpr std::array<const char*, 4> kMotionNames = {"Set07_Wait", "Set07_Move", "Set07_In",
                                                                "Set07_Out"};
    static constexpr std::array<uint32_t, 4> kMotionHashes = {
        IceNameHash(kMotionNames[0]), IceNameHash(kMotionNames[1]), IceNameHash(kMotionNames[2]),
        IceNameHash(kMotionNames[3])};

    cGmk07(const IceVector3& pos, cGmk07Creator* creator, uint32_t layerData, float elapsed);
    ~cGmk07() override = default;

    int32_t getTypeIndex() override { return cGmk07Creator::kIndex; }
    const char* getSpriteFile() override { return kSpriteSet; }
    const IceObjAdjust::Shape* getAdjustShape(uint32_t flags) override;
    const ViewRect* getViewRect(uint32_t flags) override;
    /// Plays motion 0-3 (others play the waiting one).
    void setMotion(int32_t motion) override;

    /// Every frame, while its line runs: puts the lift on its place along the path and carries the riders.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// Fades in (or, released late, moves at once) and starts move.
    bool syncCycleTime(IceContext& ctx, IceContext::Stack& st) override;
    /// Travels until the path's end or its line stops, then plays its exit and removes itself.
    bool move(IceContext& ctx, IceContext::Stack& st);

    /// Whether the line this lift runs on is over for it: its creator gone, leaving or stopped.
    bool isLineOver() const;
    /// The offset from the creator along `path` at a distance of `distance` pixels, walked in whole pixels.
    static IceVector3 offsetAlong(const std::vector<cRailSegment>& path, float distance);

    float getElapsed() const { return mElapsed; }
    bool isLeaving() const { return mLeaving != 0; }

private:
    void updatePosition();

    IceWeakLink<cGmk07Creator> mCreator;
    float mElapsed = 0.0f;
    IceVector3 mPrevPosition;
    uint8_t mLeaving = 0;
};
