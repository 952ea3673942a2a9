#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

/// Two mirrored halves that bracket the selected entry. The cursor holds no pointer into its owner: the
/// owner pushes the position to follow (setTarget), and the cursor takes it every frame.
class cSubMenuCursor : public cSubBase
{
public:
    /// Arguments of playAnim.
    struct IceCoArgsplayAnim : IceCoArgs
    {
        IceCoArgsplayAnim(bool wait, bool back) : waitForEnd(wait), returnToIdle(back) {}
        bool waitForEnd;
        bool returnToIdle;
    };

    /// Halves `width` apart playing `motion` of `spriteFile` with `label`, drawn in `layer`.
    cSubMenuCursor(float width, const char* spriteFile, const char* motion, const IceVariant& label,
                   int32_t layer);
    ~cSubMenuCursor() override = default;

    /// The idle motion becomes `name`, played at once on both halves.
    void setMotion(const char* name, const IceVariant& label);
    /// Runs playAnim with `name` as the new action beside a fresh updatePos.
    void beginPlayAnim(const char* name, const IceVariant& label, bool waitForEnd, bool returnToIdle);
    /// The position the cursor takes from its next updatePos on.
    void setTarget(const IceVector3& position) { target = position; }

    /// Every frame: the cursor stands on the target, with no easing.
    bool updatePos(IceContext& ctx, IceContext::Stack& st);
    /// Plays the animation motion; with either flag waits its length (0 for a motion the set lacks);
    /// returns to the idle motion when asked; then only updatePos runs.
    bool playAnim(IceContext& ctx, IceContext::Stack& st);

    std::array<IceObjSeq::SPtr, 2> halves;
    uint32_t animMotion = 0;
    uint32_t idleMotion = 0;
    IceVariant playerLabel;
    IceVector3 target;

protected:
    void playOnHalves(uint32_t hash, const IceVariant& label);
};
