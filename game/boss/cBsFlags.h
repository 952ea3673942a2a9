#pragma once

// The flag words through which a boss, its parts, shots and effects follow each other: one typed bit set
// per word, so a constant of one word cannot be tested on another, and the named bits of bosses 2 to 5.
// The status words of bosses 6 and 7 stand in cBsStatusBits.h.

#include <cstdint>
#include <type_traits>

/// A word of flag bits. `Tag` makes each word its own type; its constants are cBsFlagWord<…>::Bit values.
template <class Word, class Tag> class cBsFlagWord
{
    static_assert(std::is_unsigned_v<Word>, "a flag word is an unsigned integer");

public:
    using WordType = Word;

    /// One named bit (or several, for a test of all of them) of this word.
    struct Bit
    {
        Word mask;
        constexpr Bit operator|(Bit other) const { return Bit{static_cast<Word>(mask | other.mask)}; }
    };
    /// The bit numbered n (0 the lowest).
    static constexpr Bit bit(unsigned n) { return Bit{static_cast<Word>(Word{1} << n)}; }
    static constexpr unsigned kBits = sizeof(Word) * 8;

    constexpr cBsFlagWord() = default;
    constexpr explicit cBsFlagWord(Word raw) : mWord(raw) {}

    /// Every bit of `b` is set.
    constexpr bool has(Bit b) const { return (mWord & b.mask) == b.mask; }
    /// Any bit of `b` is set.
    constexpr bool any(Bit b) const { return (mWord & b.mask) != 0; }
    constexpr void set(Bit b) { mWord = static_cast<Word>(mWord | b.mask); }
    constexpr void clear(Bit b) { mWord = static_cast<Word>(mWord & ~b.mask); }
    constexpr void assign(Bit b, bool on) { on ? set(b) : clear(b); }
    /// Keeps only the bits of `b`.
    constexpr void keep(Bit b) { mWord = static_cast<Word>(mWord & b.mask); }
    constexpr void reset() { mWord = 0; }
    constexpr Word raw() const { return mWord; }
    constexpr void setRaw(Word raw) { mWord = raw; }

private:
    Word mWord = 0;
};

/// Boss 2's state bits, read by its shots.
namespace cBs02Flags
{
using Word = cBsFlagWord<uint8_t, struct cBs02FlagsTag>;
/// The aimed-shell sweep runs: icicles compare their x with the aim point.
inline constexpr Word::Bit kSweep{0x01};
/// The rondo ring circles.
inline constexpr Word::Bit kRondoMoving{0x02};
/// The rondo's finish charge: the ring changes motion.
inline constexpr Word::Bit kRondoCharging{0x04};
/// The boss dies: rondo, shell, stone and icicle shots end.
inline constexpr Word::Bit kDying{0x08};
/// The finale's quake has passed its third phase: the last dash starts, the finale hit rules apply.
inline constexpr Word::Bit kShakeDone{0x10};
/// The last dash has ended: the quake and its stone rain end.
inline constexpr Word::Bit kDashEnded{0x20};
/// Split by a finale hit: the last burst has six pieces.
inline constexpr Word::Bit kSplit{0x40};
/// Knocked by a finale hit: blood follows the boss.
inline constexpr Word::Bit kKnocked{0x80};
/// What the defeat reaction keeps when it starts over: every bit but shake done, dash ended and split.
inline constexpr Word::Bit kKeptByDefeat{0x8F};
} // namespace cBs02Flags

/// Boss 3's state bits.
namespace cBs03Flags
{
using Word = cBsFlagWord<uint8_t, struct cBs03FlagsTag>;
/// Set on entering each phase, never cleared.
inline constexpr Word::Bit kFighting{0x01};
/// Killed: read by its shots and effects.
inline constexpr Word::Bit kKilled{0x02};
inline constexpr Word::Bit kDeathReactionStarted{0x04};
/// The hands were not readied when the boss was killed.
inline constexpr Word::Bit kHandsNotReadied{0x08};
} // namespace cBs03Flags

