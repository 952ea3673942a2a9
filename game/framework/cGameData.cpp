/*
 * Keeps one playthrough's state (game type, mode, party, lives, score, play time, a 32-bit flag
 * word, and a 64-bit word and flag snapshot per stage) and converts it to and from a fixed-size
 * save image. Most setters go through store, which raises mDirty only when a value changes.
 * startNewGame and startBossRush begin from reset and seed type-specific values, and
 * restartFromStage rolls back to a stage's snapshot. Max life and weapon points are not saved;
 * they are derived from the life-up and weapon-up flag bits after loading or restarting.
 */
#include "game/framework/cGameData.h"

#include "engine/core/IceByteReader.h"
#include "game/framework/sGameManager.h"

#include <algorithm>
#include <bit>

namespace
{
// Max life before life-ups, by member; each life-up flag adds 2.
constexpr uint8_t kBaseMaxLife[cGameData::kMemberCount] = {12, 10, 6, 8};
// Sub-weapons each character can hold, by member (the player factory's character index): Torhaven 1-3,
// Corvia 1-4, Ostric 1-4, Vekkel 1.
constexpr uint8_t kMaxSubWeapon[cGameData::kMemberCount] = {3, 4, 4, 1};

// Three life-up flags, two weapon-up flags and three member flags, each a run of consecutive bits
// in mFlags.
constexpr uint32_t kLifeUpBits = 0x7u << cGameData::kFlagFirstLifeUp;
constexpr uint32_t kWeaponUpBits = 0x3u << cGameData::kFlagFirstWeaponUp;
constexpr uint32_t kMemberBits = 0x7u << cGameData::kFlagFirstMember;

// Save image layout as byte offsets; the gaps between fields stay zero because writeSaveImage
// clears the image first.
constexpr uint32_t kImageFormat = 1;
constexpr size_t kAtFormat = 0x000;
constexpr size_t kAtType = 0x004;
constexpr size_t kAtMode = 0x005;
constexpr size_t kAtLives = 0x006;
constexpr size_t kAtScore = 0x008;
constexpr size_t kAtPlayTime = 0x00C;
constexpr size_t kAtSubWeapons = 0x010;
constexpr size_t kAtFlags = 0x014;
constexpr size_t kAtStageWords = 0x020;
constexpr size_t kAtCurrentStage = 0x220;
constexpr size_t kAtSnapshots = 0x228;
constexpr size_t kAtCurrentMember = 0x428;
// Each stage takes 16 bytes: in the stage-word block its low half sits at +0 and its high half at
// +8; in the snapshot block its flags sit at +0.
constexpr size_t kStageStride = 16;
static_assert(kAtStageWords + kStageStride * (cGameData::kStageCount - 1) + 12 <= kAtCurrentStage);
static_assert(kAtSnapshots + kStageStride * (cGameData::kStageCount - 1) + 4 <= kAtCurrentMember);
static_assert(kAtCurrentMember < cGameData::kImageSize);

void putU32(std::span<uint8_t> image, size_t at, uint32_t v)
{
    // Little-endian: 0x01020304 is written as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i)
    {
        image[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

int32_t weaponUpCount(uint32_t flags)
{
    // Yields 0, 1 or 2, and each weapon-up adds 10 maximum weapon points.
    return std::popcount(flags & kWeaponUpBits);
}
} // namespace

cGameData::cGameData()
{
    reset();
}

int32_t cGameData::maxSubWeapon(int32_t member)
{
    return member >= 0 && member < kMemberCount ? kMaxSubWeapon[member] : 0;
}

uint8_t cGameData::baseMaxLife(int32_t member)
{
    return member >= 0 && member < kMemberCount ? kBaseMaxLife[member] : 0;
}

void cGameData::store(uint8_t& field, uint8_t value)
{
    // The dirty mark only rises; storing an equal value leaves an earlier mark in place.
    mDirty = field != value ? 1 : mDirty;
    field = value;
}

void cGameData::store(int32_t& field, int32_t value)
{
    mDirty = field != value ? 1 : mDirty;
    field = value;
}

void cGameData::store(uint32_t& field, uint32_t value)
{
    mDirty = field != value ? 1 : mDirty;
    field = value;
}

void cGameData::reset()
{
    mDirty = 0;
    mGameType = 2;
    mMode = 0;
    for (int32_t m = 0; m < kMemberCount; ++m)
    {
        mParty[m] = {kBaseMaxLife[m], kBaseMaxLife[m], 0};
    }
    mLives = 4;
    mMaxWeaponPoints = 20;
    mWeaponPoints = 5;
    mCurrentMember = kNoMember;
    mScore = 0;
    mPlayTime = 0;
    mFlags = 0;
    mStageWords.fill(0);
    mCurrentStage = kNoStage;
    // Runs after mFlags is cleared, so every snapshot starts as 0.
    mSnapshots.fill(mFlags);
}

void cGameData::copyFrom(const cGameData& src)
{
    // A self-copy changes nothing but still counts as a change.
    if (&src == this)
    {
        mDirty = 1;
        return;
    }
    mGameType = src.mGameType;
    mMode = src.mMode;
    mParty = src.mParty;
    mLives = src.mLives;
    mMaxWeaponPoints = src.mMaxWeaponPoints;
    mWeaponPoints = src.mWeaponPoints;
    mCurrentMember = src.mCurrentMember;
    mScore = src.mScore;
    mPlayTime = src.mPlayTime;
    mFlags = src.mFlags;
    mStageWords = src.mStageWords;
    mCurrentStage = src.mCurrentStage;
    mSnapshots = src.mSnapshots;
    mDirty = 1;
}

void cGameData::startNewGame(int32_t type, int32_t mode)
{
    reset();
    // An unknown type falls back to 2, and any mode other than casual becomes 0.
    mGameType = type >= 0 && type < kTypeCount ? type : 2;
    mMode = mode == kModeCasual ? kModeCasual : 0;
    mCurrentStage = kFirstStage;
    mStageWords[kFirstStage] |= 1u << kStageReached;
    // Type 1 starts with member 1 and all three member flags, since isMemberAvailable rules out
    // member 0 in that type.
    if (mGameType == 1)
    {
        mCurrentMember = 1;
        mFlags |= kMemberBits;
    }
    else
    {
        mCurrentMember = 0;
        if (mGameType == 2)
        {
            mFlags |= kFlagsTypeTwo;
        }
    }
    for (Member& member : mParty)
    {
        member.subWeapon = 1;
    }
    mWeaponPoints = mMode == kModeCasual ? 10 : 5;
    // The first stage's snapshot records the starting flags, so restartFromStage(kFirstStage)
    // brings them back.
    mSnapshots[kFirstStage] = mFlags;
    mDirty = 1;
}

void cGameData::startBossRush(int32_t type, bool extra)
{
    reset();
    mGameType = type >= 0 && type < kTypeCount ? type : 2;
    mMode = 0;
    mCurrentStage = kLastStage;
    mCurrentMember = 0;
    // Boss rush gives one life, no sub-weapons and 30 weapon points.
    mLives = 1;
    mFlags |= kMemberBits;
    if (extra)
    {
        mFlags |= kFlagsTypeTwo;
    }
    for (Member& member : mParty)
    {
        member.subWeapon = 0;
    }
    mMaxWeaponPoints = static_cast<uint8_t>(30 + 10 * weaponUpCount(mFlags));
    mWeaponPoints = 30;
    mDirty = 1;
}

void cGameData::recalcMaxLife()
{
    const int32_t lifeUps = std::popcount(mFlags & kLifeUpBits);
    for (int32_t m = 0; m < kMemberCount; ++m)
    {
        // Example: member 2 with two life-up flags gets 6 + 2·2 = 10 and is healed to it.
        mParty[m].maxLife = static_cast<uint8_t>(kBaseMaxLife[m] + 2 * lifeUps);
        mParty[m].life = mParty[m].maxLife;
    }
}

void cGameData::recalcWeaponPoints(int32_t mode, bool bossRush)
{
    // Example: mode 0 with one weapon-up flag gives 20 + 10 = 30; any nonzero mode uses 40 as the
    // base.
    const int32_t base = bossRush ? 30 : (mode != 0 ? 40 : 20);
    mMaxWeaponPoints = static_cast<uint8_t>(base + 10 * weaponUpCount(mFlags));
    mWeaponPoints = mode == kModeCasual ? 10 : 5;
}

bool cGameData::isMemberAvailable(int32_t member) const
{
    if (member == 0)
    {
        return mGameType != 1;
    }
    if (member > 0 && member < kMemberCount)
    {
        // Member 1 maps to bit kFlagFirstMember and member 3 to kFlagFirstMember + 2; indices out
        // of range are never available.
        return isFlag(kFlagFirstMember + member - 1);
    }
    return false;
}

bool cGameData::isPartyWiped() const
{
    const sGameManager* game = sGameManager::instance();
    // The manager's run flag forces a wipe whatever the life values are.
    if (game != nullptr && (game->getRunFlags() & sGameManager::kRunFlagPartyWiped) != 0)
    {
        return true;
    }
    // Otherwise the party is wiped when no member is both available and alive; an unavailable
    // member with life left still counts as gone.
    for (int32_t m = 0; m < kMemberCount; ++m)
    {
        if (mParty[m].life > 0 && isMemberAvailable(m))
        {
            return false;
        }
    }
    return true;
}

void cGameData::restartFromStage(int32_t stage)
{
    if (!isStage(stage))
    {
        return;
    }
    // Clears the words of this stage and every later one, then restores the flag word as it stood
    // on entering the stage; lives, score, play time and the current stage are left unchanged.
    for (int32_t s = kLastStage; s >= stage; --s)
    {
        mStageWords[s] = 0;
    }
    mFlags = mSnapshots[stage];
    mCurrentMember = mGameType == 1 ? 1 : 0;
    // Life and weapon points are recomputed from the restored flags, so life-ups and weapon-ups
    // gained after that stage are lost.
    recalcMaxLife();
    recalcWeaponPoints(mMode, false);
    mDirty = 1;
}

void cGameData::setStage(int32_t stage)
{
    if (stage >= kFirstStage && stage <= kLastStage)
    {
        store(mCurrentStage, stage);
    }
}

void cGameData::setStageFlag(int32_t stage, int32_t bit)
{
    // Only bits 0–63 of stages in range are accepted; setting a bit that is already set does not
    // mark the data dirty.
    if (stage < kFirstStage || stage > kLastStage || bit < 0 || bit > 63)
    {
        return;
    }
    const uint64_t mask = uint64_t{1} << bit;
    if ((mStageWords[stage] & mask) == 0)
    {
        mStageWords[stage] |= mask;
        mDirty = 1;
    }
}

void cGameData::setFlag(int32_t bit)
{
    if (bit >= 0 && bit < 32)
    {
        // Only sets a bit; if the flag is already set, store sees an equal value and mDirty is
        // left unchanged.
        store(mFlags, mFlags | (1u << bit));
    }
}

void cGameData::setScore(uint32_t score)
{
    store(mScore, std::min(score, kMaxScore));
}

void cGameData::setPlayTime(uint32_t frames)
{
    store(mPlayTime, std::min(frames, kMaxPlayTime));
}

void cGameData::setLives(uint8_t lives)
{
    // kUnlimitedLives passes through unclamped; any other value is capped at kMaxLives.
    store(mLives, lives == kUnlimitedLives ? lives : std::min(lives, kMaxLives));
}

void cGameData::setWeaponPoints(uint8_t points)
{
    store(mWeaponPoints, points);
}

void cGameData::setMaxWeaponPoints(uint8_t points)
{
    store(mMaxWeaponPoints, points);
}

void cGameData::setCurrentMember(int32_t member)
{
    if ((member >= 0 && member < kMemberCount) || member == kNoMember)
    {
        store(mCurrentMember, member);
    }
}

void cGameData::setMemberLife(int32_t member, uint8_t life)
{
    if (member >= 0 && member < kMemberCount)
    {
        store(mParty[member].life, life);
    }
}

void cGameData::setMemberMaxLife(int32_t member, uint8_t maxLife)
{
    if (member >= 0 && member < kMemberCount)
    {
        store(mParty[member].maxLife, maxLife);
    }
}

void cGameData::setMode(int32_t mode)
{
    store(mMode, mode == kModeCasual ? kModeCasual : 0);
}

void cGameData::setSubWeapon(int32_t member, uint8_t subWeapon)
{
    // A value above the member's limit is ignored rather than clamped; 0 is allowed, as boss rush
    // uses it.
    if (member >= 0 && member < kMemberCount && subWeapon <= kMaxSubWeapon[member])
    {
        store(mParty[member].subWeapon, subWeapon);
    }
}

void cGameData::setStageSnapshot(int32_t stage, uint32_t flags)
{
    if (isStage(stage))
    {
        store(mSnapshots[stage], flags);
    }
}

uint64_t cGameData::getStageWord(int32_t stage) const
{
    return isStage(stage) ? mStageWords[stage] : 0;
}

uint32_t cGameData::getStageSnapshot(int32_t stage) const
{
    return isStage(stage) ? mSnapshots[stage] : 0;
}

bool cGameData::writeSaveImage(std::span<uint8_t> image) const
{
    // A larger buffer is accepted, and only its first kImageSize bytes are written; reading needs
    // the exact size.
    if (image.size() < kImageSize)
    {
        return false;
    }
    // Life, max life and current weapon points are not written; readSaveImage rebuilds them.
    std::fill(image.begin(), image.begin() + kImageSize, uint8_t{0});
    putU32(image, kAtFormat, kImageFormat);
    image[kAtType] = static_cast<uint8_t>(mGameType);
    image[kAtMode] = static_cast<uint8_t>(mMode);
    image[kAtLives] = mLives;
    putU32(image, kAtScore, mScore);
    putU32(image, kAtPlayTime, mPlayTime);
    for (int32_t m = 0; m < kMemberCount; ++m)
    {
        image[kAtSubWeapons + m] = mParty[m].subWeapon;
    }
    putU32(image, kAtFlags, mFlags);
    for (int32_t s = 0; s < kStageCount; ++s)
    {
        // Example: stage 2's word goes to 0x40 (low) and 0x48 (high), and its snapshot to 0x248.
        putU32(image, kAtStageWords + kStageStride * s, static_cast<uint32_t>(mStageWords[s]));
        putU32(image, kAtStageWords + kStageStride * s + 8, static_cast<uint32_t>(mStageWords[s] >> 32));
        putU32(image, kAtSnapshots + kStageStride * s, mSnapshots[s]);
    }
    image[kAtCurrentStage] = static_cast<uint8_t>(mCurrentStage);
    image[kAtCurrentMember] = static_cast<uint8_t>(mCurrentMember);
    return true;
}

bool cGameData::readSaveImage(std::span<const uint8_t> image)
{
    // Resetting first means rejected fields keep their defaults, and a rejected image leaves a
    // fresh, dirty state.
    reset();
    mDirty = 1;
    IceByteReader in(image);
    if (image.size() != kImageSize || in.readU32At(kAtFormat) != kImageFormat)
    {
        return false;
    }
    bool repaired = false;
    // An out-of-range field keeps its default and marks the data as repaired, which leaves it
    // dirty so it counts as changed.
    auto check = [&repaired](bool valid)
    {
        repaired = repaired || !valid;
        return valid;
    };
    const uint8_t type = in.readU8At(kAtType);
    if (check(type < kTypeCount))
    {
        mGameType = type;
    }
    const uint8_t mode = in.readU8At(kAtMode);
    if (check(mode <= kModeCasual))
    {
        mMode = mode;
    }
    const uint8_t lives = in.readU8At(kAtLives);
    if (check(lives <= kMaxLives || lives == kUnlimitedLives))
    {
        mLives = lives;
    }
    const uint32_t score = in.readU32At(kAtScore);
    if (check(score <= kMaxScore))
    {
        mScore = score;
    }
    const uint32_t playTime = in.readU32At(kAtPlayTime);
    if (check(playTime <= kMaxPlayTime))
    {
        mPlayTime = playTime;
    }
    for (int32_t m = 0; m < kMemberCount; ++m)
    {
        const uint8_t subWeapon = in.readU8At(kAtSubWeapons + m);
        if (check(subWeapon <= kMaxSubWeapon[m]))
        {
            mParty[m].subWeapon = subWeapon;
        }
    }
    // Flags, stage words and snapshots are taken without checks.
    mFlags = in.readU32At(kAtFlags);
    for (int32_t s = 0; s < kStageCount; ++s)
    {
        const uint64_t low = in.readU32At(kAtStageWords + kStageStride * s);
        const uint64_t high = in.readU32At(kAtStageWords + kStageStride * s + 8);
        mStageWords[s] = low | high << 32;
        mSnapshots[s] = in.readU32At(kAtSnapshots + kStageStride * s);
    }
    const uint8_t stage = in.readU8At(kAtCurrentStage);
    if (check((stage >= kFirstStage && stage <= kLastStage) || stage == kNoStage))
    {
        mCurrentStage = stage;
    }
    const uint8_t member = in.readU8At(kAtCurrentMember);
    if (check(member < kMemberCount || member == kNoMember))
    {
        mCurrentMember = member;
    }
    // A failed read by the reader discards everything read so far.
    if (!in.ok())
    {
        reset();
        mDirty = 1;
        return false;
    }
    recalcMaxLife();
    // Mode 0 gives 20 and any other stored mode 40, plus 10 per weapon-up flag.
    mMaxWeaponPoints = static_cast<uint8_t>((mMode == 0 ? 20 : 40) + 10 * weaponUpCount(mFlags));
    mWeaponPoints = mMode == kModeCasual ? 10 : 5;
    // A fully valid image loads clean; only repaired fields make it dirty.
    mDirty = repaired ? 1 : 0;
    return true;
}
