/*
 * Keeps the running game's tallies and applies the rules on them. startStage loads score and lives
 * from the record given to setGameData, or on a restart rewinds the stage counter to the last
 * saveCheckpoint. addScore and addLives apply the extra-life rule, and updatePlayTime counts
 * frames only between resume and pause. recordStageClear writes the run back into the record and
 * opens the next stage, while updateUnlocks turns the record's flags into settings bits. Every
 * growing count goes through saturatingAdd, so a long run stops at its cap instead of wrapping.
 */
#include "game/framework/sGameManager.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"

#include <algorithm>

namespace
{
// A count of frames or damage that has reached its cap stays there.
uint32_t saturatingAdd(uint32_t a, uint32_t b, uint32_t cap)
{
    // Summing in 64 bits keeps a + b from wrapping before the cap applies: 0xFFFFFFFF + 1 with cap
    // 99,999,999 gives 99,999,999.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{a} + b, cap));
}

constexpr int32_t kPickupCount = 20;
// The book gimmicks' shared cycle stands still while the game is paused.
constexpr uint32_t kBookTimer = IceNameHash("cGmkWorkSyncCtrlBoonBookTimer");

/// Pauses or resumes the book timer of the running scene; without a scene there is none to hold.
void holdBookTimer(bool paused)
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (cScene::cSyncTimer* timer = scene != nullptr ? scene->findSyncTimer(kBookTimer) : nullptr)
    {
        timer->paused = paused;
    }
}
// Pickup ids 0-15 go in the 16-bit mask; ids 16-19 go in bits 0-3 of the 8-bit mask.
constexpr int32_t kLowPickupBits = 16;
} // namespace

void sGameManager::init()
{
    mCounting = false;
    mScore = 0;
    mExtraLivesGiven = 0;
    mPlayTime = 0;
    mFrameAccumulator = 0.0f;
    mLives = 0;
    mMisses = 0;
    mDamageTaken = 0;
    mBossRushBossNumber = 1;
    mBossRushPickupsLow = 0;
    mBossRushPickupsHigh = 0;
    // Leaving its parent takes a work out of the group, and a detached parent may take members below it
    // along: the front is taken afresh each time, and a member that does not leave ends the sweep.
    const IceWorkGroup::EntryList& entries = mEnemyGroup.getEntries();
    // Runs at most the starting count of times, so the sweep always ends even if the group does
    // not shrink as expected.
    for (uint32_t left = mEnemyGroup.getCount(); left > 0 && !entries.empty(); --left)
    {
        IceWorkBase* work = entries.front().work;
        work->detach();
        if (!entries.empty() && entries.front().work == work)
        {
            break;
        }
    }
}

void sGameManager::startStage(bool restart)
{
    if (!restart && mGameData != nullptr)
    {
        mScore = mGameData->getScore();
        mLives = mGameData->getLives();
        // Counts the 20,000-point steps the loaded score has already earned, so they are not given
        // again: 45,000 points gives 2, and the next life comes at 60,000.
        mExtraLivesGiven = mScore / kScorePerLife;
    }
    if (restart)
    {
        // A restart rewinds only the stage counter; score, lives, misses and damage stay as they
        // are.
        mStageCounter = mCheckpointCounter;
    }
    else
    {
        // The stage's own tallies start over with or without a record: they come from no record.
        mMisses = 0;
        mDamageTaken = 0;
        mStageCounter = 0;
        mCheckpointCounter = 0;
        // Until the first saveCheckpoint, the checkpoint score is the score the stage began with.
        mCheckpointScore = mScore;
    }
    for (IceWeakLink<IceWorkBase>& slot : mShotSlots)
    {
        slot.set(nullptr);
    }
    mRunFlags &= ~kRunFlagPartyWiped;
}

void sGameManager::resetRunForStage()
{
    mPlayTime = 0;
    mStageEntered = 0;
    startStage(false);
}

