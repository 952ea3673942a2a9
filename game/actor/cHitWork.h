#pragma once

// The hittable work: every in-stage actor (player, enemies, bosses, gimmicks, shots, items), the effects and
// the generators derive from it. It owns a hit-box set with attack values and resistances, registers it with
// the hit engine every frame and turns the records the engine writes back into damage, guard and death. It
// also moves: against the scroll map's chips and the solid bodies of other works, riding and carrying.

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSHitEng.h"
#include "game/framework/cWork.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class IceObjSeq;
class IceScroll;
class cHitWork;

/// The hit-box set of one work plus its attack values and the victim's resistances. The engine's owner is
/// always the work (as a `cHitWork*`).
class cHitParams : public IceSHitEng::IceHitParams
{
public:
    /// Attack attributes index the resistances.
    static constexpr int32_t kAttributeCount = 9;

    // Attack flags (the third value of a hit-parameter record).
    static constexpr uint32_t kAttackIgnoreResistance = 0x1;
    static constexpr uint32_t kAttackFreezes = 0x2;
    static constexpr uint32_t kAttackEffectAtVictim = 0x4;
    static constexpr uint32_t kAttackNoGuardEffect = 0x8;
    static constexpr uint32_t kAttackCopyEffectKind = 0x10;
    static constexpr uint32_t kAttackGuardBreak = 0x100;

    /// Body boxes whose mask has this bit are guard boxes.
    static constexpr uint32_t kGuardBoxBit = 0x80000000u;

    explicit cHitParams(cHitWork* owner);
    /// A new set (with its own serial) for the same owner with every field copied, boxes and contacts too.
    cHitParams(const cHitParams& other);
    cHitParams& operator=(const cHitParams&) = delete;
    ~cHitParams() override = default;

    cHitWork* getWork() const { return static_cast<cHitWork*>(getOwner()); }

    /// Stores the id and loads the five values of that hit-parameter record; a missing record gives zeros.
    void load(int32_t id);

    int32_t paramId = 0;
    int32_t attackValue = 0;
    /// Index 0-8 into the resistances; other values read multiplier 1.0.
    int32_t attackAttribute = 0;
    uint32_t attackFlags = 0;
    int32_t extra0 = 0;
    int32_t extra1 = 0;
    std::array<float, kAttributeCount> resistances = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    /// The multiplier against an attack of `attribute`; 1.0 out of range.
    float resistanceFor(int32_t attribute) const;
};

class cHitWork : public cWork
{
public:
    using IceHitRecord = IceSHitEng::IceHitRecord;
    using HitMap = IceSHitEng::HitMap;

    // Hit flags.
    static constexpr uint32_t kHitActive = 0x1;
    static constexpr uint32_t kHitResolved = 0x2;
    static constexpr uint32_t kHitCanAttack = 0x4;
    static constexpr uint32_t kHitCanBeHit = 0x8;
    static constexpr uint32_t kHitLowersVital = 0x10;
    static constexpr uint32_t kHitFlashOnDamage = 0x20;
    static constexpr uint32_t kHitDefaultFlags = 0x3c;

    /// Task groups of the hit coroutines.
    static constexpr uint32_t kGroupForceHit = 272;

    /// Forced records are filed under keys with any of these bits; the work's own forced hits use bit 31.
    static constexpr uint32_t kForcedKeyMask = 0xF0000000u;
    static constexpr uint32_t kForcedKey = 0x80000000u;
    /// The hit-parameter record of a one-frame forced hit.
    static constexpr int32_t kForcedHitParamId = 132;

    /// Chip and body attribute layout.
    static constexpr uint32_t kAttrShapeMask = 0xFF;
    static constexpr uint32_t kAttrFullBlock = 16;
    static constexpr uint32_t kAttrOneWay = 0x10000;
    /// Terrain bits of a map chip's attribute word, as the player's movement reads them.
    static constexpr uint32_t kAttrStairsBody = 0x20000u;
    static constexpr uint32_t kAttrSlow = 0x40000u;
    static constexpr uint32_t kAttrCurrentLeft = 0x80000u;
    static constexpr uint32_t kAttrCurrentRight = 0x100000u;
    static constexpr uint32_t kAttrCurrents = kAttrCurrentLeft | kAttrCurrentRight;
    static constexpr uint32_t kAttrWater = 0x200000u;
    /// A solid chip the player may leave when it already overlaps it.
    static constexpr uint32_t kAttrLeavable = 0x400000u;
    static constexpr uint32_t kAttrFastCurrent = 0x4000000u;
    static constexpr uint32_t kAttrPit = 0x10000000u;
    static constexpr uint32_t kAttrStairsFoot = 0x20000000u;
    static constexpr uint32_t kAttrStairsTop = 0x40000000u;
    static constexpr uint32_t kAttrSpikes = 0x80000000u;
    static constexpr uint32_t kAttrAnyStairs = kAttrStairsBody | kAttrStairsFoot | kAttrStairsTop;

