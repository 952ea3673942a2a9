// The boss journal as the boss tests lean on it: a work made where an ended one lay is a new work, and a
// journal that went leaves nothing behind for the frames, shakes and games that come after it in the process.

#include "tests/game/support/cBossTestKit.h"

#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cWork.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
/// A work whose storage is one fixed block: the next one made takes the address of the one before once that
/// is freed, as a heap block handed out again would (the sanitizer's quarantine keeps real blocks from
/// coming back soon, which hid the fault of a journal that knew works by address).
class cReusedWork final : public cWork
{
public:
    static constexpr int32_t kLayer = 8;

    cReusedWork() : cWork(0, 0, 0, 0) {}

    static void* operator new(std::size_t size);
    static void operator delete(void* /*block*/) {}
};

alignas(cReusedWork) std::byte sReusedBlock[sizeof(cReusedWork)];

void* cReusedWork::operator new(std::size_t /*size*/)
{
    return sReusedBlock;
}

std::string describeReused(IceTask& task)
{
    return dynamic_cast<cReusedWork*>(&task) != nullptr ? "reused" : "";
}

cReusedWork* makeReused()
{
    auto* work = new cReusedWork;
    work->attachToLayer(cReusedWork::kLayer, nullptr, true);
    return work;
}

class cBossJournalTest : public cRoomRunner
{
protected:
    void shake() { scene()->getCamera()->shakeVertical(8.0f, 20.0f); }
};

TEST_F(cBossJournalTest, AWorkMadeAtTheAddressOfOneThatEndedIsEndedAndMadeAgain)
{
    IceWeakLink<cReusedWork> first;
    const void* firstAt = nullptr;
    const void* secondAt = nullptr;
    int32_t replaced = -1;
    // Before the journal's own work: the second work is made in the frame the first is freed, so the journal
    // never sees a frame without a work at that address.
    afterEachFrame(
        [&]
        {
            if (firstAt != nullptr && first.get() == nullptr && secondAt == nullptr)
            {
                secondAt = makeReused();
                replaced = frame();
            }
        });
    cBossJournal journal;
    journal.attach(*this, {});
    journal.setDescribe(&describeReused);
    betweenFrames([&] { first = makeReused(); });
    firstAt = first.get();
    step(2);
    ASSERT_EQ(journal.frames("made", "reused").size(), 1u);
    first->requestEnd();
    ASSERT_TRUE(runUntil([&] { return secondAt != nullptr; }, 10));
    ASSERT_EQ(secondAt, firstAt) << "the second work must lie where the first did";
    EXPECT_EQ(journal.frames("ended", "reused"), std::vector<int32_t>{replaced});
    EXPECT_EQ(journal.frames("made", "reused").size(), 2u);
    EXPECT_EQ(journal.frames("made", "reused").back(), replaced);
    // Ended at last: the block is no longer a work.
    static_cast<cReusedWork*>(const_cast<void*>(secondAt))->requestEnd();
    step(2);
    EXPECT_EQ(journal.frames("ended", "reused").size(), 2u);
}

TEST_F(cBossJournalTest, AJournalThatWentTakesItsFrameWorkAndShakeHookWithIt)
{
    {
        cBossJournal journal;
        journal.attach(*this, {});
        betweenFrames([&] { shake(); });
        step(1);
        EXPECT_EQ(journal.texts("shake"), std::vector<std::string>{"v 8 20"});
    }
    // The same game goes on without it: its after-frame work and the camera's shakes reach nothing freed.
    betweenFrames([&] { shake(); });
    step(2);
    // So does the next game of the process, as the next test's would.
    stopGame();
    startGame({});
    betweenFrames([&] { shake(); });
    step(2);
    cBossJournal next;
    next.attach(*this, {});
    betweenFrames([&] { shake(); });
    step(1);
    EXPECT_EQ(next.texts("shake"), std::vector<std::string>{"v 8 20"}) << "only its own game's shake";
}
} // namespace
