#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceITSDeclare.h"
#include "engine/core/IceMatrix.h"

#include <cstdint>

/// A node of the transform hierarchy: a local matrix, a multiplicative and an additive colour, a visible flag
/// and a time scale, each combined with the parent's effective value when its inherit bit is set. Effective
/// values are computed on first request in a frame and cached with that frame's stamp, so a value costs one
/// computation per object per frame however many children ask for it. The world matrix alone is recomputed on
/// every request while the frame's update runs, so motion applied during the update is seen at once.
///
/// The parent is borrowed: whoever links objects keeps the parent alive while children point at it.
class IceObjParams
{
    ICE_DECLARE_ITS_TYPE()

public:
    // Inherit mask bits. Scale, rotation and translation are the three parts of the parent's world matrix.
    static constexpr uint16_t kInheritScale = 0x01;
    static constexpr uint16_t kInheritRotation = 0x02;
    static constexpr uint16_t kInheritTranslation = 0x04;
    static constexpr uint16_t kInheritModColor = 0x08;
    static constexpr uint16_t kInheritAddColor = 0x10;
    static constexpr uint16_t kInheritVisible = 0x20;
    static constexpr uint16_t kInheritTimeScale = 0x40;
    static constexpr uint16_t kInheritAll = 0xFFFF;

    static constexpr IceColor kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr IceColor kZero = {0.0f, 0.0f, 0.0f, 0.0f};

    IceObjParams() = default;
    /// Copies every field, caches and stamps included; the matrices by IceMatrix::assign, so neither copy is
    /// a known identity.
    IceObjParams(const IceObjParams& o);
    IceObjParams& operator=(const IceObjParams& o);
    /// The script type information of the object's class; the part of a work answers the work's.
    virtual IceITSTypeInfo* getTypeInfo() const;
    virtual ~IceObjParams() = default;

    const IceMatrix& getWorldMatrix() const;
    const IceColor& getModColor() const;
    const IceColor& getAddColor() const;
    bool isVisible() const;
    float getTimeScale() const;

    /// matrix = matrix × local of this × local of the parent × … up to, not including, stop (null: the top).
    /// Ignores the inherit mask: it maps a part's own space into an ancestor's.
    void accumulateMatrix(const IceObjParams* stop, IceMatrix& matrix) const;

    /// Makes the next colour request of this frame recompute instead of answering from the cache: for a
    /// drawer that changes the own colours for a moment in the middle of a frame.
    void invalidateColors() const;

    IceObjParams* getParent() const { return mParent; }
    void setParent(IceObjParams* parent) { mParent = parent; }
    IceMatrix& getLocalMatrix() { return mLocal; }
    const IceMatrix& getLocalMatrix() const { return mLocal; }
    const IceColor& getOwnModColor() const { return mColor[kMod]; }
    void setModColor(const IceColor& c) { mColor[kMod] = c; }
    const IceColor& getOwnAddColor() const { return mColor[kAdd]; }
    void setAddColor(const IceColor& c) { mColor[kAdd] = c; }
    bool getOwnVisible() const { return mVisible; }
    void setVisible(bool visible) { mVisible = visible; }
    float getOwnTimeScale() const { return mTimeScale; }
    void setTimeScale(float scale) { mTimeScale = scale; }
    uint16_t getInheritMask() const { return mInheritMask; }
    void setInheritMask(uint16_t mask) { mInheritMask = mask; }

private:
    enum ColorKind
    {
        kMod = 0,
        kAdd = 1,
    };

    const IceColor& resolveColor(ColorKind kind) const;

    IceObjParams* mParent = nullptr;
    IceMatrix mLocal;
    mutable IceMatrix mWorld;
    IceColor mColor[2] = {kWhite, kZero};
    mutable IceColor mEffColor[2] = {kWhite, kZero};
    bool mVisible = true;
    mutable bool mEffVisible = true;
    float mTimeScale = 1.0f;
    mutable float mEffTimeScale = 1.0f;
    uint16_t mInheritMask = kInheritAll;
    /// Per colour kind: set while the effective colour is exactly the neutral one (white, zero), so children
    /// skip combining with it.
    mutable bool mEffColorNeutral[2] = {true, true};
    // Frames in which the caches were last computed.
    mutable uint32_t mWorldStamp = 0;
    mutable uint32_t mColorStamp[2] = {0, 0};
    mutable uint32_t mVisibleStamp = 0;
    mutable uint32_t mTimeScaleStamp = 0;
};