    /// Default out-of-view margins and vertical speed limit.
    static constexpr float kDefaultViewMargin = 64.0f;
    static constexpr float kDefaultSpeedLimitY = 8.0f;

    /// One partner of this frame, seen from the victim.
    struct HitPartner
    {
        uint8_t touching = 0;
        uint8_t newContact = 0;
        std::vector<IceHitRecord> damageRecords;
        std::vector<IceHitRecord> guardRecords;
        std::vector<IceHitRecord> forcedRecords;
    };

    /// What one partner's hits came to.
    struct HitResult
    {
        // Reaction flags.
        static constexpr uint16_t kRewarding = 0x1;
        static constexpr uint16_t kFreeze = 0x2;
        static constexpr uint16_t kNewContact = 0x4;

        uint8_t fatal = 0;
        uint8_t partnerSpent = 0;
        int32_t damage = 0;
        uint16_t reaction = 0;
    };

    /// Orders partners by creation, so a frame's hits apply in the same order in every run.
    struct ByCreation
    {
        bool operator()(const cHitWork* a, const cHitWork* b) const;
    };
    using PartnerMap = std::map<cHitWork*, HitPartner, ByCreation>;

    /// The box a work moves and probes with: its collision point is the bottom centre.
    struct MoveBody
    {
        float width = 0.0f;
        float height = 0.0f;
        uint16_t horizontalSamples = 0;
        uint16_t verticalSamples = 0;
        /// Chips and bodies with any of these attribute bits are passed through.
        uint32_t ignoreMask = 0;
    };

    /// The link of a rider to the work whose platform it rides.
    class cObjAdjustWork : public IceTSharedInstance<cObjAdjustWork>
    {
    public:
        using SPtr = IceTSharedPointer<cObjAdjustWork>;
        cHitWork* ridden = nullptr;
    };

    /// Ends a ride when the ridden work leaves the tree.
    class cObjAdjustWorkHandler : public IceWorkBase::IceHandler
    {
    public:
        explicit cObjAdjustWorkHandler(cObjAdjustWork* link) : mLink(link) {}
        void onWorkRemoved(IceWorkBase* work) override;

    private:
        IceWeakLink<cObjAdjustWork> mLink;
    };

    /// A contact cell of the cell resolver: a map chip or a body.
    struct cCell
    {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        uint32_t attribute = 0;
        uint8_t oneWay = 0;
        uint8_t floor = 0;
        uint8_t ceiling = 0;
        uint8_t wallRight = 0;
        uint8_t wallLeft = 0;
        int32_t column = -1;
        int32_t row = -1;
        IceObjAdjust* body = nullptr;
        float pushX = 0.0f;
        float pushY = 0.0f;
    };
    using CellList = std::vector<cCell>;

    /// The creation values go to the work.
    cHitWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cHitWork() override;

    // ---- Hit parameters and the hit flow ----

    /// Stores the id in the own hit parameters and loads that record's five values.
    void setParamId(int32_t id);
    /// A forced hit for the next pass: the work hits itself with record 132. The next forced-hit check
    /// offers it to the pass, whose callback takes it; a work outside the hit pass has it dropped at the
    /// check after, so the list stays bounded.
    void addHitParams();
    /// ORs both bytes and the reaction flags of `other` into `result` and adds the damage.
    static void mergeHitResult(HitResult& result, const HitResult& other);
    /// Every partner still touching counts as a new contact at the next pass.
    void clearHitContacts();
    /// Points a sprite sequence's hit-box output at the own hit parameters: the boxes keyed in its
    /// animation become this work's boxes frame by frame. A sequence that outlives the work is unbound when
    /// the work goes.
    void bindObjSeqHits(IceObjSeq& seq);
    /// The same for a sequence owned by any work: binds when `owner` is a hittable work; false otherwise.
    static bool bindObjSeqHitsOf(cWork* owner, IceObjSeq& seq);

