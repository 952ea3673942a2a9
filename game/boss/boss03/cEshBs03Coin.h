#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>

class cBs03;
class cEshBs03LineManager;
class cEshBs03Coin;

/// One coin attack of boss 3: eleven lines of coin stacks laid beside the hand that carries them (the
/// anchor, a part sequence of the boss whose local position is the hand's offset). The lines and stacks are
/// child tasks of the boss, in its frame (y up); the works reach one another only through weak links, and
/// each one that goes ends what it owns. The boss ends the manager by its end flag.
class cEshBs03CoinManager : public cEshWork
{
public:
    static constexpr int32_t kLineCount = 11;
    static constexpr int32_t kPatternCount = 6;
    static constexpr float kStep = 16.0f;
    /// Coins per line for each pattern.
    static constexpr std::array<std::array<int32_t, kLineCount>, kPatternCount> kCoinCounts = {{
        {6, 7, 7, 7, 7, 5, 4, 3, 2, 1, 1},
        {6, 7, 7, 7, 7, 7, 6, 4, 4, 1, 1},
        {6, 7, 8, 8, 8, 8, 8, 8, 5, 4, 4},
        {6, 7, 8, 8, 8, 8, 8, 8, 5, 4, 4},
        {6, 7, 8, 8, 8, 8, 8, 8, 5, 4, 4},
        {6, 7, 8, 9, 8, 7, 8, 9, 7, 5, 5},
    }};
    /// {pattern, side}; side 0 lays the lines towards +x of the anchor, side 1 towards −x.
    struct Layout
    {
        int32_t pattern = 0;
        int32_t side = 0;
    };

    /// Builds the manager under the shot layer, then its lines; null without a scene.
    static cEshBs03CoinManager* create(cBs03* owner, IceObjSeq* anchor, const Layout& layout);

    cEshBs03CoinManager(cBs03* owner, IceObjSeq* anchor, const Layout& layout);
    /// Ends the lines that still exist.
    ~cEshBs03CoinManager() override;

    /// Follows the anchor.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    void buildLines();
    /// No line still holds a stack.
    bool isEmpty() const;
    /// The anchor's local position; zero without one.
    IceVector3 getAnchorPos() const;
    /// Where line `line` stands: one step beyond the anchor for itself and one for each line nearer the
    /// anchor that still holds a stack; unless `noClamp`, never nearer the anchor than `referenceX`.
    IceVector3 getSlotPos(int32_t line, float referenceX, bool noClamp) const;

    cBs03* getOwner() const { return mOwner.get(); }
    int32_t getPattern() const { return mPattern; }
    int32_t getSide() const { return mSide; }
    cEshBs03LineManager* getLine(int32_t line) const;

private:
    std::map<int32_t, IceWeakLink<cEshBs03LineManager>> mLines;
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<IceObjSeq> mAnchor;
    int32_t mPattern = 0;
    int32_t mSide = 0;
};

/// One line (column) of coin stacks, bottom first.
class cEshBs03LineManager : public cEshWork
{
public:
    static constexpr int32_t kMaxCoins = 12;
    static constexpr float kStackStride = 192.0f;
    static constexpr float kFallDelay = 10.0f;
    static constexpr float kPlatformLimit = 168.0f;
    static constexpr float kBreakLimit = 176.0f;

    cEshBs03LineManager(cBs03* owner, cEshBs03CoinManager* manager, int32_t line);
    /// Ends the stacks that still exist.
    ~cEshBs03LineManager() override;

    /// Drops the stacks that are gone or broken every frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    cEshBs03CoinManager* getCoinManager() const { return mManager.get(); }
    cBs03* getOwner() const { return mOwner.get(); }
    int32_t getLineIndex() const { return mLine; }
    IceVector3 getSlotPos(float referenceX, bool noClamp) const;
    bool hasCoin() const;
    /// The heights of the stacks listed below stack `index`.
    float getRestHeight(int32_t index) const;
    bool isPastPlatformLimit(float x) const;
    bool isPastBreakLimit(float x) const;
    /// Lays `count` coins as stacks of at most twelve; a stack is only made of 1 to 12 coins.
    void fill(int32_t count);
    /// Removes the stacks that are gone or broken and renumbers the rest from the bottom.
    void refresh();
    /// Breaks stack `index` and every stack above it.
    void breakFrom(int32_t index);
    /// The player, touched by a stack (the record's partner box), is pinned between walls, or has no room
    /// under a falling stack. A side where no wall lies within the probes' reach is open.
    bool isPlayerSqueezed(const IceHitRecord& record, bool falling) const;
    /// What a cut leaves of stack `index`: `below` coins at `lowerBase` and `above` coins at `upperBase`,
    /// both in its place, falling at once with `dy` when the cut stack was moving, else after the delay.
    void split(int32_t above, int32_t below, int32_t index, float dy, const IceVector3& at, float lowerBase,
               float upperBase);
    const std::list<IceWeakLink<cEshBs03Coin>>& stacks() const { return mStacks; }

private:
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<cEshBs03CoinManager> mManager;
    std::list<IceWeakLink<cEshBs03Coin>> mStacks;
    int32_t mLine = 0;
};

