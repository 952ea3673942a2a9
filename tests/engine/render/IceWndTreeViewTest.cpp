/*
 * Tests a tree-view row item. It checks that the row finds its child by name hash, measures itself
 * from its label text plus fixed padding, places the label sprite, and colours its row by the
 * theme's colour for its selection state. It also checks that the row links its sprites into a
 * scene graph and unlinks them. Rebuilding and linking run inside a frame, so results are read
 * only after runFrames.
 */
#include "engine/render/IceWndTreeView.h"

#include "engine/render/IceSFontEng.h"
#include "tests/engine/render/IceWndTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class IceWndTreeViewItemTest : public IceWndFixture
{
protected:
    void SetUp() override
    {
        IceWndFixture::SetUp();
        // Fonts start after the window fixture is up and stop only after it is torn down.
        startFonts();
    }
    void TearDown() override
    {
        IceWndFixture::TearDown();
        stopFonts();
    }
};

TEST_F(IceWndTreeViewItemTest, ARowIsMeasuredFromItsLabelAndColouredByItsSelection)
{
    IceWndTreeView::IceItem::SPtr item(new IceWndTreeView::IceItem("row", "Label"));
    IceWndTreeView::IceItem::SPtr child(new IceWndTreeView::IceItem("child", "Child"));
    item->addChild(child.get());
    EXPECT_EQ(item->findChild(IceVariant("child").nameHash()), child.get());
    EXPECT_FALSE(item->isSelected());

    IceSceneGraph graph;
    duringNextFrame(
        [&]
        {
            item->rebuild();
            item->link(graph, 1, 2);
        });
    runFrames(1);
    const IceSFontEng::IceTextSprite::IceBounds& label = item->getLabelText()->bounds();
    ASSERT_GT(label.width, 0.0f);
    const IceWndTreeView::IceItem::IceSize size = item->measure();
    // For example, a label 30 wide gives a row 30 + 24 + 16 + 4 = 74 wide.
    EXPECT_EQ(size.width, label.width + 24 + 16 + 4);
    EXPECT_EQ(size.height, label.height + 2);
    // The label's x of 44 equals the sum of those three paddings.
    EXPECT_EQ(item->getLabelText()->sprite()->getLocalMatrix().getTranslation(),
              IceVector3(44, -size.height / 2, 0));
    EXPECT_TRUE(item->getLabelText()->sprite()->isLinked());
    const IceWndTheme& theme = wnd().getTheme();
    EXPECT_EQ(item->getRowSprite()->getOwnModColor(), theme.colors[IceWndTheme::kColorTreeRow]);

    item->setSelected(true);
    // The selected colour appears only once the item is linked again during a frame.
    duringNextFrame([&] { item->link(graph, 1, 2); });
    runFrames(1);
    EXPECT_EQ(item->getRowSprite()->getOwnModColor(), theme.colors[IceWndTheme::kColorTreeRowSelected]);
    item->unlink();
    EXPECT_FALSE(item->getLabelText()->sprite()->isLinked());

    EXPECT_EQ(IceWndTreeView::IceItem::defaultItem().getLabel().byteLength(), 0u);
}
} // namespace
