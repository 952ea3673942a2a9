/*
 * Builds and runs boss 3's coin attack. The manager follows its anchor and lays eleven lines, and
 * each line turns its pattern count into stacks that it renumbers every frame. Each stack stands
 * on its line's slot, falls onto the stacks listed below it and carries its riders; it bursts when
 * it is cut, crushed or carried past the break limit. Stacks reach their line and lines reach the
 * manager only through weak links, and a destructor ends whatever its links still reach. A cut
 * goes from the stack to its line's split, and the burst itself runs later in damageDead.
 */
#include "game/boss/boss03/cEshBs03Coin.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"
#include "game/actor/cObjAdjustBody.h"
#include "game/framework/sParamInfo.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cmath>

// ---- The coin manager ----

cEshBs03CoinManager* cEshBs03CoinManager::create(cBs03* owner, IceObjSeq* anchor, const Layout& layout)
{
    auto* manager = new cEshBs03CoinManager(owner, anchor, layout);
    if (!attachToShotLayer(manager))
    {
        // Returns null without building any line; the new manager is not handed to anything else
        // here.
        return nullptr;
    }
    // Lines are built only after the manager is attached, so each line's constructor reads a
    // position already set from the anchor.
    manager->buildLines();
    return manager;
}

cEshBs03CoinManager::cEshBs03CoinManager(cBs03* owner, IceObjSeq* anchor, const Layout& layout)
    : cEshWork(0, owner != nullptr ? owner->getPlacement() : 0, 1), mOwner(owner), mAnchor(anchor),
      mPattern(std::clamp(layout.pattern, 0, kPatternCount - 1)), mSide(layout.side)
{
    // The manager only organises the lines; it takes part in no hit.
    clearHitFlags(kHitActive);
    setPos(getAnchorPos());
}

cEshBs03CoinManager::~cEshBs03CoinManager()
{
    for (auto& [index, link] : mLines)
    {
        if (cEshBs03LineManager* line = link.get())
        {
            // Each line's destructor in turn ends its own stacks, so ending the manager ends the
            // whole attack.
            line->requestEnd();
        }
    }
    mLines.clear();
}

