#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cEffWork.h"
#include "game/boss/cBsFlags.h"

#include <cstdint>
#include <map>

class cBs03;

/// Boss 3's entrance: ten coins fly in from both sides and bounce into a pile, the pile (the coin mountain)
/// rises out of the floor while the coins keep jumping into it, and on the boss's signal it breaks into
/// debris. The boss drives it through the command word: start, then (the effect's answer) done, then break;
/// after the break the effect ends itself. Its sequences stand relative to the boss's position at creation
/// (y up, 0 the floor).
class cEffBs03AppCoin : public cEffWork
{
public:
    using Command = cBsFlagWord<uint8_t, struct cEffBs03AppCoinTag>;
    /// Set by the boss: the coins start.
    static constexpr Command::Bit kStart{0x01};
    /// Set by the effect: the mountain stands and every coin has landed in it.
    static constexpr Command::Bit kDone{0x02};
    /// Set by the boss: the mountain breaks.
    static constexpr Command::Bit kBreak{0x04};

    /// Keys of the coin map: the coins, and the mountain.
    static constexpr int32_t kCoinCount = 10;
    static constexpr int32_t kMountain = 10;
    static constexpr int32_t kTypeIndex = 4;
    static constexpr int32_t kCoinDrawLayer = 7;
    static constexpr int32_t kMountainDrawLayer = 8;
    /// The mountain starts this far below the floor and rises to it at depth / 128 pixels a frame.
    static constexpr float kMountainDepth = 128.0f;
    static constexpr float kRiseDivisor = 128.0f;
    static constexpr float kShakeStep = 90.0f;
    /// The coins' jump delays: the first of each side's run, less this for each coin after it.
    static constexpr float kFirstDelay = 150.0f;
    static constexpr float kDelayStep = 30.0f;
    /// Coins 0-5 start on the left, 6-9 on the right.
    static constexpr int32_t kLastLeftCoin = 5;
    /// The coins' fall (pixels a frame², y down), bounce damping and least horizontal speed.
    static constexpr float kGravity = 0.45351475f;
    static constexpr float kBounceDamping = 0.7f;
    static constexpr float kLeastSpeedX = 1.0f;
    /// A coin is taken in where the pile stands this high once the mountain is up.
    static constexpr float kPileHeight = 144.0f;
    /// The debris: raised above the effect's position, its speed, pieces and spread.
    static constexpr float kDebrisRaise = 64.0f;
    static constexpr float kDebrisSpeed = 16.0f;
    static constexpr uint32_t kDebrisPieces = 32;
    static constexpr float kDebrisSpread = 64.0f;
    /// Frames between rise sounds.
    static constexpr float kRiseSoundPeriod = 29.0f;
    static constexpr uint32_t kSoundBounce = 0xA76FD2E2u;
    static constexpr uint32_t kSoundRise = 0x2FD9C484u;
    static constexpr uint32_t kSoundBreakA = 0xE854DFACu;
    static constexpr uint32_t kSoundBreakB = 0xE8545687u;

    /// A coin or the mountain: its sequence, and whether it is at rest (not in flight).
    struct Coin
    {
        IceWeakLink<IceObjSeq> seq;
        uint8_t ready = 1;
    };

    /// Arguments of coinJump: the coin, where it starts (setCoinPoint's table) and after how many frames.
    struct IceCoArgscoinJump : IceCoArgs
    {
        IceCoArgscoinJump(int32_t k, int32_t t, float d) : key(k), target(t), delay(d) {}
        int32_t key;
        int32_t target;
        float delay;
    };

    /// Makes the effect for `owner` under scene layer 8; null without a current scene.
    static cEffBs03AppCoin* create(cBs03* owner);
    /// Where a coin starts for `target` 0-7 (left at four heights, then right); other targets read the
    /// default row.
    static IceVector3 coinPoint(int32_t target);
    /// Puts `seq` at the start of `target`.
    static void setCoinPoint(IceObjSeq& seq, int32_t target);

    explicit cEffBs03AppCoin(cBs03* owner);
    ~cEffBs03AppCoin() override;

    /// Shows the sunken mountain, then waits for the start bit. Without a mountain there is nothing to
    /// raise: it answers done at once and ends on the break bit.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The rise, the settling of the last coins and the wait for the break.
    bool app(IceContext& ctx, IceContext::Stack& st);
    /// One coin's jumps until the pile takes it in (IceCoArgscoinJump).
    bool coinJump(IceContext& ctx, IceContext::Stack& st);
    /// The rise sound, every 29 frames while the mountain rises.
    bool playSoundCoinRise(IceContext& ctx, IceContext::Stack& st);
    /// The break: the mountain's end motion, the debris, and the effect's end.
    bool broken(IceContext& ctx, IceContext::Stack& st);
    /// The mountain's debris at `position`.
    void spawnBreakPieces(const IceVector3& position);

    Command& command() { return mCommand; }
    const Command& command() const { return mCommand; }
    bool isRising() const { return mRising != 0; }
    const std::map<int32_t, Coin>& coins() const { return mCoins; }
    IceObjSeq* sequenceOf(int32_t key) const;

private:
    /// Whether coin `key`'s sequence exists and the coin is in flight.
    bool isInFlight(int32_t key) const;
    uint32_t partHash(int32_t index) const;

    std::map<int32_t, Coin> mCoins;
    IceWeakLink<cBs03> mOwner;
    IceVariant mLabel;
    Command mCommand;
    uint8_t mRising = 0;
};
