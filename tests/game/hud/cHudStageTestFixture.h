#pragma once

// The game on the test data set with the in-stage HUD's sprite sets loaded and a play-through record in use
// (slot 0, current for both the game manager and the data manager), put back as it was afterwards; and a
// player that holds still for the band's pushes.

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

/// A player of a given character and weapon points that keeps the vital it is given: it idles instead of
/// taking its life from the record.
class cHudTestPlayer : public cPlBase
{
public:
    explicit cHudTestPlayer(int32_t character) : cPlBase(0, 0, 0, 0) { setTypeIndex(character); }
    int32_t getWeaponPoints() override { return weaponPoints; }
    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    int32_t weaponPoints = 0;
};

class cHudStageTest : public cGameSceneTest
{
protected:
    static constexpr const char* kHudSets[] = {"GraphicText00.osb", "LifeGauge00.osb", "IconFace00.osb",
                                               "IconWeapon00.osb", "BG00.osb"};

    void SetUp() override
    {
        cGameSceneTest::SetUp();
        ASSERT_NE(pushScene<cPlainScene>(), nullptr);
        loadSets(kHudSets);
        cSystemData* system = sDataManager::instance()->getSystemData();
        mSavedLanguage = system->getLanguage();
        mSavedSlot = system->getCurrentSlot();
        system->setCurrentSlot(0);
        mRecord = sDataManager::instance()->getGameData(0);
        mRecord->startNewGame(0, 0);
        sGameManager::instance()->setGameData(mRecord);
    }
    void TearDown() override
    {
        mLoaders.clear();
        sGameManager::instance()->setBossRush(false, false, false);
        sGameManager::instance()->setGameData(nullptr);
        cSystemData* system = sDataManager::instance()->getSystemData();
        system->setLanguage(mSavedLanguage);
        system->setCurrentSlot(mSavedSlot);
        mRecord->reset();
        cGameSceneTest::TearDown();
    }

    /// Loads the sprite sets between frames and keeps them for the test.
    template <class Names> void loadSets(const Names& names)
    {
        for (const char* name : names)
        {
            betweenFrames([&] { mLoaders.push_back(new IceResUpdaterLoadOSB(name, false)); });
            ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
        }
    }

    /// Members 1..3 joined as listed (member 0 is in every party of game type 0).
    void joinMembers(const std::vector<int32_t>& members)
    {
        for (int32_t member : members)
        {
            mRecord->setFlag(cGameData::kFlagFirstMember + member - 1);
        }
    }

    cGameData* mRecord = nullptr;
    std::vector<IceResUpdater::SPtr> mLoaders;
    int32_t mSavedLanguage = 0;
    int32_t mSavedSlot = cSystemData::kNoSlot;
};
