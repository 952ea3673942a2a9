/*
 * Tests the scene graph walk and pass lists with logging renderers and the null back end's command
 * trace. addToPass links each object into a per-priority list, and drawPass walks the lists in
 * ascending priority. For each object it calls the pass's renderer in the object's slot, opening a
 * begin/end bracket when the renderer changes and closing it at the end of the walk. A pass list
 * runs an inner graph through each of its passes onto their targets, then rebinds the outer pass's
 * display, target and scissor.
 */
#include "IceSceneTestFixture.h"

#include "engine/render/IceGraCmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using E = IceSGraEng;
using G = IceSceneGraph;
using CallLog = std::vector<std::string>;

// A graph and pass 0 with logging renderers in slots 2 and 3.
class IceSceneGraphWalk : public ::testing::Test
{
protected:
    // Each renderer goes into the slot given by its own index. The clock is moved past frame 0 so
    // caches stamped at frame 0 start stale, and the destructor puts it back.
    IceSceneGraphWalk()
    {
        pass->setRenderer(new IceLogRenderer(2, log));
        pass->setRenderer(new IceLogRenderer(3, log));
        IceFrameClock::get().setFrameCounter(1);
    }
    ~IceSceneGraphWalk() override { IceFrameClock::get().reset(); }

    // The fixture's vector holds the only owning reference, while the graph links the raw pointer
    // under `priority`, so erasing an entry destroys and unlinks that object.
    G::IceSO* add(int32_t index, uint32_t mask, int32_t priority)
    {
        objects.emplace_back(new IceTestSO(index, mask));
        graph->addToPass(objects.back().get(), priority);
        return objects.back().get();
    }

    CallLog log;
    G::SPtr graph{new G()};
    G::IceSOPass::SPtr pass{new G::IceSOPass(0)};
    std::vector<G::IceSO::SPtr> objects;
};

TEST_F(IceSceneGraphWalk, EmptyGraphCallsNoRenderer)
{
    graph->drawPass(*pass);
    EXPECT_TRUE(log.empty());
}

// Mask 3 contains pass 0's bit. Equal priorities keep insertion order, so the slot-3 object
// between the two slot-2 objects ends one bracket and opens another.
TEST_F(IceSceneGraphWalk, AnotherRendererBetweenSpritesClosesAndReopensTheBatch)
{
    add(2, 3, 5);
    add(3, 3, 5);
    add(2, 3, 5);
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2-", "3+", "3*", "3-", "2+", "2*", "2-"}));
}

// The priority 7 objects draw before the one at 40, and all three draw in one bracket because no
// other renderer comes between them.
TEST_F(IceSceneGraphWalk, PrioritiesDrawInOrderAndObjectsOfOneRendererShareABracket)
{
    add(2, 1, 40);
    add(2, 1, 7);
    add(2, 1, 7);
    add(3, 1, 63);
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2*", "2*", "2-", "3+", "3*", "3-"}));
}

// Mask 2 is pass 1's bit only. The slot-3 object still ends the slot-2 bracket and opens its own,
// but draws nothing.
TEST_F(IceSceneGraphWalk, MaskExcludingThePassSwitchesRenderersWithoutADraw)
{
    add(2, 1, 0);
    add(3, 2, 0); // pass 1 only
    add(2, 1, 0);
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2-", "3+", "3-", "2+", "2*", "2-"}));
}

// Unlike an excluding mask, these objects call nothing at all, so the two slot-2 draws stay in a
// single bracket.
TEST_F(IceSceneGraphWalk, EmptySlotsAndInvisibleObjectsAreSkippedWithoutAnyCall)
{
    IceObjParams hidden;
    hidden.setVisible(false);
    add(2, 1, 0);
    add(4, 1, 0);                     // no renderer in slot 4
    add(17, 1, 0);                    // outside the slots
    add(3, 1, 0)->setParent(&hidden); // invisible through its parent
    add(3, 1, 0)->setVisible(false);  // invisible itself
    add(2, 1, 0);
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2*", "2-"}));
}

// Linking an object that is already linked removes it and appends it to the end of the list for
// the new priority.
TEST_F(IceSceneGraphWalk, RelinkingMovesToTheEndOfTheNewList)
{
    G::IceSO* a = add(2, 1, 5);
    G::IceSO* b = add(3, 1, 5);
    graph->addToPass(b, 5); // already last: order unchanged
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2-", "3+", "3*", "3-"}));

    log.clear();
    graph->addToPass(a, 6); // moves behind b
    graph->drawPass(*pass);
    EXPECT_EQ(log, (CallLog{"3+", "3*", "3-", "2+", "2*", "2-"}));

    log.clear();
    b->unlinkFromPass();
    EXPECT_FALSE(b->isLinked());
    b->unlinkFromPass();            // harmless twice
    // Destroying the last reference unlinks `a`, and `b` was unlinked above, so the walk finds no
    // objects.
    objects.erase(objects.begin()); // a dies and leaves its list
    graph->drawPass(*pass);
    EXPECT_TRUE(log.empty());
}

