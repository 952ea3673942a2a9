#pragma once

// The name hashes the code of enemy 18 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 18.
namespace cEm18Names
{
inline constexpr uint32_t kAtack = IceNameHash("atack");
inline constexpr uint32_t kAtackEnd = IceNameHash("atack_end");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm18Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <string>

/// The leaper from below the screen: waits hidden under the view's bottom edge, leaps up to a height its
/// placement fixes below the top edge, hangs for a moment, falls back out of sight upside down and leaps again
/// after its period. Its heights follow the scrolling view; its x never changes. A kill pays, plays its death
/// and sends it home to leap again: it is never destroyed.
class cEm18 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 29;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kPreload = "Em_18.osb";
    static constexpr int32_t kHitParamId = 77;
    static constexpr int32_t kDrawLayer = 16;
    /// Placement flags from this one on make the area controller (with the flags less this).
    static constexpr uint32_t kControllerFlags = 6;

    /// Pixels below the view's top where a leap comes to rest, and below its bottom where the enemy waits.
    static constexpr std::array<float, 6> kLeapHeights = {160.0f, 144.0f, 128.0f, 112.0f, 96.0f, 80.0f};
    /// The acceleration of the leap and the fall, pixels per frame².
    static constexpr float kAcceleration = 0.15f;
    /// Frames it hangs at the top of a leap.
    static constexpr float kFloatFrames = 3.0f;
    /// The fall starts its law toward this far below the view's bottom.
    static constexpr float kFallBelow = 32.0f;
    static constexpr cEmKit::SoundRecord kSoundRise = {0x9BB46D25u, 0x8001u};
    static constexpr cEmKit::SoundRecord kSoundKilled = {0x124BE823u, 0x8001u};
    static constexpr MoveBody kMoveBody = {32.0f, 32.0f, 3, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, -24, 48, 48};
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 16.0f, 16.0f};

    cEm18(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm18() override;
    /// Flags 6-11 make the area controller, which makes the leaper; other flags the leaper itself.
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm18>;

    /// The leap height of placement `flags`: flags past the table take row 0, with a log line.
    static float leapHeight(uint32_t flags);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool riseState(IceContext& ctx, IceContext::Stack& st);
    bool floatState(IceContext& ctx, IceContext::Stack& st);
    bool fallState(IceContext& ctx, IceContext::Stack& st);
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    bool deadState(IceContext& ctx, IceContext::Stack& st);

    float getLeapTimer() const { return mLeapTimer; }
    float getVerticalSign() const { return mVerticalSign; }
    const IceVector3& getHome() const { return mHome; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    void setVerticalScale(float scale);

    TitleUtil::cObjSeq mSeq;
    IceVector3 mHome;
    float mLeapTimer = 0.0f;
    float mVerticalSign = 1.0f;
};

/// The leaper's area controller: makes and owns one leaper, and follows the player inside the box of two named
/// points of the placement data, so that the set layer keeps it, and its leaper, placed while the player is
/// there. Its end ends the leaper.
class cEm18Controller : public cWork
{
public:
    /// The names of the box's corners: each followed by the placement's p2 in decimal.
    static constexpr const char* kMarkerLeftTop = "cEm18_LT_";
    static constexpr const char* kMarkerRightBottom = "cEm18_RB_";

    /// `flags` are the leaper's (0-5).
    cEm18Controller(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                    uint32_t layerData);
    ~cEm18Controller() override;

    /// `prefix` followed by `number` in decimal; a number negative as a signed word adds nothing.
    static std::string markerName(const char* prefix, uint32_t number);
    /// Where the controller stands for a player at `at`: clamped into the box.
    IceVector3 clampIntoBox(const IceVector3& at) const;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    cEm18* getEnemy() const { return mEnemy.get(); }
    const IceVector3& getLeftTop() const { return mLeftTop; }
    const IceVector3& getRightBottom() const { return mRightBottom; }

private:
    IceTSharedPointer<cEm18> mEnemy;
    IceVector3 mLeftTop;
    IceVector3 mRightBottom;
};
