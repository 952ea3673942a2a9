#pragma once

// Boss 4's parts as its controller's protocol asks, without shape or motion: each answers the controller's
// flag words by cues, one frame at a time. The controller is made through a row of its own (bossRow) whose
// factory hands it the stand-ins' makers.

#include "engine/core/IceShared.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss04/cBs04Base.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/cBsFlags.h"

#include <cstdint>
#include <utility>
#include <vector>

/// A stand-in part: a boss-4 part (on the real part base) that only runs its cues.
class cTestBs04Part : public cBs04Base
{
public:
    using PartBit = cBs04Flags::PartWord::Bit;
    using EffectBit = cBs04Flags::EffectWord::Bit;

    /// When every bit of `whenPart` and `whenEffect` is set and none of `unlessPart`, for `after` frames
    /// more (0: in the first frame it is seen), the cue sets and clears its bits; a cue that repeats is armed
    /// again, the others are spent. Cues are tested in order, each seeing what those before it wrote.
    struct cCue
    {
        PartBit whenPart{0};
        EffectBit whenEffect{0};
        PartBit unlessPart{0};
        int32_t after = 0;
        PartBit setPart{0};
        PartBit clearPart{0};
        EffectBit setEffect{0};
        EffectBit clearEffect{0};
        bool repeat = false;
    };
    using cScript = std::vector<cCue>;

    /// Frames of the default scripts. The body: from its start to the break request (its last glide), from
    /// that to lying in place, the sinking, the rising, the wave attack and the last sinking. A head: its
    /// entrance, an attack, its death reaction and its leaving. The merged head: its entrance, the end of its
    /// attack after the body's, its death.
    static constexpr int32_t kBodyFlight = 40;
    static constexpr int32_t kBodySettle = 210;
    static constexpr int32_t kBodySink = 20;
    static constexpr int32_t kBodyRise = 20;
    static constexpr int32_t kBodyRoad = 30;
    static constexpr int32_t kBodyDie = 20;
    static constexpr int32_t kHeadEntrance = 20;
    static constexpr int32_t kHeadAttack = 30;
    static constexpr int32_t kHeadDeath = 30;
    static constexpr int32_t kHeadLeave = 10;
    static constexpr int32_t kMergedEntrance = 10;
    static constexpr int32_t kMergedAttackEnd = 10;
    static constexpr int32_t kMergedDeath = 20;

    /// The stand-ins' row: the parts' sprite set and view, facing right, nothing of their own.
    static const cParamRow kParams;

    /// Scripts back to their defaults, the list of made parts emptied; uninstall empties it again.
    static void install();
    static void uninstall();
    /// The controller's row with the stand-ins as its parts.
    static IceSetObjInfo bossRow();
    static const cBs04Ctrl::PartTable& parts();
    /// The script the next part of that place gets.
    static cScript& script(cBs04Ctrl::Part part);
    static cScript defaultScript(cBs04Ctrl::Part part);
    /// Parts made since install, in order (weak: a removed part reads null).
    static std::vector<IceWeakLink<cTestBs04Part>>& made() { return sMade; }

    cTestBs04Part(cBs04Ctrl::Part place, cBs04Ctrl& owner, const IceVector3& pos, uint32_t layerData);
    ~cTestBs04Part() override = default;

    /// No parameter record: vital 1; the parts are out of the hit pass anyway.
    int32_t getTypeIndex() override { return cBs04Ctrl::kTypeIndex; }
    int32_t getHitParamId() override { return 0; }
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    void posUpdate() override { setPos(getBasePos()); }

    cBs04Ctrl::Part place() const { return mPlace; }
    /// The cues fired: (cue index, frames the part had run).
    const std::vector<std::pair<size_t, int32_t>>& fired() const { return mFired; }

private:
    static cBs04Base* make(cBs04Ctrl::Part place, const IceVector3& pos, uint32_t layerData,
                           cBs04Ctrl& owner);
    static IceWorkBase* makeBoss(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1,
                                 uint32_t p2, uint32_t p3, uint32_t layerHash);
    void runCues(cBs04Ctrl& ctrl);

    static inline std::vector<IceWeakLink<cTestBs04Part>> sMade;
    static cScript sScripts[cBs04Ctrl::kPartCount];

    cBs04Ctrl::Part mPlace;
    cScript mScript;
    std::vector<int32_t> mHeld;
    std::vector<uint8_t> mSpent;
    std::vector<std::pair<size_t, int32_t>> mFired;
    int32_t mFrames = 0;
};