    cHitParams& getHitParams() { return mHitParams; }
    const cHitParams& getHitParams() const { return mHitParams; }
    const std::vector<std::unique_ptr<cHitParams>>& getExtraHitParams() const { return mExtraHitParams; }
    uint64_t getCreationSerial() const { return mCreationSerial; }

    uint32_t getHitFlags() const { return mHitFlags; }
    void setHitFlags(uint32_t flags) { mHitFlags = flags; }
    void addHitFlags(uint32_t flags) { mHitFlags |= flags; }
    void clearHitFlags(uint32_t flags) { mHitFlags &= ~flags; }
    int32_t getVital() const { return mVital; }
    void setVital(int32_t vital) { mVital = vital; }
    int32_t getMaxVital() const { return mMaxVital; }
    void setMaxVital(int32_t vital) { mMaxVital = vital; }
    uint8_t getLastHit() const { return mLastHit; }
    void setLastHit(uint8_t value) { mLastHit = value; }
    uint32_t getDealtAttributes() const { return mDealtAttributes; }
    uint32_t getLastAttackFlags() const { return mLastAttackFlags; }

    // ---- Position: the animator's position components, written through to the transform ----

    /// Position and previous position both: a jump with no movement in between.
    void setPos(const IceVector3& p);
    /// Moves the position only.
    void setPosition(const IceVector3& p);
    const IceVector3& getPrevPos() const { return mPrevPos; }
    void setPrevPos(const IceVector3& p) { mPrevPos = p; }
    const IceVector3& getVelocity() const { return mVelocity; }
    void setVelocity(const IceVector3& v) { mVelocity = v; }
    IceVector3 getCenterPos();
    IceVector3 getCenterPosCopy() { return getCenterPos(); }
    /// The position relative to the scene context's root plus the centre offset; getCenterPos without one.
    IceVector3 getWorldCenter();
    const IceVector3& getCenterOffset() const { return mCenterOffset; }
    void setCenterOffset(const IceVector3& v) { mCenterOffset = v; }
    const IceVector3& getCollisionOffset() const { return mCollisionOffset; }
    void setCollisionOffset(const IceVector3& v) { mCollisionOffset = v; }
    const MoveBody& getMoveBody() const { return mMoveBody; }
    float getSpeedLimitY() const { return mSpeedLimitY; }
    void setSpeedLimitY(float v) { mSpeedLimitY = v; }
    float getViewMarginX() const { return mViewMarginX; }
    float getViewMarginY() const { return mViewMarginY; }
    void setViewMargins(float x, float y)
    {
        mViewMarginX = x;
        mViewMarginY = y;
    }

    // ---- Movement against map and bodies ----

    void movePosWithParams(const IceVector3& d, const MoveBody& body, bool stand, bool bodies);
    void movePos(const IceVector3& d, float width, uint16_t horizontalSamples, float height,
                 uint16_t verticalSamples, uint32_t mask, bool stand, bool bodies);
    bool isBlockedByMap() const { return mWallRight != 0 || mWallLeft != 0 || mFloor != 0 || mCeiling != 0; }
    uint8_t isWallRight() const { return mWallRight; }
    uint8_t isWallLeft() const { return mWallLeft; }
    uint8_t isFloor() const { return mFloor; }
    uint8_t isCeiling() const { return mCeiling; }
    uint8_t isOnGroundFlag() const { return mOnGround; }
    void setOnGroundFlag(uint8_t onGround) { mOnGround = onGround; }
    /// The four map-contact bytes, for a work that resolves its moves with a resolver of its own.
    void setMapContacts(uint8_t wallRight, uint8_t wallLeft, uint8_t floor, uint8_t ceiling)
    {
        mWallRight = wallRight;
        mWallLeft = wallLeft;
        mFloor = floor;
        mCeiling = ceiling;
    }
    uint32_t getGroundAttribute() const { return mGroundAttribute; }

    void setObjAdjust(const IceObjAdjust::Shape& shape, uint32_t attribute);
    void enableObjAdjust(bool on);
    IceObjAdjust* getObjAdjust() const { return mObjAdjust.get(); }
    void followRiddenPlatform();
    void addRider(cHitWork* rider);
    void registerAsRider(IceObjAdjust* body);
    void carryRiders(const IceVector3& displacement);
    bool isRidingPlatform() const;
    cObjAdjustWork* getRiderLink() const { return mRiderLink.get(); }
    cHitWork* getSkippedPlatformOwner() const { return mSkippedPlatformOwner; }
    void setSkippedPlatformOwner(cHitWork* owner) { mSkippedPlatformOwner = owner; }

