#include "IceGraTestFixture.h"

#include "engine/core/IceShared.h"

#include <thread>

namespace
{
using E = IceSGraEng;

using IceSGraEngTest = IceGraTest;

TEST_F(IceSGraEngTest, RecordEndingOnTheCapacityIsDroppedAndTheNextFrameHasRoom)
{
    constexpr uint32_t kSmall = sizeof(E::CmdBeginScene);
    static_assert(E::kCmdBufferCapacity % kSmall == 0, "the last record would end exactly on the capacity");
    beginFrame();
    uint32_t placed = 0;
    while (eng().record(E::CmdBeginScene()))
    {
        ++placed;
    }
    // The last byte of the block is never used.
    EXPECT_EQ(eng().recordBuffer()->writePos(), E::kCmdBufferCapacity - kSmall);
    EXPECT_EQ(eng().recordBuffer()->droppedCount(), 1u);
    endFrame();
    EXPECT_EQ(null().count(E::CmdBeginScene::kId), placed);

    beginFrame();
    EXPECT_TRUE(eng().record(E::CmdBeginScene()));
    EXPECT_EQ(eng().recordBuffer()->droppedCount(), 0u);
    endFrame();
    mExpectedDrops = 1;
}

TEST_F(IceSGraEngTest, SmallerRecordAfterADropStillFitsInOrder)
{
    constexpr uint32_t kBig = sizeof(E::CmdSetViewProjMat);
    constexpr uint32_t kSmall = sizeof(E::CmdSetBlendMode);
    static_assert(E::kCmdBufferCapacity % kBig > kSmall, "room must be left for the small record");
    E::IceResShader::SPtr shader(new E::IceResShader());
    const IceMatrix identity;
    beginFrame();
    uint32_t placed = 0;
    while (eng().record(E::CmdSetViewProjMat(*shader, identity, identity)))
    {
        ++placed;
    }
    EXPECT_TRUE(eng().record(E::CmdSetBlendMode(3)));
    EXPECT_FALSE(eng().record(E::CmdSetViewProjMat(*shader, identity, identity)));
    endFrame();
    const std::vector<int32_t> ids = tracedIds();
    ASSERT_EQ(ids.size(), placed + 1);
    EXPECT_EQ(ids.back(), E::CmdSetBlendMode::kId);
    EXPECT_EQ(ids[ids.size() - 2], E::CmdSetViewProjMat::kId);
    EXPECT_EQ(shader->refCount(), 1); // every executed or refused copy released its reference
    beginFrame();                     // room for the shader's delete
    mExpectedDrops = 2;
}

TEST_F(IceSGraEngTest, ExecutesInRecordingOrderAndDestroysEachRecord)
{
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    IceSharedBuffer::SPtr pixels = bytes(std::vector<uint8_t>(16, 0x7F));
    beginFrame();
    eng().record(E::CmdInit());
    eng().record(E::CmdBeginScene());
    eng().recordCreateTex(E::CmdCreateTex(*tex, 0, 0, 2, 2, 0));
    eng().recordWriteTex(E::CmdWriteTex(*tex, pixels.get(), 0, 0, 0, 2, 2));
    eng().record(E::CmdSetCurrentTex(*tex));
    eng().record(E::CmdDraw(kIceGraTriangleList, 0, 2));
    eng().record(E::CmdEndScene());
    eng().record(E::CmdFlip());
    EXPECT_EQ(pixels->refCount(), 2);
    EXPECT_EQ(tex->handle()->refCount(), 4);
    endFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{0, 1, 19, 20, 22, 17, 2, 4}));
    EXPECT_EQ(pixels->refCount(), 1);
    EXPECT_EQ(tex->handle()->refCount(), 1);
    EXPECT_EQ(eng().executeBuffer()->readPos(), eng().executeBuffer()->writePos());
}

// Once run, a frame's buffer takes nothing more until the next reset: a record placed after the run would
// never execute. Each late record is refused and counted, its references are released at once, and the
// next frame records and runs as usual.
TEST_F(IceSGraEngTest, RecordsAfterTheRunAreDroppedAndCounted)
{
    startDevice();
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    beginFrame();
    eng().record(E::CmdCreateTex(*tex, 0, 0, 2, 2, 0));
    endFrame();
    EXPECT_FALSE(eng().record(E::CmdSetCurrentTex(*tex)));
    EXPECT_FALSE(eng().record(E::CmdDraw(kIceGraTriangleList, 0, 1)));
    EXPECT_EQ(eng().droppedRecords(), 2u);
    EXPECT_EQ(eng().droppedForRoom(), 0u);
    EXPECT_EQ(eng().recordBuffer()->droppedCount(), 2u);
    EXPECT_EQ(eng().executeBuffer()->readPos(), eng().executeBuffer()->writePos());
    EXPECT_EQ(tex->handle()->refCount(), 1);
    EXPECT_EQ(tracedIds(), std::vector<int32_t>{E::CmdCreateTex::kId});

    null().clearTrace();
    beginFrame();
    EXPECT_TRUE(eng().record(E::CmdSetCurrentTex(*tex)));
    endFrame();
    EXPECT_EQ(tracedIds(), std::vector<int32_t>{E::CmdSetCurrentTex::kId});
}

