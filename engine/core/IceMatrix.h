#pragma once

#include "engine/core/IceVector3.h"

#include <cstdint>

/// A 4 × 4 transform, row-major, for row vectors: rows 0-2 are the transformed x, y and z axes and row 3 the
/// translation, so a point p maps to p × M and A × B applies A first. Left-handed, as the device expects.
///
/// The matrix knows it is an identity, without comparing elements, exactly while its change counter equals
/// its identity stamp: every change increments the counter and every operation that makes an identity copies
/// the counter into the stamp. Products with a known identity are skipped, which is what keeps the many
/// untouched transforms of sprites and layers cheap.
class IceMatrix
{
public:
    /// A known identity, stamp and counter 0.
    IceMatrix();
    /// The elements row by row. Never a known identity, even when they spell one.
    explicit IceMatrix(const float (&elements)[16]);

    // Builders of pure transforms (angles in radians). None is marked as an identity.
    static IceMatrix rotationX(float angle);
    static IceMatrix rotationY(float angle);
    static IceMatrix rotationZ(float angle);
    static IceMatrix translation(const IceVector3& v);
    static IceMatrix scaling(const IceVector3& v);
    /// Left-handed perspective: fovY is the vertical field of view in radians, aspect is width / height, and
    /// depth maps zn..zf to 0..1 after the divide by w (= view-space z).
    static IceMatrix perspectiveFovLH(float fovY, float aspect, float zn, float zf);

    void setIdentity();
    /// Angle 0 makes a known identity.
    void setRotationZ(float angle);
    /// this = this × rotation. Angle 0 leaves the matrix and its counter untouched.
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    /// The zero vector makes a known identity.
    void setTranslation(const IceVector3& v);
    /// this = this × translation. The zero vector leaves the matrix and its counter untouched.
    void translate(const IceVector3& v);
    /// this = translation × this. The zero vector leaves the matrix and its counter untouched.
    void preTranslate(const IceVector3& v);
    /// this = this × scaling. (1, 1, 1) leaves the matrix and its counter untouched.
    void scale(const IceVector3& v);
    /// (1, 1, 1) makes a known identity.
    void setScaling(const IceVector3& v);

    /// this × m; a known identity only when both factors are.
    IceMatrix multiply(const IceMatrix& m) const;
    /// this = this × m.
    void multiplyBy(const IceMatrix& m);
    /// Copies the elements only: the result is never a known identity, whatever m was.
    void assign(const IceMatrix& m);
    /// Writes one row (x, y, z, w) as one change.
    void setRow(int row, float x, float y, float z, float w);

    IceMatrix transposed() const;
    /// Writes the inverse into out. Returns false, leaving out untouched, when the matrix is singular.
    [[nodiscard]] bool inverse(IceMatrix& out) const;
    /// (v, 1) × this, divided by the resulting w (the projective divide). A w of 0 is divided by as well.
    IceVector3 transformCoord(const IceVector3& v) const;

    bool isIdentity() const { return mChangeCounter == mIdentityStamp; }
    float operator()(int row, int col) const { return mM[row * 4 + col]; }
    /// The 16 elements row by row.
    const float* elements() const { return mM; }
    /// The x, y, z of one row.
    IceVector3 getRow(int row) const { return {mM[row * 4], mM[row * 4 + 1], mM[row * 4 + 2]}; }
    IceVector3 getTranslation() const { return getRow(3); }
    uint32_t getIdentityStamp() const { return mIdentityStamp; }
    uint32_t getChangeCounter() const { return mChangeCounter; }

private:
    void markIdentity();
    /// this = this × rotation about axis 0, 1 or 2 (x, y, z); angle 0 changes nothing.
    void rotate(int axis, float angle);
    /// Copies the factor in when this is a known identity, else multiplies by it on the given side.
    void combine(const float (&factor)[16], bool pre);

    float mM[16];
    uint32_t mIdentityStamp = 0;
    uint32_t mChangeCounter = 0;
};
