#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/actor/cBrokenPieceFlight.h"
#include "game/actor/cEffWork.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

class IceScroll;

/// A debris burst: one effect work that owns small sprite sequences (the pieces), throws them out at
/// scattered angles and speeds, lets them fall, optionally bounces them off the map and the solid bodies,
/// culls those that leave the screen and, after its life, fades the rest out. Positions are evaluated in
/// closed form from the launch values and the time, not integrated.
class cEffBrokenPiece : public cEffWork
{
public:
    enum Mode : int32_t
    {
        /// Free flight; nothing collides.
        kModeFree = 0,
        /// Bounce off the first surface met, then fly on through everything.
        kModeBounceOnce = 1,
        /// Bounce once, then land and rest on the top of a chip.
        kModeLand = 2,
    };

    /// A piece's collision box relative to its position.
    struct Box
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// The burst descriptor.
    struct Desc
    {
        /// Number of pieces; pieces beyond the motions given are not made.
        uint32_t count = 0;
        /// Sprite set the pieces are made from; a burst without one is refused.
        const char* spriteSet = nullptr;
        /// Piece i plays motions[i].
        std::span<const uint32_t> motions;
        /// Per-piece boxes; missing ones are zero.
        std::span<const Box> boxes;
        /// Where the burst starts.
        IceVector3 position;
        /// Widths of the random start offsets.
        float jitterX = 0.0f;
        float jitterY = 0.0f;
        /// Pixels per frame², y up.
        IceVector3 gravity;
        /// How far outside the screen a piece may go before it is removed.
        float cullDistance = 32.0f;
        /// Frames before the fade; negative means 60 in the landing mode and 180 otherwise.
        float life = -1.0f;
        int32_t mode = kModeFree;
        /// When set, each piece is mirrored on that axis with probability ½.
        uint8_t mirrorX = 0;
        uint8_t mirrorY = 0;
        float bounceSpeed = 0.0f;
        /// In [0, 1]: the spread of the bounce angle and speed.
        float bounceRandomness = 0.0f;
        /// Collision starts once a piece's bottom is at or below this height.
        float activationHeight = std::numeric_limits<float>::max();
    };

    using Scatter = cBrokenPieceScatter;

    /// A burst as the breaking things throw theirs: one piece per motion from a box of jitter about
    /// `position`, under gravity `gravityY` (pixels per frame², y up), launched along `direction` at up to
    /// `speed` with its spread and speed variance, each piece mirrored on x at random unless `mirrorX` is 0.
    /// Every other setting is the descriptor's default.
    struct Thrown
    {
        const char* spriteSet = nullptr;
        std::span<const uint32_t> motions{};
        IceVector3 position{};
        float jitterX = 0.0f;
        float jitterY = 0.0f;
        float gravityY = 0.0f;
        IceVector3 direction{0.0f, 1.0f, 0.0f};
        float speed = 0.0f;
        float spread = 0.0f;
        float speedVariance = 0.0f;
        float cullDistance = 32.0f;
        int32_t mode = kModeFree;
        uint8_t mirrorX = 1;
    };
    /// The descriptor and the scatter a thrown burst stands for.
    static Desc descOf(const Thrown& thrown);
    static Scatter scatterOf(const Thrown& thrown);

    /// Collision states of a piece.
    enum PieceState : int32_t
    {
        kWaitActivation = 0,
        kLeavingSolid = 1,
        kFalling = 2,
        kLanded = 3,
    };

    struct Piece
    {
        IceTSharedPointer<IceObjSeq> seq;
        IceVector3 velocity;
        IceVector3 position;
        IceVector3 prevPosition;
        IceVector3 start;
        Box box;
        float launchTime = 0.0f;
        int32_t state = kWaitActivation;
        int32_t landings = 0;
    };

    /// The draw layer of the pieces.
    static constexpr int32_t kPieceDrawLayer = 19;
    /// Life of the landing mode and of the others when the descriptor leaves it open.
    static constexpr float kLandingLife = 60.0f;
    static constexpr float kDefaultLife = 180.0f;
    /// The closing fade: a pulse of the alpha, frames.
    static constexpr float kFadePeriod = 6.0f;
    static constexpr float kFadeDuration = 30.0f;

    /// Makes a burst, sets it up and attaches it under the effect layer of the current scene. Null when the
    /// set-up is refused or no scene is current.
    static cEffBrokenPiece* create(const Desc& desc, const Scatter& scatter, uint32_t spawnParam);
    static cEffBrokenPiece* create(const Thrown& thrown, uint32_t spawnParam);

    explicit cEffBrokenPiece(uint32_t spawnParam);
    ~cEffBrokenPiece() override = default;

    /// Takes the descriptor's settings, makes the pieces and scatters them. False, changing nothing, without
    /// a sprite set or when the burst has pieces already. A piece whose sprite set is not loaded is left out.
    bool setup(const Desc& desc, const Scatter& scatter);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Makes piece `index`'s sequence under this work; null when the sprite set is not loaded.
    virtual IceObjSeq* setupPiece(const Desc& desc, uint32_t index);

    const std::vector<Piece>& getPieces() const { return mPieces; }
    int32_t getMode() const { return mMode; }
    float getLife() const { return mLife; }
    float getElapsed() const { return mElapsed; }
    bool isFading() const { return mFadeState != 0; }
    const IceVector3& getHome() const { return mHome; }

private:
    /// One frame of the burst; true when no piece is left.
    bool stepBurst();
    void updateFree();
    void updateCollision();
    /// Runs the piece's collision states until one finishes the piece for this frame.
    void collide(Piece& piece, const IceScroll* map);
    bool landsAt(const IceVector3& to, const IceVector3& from, const IceScroll* map) const;
    void bounce(Piece& piece);
    /// Writes the position into the sequence and answers whether the piece has gone too far off screen.
    bool placeAndCull(Piece& piece) const;
    void removeAll();

    std::vector<Piece> mPieces;
    IceVariant mPartLabel;
    IceVector3 mHome;
    IceVector3 mGravity;
    float mCullDistance = 0.0f;
    int32_t mMode = kModeFree;
    int32_t mFadeState = 0;
    float mBounceSpeed = 0.0f;
    float mBounceRandomness = 0.0f;
    float mActivationHeight = 0.0f;
    float mElapsed = 0.0f;
    float mLife = kDefaultLife;
};
