/*
 * Builds and keeps up the sprites of one tree row. The constructor parents the label, row and icon
 * sprites to the item. rebuild lays the label out, then places and fills those sprites. link
 * colours the row by its selection and queues all three into a scene graph. purgeText and unlink
 * give up the label's glyphs and its draw-list entry.
 */
#include "engine/render/IceWndTreeView.h"

#include "engine/render/IceSWndEng.h"
#include "engine/render/IceSceneGraph.h"

IceWndTreeView::IceItem::IceItem(const IceVariant& name, const IceVariant& label)
    : IceTNamedNode<IceItem>(name), mLabel(label), mLabelText(new IceSFontEng::IceTextSprite),
      mRowSprite(new IceSOSprite), mIconSprite(new IceSOSprite)
{
    // Parenting makes all three sprites follow the item's transform, so moving the item moves the
    // whole row.
    mLabelText->sprite()->setParent(this);
    mRowSprite->setParent(this);
    mIconSprite->setParent(this);
}

IceWndTreeView::IceItem::~IceItem() = default;

IceWndTreeView::IceItem::IceSize IceWndTreeView::IceItem::measure() const
{
    const IceSFontEng::IceTextSprite::IceBounds& b = mLabelText->bounds();
    // Example: a 60 × 14 label with the default 16-pixel icon measures 60 + 24 + 16 + 4 = 104 wide
    // and 16 high.
    return {b.width + kIndent + mIconSize + kLabelGap, b.height + 2.0f};
}

void IceWndTreeView::IceItem::rebuild()
{
    // The label's text size is set to the icon size before layout, so the measure below reflects
    // that size.
    mLabelText->setSize(mIconSize);
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutText(*mLabelText, 0, 1, mLabel.getText(), true, {});
    }
    const IceSize size = measure();
    // With the default size, the icon's centre x is 16 / 2 + 24 = 32 and the label starts at 16 +
    // 24 + 4 = 44; both sit at -height/2 from the item's origin.
    mIconSprite->getLocalMatrix().setTranslation({mIconSize / 2.0f + kIndent, -size.height / 2.0f, 0.0f});
    mLabelText->sprite()->getLocalMatrix().setTranslation(
        {mIconSize + kIndent + kLabelGap, -size.height / 2.0f, 0.0f});
    const IceSWndEng* eng = IceSWndEng::instance();
    if (eng == nullptr)
    {
        // Without the widget engine, the positions are updated but the quads keep their previous
        // contents.
        return;
    }
    // The background quad is a fixed 3000 wide, whatever width measure returns.
    const IceSOSprite::IceQuad row = {eng->findTexture("IceWndPartsFace"),
                                      0.0f,
                                      -size.height / 2.0f,
                                      3000.0f,
                                      size.height,
                                      IceObjParams::kWhite};
    mRowSprite->setQuads({&row, 1}, eng->getTexture());
    const IceSWndEng::IceRect* icon = mIconName.byteLength() != 0 ? eng->findTexture(mIconName) : nullptr;
    const IceSOSprite::IceQuad iconQuad = {icon, 0.0f, 0.0f, mIconSize, mIconSize, IceObjParams::kWhite};
    // A count of 0 clears the icon when no name is set or its texture is not found.
    mIconSprite->setQuads({&iconQuad, icon != nullptr ? 1u : 0u}, eng->getTexture());
}

void IceWndTreeView::IceItem::link(IceSceneGraph& graph, int32_t rowLevel, int32_t labelLevel)
{
    if (const IceSWndEng* eng = IceSWndEng::instance())
    {
        const IceWndTheme& theme = eng->getTheme();
        // The colour is read when the item is linked, so a change to the selected flag shows only
        // after the next link.
        mRowSprite->setModColor(
            theme.colors[isSelected() ? IceWndTheme::kColorTreeRowSelected : IceWndTheme::kColorTreeRow]);
    }
    graph.addToPass(mRowSprite.get(), rowLevel);
    // The row is queued before the icon, at the same level.
    graph.addToPass(mIconSprite.get(), rowLevel);
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutText(*mLabelText, 0, 1, mLabel.getText(), true, {});
    }
    graph.addToPass(mLabelText->sprite(), labelLevel);
}

void IceWndTreeView::IceItem::purgeText()
{
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->purgeGlyphCache(*mLabelText);
    }
}

void IceWndTreeView::IceItem::unlink()
{
    mLabelText->sprite()->unlinkFromPass();
}

IceWndTreeView::IceItem& IceWndTreeView::IceItem::defaultItem()
{
    // Made on first use and kept to the end of the run.
    static IceItem* const item = keepForever(new IceItem(IceVariant(), IceVariant()));
    return *item;
}