void sGameManager::saveCheckpoint()
{
    mCheckpointScore = mScore;
    mCheckpointCounter = mStageCounter;
}

void sGameManager::pause()
{
    mCounting = false;
    holdBookTimer(true);
}

void sGameManager::resume()
{
    mCounting = true;
    holdBookTimer(false);
}

void sGameManager::updatePlayTime()
{
    if (!mCounting)
    {
        return;
    }
    mFrameAccumulator += IceFrameClock::get().getTimeStep();
    // Strictly greater: the accumulator settles at 1.0, so the first counted frame adds nothing.
    while (mFrameAccumulator > 1.0f)
    {
        mFrameAccumulator -= 1.0f;
        mPlayTime = saturatingAdd(mPlayTime, 1, cGameData::kMaxPlayTime);
    }
}

uint32_t sGameManager::addScore(uint32_t points)
{
    mScore = saturatingAdd(mScore, points, cGameData::kMaxScore);
    // The 64-bit product cannot wrap. With 1 step given, a score of 40,000 reaches (1 + 1) *
    // 20,000 and earns the second step. A gain that crosses two steps still earns one, and the
    // next call catches up.
    if (uint64_t{mScore} >= (uint64_t{mExtraLivesGiven} + 1) * kScorePerLife)
    {
        // In casual mode the step is still counted, but no life is given for it.
        if (mGameData != nullptr && mGameData->getMode() != cGameData::kModeCasual)
        {
            addLives(1);
        }
        ++mExtraLivesGiven;
    }
    return points;
}

uint8_t sGameManager::addLives(int8_t n)
{
    // Clamping in 32 bits means n = -5 at 3 lives gives 0, not a wrapped uint8_t.
    const int32_t lives = std::clamp(int32_t{mLives} + n, 0, int32_t{cGameData::kMaxLives});
    // The cues play for any gain of one or more, even when the clamp keeps the lives at 100, and
    // never in casual mode.
    if (mGameData != nullptr && mGameData->getMode() != cGameData::kModeCasual && n >= 1)
    {
        cStageEvent::playSe(kSoundLifeUpFirst, kSoundLifeUpFirstFlags);
        cStageEvent::playSe(kSoundLifeUpSecond, kSoundLifeUpSecondFlags);
    }
    mLives = static_cast<uint8_t>(lives);
    return mLives;
}

void sGameManager::recordStageClear()
{
    cGameData* data = mGameData;
    if (data == nullptr)
    {
        return;
    }
    data->setPlayTime(saturatingAdd(data->getPlayTime(), mPlayTime, cGameData::kMaxPlayTime));
    data->setScore(std::min(mScore, cGameData::kMaxScore));
    data->setLives(mLives);
    for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
    {
        data->setMemberLife(m, data->getMember(m).maxLife);
    }
    // Casual mode restocks 10 weapon points and every other mode 5.
    data->setWeaponPoints(data->getMode() == cGameData::kModeCasual ? 10 : 5);
    // A mode 0 record leaves a clear with at least 4 lives.
    if (data->getMode() == 0 && data->getLives() < 4)
    {
        data->setLives(4);
    }
    const int32_t stage = data->getCurrentStage();
    data->setStageFlag(stage, cGameData::kStageCleared);
    cSystemData* system =
        sDataManager::instance() != nullptr ? sDataManager::instance()->getSystemData() : nullptr;
    // Either record flag 11 or 22 sets the settings' stage-clear unlock bit; nothing here clears
    // it.
    if ((data->isFlag(11) || data->isFlag(22)) && system != nullptr &&
        !system->isFlagBit(cSystemData::kFlagStageClearUnlock))
    {
        system->setFlagBit(cSystemData::kFlagStageClearUnlock);
    }
    // A boss rush still writes play time, score, lives and the clear mark, but opens no stage and
    // sets no game-type flag.
    if (mBossRushActive)
    {
        return;
    }
    const int32_t type = data->getGameType();
    // A clear of stage 8 or 9 sets the record flag numbered by the game type instead of opening a
    // stage.
    if (stage == 8 || stage == 9)
    {
        if (type >= 0 && type < cGameData::kTypeCount)
        {
            data->setFlag(type);
        }
        return;
    }
    // Game type 1 goes from stage 7 to stage 9; every other clear opens stage + 1, so stage 3
    // opens 4.
    const int32_t next = (type == 1 && stage == 7) ? 9 : stage + 1;
    // The last stage and a record in no stage have no next stage to open.
    if (next >= cGameData::kFirstStage && next <= cGameData::kLastStage)
    {
        data->setStageFlag(next, cGameData::kStageReached);
        // The opened stage keeps a copy of the record's flags as they stand at this clear.
        data->setStageSnapshot(next, data->getFlags());
    }
}