bool cEshBs03CoinManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (mAnchor.get() != nullptr)
        {
            // Without an anchor the manager keeps its last position instead of jumping to zero.
            setPos(getAnchorPos());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEshBs03CoinManager::buildLines()
{
    cBs03* owner = mOwner.get();
    if (owner == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < kLineCount; ++i)
    {
        auto* line = new cEshBs03LineManager(owner, this, i);
        // Lines are children of the boss, not of the manager, so they report their positions in
        // the boss's frame.
        owner->addChildWork(line, nullptr);
        mLines[i] = line;
        line->fill(kCoinCounts[static_cast<size_t>(mPattern)][static_cast<size_t>(i)]);
    }
}

cEshBs03LineManager* cEshBs03CoinManager::getLine(int32_t line) const
{
    auto it = mLines.find(line);
    return it != mLines.end() ? it->second.get() : nullptr;
}

bool cEshBs03CoinManager::isEmpty() const
{
    return std::none_of(mLines.begin(), mLines.end(),
                        [](const auto& entry)
                        {
                            const cEshBs03LineManager* line = entry.second.get();
                            // A stack that is broken but not yet dropped by its line's refresh
                            // still counts as a coin here.
                            return line != nullptr && line->hasCoin();
                        });
}

IceVector3 cEshBs03CoinManager::getAnchorPos() const
{
    const IceObjSeq* anchor = mAnchor.get();
    return anchor != nullptr ? anchor->getLocalMatrix().getTranslation() : IceVector3();
}

IceVector3 cEshBs03CoinManager::getSlotPos(int32_t line, float referenceX, bool noClamp) const
{
    IceVector3 out = getAnchorPos();
    // Side 0 steps toward +x, side 1 toward −x.
    const float step = mSide == 0 ? kStep : -kStep;
    for (int32_t j = 0; j < line; ++j)
    {
        if (const cEshBs03LineManager* nearer = getLine(j); nearer != nullptr && nearer->hasCoin())
        {
            out.x += step;
        }
    }
    out.x += step;
    if (!noClamp)
    {
        // Stacks pass their own last x as referenceX, so on side 0 a stack's x never decreases
        // from one frame to the next, and on side 1 it never increases.
        out.x = mSide == 0 ? std::max(out.x, referenceX) : std::min(out.x, referenceX);
    }
    return out;
}

// ---- A line ----

cEshBs03LineManager::cEshBs03LineManager(cBs03* owner, cEshBs03CoinManager* manager, int32_t line)
    : cEshWork(0, owner != nullptr ? owner->getPlacement() : 0, 1), mOwner(owner), mManager(manager), mLine(line)
{
    clearHitFlags(kHitActive);
    const IceVector3 at = manager != nullptr
                              ? manager->getPos() + IceVector3(cEshBs03CoinManager::kStep * static_cast<float>(line),
                                                               0.0f, 0.0f)
                              : IceVector3();
    setPos(at);
}

cEshBs03LineManager::~cEshBs03LineManager()
{
    for (IceWeakLink<cEshBs03Coin>& link : mStacks)
    {
        if (cEshBs03Coin* stack = link.get())
        {
            stack->requestEnd();
        }
    }
    mStacks.clear();
}

bool cEshBs03LineManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Runs each frame, so broken stacks drop out and the indices that getRestHeight and
        // breakFrom match stay contiguous from 0.
        refresh();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceVector3 cEshBs03LineManager::getSlotPos(float referenceX, bool noClamp) const
{
    const cEshBs03CoinManager* manager = mManager.get();
    // Without a manager the slot is the origin.
    return manager != nullptr ? manager->getSlotPos(mLine, referenceX, noClamp) : IceVector3();
}

bool cEshBs03LineManager::hasCoin() const
{
    return std::any_of(mStacks.begin(), mStacks.end(), [](const auto& link) { return link.get() != nullptr; });
}

float cEshBs03LineManager::getRestHeight(int32_t index) const
{
    float height = 0.0f;
    for (const IceWeakLink<cEshBs03Coin>& link : mStacks)
    {
        const cEshBs03Coin* stack = link.get();
        if (stack == nullptr)
        {
            continue;
        }
        if (stack->getStackIndex() == index)
        {
            // Stops at the matching stack; if no stack has that index, the sum covers every live
            // stack in the list.
            break;
        }
        // For a stack at index 1 above a 6-coin stack, this gives the lower stack's box height,
        // 96.
        height += stack->getBox().height;
    }
    return height;
}

bool cEshBs03LineManager::isPastPlatformLimit(float x) const
{
    const cEshBs03CoinManager* manager = mManager.get();
    const int32_t side = manager != nullptr ? manager->getSide() : 0;
    // Without a manager the side is taken as 0.
    return side == 0 ? x > kPlatformLimit : x < -kPlatformLimit;
}

bool cEshBs03LineManager::isPastBreakLimit(float x) const
{
    const cEshBs03CoinManager* manager = mManager.get();
    const int32_t side = manager != nullptr ? manager->getSide() : 0;
    return side == 0 ? x > kBreakLimit : x < -kBreakLimit;
}

// A count that is a whole number of dozens leaves a last stack of no coins; such a stack would play a motion
// the set does not have and stand as an empty solid box, so only stacks of 1 to 12 coins are made.
void cEshBs03LineManager::fill(int32_t count)
{
    cBs03* owner = mOwner.get();
    for (int32_t k = 0; count > 0 && owner != nullptr; ++k)
    {
        // With 30 coins the loop would make stacks of 12, 12 and 6 at bases 0, 192 and 384; the
        // 192 stride is twelve coins high, so the stacks start touching.
        const int32_t coins = std::min(count, kMaxCoins);
        cEshBs03Coin::Desc desc;
        desc.coins = coins;
        desc.base = kStackStride * static_cast<float>(k);
        desc.index = k;
        if (cEshBs03Coin* stack = cEshBs03Coin::attach(new cEshBs03Coin(owner, this, desc), owner))
        {
            // A stack that could not be attached is simply left out of the list.
            mStacks.emplace_back(stack);
        }
        count -= coins;
    }
}

void cEshBs03LineManager::refresh()
{
    int32_t index = 0;
    for (auto it = mStacks.begin(); it != mStacks.end();)
    {
        cEshBs03Coin* stack = it->get();
        if (stack == nullptr || stack->isBroken())
        {
            it = mStacks.erase(it);
            continue;
        }
        // List order is bottom first, so the indices rise from the bottom of the line.
        stack->setStackIndex(index++);
        ++it;
    }
}

void cEshBs03LineManager::breakFrom(int32_t index)
{
    bool on = false;
    for (IceWeakLink<cEshBs03Coin>& link : mStacks)
    {
        cEshBs03Coin* stack = link.get();
        if (stack == nullptr)
        {
            continue;
        }
        // Once the matching stack is met, it and every later (higher) stack in the list break; if
        // no stack matches, nothing breaks.
        on = on || stack->getStackIndex() == index;
        if (on)
        {
            stack->breakStack();
        }
    }
}

void cEshBs03LineManager::split(int32_t above, int32_t below, int32_t index, float dy, const IceVector3& at,
                                float lowerBase, float upperBase)
{
    cBs03* owner = mOwner.get();
    if (owner == nullptr)
    {
        return;
    }
    // A stack that moved more than float epsilon last frame passes its speed on, and its parts
    // fall at once; a resting stack's parts wait kFallDelay.
    const float delay = std::fabs(dy) > 1.1920929e-7f ? 0.0f : kFallDelay;
    auto it = std::find_if(mStacks.begin(), mStacks.end(),
                           [index](const auto& link)
                           { return link.get() != nullptr && link.get()->getStackIndex() == index; });
    auto insertAfter = [&](int32_t coins, float base, int32_t stackIndex)
    {
        cEshBs03Coin::Desc desc;
        desc.coins = coins;
        desc.base = base;
        desc.index = stackIndex;
        desc.fallDelay = delay;
        desc.startSpeed = dy;
        desc.clamp = true;
        desc.referenceX = at.x;
        if (cEshBs03Coin* stack = cEshBs03Coin::attach(new cEshBs03Coin(owner, this, desc), owner))
        {
            // The iterator moves to the new stack, so the lower part goes right after the cut
            // stack and the upper part right after the lower one, keeping the list bottom first.
            it = mStacks.emplace(it != mStacks.end() ? std::next(it) : it, stack);
        }
    };
    if (below > 0)
    {
        insertAfter(below, lowerBase, index);
    }
    if (above > 0)
    {
        insertAfter(above, upperBase, index + 1);
    }
    // The cut stack is not broken yet at this point, so it keeps its place in this renumbering;
    // the next frame's refresh drops it.
    refresh();
}

bool cEshBs03LineManager::isPlayerSqueezed(const IceHitRecord& record, bool falling) const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    bool leftFound = false;
    bool rightFound = false;
    const float left = cPlWork::findWallLeft(player, leftFound);
    const float right = cPlWork::findWallRight(player, rightFound);
    const float ceiling = cPlWork::findCeilingAbove(player);
    const float ground = cPlWork::findGroundBelow(player);
    // Under a falling stack, the partner box fills the whole gap between ceiling and ground.
    if (falling && record.other.height >= std::fabs(ceiling - ground))
    {
        return true;
    }
    // Without a wall on a side the probe answers the player's own x: open space, not a squeeze.
    if (!leftFound || !rightFound)
    {
        return false;
    }
    // For example, walls 20 apart and a partner box 24 wide give −4, which counts as squeezed.
    return std::fabs(right - left) - record.other.width <= 0.0f;
}