// Destroying the graph only removes its sentinels, so objects linked through it keep their ring.
TEST(IceSceneGraph, ObjectsOutliveTheirGraphSafely)
{
    G::IceSO::SPtr a(new IceTestSO(2, 1));
    G::IceSO::SPtr b(new IceTestSO(2, 1));
    {
        G::SPtr graph(new G());
        graph->addToPass(a.get(), 3);
        graph->addToPass(b.get(), 3);
    }
    // The sentinel left the ring; the two objects still link to each other and can leave it.
    EXPECT_EQ(a->getNextInPass(), b.get());
    // With just two objects in the ring, unlinking one leaves the other alone, and it then reports
    // itself as unlinked.
    a->unlinkFromPass();
    EXPECT_FALSE(b->isLinked());
}

// A pass list uses renderer slot 1 with mask 1, so only passes whose bit is 1 draw it. The pass
// bit wraps every 32 indices: index 2 gives 4, and index 33 gives 2, the same as index 1.
TEST(IceSceneGraph, ObjectKindsCarryTheirRendererIndexAndMask)
{
    const G::IceSO sentinel;
    EXPECT_EQ(sentinel.getRendererIndex(), 0);
    EXPECT_EQ(sentinel.getPassMask(), 0u);
    EXPECT_FALSE(sentinel.isLinked());
    const G::IceSOPassList list;
    EXPECT_EQ(list.getRendererIndex(), 1);
    EXPECT_EQ(list.getPassMask(), 1u);
    EXPECT_EQ(G::IceSOPass(2).getPassBit(), 4u);
    EXPECT_EQ(G::IceSOPass(33).getPassBit(), 2u);
}

// There are sixteen slots, 0 to 15. A renderer with index 16 or a null pointer is ignored and not
// retained, so the test's pointer stays the only reference. Replacing the renderer in slot 15
// releases the previous one.
TEST(IceSceneGraph, PassInstallsRenderersByTheirIndexOnly)
{
    CallLog log;
    G::IceSOPass pass(0);
    G::IceSORenderer::SPtr inRange(new IceLogRenderer(15, log));
    G::IceSORenderer::SPtr outOfRange(new IceLogRenderer(16, log));
    pass.setRenderer(inRange.get());
    pass.setRenderer(outOfRange.get());
    pass.setRenderer(nullptr);
    EXPECT_EQ(pass.getRenderer(15), inRange.get());
    EXPECT_EQ(pass.getRenderer(16), nullptr);
    EXPECT_EQ(pass.getRenderer(-1), nullptr);
    EXPECT_EQ(outOfRange->refCount(), 1);
    G::IceSORenderer::SPtr replacement(new IceLogRenderer(15, log));
    pass.setRenderer(replacement.get());
    EXPECT_EQ(inRange->refCount(), 1);
}

// recordViewProj recomputes the product and clears the dirty mark, even when there is no engine to
// record into. View comes before projection: the translation of 10 in row 3, scaled by 2, gives
// 20.
TEST(IceSceneGraph, ViewProjectionIsRecomputedOnlyWhenMarked)
{
    G::IceSOPass pass(0);
    E::IceResShader shader;
    pass.setView(IceMatrix::translation({10.0f, 0.0f, 0.0f}));
    pass.setProjection(IceMatrix::scaling({2.0f, 2.0f, 1.0f}));
    EXPECT_TRUE(pass.isViewProjDirty());
    pass.recordViewProj(shader); // no engine: nothing recorded, the product still updated
    EXPECT_FALSE(pass.isViewProjDirty());
    EXPECT_FLOAT_EQ(pass.getViewProj()(3, 0), 20.0f); // view first, then projection
    EXPECT_FLOAT_EQ(pass.getViewProj()(0, 0), 2.0f);
}

using IceSceneGraphPasses = IceSceneTest;

