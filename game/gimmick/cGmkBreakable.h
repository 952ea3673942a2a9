#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkDebris.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>
#include <span>

/// The base of the obstacles the player strikes away: a sprite sequence whose boxes take part in the hit
/// pass, and the mark a new contact leaves. Its `main` waits for the mark; in the next frame the obstacle
/// throws its debris (only while a player exists), flashes a spark where it was struck, plays its sound,
/// does its own last step and ends as every breakable does (endBroken).
class cGmkBreakable : public cGmkWork
{
public:
    /// The draw layer of the obstacles' sequences.
    static constexpr int32_t kDrawLayer = 14;
    /// Voice and task group of the break sounds.
    static constexpr uint32_t kSoundFlags = 0x8001;
    static constexpr int32_t kSoundGroup = 128;
    /// The body of a solid obstacle: it stops movers from every side.
    static constexpr uint32_t kSolidAttribute = 0x10;

    ~cGmkBreakable() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A new contact marks the obstacle and keeps the point the hit touched; then the actor's reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    /// The end of a broken breakable: its moves stop, its body leaves the ring, it leaves the hit pass,
    /// reports the placement settled and ends.
    static void endBroken(cHitWork& work);
    /// The same end without the report: the set layer keeps the placement as placed.
    static void endQuietly(cHitWork& work);
    /// Whether the hit-parameter record the partner struck with has any of `flags` in its attack flags.
    static bool attackHas(cHitWork* attacker, const IceHitRecord& record, uint32_t flags);
    /// Logs once per class and sprite set that a breakable's sprite set is not loaded.
    static void logMissingSprites(const char* who, const char* spriteSet);

    bool isStruck() const { return mStruck != 0; }
    const IceVector3& getContactPoint() const { return mContactPoint; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }
    const IceVariant& getMotionLabel() const { return mMotionLabel; }

protected:
    /// The gimmick-base steps, the spark as hit effect and the placement position; the sequence of
    /// `spriteSet` bound to the hit parameters (none when the set is not loaded).
    cGmkBreakable(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t layerData, const char* spriteSet);

    /// Runs on the first frame; false ends the obstacle at once, unreported. By default: whether the
    /// sequence could be made.
    virtual bool prepare();
    /// The burst of debris, made only while a player exists.
    virtual void createBrokenPiece() = 0;
    /// What the obstacle does last, after the sound and before its end.
    virtual void onBroken() {}

    void setBreakSound(uint32_t hash) { mBreakSound = hash; }
    /// A solid obstacle (attribute 0x10) of `body` showing `motion`. Without its sprite set it cannot be
    /// struck, so it logs (once per class and set) and makes no body to block a way it cannot open.
    void standSolid(const char* who, uint32_t motion, const IceObjAdjust::Shape& body);
    /// A burst of piece class `P` thrown straight up from the middle of `body`, as wide and high as it.
    template <class P>
    void burstFromBody(std::span<const uint32_t> pieces, const IceObjAdjust::Shape& body, float speed,
                       float spread)
    {
        cGmkDebris debris(mSpriteSet, pieces, static_cast<uint32_t>(pieces.size()), cGmkDebris::kUp,
                          getPos() + IceVector3(body.offsetX, body.offsetY, 0.0f), speed);
        debris.setJitter(body.width, body.height).setSpread(spread);
        (void)cGmkBrokenPiece::launch<P>(debris, getPlacement());
    }
    bool hasSequence() const { return mSeq.getObjSeq() != nullptr; }

    TitleUtil::cObjSeq mSeq;
    IceVariant mMotionLabel;
    uint8_t mStruck = 0;
    IceVector3 mContactPoint;

private:
    const char* mSpriteSet;
    uint32_t mBreakSound = 0;
};
