#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cActWork.h"

#include <cstdint>

class IceObjSeq;

/// The base of the characters' shots and sub-weapons: an actor of object kind 3 on scene layer 5 that
/// attacks with the hit boxes of its one sprite sequence and never loses vital, whatever hits it. A shot
/// ends through its end flag: when its behaviour is over, when it leaves the view, or with the stage.
///
/// The characters keep weak links to their live shots in the game manager's shot slots; a slot empties
/// when its shot ends, which is how the number of live shots of a kind is limited.
class cPshWork : public cActWork
{
public:
    /// The scene layer the shots run under.
    static constexpr int32_t kLayer = 5;
    /// The draw layer of the shots' sprites.
    static constexpr int32_t kDrawLayer = 18;
    /// The shots' attack and body hit group.
    static constexpr uint8_t kHitGroup = 0;
    /// A hit-parameter id the table does not hold: no attack values until the family sets its own.
    static constexpr int32_t kNoAttackParamId = 3;
    /// The owner index the player gives its shots and effects (the word a stage's clean-up compares).
    static constexpr uint32_t kPlayerOwner = 1;
    /// The sprite set of the shots.
    static constexpr const char* kSpriteSet = "PshWeapon.osb";

    /// `kind` becomes the work's first construction parameter; `owner` its placement word.
    cPshWork(uint32_t kind, uint32_t owner);
    ~cPshWork() override;

    /// Loads the parameter record of kind 3 and `index`.
    void setTypeIndex(int32_t index) override;
    /// A frozen shot that dies breaks its ice block.
    void onKilled(const LastHit& lastHit) override;
    /// Sets the end flag.
    virtual void endShot();
    virtual void noOperation() {}

    /// The shot's kind: its first construction parameter.
    int32_t getKind() const { return static_cast<int32_t>(getFlags()); }
    IceObjSeq* getSeq() const { return mSeq; }
    uint8_t getMotionIndex() const { return mMotionIndex; }
    const IceVariant& getLabel() const { return mLabel; }

    /// Attaches `shot` (a shot or a volley's controller) under the shot layer of the current scene,
    /// following its transform. False (the work is freed) without a current scene.
    static bool attachToShotLayer(cWork* shot);

protected:
    /// The steps every family's construction shares: the sprite sequence of `spriteSet` on kDrawLayer
    /// playing `firstMotion` (motion index 0), then the position (and previous position) and the facing
    /// `direction` (0 right, 1 left) with the horizontal scale's sign following it.
    void setUpShot(const char* spriteSet, uint32_t firstMotion, const IceVector3& position, int32_t direction);
    /// Plays `hash` on the sprite sequence under the label and stores `index` as the motion index. Null
    /// when the motion does not start.
    IceObjSeq::IcePlayer* playMotionHash(uint32_t hash, uint8_t index);
    /// Whether the sprite sequence's current motion has ended (or none runs).
    bool isMotionEnded() const;

private:
    /// A child task of the shot, so it lives as long as the shot does.
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    uint8_t mMotionIndex = 0;
};
