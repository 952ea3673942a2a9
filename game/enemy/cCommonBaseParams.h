#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cActWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The fourteen getters a table-driven enemy or boss answers, and the set-up, movement and motion waits
/// that follow from them. The first three and the direction are the class's own; the body getters answer
/// from the family's Record by default, and the last ones have defaults too; a class may override any.
class cCommonBaseParams
{
public:
    static constexpr int32_t kDefaultDrawPriority = 16;

    /// A family's constant answers to the body getters, named once as a constexpr record; the getters
    /// whose answer depends on a variant stay overridden. Offsets are (x, y, 0).
    struct Record
    {
        cHitWork::MoveBody moveBody{};
        cActWork::ViewRect viewRect{};
        float centerOffsetX = 0.0f;
        float centerOffsetY = 0.0f;
        float moveBodyOffsetX = 0.0f;
        float moveBodyOffsetY = 0.0f;
        /// The platform body; an attribute of 0 makes none.
        IceObjAdjust::Shape adjustShape{};
        uint32_t adjustAttr = 0;
        int32_t drawPriority = kDefaultDrawPriority;
    };

    virtual ~cCommonBaseParams() = default;

    /// Index within the actor's kind.
    virtual int32_t getTypeIndex() = 0;
    virtual int32_t getHitParamId() = 0;
    /// The .osb sprite set, e.g. "Em_07.osb".
    virtual const char* getSpriteFile() = 0;
    virtual const cHitWork::MoveBody& getMoveBody() { return mRecord->moveBody; }
    /// The shape of the platform body others collide with.
    virtual const IceObjAdjust::Shape& getAdjustShape() { return mRecord->adjustShape; }
    /// The platform body's attribute word; 0: the actor has no platform body.
    virtual const uint32_t& getAdjustAttr() { return mRecord->adjustAttr; }
    virtual const IceVector3& getCenterOffset() { return mRecordCenterOffset; }
    /// Relative to the position.
    virtual const cActWork::ViewRect& getViewRect() { return mRecord->viewRect; }
    /// Added to the position while a move is resolved against the map.
    virtual const IceVector3& getMoveBodyOffset() { return mRecordMoveBodyOffset; }
    virtual int32_t getDrawPriority() { return mRecord->drawPriority; }
    /// The sequence's animated hit boxes drive the actor's hit boxes.
    virtual bool isSeqHitBound() { return true; }
    virtual bool isFlipOnTurn() { return true; }
    /// 0 right, 1 left.
    virtual int32_t getInitialDirection() = 0;
    /// Index into the motion table.
    virtual int32_t getFirstMotion() { return 0; }

    /// The set-up from the getters, in order: parameter record, hit parameter, sprite sequence and its first
    /// motion, move body, centre offset, view rectangle, collision offset, platform body, direction and
    /// flip.
    void applyCommonSetup(cActWork& self);
    /// Moves the actor with collision by the change its animator handed out at its last update.
    void moveByAnimator(cActWork& self);
    /// The held motion is over: nothing held, no player, a motion that does not loop and has ended, or a
    /// motion the sprite set lacks (it never starts, and the motion before it may loop for ever).
    bool isMotionDone() const;

protected:
    /// `record` (static, outliving the actor) answers the body getters; null answers them with an empty
    /// record, for a class that overrides them all.
    cCommonBaseParams(const uint32_t* motionTable, uint32_t motionCount, const Record* record = nullptr);

    /// Plays motion-table entry `index`; null for an index outside the table or a motion that cannot play.
    IceObjSeq::IcePlayer* playMotionIndex(int32_t index, bool restart);
    TitleUtil::cObjSeq& getSeq() { return mSeq; }
    const TitleUtil::cObjSeq& getSeq() const { return mSeq; }
    const uint32_t* getMotionTable() const { return mMotionTable; }
    uint32_t getMotionCount() const { return mMotionCount; }

private:
    TitleUtil::cObjSeq mSeq;
    const uint32_t* mMotionTable;
    uint32_t mMotionCount;
    const Record* mRecord;
    IceVector3 mRecordCenterOffset;
    IceVector3 mRecordMoveBodyOffset;
    /// The copy the actor's view rectangle points at.
    cActWork::ViewRect mViewRect;
};