// ---- A stack ----

cEshBs03Coin* cEshBs03Coin::attach(cEshBs03Coin* coin, cBs03* owner)
{
    if (owner == nullptr)
    {
        // With no boss there is nothing to parent the stack to, so it is freed here and the caller
        // must not use it.
        delete coin;
        return nullptr;
    }
    owner->addChildWork(coin, nullptr);
    // check runs in its own group, so killing the action group in breakStack does not stop it.
    coin->launchCoroutine(&cEshBs03Coin::check, new IceCoArgs, kGroupCheck);
    return coin;
}

cEshBs03Coin::cEshBs03Coin(cBs03* owner, cEshBs03LineManager* line, const Desc& desc)
    : cEshWork(0, owner != nullptr ? owner->getPlacement() : 0, 1), mLabel("main"), mOwner(owner), mLine(line),
      mBase(desc.base), mStackIndex(desc.index), mFallDelay(desc.fallDelay), mStartSpeed(desc.startSpeed),
      mCoins(std::clamp(desc.coins, 1, cEshBs03LineManager::kMaxCoins))
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setMoveBody(kMoveBody);
    setCenterOffset(IceVector3(0.0f, 8.0f, 0.0f));
    setFlipOnTurn(true);
    setDirection(0);
    // Cuts hurt the boss, never the stack.
    clearHitFlags(kHitLowersVital);
    if (IceObjSeq* seq = createObjSeq(owner != nullptr ? owner->getPartSpriteFile() : cBs03::kPartSpriteFile))
    {
        mSeq = seq;
        bindObjSeqHits(*seq);
        seq->setLayer(kDrawLayer);
        seq->setVisible(true);
        (void)playShotSeq(seq, mLabel, owner != nullptr ? owner->getPartMotionHash(mCoins + 13) : 0);
    }
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    if (line != nullptr && line->getCoinManager() != nullptr)
    {
        setStackSize(mCoins);
        // A split part gets clamp set with the cut stack's x, so it starts no nearer the anchor
        // than the stack it came from.
        mSlot = line->getSlotPos(desc.referenceX, !desc.clamp);
        mSlot.y += mBase;
        setPos(mSlot);
    }
    else
    {
        // A stack with no line or no manager ends at once and is hidden for the frame before it
        // goes.
        requestEnd();
        if (IceObjSeq* seq = mSeq.get())
        {
            seq->setVisible(false);
        }
    }
}