    void startChkDieScreenOut();
    bool coChkDieScreenOut(IceContext& ctx, IceContext::Stack& st);

    uint32_t getMapAttrLeft(const IceVector3& p, const MoveBody& body);
    uint32_t getMapAttrRight(const IceVector3& p, const MoveBody& body);
    uint32_t getMapAttrTop(const IceVector3& p, const MoveBody& body);
    uint32_t getMapAttrBottom(const IceVector3& p, const MoveBody& body);
    uint32_t getPlatformAttrLeft(const IceVector3& p, const MoveBody& body);
    uint32_t getPlatformAttrRight(const IceVector3& p, const MoveBody& body);
    uint32_t getPlatformAttrTop(const IceVector3& p, const MoveBody& body);
    uint32_t getPlatformAttrBottom(const IceVector3& p, const MoveBody& body);
    uint32_t getMapAttrInBox(const IceVector3& p, const MoveBody& body);
    uint32_t getPlatformAttrInBox(const IceVector3& p, const MoveBody& body);
    float findWallLeft(const IceVector3& p, uint32_t mask, bool& found);
    float findWallRight(const IceVector3& p, uint32_t mask, bool& found);
    float findGround(const IceVector3& p, uint32_t mask, bool& found);
    float findCeiling(const IceVector3& p, uint32_t mask, int32_t chipsDown, int32_t chipsUp, bool& found);
    float findWallLeftOfBox(const IceVector3& p, const MoveBody& body);
    float findWallRightOfBox(const IceVector3& p, const MoveBody& body);
    float findGroundUnderBox(const IceVector3& p, const MoveBody& body, bool& found);
    float findCeilingOverBox(const IceVector3& p, const MoveBody& body, int32_t chipsDown, int32_t chipsUp,
                             bool& found);
    bool isOnGround(float width, uint16_t samples, uint32_t mask, uint32_t& attribute);

    // ---- Cell resolver ----

    void moveWithCellCollision(const IceVector3& d, float width, float height, uint16_t horizontalSamples,
                               uint16_t verticalSamples, uint32_t mask, bool onGround, bool bodies);
    /// The body pass alone: adds the push-outs to `d`.
    void resolveCellCollision(IceVector3& d, float width, float height, uint32_t mask, bool onGround);
    void moveRider(const IceVector3& displacement);
    bool getMapCellAt(const IceVector3& p, uint32_t mask, cCell& out);
    void collectEdgeCells(CellList& cells, const IceVector3& p, const IceVector3& move, float width,
                          uint16_t horizontalSamples, float height, uint16_t verticalSamples, uint32_t mask);
    static CellList::iterator findCell(CellList& cells, const cCell& cell);
    IceObjAdjust* getRiddenBody() const;

    // ---- Virtual operations ----

    virtual IceVector3 getPos();
    /// Both visible, this work may be hit (0x8) and the attacker may hit (0x4).
    virtual bool canHitTarget(cHitWork* attacker, const IceHitRecord& record);
    /// Whether the other side of the record attacks with kAttackFreezes; a side that is no cHitParams never
    /// freezes.
    static bool isFreezingHit(const IceHitRecord& record);
    virtual bool isOutOfView();
    virtual IceVector3 getCenter();
    /// Flag 0x1, body boxes enabled and visible.
    virtual bool isHitActive();
    virtual IceVector3 getAltCenter();
    virtual float getFixedRange();
    virtual void setMoveBody(const MoveBody& body);
    virtual bool canApplyHit(cHitWork* partner, const HitPartner& entry);
    virtual bool canReceiveHit(cHitWork* victim, const HitPartner& entry);
    virtual bool isAlwaysHit(const IceHitRecord& record);
    virtual void updateHits(HitMap& records);
    virtual void collectHitPartners(HitMap& records, PartnerMap& partners);
    virtual void applyHits(PartnerMap& partners);
    virtual bool isGuardEffective(const IceHitRecord& record);
    virtual HitResult& calcDamage(HitResult& out, const IceHitRecord& record, bool newContact);
    virtual HitResult& applyGuard(HitResult& out, const IceHitRecord& record, bool newContact);
    /// Vital less value, compared unsigned: 0 when the value is larger.
    virtual int32_t damage(int32_t value);
    /// max(vital − value, minimum), signed.
    virtual int32_t damageKeepMin(int32_t value, int32_t ignored, int32_t minimum);
    virtual bool consumeOnHit(bool newContact);
    virtual bool onAlwaysHit(const IceHitRecord& record, bool newContact);
    virtual bool onAttackHit(const IceHitRecord& record, bool newContact);
    virtual bool onAttackGuarded(const IceHitRecord& record, bool newContact);
    virtual bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result);
    virtual bool onGuard(const IceHitRecord& record, bool newContact);
    virtual int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage);
    virtual int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage);
    virtual void onHitDead() {}
    virtual void onHitReaction(const HitResult& /*result*/) {}
    virtual void onHitsApplied() {}
    virtual void markHitResult(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/) {}
    virtual void storeLastHit(const IceHitRecord& record, uint8_t value);
    virtual void onVitalDecreased() {}

    // ---- Coroutines ----

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool coChkForceHit(IceContext& ctx, IceContext::Stack& st);

