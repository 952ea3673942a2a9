#pragma once

// A running scene with the game's managers and parameter tables, the common effects loaded from the test data
// set, and helpers to place test actors and count what the effect layer holds.

#include "engine/platform/IceFile.h"
#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cEffWork.h"
#include "game/event/cEventBase.h"
#include "game/scene/cSceneParams.h"
#include "game/framework/sGameManager.h"
#include "game/framework/sParamInfo.h"
#include "game/item/cItmItem.h"
#include "tests/game/framework/cSceneTestFixture.h"
#include "tests/game/support/cTestActor.h"
#include "tests/support/IceTempFolder.h"
#include "tests/support/IceTestDataSet.h"

#include <string>

/// A scene whose player the test picks.
class cPlayerScene : public cScene
{
public:
    cPlayerScene(cSceneManager* manager, IceWndView* view, cSceneParams* /*params*/, cScene* parent)
        : cScene(manager, view, parent)
    {
    }
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    {
        return new cPlayerScene(manager, view, params, parent);
    }
    cWork* getPlayer() const override { return sPlayer; }
    static inline cWork* sPlayer = nullptr;
};

class cActWorkTest : public cSceneTest
{
protected:
    static constexpr int32_t kSceneId = 9;

    void SetUp() override
    {
        // The whole test data set, so the application finds its common files too.
        std::string error;
        ASSERT_TRUE(IceTestDataSet::linkInto(mData.path(), {}, error)) << error;
        IceFile::setBasePaths(mData.path(), mData.path());
        cSceneTest::SetUp();
        sGameManager::create()->init();
        sParamInfo::create()->load();
        mScenes.put(kSceneId, &cPlayerScene::make);
        ASSERT_TRUE(mManager->push(kSceneId, nullptr, false, false));
        runFrames(1);
        mScene = mManager->getTopScene();
        ASSERT_NE(mScene, nullptr);
        mEffects = new IceResUpdaterLoadOSB(cEffVfxCmm::kSpriteSet, false);
        ASSERT_EQ(mEffects->failed(), 0);
    }

    void TearDown() override
    {
        cPlayerScene::sPlayer = nullptr;
        if (mScene != nullptr)
        {
            mScene->setStageEvent(nullptr);
        }
        mEvent.reset();
        cActWork::setItemFactory(&cItmItem::createDropped);
        mEffects.reset();
        sParamInfo::destroy();
        sGameManager::destroy();
        cSceneTest::TearDown();
        IceFile::setBasePaths({}, {});
    }

    /// A stage event on the scene, for the boss states.
    cEventBase& event()
    {
        if (!mEvent)
        {
            mEvent = new cEventBase(mStageParams);
            mScene->setStageEvent(mEvent.get());
        }
        return *mEvent;
    }

    template <class W> W* placeAt(W* work, const IceVector3& at, int32_t layer = 6)
    {
        work->setPos(at);
        return place(work, layer);
    }

    /// Effects under the effect layer.
    uint32_t effectCount() const { return mScene->getContext().getLayer(cEffWork::kLayer)->getChildCount(); }
    /// The newest effect, as a common effect; null when there is none or it is another kind.
    cEffVfxBase* lastEffect() const
    {
        const auto& children = mScene->getContext().getLayer(cEffWork::kLayer)->getChildren();
        return children.empty() ? nullptr : dynamic_cast<cEffVfxBase*>(children.back().get());
    }

    IceTempFolder mData;
    cScene* mScene = nullptr;
    /// Stage 1; outlives the event.
    cSceneStageParams mStageParams{1, 0};
    IceTSharedPointer<cEventBase> mEvent;
    IceResUpdaterLoadOSB::SPtr mEffects;
};
