#pragma once

#include "engine/core/IceVariant.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

class IceObjSeq;

/// A HUD widget put together from several small pictures of one sprite set, each a sequence of its own
/// under the widget at its own offset. The subclasses keep the pictures they make.
class cHudStgParts : public cHudWork
{
public:
    /// The label every motion of a widget is played with.
    static constexpr const char* kLabel = "main";

    /// `osbName` names the sprite set; a number is taken in its text form.
    explicit cHudStgParts(const IceVariant& osbName);
    ~cHudStgParts() override = default;

    /// Moves every picture of the widget to draw layer 0..63.
    virtual void setDrawLayer(int32_t layer) = 0;

    /// A new sequence of the widget's sprite set under the widget, at its origin, playing `motionHash`.
    /// The widget keeps no list of them: it ends them with itself.
    IceObjSeq* createPart(uint32_t motionHash);

    const IceVariant& getLabel() const { return mLabel; }
    const IceVariant& getOsbName() const { return mOsbName; }

private:
    IceVariant mLabel;
    IceVariant mOsbName;
};
