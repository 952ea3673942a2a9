/*
 * Holds the shared set-up and movement of the table-driven enemy and boss bases. The getters feed
 * applyCommonSetup once at init, the bases' post-process calls moveByAnimator each frame, and
 * playMotionIndex and isMotionDone drive and watch the one sprite sequence. A null record is
 * replaced by a default record, so every getter can read through mRecord.
 */
#include "game/enemy/cCommonBaseParams.h"

#include "game/enemy/cEmKit.h"
#include "game/enemy/shot/cEshWork.h"

#include <cmath>

namespace
{
constexpr cCommonBaseParams::Record kNoRecord{};
} // namespace

cCommonBaseParams::cCommonBaseParams(const uint32_t* motionTable, uint32_t motionCount, const Record* record)
    : mMotionTable(motionTable), mMotionCount(motionCount), mRecord(record != nullptr ? record : &kNoRecord)
{
}

int32_t cCommonBaseParams::directionFromRecord(cActWork& self) const
{
    // With kFacePlayer (-1), the answer comes from where the actor stands relative to the player;
    // otherwise the record's 0 or 1 is returned as is.
    return mRecord->initialDirection == kFacePlayer ? self.getDirectionToPlayer() : mRecord->initialDirection;
}

void cCommonBaseParams::applyCommonSetup(cActWork& self)
{
    (void)cEmKit::setLook(self, mSeq,
                          {getTypeIndex(), getHitParamId(), getSpriteFile(), getDrawPriority(), isSeqHitBound()});
    (void)playMotionIndex(getFirstMotion(), true);
    self.setMoveBody(getMoveBody());
    self.setCenterOffset(getCenterOffset());
    // setViewRect takes a pointer, so the rectangle is first copied into a member that lives as
    // long as this object.
    mViewRect = getViewRect();
    self.setViewRect(&mViewRect);
    self.setCollisionOffset(getMoveBodyOffset());
    if (const uint32_t attribute = getAdjustAttr(); attribute != 0)
    {
        self.setObjAdjust(getAdjustShape(), attribute);
    }
    self.setDirection(getInitialDirection());
    const bool flip = isFlipOnTurn();
    self.setFlipOnTurn(flip);
    if (flip)
    {
        IceObjMotion& motion = self.getMotion();
        // The magnitude is taken first so that a scale that is already negative cannot flip back.
        // Facing left (1) gives -|x| and facing right gives +|x|.
        const float scale = std::fabs(motion.getValue(IceObjMotion::kScaleX));
        motion.setValue(IceObjMotion::kScaleX, self.getDirection() == 1 ? -scale : scale);
        motion.apply();
    }
}

void cCommonBaseParams::moveByAnimator(cActWork& self)
{
    // The work's own post-process advances the animator once a frame and hands the position change out;
    // advancing it here as well would run every timed move twice as fast.
    self.movePosWithParams(self.getMotion().getDelta(), self.getMoveBody(), self.isOnGroundFlag() != 0, true);
}

bool cCommonBaseParams::isMotionDone() const
{
    return isShotSeqEnded(mSeq.getObjSeq());
}

IceObjSeq::IcePlayer* cCommonBaseParams::playMotionIndex(int32_t index, bool restart)
{
    // A negative index, or index 5 of a five-entry table, returns null before the table is read.
    if (mMotionTable == nullptr || index < 0 || static_cast<uint32_t>(index) >= mMotionCount)
    {
        return nullptr;
    }
    return mSeq.play(mMotionTable[index], restart);
}
