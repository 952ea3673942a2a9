#pragma once

#include "game/enemy/cCommonBaseParams.h"
#include "game/enemy/cEmWork.h"

#include <cstdint>

/// The base of the table-driven enemies: the set-up comes from the fourteen getters (the body ones from the
/// family's Record) and one motion table, then the enemy's behaviour (`app`) runs in the action group and
/// the per-frame movement in the table post-process group. An enemy class names its Record, writes the
/// getters that vary by variant, `app` and its own coroutines.
class cEmCommonBaseWork : public cEmWork, public cCommonBaseParams
{
public:
    /// `motionTable` (motion-name hashes, `motionCount` entries) and `record` belong to the enemy class and
    /// outlive it.
    cEmCommonBaseWork(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                      uint32_t spawnParam, const uint32_t* motionTable, int motionCount,
                      const Record* record = nullptr);
    /// Lets the sprite sequence go with the enemy.
    ~cEmCommonBaseWork() override;

    /// The record's; by default 1 when the player lies left of the position, else 0 (also without a
    /// player).
    int32_t getInitialDirection() override;
    /// The wince holds the embedded sequence under its part label.
    void makeWinceInfo(FreezeParams& record) override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool postProc(IceContext& ctx, IceContext::Stack& st);
    virtual bool init(IceContext& ctx, IceContext::Stack& st);
    virtual bool app(IceContext& ctx, IceContext::Stack& st);
    virtual bool seqEndWait(IceContext& ctx, IceContext::Stack& st);

    // The getters share their names with the work's own fields; after init both give the same values.
    using cCommonBaseParams::getCenterOffset;
    using cCommonBaseParams::getMoveBody;
    using cCommonBaseParams::getTypeIndex;
    using cCommonBaseParams::playMotionIndex;
    /// Whether solid ground runs on under the feet for `distance` pixels beyond the body's edge on the side
    /// of `sign` (±1): one probe a pixel, ceil(distance) of them; true at once for a distance of 0 or less.
    /// `overHead` probes the solid over the position instead (a walker on a ceiling).
    bool isGroundAhead(int8_t sign, float distance, bool overHead = false);
    /// Without its sprite set an enemy could neither be seen nor hit: `cEmKit::leaveWithoutSprites` for its
    /// own sequence and set (logged as `owner`; it leaves, not defeated). False while it holds a sequence.
    bool leaveWithoutSprites(const char* owner);
    /// Faces as the placement flags say: 0 and 2 left, 1 and 3 right, others toward the player (right
    /// without one).
    void faceByFlags();
    /// Turns to face `target`'s body centre; nothing when it is straight above or below.
    void faceTowardWork(cWork* target);

    TitleUtil::cObjSeq& getObjSeq() { return getSeq(); }
};
