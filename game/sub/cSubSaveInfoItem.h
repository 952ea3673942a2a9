#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

class cSubBaseSeq;

/// The row of collected upgrade icons in the save information. Its owner sets its draw layer, position and
/// visibility, then adds the icons left to right.
class cSubSaveInfoItem : public cSubBase
{
public:
    static constexpr const char* kIconSpriteSet = "IconWeapon00.osb";
    /// Life, weapon points, strength, defence.
    static constexpr std::array<const char*, 4> kIcons = {"HpMaxUp_On", "WpMaxUp_On", "StrUp_On", "DefUp_On"};
    static constexpr int32_t kMaxIcons = 8;
    static constexpr float kIconStep = 14.0f;

    cSubSaveInfoItem();
    ~cSubSaveInfoItem() override;

    /// One icon to the right of the last; an index outside the table, or a ninth icon, adds nothing.
    void addIcon(int32_t iconIndex);
    /// Ends every icon.
    virtual void clear();

    /// Every icon fades; done when the first one is, at once without icons.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    std::array<IceTSharedPointer<cSubBaseSeq>, kMaxIcons> icons;
    int32_t iconCount = 0;
    int32_t drawLayer = 0;
    IceVariant playerLabel;

private:
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
};