void sGameManager::updateUnlocks()
{
    const cGameData* data = mGameData;
    cSystemData* system =
        sDataManager::instance() != nullptr ? sDataManager::instance()->getSystemData() : nullptr;
    if (data == nullptr || system == nullptr)
    {
        return;
    }
    if (data->getGameType() != 1)
    {
        const uint32_t flags = data->getFlags();
        // All three of bits 9-11 set party B's unlock; failing that, all three of bits 6-8 set
        // party A's. Game type 1 sets neither.
        if ((flags & 0xE00u) == 0xE00u)
        {
            system->setFlagBit(cSystemData::kFlagUnlockPartyB);
        }
        else if ((flags & 0x1C0u) == 0x1C0u)
        {
            system->setFlagBit(cSystemData::kFlagUnlockPartyA);
        }
    }
    // Both party bits may have been set by earlier calls or other records, since they live in the
    // settings.
    if (system->isFlagBit(cSystemData::kFlagUnlockPartyB) &&
        system->isFlagBit(cSystemData::kFlagUnlockPartyA))
    {
        system->setFlagBit(cSystemData::kFlagUnlockAll);
    }
}

void sGameManager::addDamageTaken(uint32_t amount)
{
    mDamageTaken = saturatingAdd(mDamageTaken, amount, kMaxDamageTaken);
}

IceWorkBase* sGameManager::getShotSlot(int32_t n) const
{
    return n >= 0 && n < kShotSlotCount ? mShotSlots[n].get() : nullptr;
}

void sGameManager::setShotSlot(int32_t n, IceWorkBase* work)
{
    if (n >= 0 && n < kShotSlotCount)
    {
        mShotSlots[n].set(work);
    }
}

void sGameManager::setBossRush(bool active, bool refillWeapon, bool skipPickups)
{
    mBossRushActive = active;
    mBossRushOptions = {refillWeapon, skipPickups};
}

void sGameManager::clearBossRush()
{
    setBossRush(false, false, false);
    mBossRushPickupsLow = 0;
    mBossRushPickupsHigh = 0;
    mBossRushBossNumber = 1;
}

void sGameManager::setBossRushPickup(int32_t id)
{
    if (id >= 0 && id < kLowPickupBits)
    {
        // The shift works in unsigned int, so the result is cast back to the mask's width.
        mBossRushPickupsLow = static_cast<uint16_t>(mBossRushPickupsLow | (1u << id));
    }
    else if (id >= kLowPickupBits && id < kPickupCount)
    {
        mBossRushPickupsHigh = static_cast<uint8_t>(mBossRushPickupsHigh | (1u << (id - kLowPickupBits)));
    }
}

bool sGameManager::isBossRushPickup(int32_t id) const
{
    if (id >= 0 && id < kLowPickupBits)
    {
        return (mBossRushPickupsLow >> id & 1u) != 0;
    }
    if (id >= kLowPickupBits && id < kPickupCount)
    {
        return (mBossRushPickupsHigh >> (id - kLowPickupBits) & 1u) != 0;
    }
    return false;
}