private:
    /// The own hit parameters' callback.
    static void hitCallback(IceSHitEng::IceHitParams& params, HitMap& records);
    /// Drops the extra sets the last check offered: taken by the pass, or, for a work outside it, spent.
    void dropOfferedHitParams();

    // Movement steps: ground under a collision point, the cell resolver's ground pass and its map passes
    // with the collision point's step over slopes (`p` the collision point, `d` the move resolved so far;
    // `stand`: the work stood on ground, so the point follows a descending slope).
    bool isOnGroundAt(const IceVector3& point, float width, uint16_t samples, uint32_t mask,
                      uint32_t& attribute);
    bool groundPass(const IceVector3& p, IceVector3& d, float requestedY, const MoveBody& box, bool onGround);
    void resolveMapCells(IceVector3& p, IceVector3& d, const MoveBody& box, bool stand);

    // The point resolver's steps (movePos), in their order: the bodies push the box and carry it, the body
    // under standing feet holds its ride, then the point moves over the map along x and along y.
    struct PointMove;
    void pushOutOfBodies(PointMove& m, const IceObjAdjustRoot& ring);
    void holdRideUnderFeet(PointMove& m, const IceObjAdjustRoot& ring);
    void movePointX(PointMove& m, const IceScroll& scroll);
    void movePointY(PointMove& m, const IceScroll& scroll);

    static inline uint64_t sNextCreationSerial = 1;

    // Hit parameters.
    cHitParams mHitParams;
    std::vector<std::unique_ptr<cHitParams>> mExtraHitParams;
    /// How many of the extra sets (the first ones) the last forced-hit check offered to a hit pass.
    size_t mExtraOffered = 0;

    // Platform body and rider link.
    IceObjAdjust::SPtr mObjAdjust;
    cObjAdjustWork::SPtr mRiderLink;

    // Movement block.
    cHitWork* mSkippedPlatformOwner = nullptr;
    float mSpeedLimitY = kDefaultSpeedLimitY;
    IceVector3 mCollisionOffset;
    uint8_t mWallRight = 0;
    uint8_t mWallLeft = 0;
    uint8_t mFloor = 0;
    uint8_t mCeiling = 0;
    uint8_t mOnGround = 0;
    uint32_t mGroundAttribute = 0;
    MoveBody mMoveBody;
    IceVector3 mCenterOffset;

    float mViewMarginX = kDefaultViewMargin;
    float mViewMarginY = kDefaultViewMargin;

    uint32_t mHitFlags = kHitDefaultFlags;
    int32_t mVital = 0;
    int32_t mMaxVital = 0;
    uint8_t mLastHit = 0;
    uint32_t mDealtAttributes = 0;
    uint32_t mLastAttackFlags = 0;

    /// Partners to count as new contacts at the next pass, by creation serial.
    std::map<uint64_t, uint8_t> mPending;

    // Riders and carry remainders; the ridden body of the cell resolver.
    std::vector<IceWeakLink<IceWorkBase>> mRiders;
    float mCarryRemainderX = 0.0f;
    float mCarryRemainderY = 0.0f;
    IceWeakLink<IceObjAdjustRoot> mRiddenBody;

    /// Sequences bound to the own hit parameters.
    std::vector<IceWeakLink<IceObject>> mBoundSeqs;

    // The work's previous position and velocity, which the engine work does not keep.
    IceVector3 mPrevPos;
    IceVector3 mVelocity;

    /// Orders works by creation for the hit flow.
    uint64_t mCreationSerial;
};
