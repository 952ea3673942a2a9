#pragma once

#include "engine/core/IceShared.h"
#include "game/gimmick/cGmkBs10Character.h"

#include <array>
#include <cstdint>

class cEffOstricMagicTeam;
class cPshOstric;

/// The copy of Ostric. Beside the base's actions it casts his burning sphere (held until the copy lets it
/// go), chants six magic circles around itself one `chantStep` at a time (a seventh releases the chant, a hit
/// breaks it), and on the chant's success turns the circles into avatars that fire their rays.
class cGmkBs10Ostric : public cGmkBs10Character
{
public:
    static constexpr int32_t kCharacter = 2;
    static constexpr int32_t kCircleCount = 6;
    /// Motions of his table played by number.
    static constexpr int32_t kWeaponStandMotion = 22;
    static constexpr int32_t kChantMotion = 41;
    static constexpr int32_t kSpellWalkMotion = 49;
    static constexpr int32_t kSpellStayMotion = 50;
    /// Where the circles stand around the copy (raised by kCircleRise), and where they go as avatars
    /// relative to the camera, pixels.
    static constexpr float kCircleRise = 16.0f;
    static const std::array<IceVector3, kCircleCount> kRing;
    static const std::array<IceVector3, kCircleCount> kArc;
    /// Frames of the sphere's cast: before it appears and after.
    static constexpr float kSphereLead = 10.0f;
    static constexpr float kSphereRecover = 20.0f;
    /// Frames of the chant's success: between two pairs of avatars, before the flashes, and of a flash.
    static constexpr float kPairWait = 30.0f;
    static constexpr float kFlashLead = 60.0f;
    static constexpr float kFlashGap = 10.0f;
    static constexpr float kFlashFade = 2.0f;
    static constexpr float kFlashHold = 4.0f;
    static constexpr int32_t kFlashCount = 3;
    static constexpr float kReleaseWait = 20.0f;
    /// The white mask of the flashes: its draw layer and the scene layer it runs under.
    static constexpr int32_t kMaskDrawLayer = 24;
    static constexpr int32_t kMaskSceneLayer = 19;

    static constexpr uint32_t kSoundSphere = 0xDA728621;
    static constexpr uint32_t kSoundCircle = 0x07C54F71;
    static constexpr uint32_t kSoundPair = 0x27E09830;
    static constexpr uint32_t kSoundFlash = 0x6C271819;
    static constexpr uint32_t kSoundRay1 = 0xDFB1BA40;
    static constexpr uint32_t kSoundRay2 = 0xDFB1BACD;
    static constexpr uint32_t kSoundRay3 = 0xDFB131A8;

    /// A new copy at `position` under the current scene's gimmick layer; null without a current scene.
    static cGmkBs10Ostric* create(const IceVector3& position, uint32_t hitGroup);

    /// While the sphere lives he stands and walks in his spell poses.
    int32_t getStayMotion() const override;
    int32_t getWalkMotion() const override;
    /// Lets the sphere go first.
    void reqCancel() override;

    void reqMagicBurningSphiaBoot();
    /// Also clears the four chant bytes.
    void reqMagicChant();
    /// The avatars fire at `target` once the flashes are over.
    void reqMagicChantSuccess(const IceVector3& target);

    /// The live sphere, or a new one held on the copy; null when none can be made.
    cPshOstric* castSpell();
    /// Lets a held sphere go: it runs out and ends.
    void endSpell();
    /// The live circle `i` (0-5), or a new one at its place in the ring; null for an index outside the ring.
    cEffOstricMagicTeam* makeAvatar(int32_t i);
    /// Sets bit `bit` (0-7) of every live circle's flags.
    void signalAvatars(int32_t bit);

    cPshOstric* getSpell() const { return mSpell.get(); }
    cEffOstricMagicTeam* getAvatar(int32_t i) const;

    bool magicBurningSphiaBoot(IceContext& ctx, IceContext::Stack& st);
    bool magicChant(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsmagicChantSuccess : IceCoArgs
    {
        IceVector3 target;
    };
    bool magicChantSuccess(IceContext& ctx, IceContext::Stack& st);

    /// Set to 1 by a caller to add a circle, and once six exist to release the chant.
    uint8_t chantStep = 0;
    uint8_t chantComplete = 0;
    uint8_t chantReleased = 0;
    uint8_t chantBroken = 0;

protected:
    cGmkBs10Ostric(const IceVector3& position, uint32_t hitGroup);

private:
    std::array<IceWeakLink<cEffOstricMagicTeam>, kCircleCount> mAvatars;
    IceWeakLink<cPshOstric> mSpell;
};
