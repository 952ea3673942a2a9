#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cActWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The fourteen getters a table-driven enemy or boss answers, and the set-up, movement and motion waits
/// that follow from them. The getters answer from the class's Record by default; a class may override any.
class cCommonBaseParams
{
public:
    static constexpr int32_t kDefaultDrawPriority = 16;
    /// The initial direction that turns toward the player as it stands at set-up.
    static constexpr int32_t kFacePlayer = -1;
    /// A boss's freeze: frames frozen, and the ice the first hit on it frozen shatters (x, y, width, height).
    static constexpr float kBossFrozenTime = 300.0f;
    static constexpr IceObjAdjust::Shape kBossIceBreakRect = {0.0f, 0.0f, 32.0f, 32.0f};

    /// A class's constant answers to the getters, named once as a record (an enemy family's constexpr
    /// kRecord, a boss's kParams); a getter whose answer depends on a variant chosen at run time or on state
    /// stays overridden. Every member defaults to "none" (no body, no platform body, no offsets) or to the
    /// common value, so a row names only what is particular to its class.
    struct Record
    {
        /// Index within the actor's kind.
        int32_t typeIndex = 0;
        int32_t hitParamId = 0;
        /// The .osb sprite set, e.g. "Em_07.osb".
        const char* spriteFile = nullptr;
        cHitWork::MoveBody moveBody{};
        /// The platform body's shape and attribute word; 0: no platform body.
        IceObjAdjust::Shape adjustShape{};
        uint32_t adjustAttr = 0;
        IceVector3 centerOffset{};
        /// Relative to the position.
        cActWork::ViewRect viewRect{};
        /// Added to the position while a move is resolved against the map.
        IceVector3 moveBodyOffset{};
        int32_t drawPriority = kDefaultDrawPriority;
        /// Index into the motion table.
        int32_t firstMotion = 0;
        /// 0 right, 1 left; kFacePlayer: toward the player as it stands at set-up.
        int32_t initialDirection = kFacePlayer;
        /// A boss's freeze, read by the bosses' base (an enemy freezes as its kind does).
        float frozenTime = kBossFrozenTime;
        IceObjAdjust::Shape iceBreakRect = kBossIceBreakRect;

        /// This record under another class's identity: a variant whose body is its family's.
        constexpr Record withIdentity(int32_t index, int32_t paramId, const char* sprites) const
        {
            Record out = *this;
            out.typeIndex = index;
            out.hitParamId = paramId;
            out.spriteFile = sprites;
            return out;
        }
    };

    virtual ~cCommonBaseParams() = default;

    virtual int32_t getTypeIndex() { return mRecord->typeIndex; }
    virtual int32_t getHitParamId() { return mRecord->hitParamId; }
    virtual const char* getSpriteFile() { return mRecord->spriteFile; }
    virtual const cHitWork::MoveBody& getMoveBody() { return mRecord->moveBody; }
    /// The shape of the platform body others collide with.
    virtual const IceObjAdjust::Shape& getAdjustShape() { return mRecord->adjustShape; }
    /// The platform body's attribute word; 0: the actor has no platform body.
    virtual const uint32_t& getAdjustAttr() { return mRecord->adjustAttr; }
    virtual const IceVector3& getCenterOffset() { return mRecord->centerOffset; }
    virtual const cActWork::ViewRect& getViewRect() { return mRecord->viewRect; }
    virtual const IceVector3& getMoveBodyOffset() { return mRecord->moveBodyOffset; }
    virtual int32_t getDrawPriority() { return mRecord->drawPriority; }
    /// The sequence's animated hit boxes drive the actor's hit boxes.
    virtual bool isSeqHitBound() { return true; }
    virtual bool isFlipOnTurn() { return true; }
    /// 0 right, 1 left; the bases answer directionFromRecord.
    virtual int32_t getInitialDirection() = 0;
    /// Index into the motion table.
    virtual int32_t getFirstMotion() { return mRecord->firstMotion; }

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
    /// `record` (static, outliving the actor) answers the getters; null answers them with an empty record,
    /// for a class that overrides them all.
    cCommonBaseParams(const uint32_t* motionTable, uint32_t motionCount, const Record* record = nullptr);

    /// Plays motion-table entry `index`; null for an index outside the table or a motion that cannot play.
    IceObjSeq::IcePlayer* playMotionIndex(int32_t index, bool restart);
    TitleUtil::cObjSeq& getSeq() { return mSeq; }
    const TitleUtil::cObjSeq& getSeq() const { return mSeq; }
    const uint32_t* getMotionTable() const { return mMotionTable; }
    const Record& getRecord() const { return *mRecord; }
    /// The record's initial direction; for kFacePlayer the one toward the player as `self` stands now.
    int32_t directionFromRecord(cActWork& self) const;
    uint32_t getMotionCount() const { return mMotionCount; }

private:
    TitleUtil::cObjSeq mSeq;
    const uint32_t* mMotionTable;
    uint32_t mMotionCount;
    const Record* mRecord;
    /// The copy the actor's view rectangle points at.
    cActWork::ViewRect mViewRect;
};