// A frame of only the scene brackets, and a frame with nothing at all: both run what they hold and leave
// the queue ready for the next hand-off.
TEST_F(IceSGraEngTest, BareFramesExecuteAndSignalConsumed)
{
    for (bool brackets : {true, false})
    {
        null().clearTrace();
        beginFrame();
        if (brackets)
        {
            eng().record(E::CmdBeginScene());
            eng().record(E::CmdEndScene());
            eng().record(E::CmdFlip());
        }
        endFrame();
        EXPECT_EQ(tracedIds(), brackets ? (std::vector<int32_t>{1, 2, 4}) : std::vector<int32_t>{});
    }
    beginFrame();
    endFrame(); // would wait for ever had the last run not signalled consumed
}

// A probe in the draw slot sees whether the texture's handle is alive; the delete handler sees it alive.
IceWeakLink<E::IceHandleTexture> gWatched;
int gAliveAtDelete = -1;
int gAliveAtDraw = -1;

void probeDelete(E::IceBackEnd& backEnd, IceGraCmd::Cmd& cmd)
{
    gAliveAtDelete = gWatched.get() != nullptr ? 1 : 0;
    IceGraBackEndNull::handlerTable()[E::CmdDeleteTex::kId](backEnd, cmd);
}

void probeDraw(E::IceBackEnd&, IceGraCmd::Cmd&)
{
    gAliveAtDraw = gWatched.get() != nullptr ? 1 : 0;
}

TEST_F(IceSGraEngTest, HandleDiesRightAfterItsDeleteCommand)
{
    static E::IceBackEnd::HandlerTable probes = IceGraBackEndNull::handlerTable();
    probes[E::CmdDeleteTex::kId] = &probeDelete;
    probes[E::CmdDraw::kId] = &probeDraw;
    start(std::make_unique<IceGraBackEndNull>(probes));
    startDevice();

    E::IceResTexture::SPtr tex(new E::IceResTexture());
    gWatched = tex->handle();
    beginFrame();
    eng().record(E::CmdCreateTex(*tex, 0, 0, 8, 8, 0));
    tex.reset(); // records the delete; the buffer now holds the last references
    eng().record(E::CmdDraw(kIceGraTriangleList, 0, 1));
    EXPECT_NE(gWatched.get(), nullptr);
    endFrame();
    EXPECT_EQ(gAliveAtDelete, 1);
    EXPECT_EQ(gAliveAtDraw, 0);
}

TEST_F(IceSGraEngTest, ExecutorOnItsOwnThreadRunsEveryFrameInOrder)
{
    constexpr int kFrames = 50;
    std::thread executor(
        []
        {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                IceSGraEng::instance()->executeCommands();
            }
        });
    for (int frame = 0; frame < kFrames; ++frame)
    {
        beginFrame();
        eng().record(E::CmdDraw(kIceGraTriangleList, frame, 1));
        eng().handOff();
    }
    executor.join();
    ASSERT_EQ(null().trace().size(), static_cast<size_t>(kFrames));
    for (int frame = 0; frame < kFrames; ++frame)
    {
        EXPECT_EQ(null().trace()[frame].i[1], frame);
    }
}

TEST_F(IceSGraEngTest, ShutdownReleasesWhatUnexecutedRecordsHold)
{
    startDevice();
    E::IceResTexture::SPtr tex(new E::IceResTexture());
    IceSharedBuffer::SPtr pixels = bytes(std::vector<uint8_t>(4, 1));
    beginFrame();
    eng().record(E::CmdCreateTex(*tex, 1, 0, 1, 1, kIceGraKeepCopy));
    eng().record(E::CmdWriteTex(*tex, pixels.get(), 0, 0, 0, 1, 1));
    EXPECT_EQ(pixels->refCount(), 2);
    IceSGraEng::destroy();
    EXPECT_EQ(pixels->refCount(), 1);
    EXPECT_EQ(tex->handle()->refCount(), 1);
}
} // namespace

// A frame's buffer is a large block: the one the executor consumed two hand-offs ago records again,
// emptied, rather than a new block each frame. A buffer something else still holds is never recorded
// into again.
TEST_F(IceSGraEngTest, TheConsumedBufferRecordsAgainEmptiedUnlessSomethingElseHoldsIt)
{
    startDevice();
    null().clearTrace();
    std::vector<IceGraCmd::IceCmdBuffer*> buffers;
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        beginFrame();
        buffers.push_back(eng().recordBuffer());
        EXPECT_EQ(eng().recordBuffer()->writePos(), 0u) << frame;
        EXPECT_FALSE(eng().recordBuffer()->sealed()) << frame;
        eng().record(E::CmdDraw(kIceGraTriangleList, frame, 1));
        endFrame();
    }
    EXPECT_NE(buffers[1], buffers[0]) << "the first is still the executor's while the second records";
    EXPECT_EQ(buffers[2], buffers[0]);
    EXPECT_EQ(buffers[3], buffers[1]);
    ASSERT_EQ(null().trace().size(), 4u);
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        EXPECT_EQ(null().trace()[static_cast<size_t>(frame)].i[1], frame) << "each frame's draw runs once";
    }

    const IceGraCmd::IceCmdBuffer::SPtr held(eng().recordBuffer());
    beginFrame();
    endFrame();
    beginFrame();
    EXPECT_NE(eng().recordBuffer(), held.get());
    endFrame();
}
