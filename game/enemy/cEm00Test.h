#pragma once

#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEm05.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

/// A stationary enemy on enemy 05's sprite set: it stands facing right and, whenever the player is in front
/// of it within reach, stands by for a second, attacks once and rests for at least a second. It never moves
/// by itself, but stands on the ground, rides platforms, and is a solid body others collide with, also while
/// it attacks.
class cEm00Test : public cEmWork
{
public:
    static constexpr int32_t kIndex = 0;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr const char* kSpriteSet = "Em_05.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kDrawPriority = 16;
    /// Motions by index (playMotionIndex).
    enum Motion : int32_t
    {
        kStay,
        kStandby,
        kAttack,
        kFrozen0,
        kFrozen1,
        kMotionCount,
    };
    static constexpr std::array<uint32_t, kMotionCount> kMotions = {cEm05Names::kStay, cEm05Names::kStandby,
                                                                    cEm05Names::kAttack, cEm05Names::kFrozen0,
                                                                    cEm05Names::kFrozen1};
    /// Frames of the standby before an attack, and of the rest after one.
    static constexpr float kStandbyFrames = 60.0f;
    static constexpr float kRestFrames = 60.0f;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0};
    /// The platform body and the ice block share one shape.
    static constexpr IceObjAdjust::Shape kBodyShape = {0.0f, 9.0f, 16.0f, 14.0f};
    static constexpr uint32_t kBodyAttribute = 0x8000010;
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};

    /// The flags and set words are kept but not read; it always faces right.
    cEm00Test(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
              uint32_t layerData);
    ~cEm00Test() override;

    /// The row's create function: a new, unattached enemy; the type identifier is not read.
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm00Test>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm00Test>;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;
    void makeWinceInfo(FreezeParams& record) override;

    /// Stands for at least kRestFrames, then waits for the player to come into reach.
    bool stay(IceContext& ctx, IceContext::Stack& st);
    /// Stands by for kStandbyFrames, then plays the attack to its end.
    bool attack(IceContext& ctx, IceContext::Stack& st);
    /// Every frame: the animator's move against the map and the platforms, which keeps it on the ground and
    /// lets platforms carry it.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    /// Plays motion `index` of kMotions from its start; null for an index outside it or a motion the sprite
    /// set lacks.
    IceObjSeq::IcePlayer* playMotionIndex(int32_t index);
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
};