/// A stack of 1 to 12 coins, 16 × 16 pixels each: a sprite, a platform body and a hit box. It stands on its
/// line's slot, falls onto the stack below when unsupported, carries what rides it, stops being solid past
/// 168 pixels from the boss and bursts past 176.
class cEshBs03Coin : public cEshWork
{
public:
    static constexpr int32_t kTypeIndex = 18;
    static constexpr int32_t kHitParamId = 130;
    /// The hit parameters of the damage a stack deals the player.
    static constexpr int32_t kPlayerHitParamId = 131;
    static constexpr int32_t kHitGroup = 2;
    static constexpr int32_t kDrawLayer = 7;
    static constexpr float kCoinSize = 16.0f;
    static constexpr float kGravity = -0.45351475f;
    static constexpr uint32_t kPlatformAttr = 0x8000010u;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020000u};
    static constexpr uint32_t kGroupCheck = 96;
    static constexpr float kBurstSpeed = 4.0f;

    /// The stack of `coins` coins of line `line`, `base` above the anchor's y.
    struct Desc
    {
        int32_t coins = 1;
        float base = 0.0f;
        int32_t index = 0;
        float fallDelay = cEshBs03LineManager::kFallDelay;
        float startSpeed = 0.0f;
        bool clamp = false;
        float referenceX = 0.0f;
    };

    cEshBs03Coin(cBs03* owner, cEshBs03LineManager* line, const Desc& desc);
    ~cEshBs03Coin() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A cut by the player or the player's shot: the coins above and below the attacker's box stay as two
    /// stacks, the stack bursts, and every coin cut out hurts the boss (unless it is killed).
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Touching the player always comes here instead of the normal damage.
    bool isAlwaysHit(const IceHitRecord& record) override;
    /// A squeeze, or a falling stack, breaks this stack and those above it; inside the platform limit only a
    /// squeeze hurts, beyond it any touch does (hit parameters 131), unless the player is invincible.
    bool onAlwaysHit(const IceHitRecord& record, bool newContact) override;
    /// Ends the stack once its line or the line's manager is gone.
    bool check(IceContext& ctx, IceContext::Stack& st);
    bool damageDead(IceContext& ctx, IceContext::Stack& st);

    void setStackSize(int32_t coins);
    float getRestHeight() const;
    /// Marks the stack broken and bursts it at the end of the frame's update.
    void breakStack();
    void spawnBreakPieces(float halfWidth, float halfHeight, const IceVector3& centre);

    int32_t getCoins() const { return mCoins; }
    int32_t getStackIndex() const { return mStackIndex; }
    void setStackIndex(int32_t index) { mStackIndex = index; }
    bool isBroken() const { return mBroken != 0; }
    bool isFalling() const { return mFalling != 0; }
    float getBase() const { return mBase; }
    const IceObjAdjust::Shape& getBox() const { return mBox; }
    IceObjSeq* getCoinSeq() const { return mSeq.get(); }
    /// Placed as a child task of the boss; false (and freed) when the boss is gone.
    static cEshBs03Coin* attach(cEshBs03Coin* coin, cBs03* owner);

private:
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
    IceWeakLink<cBs03> mOwner;
    IceWeakLink<cEshBs03LineManager> mLine;
    IceVector3 mSlot;
    float mBase = 0.0f;
    IceObjAdjust::Shape mBox = {0.0f, 8.0f, 16.0f, 16.0f};
    uint8_t mBroken = 0;
    IceObjAdjust::Shape mBreakBox = {};
    int32_t mStackIndex = 0;
    uint8_t mFalling = 0;
    float mFallDelay = 0.0f;
    float mStartSpeed = 0.0f;
    int32_t mCoins = 1;
    bool mPlatformUnlinked = false;
    /// The last frame's vertical move.
    float mLastDy = 0.0f;
};
