#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// What the red and blue blocks share: their ten motions, in table order, and their three sounds.
namespace cGmkBlockLook
{
enum Motion : uint8_t
{
    kSetRed,
    kOnRed,
    kOffRed,
    kSetBlue,
    kOnBlue,
    kOffBlue,
    kOnOmenRed,
    kOffOmenRed,
    kOnOmenBlue,
    kOffOmenBlue,
};
inline constexpr std::array<uint32_t, 10> kMotions = {
    IceNameHash("Set_Red"),     IceNameHash("Atari_on_Red"),  IceNameHash("Atari_off_Red"),
    IceNameHash("Set_Blue"),    IceNameHash("Atari_on_Blue"), IceNameHash("Atari_off_Blue"),
    IceNameHash("OnOmen_Red"),  IceNameHash("OffOmen_Red"),   IceNameHash("OnOmen_Blue"),
    IceNameHash("OffOmen_Blue")};
/// The warning, and the two sounds of a block turning solid; all in the action group with no delay.
inline constexpr uint32_t kSoundWarning = 0x240D9B60u;
inline constexpr uint32_t kSoundWarningVoice = 0x8001u;
inline constexpr uint32_t kSoundSolidA = 0xAE5870BBu;
inline constexpr uint32_t kSoundSolidAVoice = 0x8003u;
inline constexpr uint32_t kSoundSolidB = 0xAE57E796u;
inline constexpr uint32_t kSoundSolidBVoice = 0x8001u;
inline constexpr int32_t kDrawLayer = 14;

/// Plays motion `m` of `seq` from its start; its length in frames, 0 when the set lacks it (a missing motion
/// is over at once).
float play(TitleUtil::cObjSeq& seq, Motion m);
/// The warning sound, and the two solid sounds, through `work`.
void soundWarning(cWork& work);
void soundSolid(cWork& work);
} // namespace cGmkBlockLook

/// A red (flags 0) or blue (any other flags) block of the book rooms. Every block runs off the scene's book
/// timer, so all blocks of a colour switch in the same frame: each 450-frame cycle a colour warns, turns
/// solid (a one-way body), warns again and vanishes; blue runs 225 frames behind red. A block made in the
/// middle of a cycle starts where the timer says.
class cGmk29 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 22;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Set29_01.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr uint32_t kRed = 0;
    static constexpr uint32_t kBlue = 1;
    /// The body: a 16 × 8 ledge whose top is 16 above the block's position, held from above only (one-way
    /// with the full block's shape; the one-way bit alone has no shape and would hold nobody).
    static constexpr IceObjAdjust::Shape kBody = {0.0f, 12.0f, 16.0f, 8.0f};
    static constexpr uint32_t kBodyAttribute = cHitWork::kAttrOneWay | cHitWork::kAttrFullBlock;
    /// Folding: the timer loses a cycle while it is above `wrap`.
    static constexpr float kCycle = 450.0f;

    /// The phases of the cycle.
    enum Phase : int32_t
    {
        kWaiting = 0,
        kWarnOn = 1,
        kTurnSolid = 2,
        kSolid = 4,
        kWarnOff = 5,
        kTurnOff = 6,
        kVanished = 8,
        kWarnAgain = 9,
    };

    /// A colour's thresholds on the folded timer, in frames, and its motions.
    struct cColour
    {
        float warnOn;    // phase 0 → 1 and the warning
        float solid;     // phase 1 → 2
        float warnOff;   // phase 4 → 5 and the warning
        float off;       // phase 5 → 6
        float bodyGone;  // phase 8: the body leaves from here
        float warnAgain; // phase 8 → 9 and the warning
        float wrap;      // phase 9 → 2; the fold's bound
        cGmkBlockLook::Motion setMotion, onMotion, offMotion, onOmen, offOmen;
    };
    static constexpr cColour kRedCycle = {76,
                                          120,
                                          316,
                                          360,
                                          375,
                                          526,
                                          570,
                                          cGmkBlockLook::kSetRed,
                                          cGmkBlockLook::kOnRed,
                                          cGmkBlockLook::kOffRed,
                                          cGmkBlockLook::kOnOmenRed,
                                          cGmkBlockLook::kOffOmenRed};
    static constexpr cColour kBlueCycle = {301,
                                           345,
                                           541,
                                           585,
                                           600,
                                           751,
                                           795,
                                           cGmkBlockLook::kSetBlue,
                                           cGmkBlockLook::kOnBlue,
                                           cGmkBlockLook::kOffBlue,
                                           cGmkBlockLook::kOnOmenBlue,
                                           cGmkBlockLook::kOffOmenBlue};
    /// The motion position a block made mid-cycle starts its motion at, at most.
    static constexpr float kStartPosition = 15.0f;

    cGmk29(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk29() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: tick with the book timer.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// One frame of the block with the book timer at `t`: the start of the clock, the fold and one step of
    /// the cycle.
    void tick(float t);

    /// The colour's table: red for flags 0, blue for any other.
    const cColour& colour() const { return getFlags() == kRed ? kRedCycle : kBlueCycle; }
    static float fold(float t, const cColour& c);
    /// One step of the cycle with the folded timer `folded`; `wrapped` when the fold dropped it this frame.
    void stepCycle(float folded, bool wrapped);

    int32_t getPhase() const { return mPhase; }
    bool isSolid() const;
    float getCycleTime() const { return mCycleTime; }
    /// The folded timer the last tick saw; negative before the first.
    float getFolded() const { return mLastFolded; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// The phase and motion position a block takes when made with the timer at `t`.
    void startAt(float t);
    void play(cGmkBlockLook::Motion m, float at = 0.0f);
    /// Links the body into the scene's ring of bodies, or takes it out.
    void setBody(bool on);

    TitleUtil::cObjSeq mSeq;
    float mCycleTime = 0.0f;
    int32_t mPhase = kWaiting;
    /// The folded timer of the last frame; negative before the first.
    float mLastFolded = -1.0f;
    bool mBodyOn = false;
};