/// Boss 4's two words, kept by its controller: the part word (32 bits) and the effect word (16 bits). Their
/// bits by number; cBs04FlagString reads them as one string of 48.
namespace cBs04Flags
{
using PartWord = cBsFlagWord<uint32_t, struct cBs04PartTag>;
using EffectWord = cBsFlagWord<uint16_t, struct cBs04EffectTag>;

inline constexpr PartWord::Bit kBodyStart = PartWord::bit(0);
inline constexpr PartWord::Bit kBodyInPlace = PartWord::bit(1);
inline constexpr PartWord::Bit kHeadsCreated = PartWord::bit(2);
inline constexpr PartWord::Bit kLowerInPlace = PartWord::bit(3);
inline constexpr PartWord::Bit kUpperInPlace = PartWord::bit(4);
inline constexpr PartWord::Bit kLowerReady = PartWord::bit(5);
inline constexpr PartWord::Bit kUpperReady = PartWord::bit(6);
inline constexpr PartWord::Bit kLowerAttackRequest = PartWord::bit(8);
inline constexpr PartWord::Bit kUpperAttackRequest = PartWord::bit(9);
inline constexpr PartWord::Bit kLowerAttackDone = PartWord::bit(10);
inline constexpr PartWord::Bit kUpperAttackDone = PartWord::bit(11);
inline constexpr PartWord::Bit kLowerKilled = PartWord::bit(12);
inline constexpr PartWord::Bit kUpperKilled = PartWord::bit(13);
inline constexpr PartWord::Bit kLowerDown = PartWord::bit(14);
inline constexpr PartWord::Bit kUpperDown = PartWord::bit(15);
inline constexpr PartWord::Bit kLowerOut = PartWord::bit(16);
inline constexpr PartWord::Bit kUpperOut = PartWord::bit(17);
inline constexpr PartWord::Bit kBodySunk = PartWord::bit(18);
inline constexpr PartWord::Bit kMergedCreated = PartWord::bit(19);
inline constexpr PartWord::Bit kMergedPhase = PartWord::bit(20);
inline constexpr PartWord::Bit kMergedReady = PartWord::bit(21);
inline constexpr PartWord::Bit kBodyRisen = PartWord::bit(22);
inline constexpr PartWord::Bit kMergedPause = PartWord::bit(23);
inline constexpr PartWord::Bit kMergedAttackRequest = PartWord::bit(24);
inline constexpr PartWord::Bit kRoadRequest = PartWord::bit(25);
inline constexpr PartWord::Bit kMergedAttackDone = PartWord::bit(26);
inline constexpr PartWord::Bit kRoadDone = PartWord::bit(27);
inline constexpr PartWord::Bit kMergedKilled = PartWord::bit(28);
inline constexpr PartWord::Bit kFinalDeath = PartWord::bit(29);

inline constexpr EffectWord::Bit kNeck3Cue = EffectWord::bit(0);
inline constexpr EffectWord::Bit kMergedDeathEnd = EffectWord::bit(1);
inline constexpr EffectWord::Bit kMergedGone = EffectWord::bit(5);
inline constexpr EffectWord::Bit kBodyGone = EffectWord::bit(6);
inline constexpr EffectWord::Bit kStones = EffectWord::bit(7);
inline constexpr EffectWord::Bit kShake = EffectWord::bit(8);
inline constexpr EffectWord::Bit kGimmickBreakRequest = EffectWord::bit(9);
inline constexpr EffectWord::Bit kFlameSoundRequest = EffectWord::bit(10);

/// Numbers in the 48-bit string: the merged head's neck segment k (1-3) takes its cue at k + 29 and marks
/// its explosion at k + 33.
inline constexpr unsigned kNeckCueBase = 29;
inline constexpr unsigned kNeckDoneBase = 33;
} // namespace cBs04Flags

/// Boss 4's part and effect words read as one string of 48 bits: bits 0-31 the part word, 32-47 the
/// effect word. The two words stay two fields; a number outside the string is refused with a log line.
class cBs04FlagString
{
public:
    static constexpr unsigned kLength = cBs04Flags::PartWord::kBits + cBs04Flags::EffectWord::kBits;

    cBs04FlagString(cBs04Flags::PartWord& part, cBs04Flags::EffectWord& effect) : mPart(part), mEffect(effect) {}

    /// Bit n; false for n ≥ 48.
    bool test(unsigned n) const;
    /// Sets or clears bit n; false, with nothing changed, for n ≥ 48.
    bool assign(unsigned n, bool on);
    bool set(unsigned n) { return assign(n, true); }
    bool clear(unsigned n) { return assign(n, false); }

private:
    bool refuses(unsigned n) const;

    cBs04Flags::PartWord& mPart;
    cBs04Flags::EffectWord& mEffect;
};
