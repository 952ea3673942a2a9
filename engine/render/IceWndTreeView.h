#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceTNamedNode.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceTextSprite.h"

#include <array>
#include <cstdint>

class IceSceneGraph;
class IceWnd;

/// The tree list of the toolkit. Only its rows exist: nothing builds the list itself.
class IceWndTreeView
{
public:
    class IceItem;
};

/// One row of a tree list: a named tree node (items form their tree by name) with a label, an optional icon
/// and a row background, all three drawn with the item as their transform parent.
class IceWndTreeView::IceItem : public IceObjParams, public IceTNamedNode<IceWndTreeView::IceItem>
{
public:
    /// Gap between the row's left edge and the icon, and between the icon and the label, pixels.
    static constexpr float kIndent = 24.0f;
    static constexpr float kLabelGap = 4.0f;

    struct IceSize
    {
        float width = 0.0f;
        float height = 0.0f;
    };

    IceItem(const IceVariant& name, const IceVariant& label);
    ~IceItem() override;

    /// Width: label, indent, icon and gap; height: label and 2 pixels.
    virtual IceSize measure() const;
    /// Lays the label out at the icon size and places the row, icon and label.
    virtual void rebuild();
    /// Row and icon to `rowLevel` of the graph, the label, laid out again, to `labelLevel`; the row is
    /// coloured by the selected flag.
    virtual void link(IceSceneGraph& graph, int32_t rowLevel, int32_t labelLevel);
    /// Gives the label's glyphs back to the font engine.
    virtual void purgeText();
    /// Takes the label's sprite out of its draw list.
    virtual void unlink();

    /// The item every tree starts from; empty name and label.
    static IceItem& defaultItem();

    IceWnd* getOwner() const { return mOwner; }
    void setOwner(IceWnd* owner) { mOwner = owner; }
    const IceVariant& getLabel() const { return mLabel; }
    const IceVariant& getIconName() const { return mIconName; }
    void setIconName(const IceVariant& name) { mIconName = name; }
    bool isSelected() const { return mFlags[kSelectedFlag] != 0; }
    void setSelected(bool on) { mFlags[kSelectedFlag] = on ? 1 : 0; }
    float getIconSize() const { return mIconSize; }
    IceSFontEng::IceTextSprite* getLabelText() const { return mLabelText.get(); }
    IceSOSprite* getRowSprite() const { return mRowSprite.get(); }
    IceSOSprite* getIconSprite() const { return mIconSprite.get(); }

private:
    static constexpr int32_t kSelectedFlag = 2;

    IceWnd* mOwner = nullptr;
    IceVariant mLabel;
    IceVariant mIconName;
    IceSFontEng::IceTextSprite::SPtr mLabelText;
    IceSOSprite::SPtr mRowSprite;
    IceSOSprite::SPtr mIconSprite;
    std::array<uint8_t, 7> mFlags = {1, 1, 0, 1, 1, 1, 1};
    float mIconSize = 16.0f;
};