// The object's mask 3 matches both pass 0 and pass 1. Each pass records display, target, scissor,
// clear, draw and transfer; the null entry adds nothing; the outer pass is then rebound with
// display, target and scissor.
TEST_F(IceSceneGraphPasses, PassListRunsEachPassOnItsTargetThenRebindsTheOuterPass)
{
    CallLog log;
    G::SPtr inner(new G());
    G::IceSO::SPtr object(new IceTestSO(2, 3));
    inner->addToPass(object.get(), 0);

    G::IceSOPass::SPtr first(new G::IceSOPass(0));
    G::IceSOPass::SPtr second(new G::IceSOPass(1));
    first->setRenderer(new IceLogRenderer(2, log));
    second->setRenderer(new IceLogRenderer(2, log));
    first->createTarget();
    second->createTarget();
    first->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    second->setScissorRect(-266.5f, -120.0f, 533.0f, 240.0f);
    second->setDisplay(7);

    G::IceSOPassList::SPtr list(new G::IceSOPassList());
    list->setSceneGraph(inner.get());
    list->add(first.get());
    list->add(second.get());
    list->add(nullptr);

    G::IceSOPass::SPtr outer(new G::IceSOPass(0));
    G::IceSORendererPassList renderer;
    // Executes the target creation, so the trace taken after the next run holds only the list's
    // commands.
    runFrame();
    renderer.drawObject(outer.get(), *list);
    runFrame();

    const int32_t kDisplay = E::CmdSetCurrentDisplay::kId;
    const int32_t kTarget = E::CmdSetCurrentRTarget::kId;
    const int32_t kScissor = E::CmdSetCissorRect::kId;
    const int32_t kClear = E::CmdClear::kId;
    const int32_t kDraw = E::CmdDraw::kId;
    const int32_t kTransfer = E::CmdTransferBuffer::kId;
    EXPECT_EQ(tracedIds(),
              (std::vector<int32_t>{kDisplay, kTarget, kScissor, kClear, kDraw, kTransfer, kDisplay, kTarget,
                                    kScissor, kClear, kDraw, kTransfer, kDisplay, kTarget, kScissor}));
    const auto& t = null().trace();
    // Entry 1 binds the first pass's own target, whose size is kTargetSize.
    EXPECT_EQ(t[1].serial, first->getTarget()->handle()->serial());
    EXPECT_EQ(t[1].i[0], G::IceSOPass::kTargetSize);
    // The clear carries the clear colour's alpha, 1, and clears both colour and depth.
    EXPECT_EQ(t[3].f[3], 1.0f);
    EXPECT_EQ(t[3].i[0], static_cast<int32_t>(kIceGraClearColour | kIceGraClearDepth));
    // Entries 6 to 8 are the second pass's display 7, its target and the scissor set above.
    EXPECT_EQ(t[6].i[0], 7);
    EXPECT_EQ(t[7].serial, second->getTarget()->handle()->serial());
    EXPECT_EQ(t[8].f[0], -266.5f);
    EXPECT_EQ(t[8].f[2], 533.0f);
    // The rebind that closes the list restores the outer pass's back buffer and its default
    // scissor, 256 wide.
    EXPECT_EQ(t[13].serial, 0); // the outer pass draws to the back buffer
    EXPECT_EQ(t[14].f[2], 256.0f);
    EXPECT_EQ(log, (CallLog{"2+", "2*", "2-", "2+", "2*", "2-"}));
}

// A list without a scene graph records nothing, not even the target binding of its pass.
TEST_F(IceSceneGraphPasses, PassListWithoutGraphOrClearRecordsOnlyWhatItHas)
{
    CallLog log;
    G::IceSOPass::SPtr pass(new G::IceSOPass(0));
    pass->setClearEnabled(false);
    G::IceSOPassList::SPtr list(new G::IceSOPassList());
    list->add(pass.get());
    G::IceSORendererPassList renderer;
    renderer.drawObject(nullptr, *list);
    runFrame();
    EXPECT_TRUE(tracedIds().empty());

    list->setSceneGraph(new G());
    renderer.drawObject(nullptr, *list); // the root draw: no outer pass to rebind
    runFrame();
    // With an empty graph and clearing off, the pass records only its bindings: no clear, no draw
    // and no transfer.
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{E::CmdSetCurrentDisplay::kId, E::CmdSetCurrentRTarget::kId,
                                                 E::CmdSetCissorRect::kId}));
}

// The outer pass holds the pass-list renderer in slot 1 and a logging renderer in slot 3. The list
// is linked at priority 1 after the object at priority 0, so the outer bracket closes before the
// inner graph draws.
TEST_F(IceSceneGraphPasses, NestedPassListInsideAWalkBracketsLikeAnyRenderer)
{
    CallLog log;
    G::SPtr outerGraph(new G());
    G::SPtr innerGraph(new G());
    G::IceSO::SPtr inside(new IceTestSO(2, 1));
    innerGraph->addToPass(inside.get(), 0);
    G::IceSOPass::SPtr innerPass(new G::IceSOPass(0));
    innerPass->setRenderer(new IceLogRenderer(2, log));
    G::IceSOPassList::SPtr list(new G::IceSOPassList());
    list->setSceneGraph(innerGraph.get());
    list->add(innerPass.get());

    G::IceSOPass::SPtr outerPass(new G::IceSOPass(0));
    outerPass->setRenderer(new G::IceSORendererPassList());
    outerPass->setRenderer(new IceLogRenderer(3, log));
    G::IceSO::SPtr before(new IceTestSO(3, 1));
    outerGraph->addToPass(before.get(), 0);
    outerGraph->addToPass(list.get(), 1);
    outerGraph->drawPass(*outerPass);
    EXPECT_EQ(log, (CallLog{"3+", "3*", "3-", "2+", "2*", "2-"}));
}
} // namespace