cEshBs03Coin::~cEshBs03Coin()
{
    if (IceObjSeq* seq = mSeq.get())
    {
        // Drops the binding made by bindObjSeqHits before the stack is gone.
        seq->setHitBinding(nullptr);
    }
}

void cEshBs03Coin::setStackSize(int32_t coins)
{
    const float n = static_cast<float>(coins);
    // The box is centred at half its height: 6 coins give {0, 48, 16, 96}.
    mBox = {0.0f, n * 8.0f, kCoinSize, n * kCoinSize};
    setObjAdjust(mBox, kPlatformAttr);
}

float cEshBs03Coin::getRestHeight() const
{
    const cEshBs03LineManager* line = mLine.get();
    // The bottom stack rests on the anchor's y line.
    return mStackIndex == 0 || line == nullptr ? 0.0f : line->getRestHeight(mStackIndex);
}

bool cEshBs03Coin::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float delay = 0.0f;
        float speed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // delay and speed live in coroutine locals, so they carry over between frames.
    lo->delay = mFallDelay;
    lo->speed = mStartSpeed;
    for (;;)
    {
        {
            cEshBs03LineManager* line = mLine.get();
            if (line == nullptr)
            {
                requestEnd();
                ICE_CO_END();
            }
            mFalling = 0;
            const IceVector3 old = mSlot;
            const IceVector3 previous = getPos();
            // The slot's y comes back as the anchor's y, and mBase is added to it below.
            mSlot = line->getSlotPos(mSlot.x, false);
            const float rest = getRestHeight();
            const float dt = getTimeStep();
            if (mBase > rest)
            {
                if (lo->delay > 0.0f)
                {
                    lo->delay -= dt;
                }
                else
                {
                    mFalling = 1;
                    mBase += dt * lo->speed;
                    // Constant-gravity step: from rest with dt 1, the stack drops 0.227 pixels,
                    // then 0.680 on the next frame as speed reaches −0.454.
                    mBase += kGravity * dt * dt / 2.0f;
                    lo->speed += dt * kGravity;
                }
                if (rest > mBase)
                {
                    // An overshoot snaps the stack onto its rest; the delay is reloaded so the
                    // next fall waits again.
                    mBase = rest;
                    lo->speed = 0.0f;
                    lo->delay = mFallDelay;
                }
            }
            mSlot.y += mBase;
            if (!mPlatformUnlinked && line->isPastPlatformLimit(mSlot.x) && getObjAdjust() != nullptr)
            {
                // Done once: past this point the stack stops being a platform for the rest of its
                // life.
                enableObjAdjust(false);
                mPlatformUnlinked = true;
            }
            if (line->isPastBreakLimit(mSlot.x))
            {
                cBs03* owner = mOwner.get();
                const IceVector3 origin = owner != nullptr ? owner->getPos() : IceVector3();
                // Pieces burst at the boss position plus this frame's starting position, lifted to
                // the box's centre.
                spawnBreakPieces(mBox.width / 2.0f, mBox.height / 2.0f,
                                 origin + previous + IceVector3(0.0f, mBox.offsetY, 0.0f));
                requestEnd();
            }
            setPos(mSlot);
            // split reads this to tell a moving stack from a resting one.
            mLastDy = mSlot.y - old.y;
            carryRiders(mSlot - old);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs03Coin::reactToDamage(const IceHitRecord& record, bool /*newContact*/, HitResult& /*result*/)
{
    const auto* params = static_cast<const cHitParams*>(record.other.params);
    const cHitWork* attacker = params != nullptr ? params->getWork() : nullptr;
    if (mBroken != 0 || attacker == nullptr ||
        (attacker->getType() != kKindPlayer && attacker->getType() != kKindPlayerShot))
    {
        return false;
    }
    const IceSHitEng::IceHitSide& a = record.own;
    const IceSHitEng::IceHitSide& b = record.other;
    // The +2 keeps a slightly short box from losing a coin: a height of 94.5 still gives 96.5 /
    // 16, so 6 coins.
    const auto coins = static_cast<int32_t>((a.height + 2.0f) / kCoinSize);
    const auto below =
        static_cast<int32_t>(std::max(0.0f, (b.centerY - b.height / 2.0f) - (a.centerY - a.height / 2.0f)) / kCoinSize);
    const auto above =
        static_cast<int32_t>(std::max(0.0f, (a.centerY + a.height / 2.0f) - (b.centerY + b.height / 2.0f)) / kCoinSize);
    if (cEshBs03LineManager* line = mLine.get())
    {
        // split runs before breakStack, so the cut stack is still counted when the line renumbers.
        line->split(above, below, mStackIndex, mLastDy, getPos(), mBase,
                    mBase + mBox.height - kCoinSize * static_cast<float>(above));
    }
    breakStack();
    // This replaces the box breakStack just stored, so the pieces burst over the attacker's box.
    mBreakBox = {b.centerX, b.centerY, b.width, b.height};
    if (cBs03* owner = mOwner.get(); owner != nullptr && !owner->isKilled())
    {
        // In the example above, 6 − 2 − 2 = 2 coins are cut out, so the boss gets two calls.
        for (int32_t i = 0; i < coins - below - above; ++i)
        {
            owner->addHitParams();
        }
    }
    return true;
}

bool cEshBs03Coin::isAlwaysHit(const IceHitRecord& record)
{
    const auto* params = static_cast<const cHitParams*>(record.own.params);
    const cHitWork* victim = params != nullptr ? params->getWork() : nullptr;
    // Here the record's own side is the player, unlike in reactToDamage, where it is the stack.
    return victim != nullptr && victim->getType() == kKindPlayer;
}

bool cEshBs03Coin::onAlwaysHit(const IceHitRecord& record, bool /*newContact*/)
{
    const auto* params = static_cast<const cHitParams*>(record.own.params);
    if (mBroken != 0 || params == nullptr || params->getWork() == nullptr)
    {
        return false;
    }
    cEshBs03LineManager* line = mLine.get();
    const bool squeezed = line != nullptr && line->isPlayerSqueezed(record, mFalling != 0);
    const IceObjAdjust* body = getObjAdjust();
    if (body != nullptr && cObjAdjustBody::isLinked(*body) && !squeezed)
    {
        // While the platform body is linked, a touch with no squeeze returns before the break
        // below, so a falling stack breaks things only once it is unlinked.
        return false;
    }
    if ((mFalling != 0 || squeezed) && line != nullptr)
    {
        line->breakFrom(mStackIndex);
    }
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (cPlWork::isInvincible(player))
    {
        return false;
    }
    if (cBs03* owner = mOwner.get())
    {
        // Any hurt the stack deals clears the owner's unhurt mark.
        owner->setPlayerUnhurt(0);
    }
    if (const sParamInfo* table = sParamInfo::instance())
    {
        cPlWork::damage(player, table->getAttackDamage(kPlayerHitParamId), 0,
                        static_cast<uint32_t>(table->getAttackAttr(kPlayerHitParamId)),
                        table->getAttackParam3(kPlayerHitParamId), table->getAttackParam4(kPlayerHitParamId), false);
    }
    // Always false, whether or not the player was hurt.
    return false;
}

bool cEshBs03Coin::check(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mLine.get() != nullptr && mLine.get()->getCoinManager() != nullptr)
    {
        // Ends the stack even when it never started falling, so it cannot outlive its line or the
        // manager.
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

void cEshBs03Coin::breakStack()
{
    cBs03* owner = mOwner.get();
    const IceVector3 origin = owner != nullptr ? owner->getPos() : IceVector3();
    // Stores the box in the boss's parent frame: the boss position, plus the stack position, plus
    // the box's centre offset.
    mBreakBox = {origin.x + getPos().x, origin.y + getPos().y + mBox.offsetY, mBox.width, mBox.height};
    // Broken stacks are ignored by reactToDamage and onAlwaysHit and dropped by their line's next
    // refresh.
    mBroken = 1;
    // Killing the group first leaves at most one damageDead in it, even when a stack is broken
    // twice.
    killTaskGroup(kGroupAction);
    launchCoroutine(&cEshBs03Coin::damageDead, new IceCoArgs, kGroupAction);
}

bool cEshBs03Coin::damageDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    spawnBreakPieces(mBreakBox.width / 2.0f, mBreakBox.height / 2.0f,
                     IceVector3(mBreakBox.offsetX, mBreakBox.offsetY, getPos().z));
    requestEnd();
    ICE_CO_FINISH();
}

void cEshBs03Coin::spawnBreakPieces(float halfWidth, float halfHeight, const IceVector3& centre)
{
    // One piece per coin plus four: a 6-coin stack, half height 48, gives 10 pieces.
    const auto count = static_cast<uint32_t>(halfHeight / kCoinSize * 2.0f + 4.0f);
    (void)cEffBs03CoinBrokenPiece::create(mOwner.get(), centre, kBurstSpeed, count, halfWidth, halfHeight);
}
