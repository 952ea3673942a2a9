// The scene's resident resource lists, loaded one file at a time on the test data set.

#include "game/framework/cScene.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSResPool.h"
#include "engine/platform/IceResUpdater.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// A scene that runs one list loader from a coroutine of its own and records the frames it called and
/// resumed in.
class cLoadScene : public cScene
{
public:
    // The params argument is ignored; only the manager, view and parent reach cScene.
    cLoadScene(cSceneManager* manager, IceWndView* view, cSceneParams*, cScene* parent)
        : cScene(manager, view, parent)
    {
    }

    // The coroutine's arguments. calledAt and resumedAt hold frame counters, so equal values mean
    // the list loader returned within the frame it was called in.
    struct IceCoArgsrun : IceCoArgs
    {
        IceCoArgsrun(std::vector<std::string> t, bool tables) : texts(std::move(t)), textTables(tables) {}
        std::vector<std::string> texts;
        bool textTables;
        uint32_t calledAt = 0;
        uint32_t resumedAt = 0;
    };
    // Reads the frame counter, then hands the text list to loadTTBList or loadOSBList through
    // ICE_CO_CALL, which resumes this coroutine only once the loader has ended, and reads the
    // counter again.
    bool run(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsrun);
        args->calledAt = IceFrameClock::get().getFrameCounter();
        if (args->textTables)
        {
            ICE_CO_CALL(&cScene::loadTTBList, new IceCoArgsloadList(args->texts));
        }
        else
        {
            ICE_CO_CALL(&cScene::loadOSBList, new IceCoArgsloadList(args->texts));
        }
        args->resumedAt = IceFrameClock::get().getFrameCounter();
        ICE_CO_FINISH();
    }

    // Returns the shared arguments so the test can poll isEnd and read both frame counters after
    // the coroutine has run.
    IceTSharedPointer<IceCoArgsrun> start(std::vector<std::string> texts, bool textTables = false)
    {
        IceTSharedPointer<IceCoArgsrun> args(new IceCoArgsrun(std::move(texts), textTables));
        launchCoroutine(&cLoadScene::run, args, 0);
        return args;
    }
};

// Looks the name up in the shared resource pool under the key the updater builds for it, so a file
// counts as present only once a load has put it there.
bool inPool(const char* name)
{
    return IceSResPool::instance()->findResource(IceResUpdater::poolKey(name)) != nullptr;
}

// Resource names in list order, so a test can compare both the contents and the order of a scene's
// lists.
std::vector<std::string> names(const std::vector<IceRes::SPtr>& list)
{
    std::vector<std::string> out;
    for (const IceRes::SPtr& res : list)
    {
        out.emplace_back(res->name());
    }
    return out;
}

using cSceneLoadTest = cGameSceneTest;
} // namespace

// A single text holding two names joined by a slash. The test expects the first file in the pool
// after one frame and the second only later, so the files are loaded in sequence rather than
// together.
TEST_F(cSceneLoadTest, NamesJoinedBySlashLoadOneAfterTheOther)
{
    cLoadScene* scene = pushScene<cLoadScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(inPool("Side00.osb"));
    ASSERT_FALSE(inPool("Side01.osb"));
    auto run = scene->start({"Side00.osb/Patch:Side01.osb"});
    step(1);
    EXPECT_TRUE(inPool("Side00.osb"));
    EXPECT_FALSE(inPool("Side01.osb")) << "the second file is asked for once the first is in";
    // Each frame waits for the reads asked for before it: a few frames, however busy the machine.
    ASSERT_TRUE(runUntil([&] { return run->isEnd; }, 600));
    // The list stores the bare name "Side01.osb" even though the text gave it with the "Patch:"
    // prefix, while cWork::isResourceLoaded below is asked with the prefixed name.
    EXPECT_EQ(names(scene->getLoadedSpriteSets()), (std::vector<std::string>{"Side00.osb", "Side01.osb"}));
    for (const IceRes::SPtr& res : scene->getLoadedSpriteSets())
    {
        EXPECT_NE(res->ready(), 0);
    }
    EXPECT_TRUE(cWork::isResourceLoaded("Patch:Side01.osb"));
}

// Each case is expected to end within the frame it started in (resumedAt equals calledAt): an
// empty list, two sprite sets and one text table.
TEST_F(cSceneLoadTest, LoadedNamesAndEmptyListsCostNoFrameAndAFailedFileEndsItsWait)
{
    cLoadScene* scene = pushScene<cLoadScene>();
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        std::vector<std::string> texts;
        bool textTables;
    };
    const Case atOnce[] = {
        {{}, false},
        {{"BlackBg00.osb/Fade.osb"}, false},
        {{"CommonText.ttb"}, true},
    };
    for (const Case& c : atOnce)
    {
        auto run = scene->start(c.texts, c.textTables);
        step(1);
        ASSERT_TRUE(run->isEnd);
        EXPECT_EQ(run->resumedAt, run->calledAt);
    }
    // The lists accumulate across calls. The empty case adds nothing, the second case adds two
    // sprite sets and the third adds one text table.
    EXPECT_EQ(names(scene->getLoadedSpriteSets()), (std::vector<std::string>{"BlackBg00.osb", "Fade.osb"}));
    EXPECT_EQ(names(scene->getLoadedTextTables()), (std::vector<std::string>{"CommonText.ttb"}));

    // The list already holds BlackBg00.osb and Fade.osb, and this call adds NoSuchFile.osb and
    // Fade.osb again, giving 4 entries. So a repeated name is appended again rather than skipped,
    // and the failed file sits at index 2.
    auto missing = scene->start({"NoSuchFile.osb", "Fade.osb"});
    ASSERT_TRUE(runUntil([&] { return missing->isEnd; }, 120));
    ASSERT_EQ(scene->getLoadedSpriteSets().size(), 4u);
    const IceRes::SPtr& failed = scene->getLoadedSpriteSets()[2];
    EXPECT_EQ(failed->name(), "NoSuchFile.osb");
    // The failed entry still reports ready, which is what lets the wait on it end.
    EXPECT_NE(failed->ready(), 0) << "kept, empty and ready";
}

// createObjSeq should parent the sequence to the scene in both the task tree and the transform,
// share the scene's sprite and light graphs, and use point filtering for both min and mag.
TEST_F(cSceneLoadTest, ASceneSequenceHangsUnderTheSceneInItsGraphsWithPointFiltering)
{
    cLoadScene* scene = pushScene<cLoadScene>();
    ASSERT_NE(scene, nullptr);
    IceObjSeq* seq = scene->createObjSeq("Fade.osb");
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->IceTaskNode::getParent(), scene) << "a child task of the scene";
    EXPECT_EQ(seq->IceObjParams::getParent(), scene) << "in the scene's transform";
    EXPECT_EQ(seq->getSpriteGraph(), scene->getObjectGraph());
    EXPECT_EQ(seq->getLightGraph(), scene->getLightGraph());
    EXPECT_EQ(seq->getMinFilter(), IceObjSeq::kFilterPoint);
    EXPECT_EQ(seq->getMagFilter(), IceObjSeq::kFilterPoint);
    EXPECT_NE(seq->play(IceNameHash("Yoko_In"), IceObjSeq::defaultLabel()), nullptr) << "bound to the set";
    // A null name still yields a sequence object, one with no resource bound.
    EXPECT_EQ(scene->createObjSeq(nullptr)->getResource(), nullptr);
}
