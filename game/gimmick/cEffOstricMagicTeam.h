#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffWork.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

class IceObjSeq;
class cEffOstricVolatileRay;
class cGmkBs10Ostric;

/// A magic circle of the Ostric copy's chant. It appears and turns where the copy put it, swells when the
/// chant is released, and, when the chant succeeds, closes in a flash and turns into an avatar of the copy
/// that shows frame for frame what the copy shows and may fire one volatile ray. It ends with its copy, or
/// when a hit breaks the chant.
class cEffOstricMagicTeam : public cEffWork
{
public:
    // The bits of `flags`; the copy sets the first two on every live circle at once.
    static constexpr uint8_t kChantReleased = 0x01;
    static constexpr uint8_t kChantBroken = 0x02;
    static constexpr uint8_t kRemove = 0x04;

    static constexpr int32_t kDrawLayer = 19;
    /// The circle's motions, of the shots' sprite set.
    static constexpr int32_t kMotionAppear = 0;
    static constexpr int32_t kMotionTurn = 1;
    static constexpr int32_t kMotionMax = 2;
    static constexpr int32_t kMotionEnd = 3;
    static const std::array<uint32_t, 4> kMotions;
    /// The avatar's set and its rising motion.
    static constexpr const char* kAvatarSpriteSet = "PlOstriccopy.osb";
    static constexpr const char* kAvatarAppear = "demo_Bs10_appear";
    /// A ray leaves this far above the circle, pixels.
    static constexpr float kRayRise = 40.0f;

    /// A new circle at `position` under the current scene's effect layer, mirroring `mimicked` (the copy's
    /// sprite sequence) once it is an avatar; null without a current scene.
    static cEffOstricMagicTeam* create(cGmkBs10Ostric* creator, IceObjSeq* mimicked,
                                       const IceVector3& position);

    cEffOstricMagicTeam(cGmkBs10Ostric* creator, IceObjSeq* mimicked, const IceVector3& position);
    ~cEffOstricMagicTeam() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool chant(IceContext& ctx, IceContext::Stack& st);
    bool avatar(IceContext& ctx, IceContext::Stack& st);

    /// Ends what the circle was doing and turns it into the avatar.
    void startAvatar();
    /// The circle's live ray, or a new one flying from kRayRise above the circle towards `target`; null
    /// when none can be made.
    cEffOstricVolatileRay* fireVolatileRay(const IceVector3& target);
    /// Plays entry `index` of kMotions; an index outside them plays nothing and says so.
    void playMotion(int32_t index);

    TitleUtil::cObjSeq& getSprite() { return mSprite; }
    cEffOstricVolatileRay* getRay() const { return mRay.get(); }

    /// Set by the copy (kChantReleased, kChantBroken) and by the circle itself (kRemove).
    uint8_t flags = 0;

private:
    IceWeakLink<cGmkBs10Ostric> mCreator;
    IceWeakLink<cEffOstricVolatileRay> mRay;
    IceWeakLink<IceObjSeq> mMimicked;
    TitleUtil::cObjSeq mSprite;
};

/// The flash with which a circle closes: one animation at the circle's place.
class cEffOstricChantEnd : public cEffWork
{
public:
    /// The flash at `circle`'s position; the circle's own sprite is released. Null without a current scene.
    static cEffOstricChantEnd* create(cEffOstricMagicTeam& circle);

    explicit cEffOstricChantEnd(const IceVector3& position, uint32_t spawnParam);
    ~cEffOstricChantEnd() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    TitleUtil::cObjSeq mSprite;
};

/// The ray an avatar fires when the chant succeeds: it flies at 8 pixels a frame towards its target, drops a
/// spark every 16 pixels behind it, stops at the edge of the view and ends there, or with its circle.
class cEffOstricVolatileRay : public cEffWork
{
public:
    static constexpr uint8_t kRemove = 0x04;
    static constexpr int32_t kDrawLayer = 16;
    /// Pixels per frame.
    static constexpr float kSpeed = 8.0f;
    /// Pixels between two sparks of the trail.
    static constexpr float kTrailStep = 16.0f;
    /// The spark at the start and the sparks of the trail (kinds of the spells' one-shot effects).
    static constexpr int32_t kStartSpark = 3;
    static constexpr int32_t kTrailSpark = 2;

    /// The ray from `start` towards `target` under the current scene's effect layer; null without one.
    static cEffOstricVolatileRay* create(cEffOstricMagicTeam& circle, const IceVector3& start,
                                         const IceVector3& target);

    cEffOstricVolatileRay(cEffOstricMagicTeam& circle, const IceVector3& start, const IceVector3& target);
    ~cEffOstricVolatileRay() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    const IceVector3& getDirection() const { return mDirection; }
    const IceVector3& getStart() const { return mStart; }
    const IceVector3& getTrailPoint() const { return mTrail; }
    IceObjSeq* getBody() const { return mBody.get(); }

    uint8_t flags = 0;

private:
    IceWeakLink<IceObjSeq> mBody;
    IceWeakLink<cEffOstricMagicTeam> mCreator;
    IceVector3 mStart;
    IceVector3 mDirection;
    IceVector3 mTrail;
};
