#pragma once

#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// A full-screen wipe: plays one of the eight animated wipes of the wipe sprite set. Callers wait while
/// isWipePlaying answers true.
class cHudScreenMask2 : public cHudWork
{
public:
    static constexpr const char* kSpriteSet = "Fade.osb";
    static constexpr int32_t kWipeCount = 8;
    /// What a wipe does: reveals, covers, reveals from white, covers in white; kKindNone past the table.
    static constexpr int32_t kKindReveal = 0;
    static constexpr int32_t kKindCover = 1;
    static constexpr int32_t kKindRevealWhite = 2;
    static constexpr int32_t kKindCoverWhite = 3;
    static constexpr int32_t kKindNone = 4;

    /// Hidden until a wipe plays; `drawLayer` 0..63 is the sprite's draw list.
    explicit cHudScreenMask2(int32_t drawLayer);
    ~cHudScreenMask2() override = default;

    /// Shows the mask and plays wipe `index` (0..7); an index outside the table only shows it.
    void playWipe(int32_t index);
    /// A wipe was played and has not passed its end.
    bool isWipePlaying() const;
    static int32_t getWipeKind(int32_t index);
    /// The motion name of wipe `index`, null outside 0..7.
    static const char* getWipeName(int32_t index);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
};
