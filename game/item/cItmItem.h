#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/item/cItmWork.h"

#include <array>
#include <cstdint>
#include <span>

class IceObjSeq;

/// The pickup that lies in a stage: refills, permanent upgrades, score gems, the characters' sub-weapons
/// and extra lives. It falls or stays as its spawn mode says, may wait hidden in a solid block until the
/// block is gone, may blink and vanish after a time, and is taken when the player touches it: the item
/// decides whether the touching character may take it, records permanent pickups and removes itself; the
/// player applies what it gives.
class cItmItem : public cItmWork
{
public:
    static constexpr const char* kSpriteSet = "Item01.osb";
    static constexpr int32_t kItemCount = 26;
    static constexpr int32_t kLayer = 10;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr int32_t kHitParamId = 195;
    /// Spawn modes (the work's flags).
    static constexpr uint32_t kSpawnFallFirst = 0;
    static constexpr uint32_t kSpawnStay = 1;
    static constexpr uint32_t kSpawnDropped = 2;
    static constexpr uint32_t kSpawnInObject = 3;
    static constexpr uint32_t kSpawnFixed = 4;
    static constexpr uint32_t kSpawnFall = 5;
    static constexpr uint32_t kSpawnDroppedInObject = 6;
    /// Display modes: 0 and 2 stay while in view (2 always), 1 lives kDisplayFrames then blinks and goes.
    static constexpr int32_t kDisplayInView = 0;
    static constexpr int32_t kDisplayTimed = 1;
    static constexpr int32_t kDisplayAlways = 2;
    static constexpr float kDisplayFrames = 180.0f;
    static constexpr float kBlinkFrames = 120.0f;
    static constexpr float kBlinkPeriod = 3.0f;
    static constexpr int32_t kBlinkChannel = 3;
    /// The most frames a fall waits to land. Anything the room holds under it is met within about a hundred
    /// (a drop's gravity covers 1134 px, near five screens, in 100 frames); over a pit a placed item or one
    /// shown always never lands, and nothing else ends it while the camera stays near. Longer than a timed
    /// item's whole life, so that one still blinks out on its time.
    static constexpr int32_t kFallLimit = 600;
    /// Draw layers of the sprite.
    static constexpr int32_t kDrawLayerFixed = 19;
    static constexpr int32_t kDrawLayer = 20;
    /// Item ids with rules of their own.
    static constexpr int32_t kLifeM = 1;
    static constexpr int32_t kLifeL = 2;
    static constexpr int32_t kWeaponL = 5;
    static constexpr int32_t kAttackUp = 6;
    static constexpr int32_t kDefenseUp = 7;
    static constexpr int32_t kExtraLife = 25;
    /// Progress flags of the permanent pickups, by pickup id.
    static constexpr std::array<int32_t, 3> kLifeLFlags = {12, 13, 14};
    static constexpr std::array<int32_t, 2> kWeaponLFlags = {15, 16};
    static constexpr int32_t kAttackUpFlag = 17;
    static constexpr int32_t kDefenseUpFlag = 18;
    /// The stage of the boss-rush hub, and the pickup ids its extra values record.
    static constexpr int32_t kBossRushStage = 10;
    static constexpr uint32_t kBossRushPickupLimit = 20;
    /// Extra lives taken in this run of the stage: run flag bit pickup id + 15, for ids up to 16.
    static constexpr uint32_t kRunFlagPickupShift = 15;
    static constexpr uint32_t kRunFlagPickupLimit = 16;
    /// Game mode 1 places every extra life as "life_M".
    static constexpr int32_t kModeNoExtraLives = 1;

    /// The motion of each item id in "Item01.osb".
    static const std::array<uint32_t, kItemCount>& motionTable();

    /// What an item is made from.
    struct Record
    {
        IceVector3 position;
        int32_t id = 0;
        uint32_t spawnMode = kSpawnDropped;
        uint32_t p1 = 0;
        uint32_t p2 = 0;
        uint32_t p3 = 0;
        uint32_t owner = 0;
    };

    /// The set layer's factory; the set layer attaches the item.
    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    /// The actors' item factory: a dropped item, unattached.
    static cWork* createDropped(const cActWork::ItemRequest& request);
    /// The 26 rows of the object-type table, kind 7, index = item id.
    static std::span<const IceSetObjInfo> typeRows();

    explicit cItmItem(const Record& record);
    ~cItmItem() override = default;

    /// The pickup; answers false.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/) override
    {
        return false;
    }

    /// Whether character `character` (0-3) may take item `id`.
    static bool canTake(int32_t character, int32_t id);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool action1Display(IceContext& ctx, IceContext::Stack& st);
    bool action1Disappear(IceContext& ctx, IceContext::Stack& st);
    bool action2Stay(IceContext& ctx, IceContext::Stack& st);
    bool action2Fall(IceContext& ctx, IceContext::Stack& st);
    bool action2InObj(IceContext& ctx, IceContext::Stack& st);
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    bool isPlaced() const { return mPlaced != 0; }
    void setPlaced(bool placed) { mPlaced = placed ? 1 : 0; }
    uint32_t getMotionHash() const { return mMotionHash; }
    int32_t getDisplayMode() const { return mDisplayMode; }
    uint32_t getSpawnMode() const { return getFlags(); }
    IceObjSeq* getObjSeq() const { return mSeq.get(); }

private:
    /// The id after the already-taken rules; −1 when the item must not appear.
    static int32_t resolveId(int32_t id, uint32_t pickup);
    /// The sprite, once: "Item01.osb" with its hit boxes feeding the item, playing the item's motion.
    void createSprite();
    /// Retires the placement and ends the item.
    void vanish();
    /// Replaces the behaviour in the no-attack group with `body`.
    void switchBehaviour(bool (cItmItem::*body)(IceContext&, IceContext::Stack&));

    uint8_t mPlaced = 0;
    IceWeakLink<IceObjSeq> mSeq;
    uint32_t mMotionHash = 0;
    int32_t mDisplayMode = 0;
    uint8_t mStand = 1;
    uint8_t mBodies = 1;
    /// Set while the item waits hidden inside a block.
    uint8_t mInObject = 0;
};
