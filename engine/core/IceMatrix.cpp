/*
 * Builds and combines row-major 4 × 4 transforms. Helpers in the unnamed namespace fill raw
 * element arrays with pure rotations, translations and scalings, and multiply arrays. Members
 * either write such an array straight into the matrix or pass it to combine, which copies it over
 * a known identity instead of multiplying. Every member that alters elements increments the change
 * counter. The set members given a neutral argument call setIdentity instead, so the identity
 * shortcut stays valid.
 */
#include "engine/core/IceMatrix.h"

#include <cmath>
#include <cstring>

namespace
{
using Elements = float[16];

// The identity's elements row by row; the pure-transform builders start from it and overwrite only
// their own entries.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// out = a × b; out may alias either factor.
void multiplyElements(const Elements& a, const Elements& b, Elements& out)
{
    // The product goes into this local array and is copied out at the end, so when out is a or b
    // no factor is overwritten while it is still being read.
    float r[16];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Element (i, j) is row i of a dotted with column j of b, whose entries sit at j, 4 +
            // j, 8 + j and 12 + j.
            r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] +
                           a[i * 4 + 3] * b[12 + j];
        }
    }
    std::memcpy(out, r, sizeof r);
}

// A rotation about one axis turns the other two in the order that makes it left-handed: about x, y towards z;
// about y, z towards x; about z, x towards y.
enum Axis
{
    kAxisX = 0,
    kAxisY = 1,
    kAxisZ = 2,
};

void setRotationElements(Elements& m, Axis axis, float angle)
{
    // For each axis, the other two axes with the first turned towards the second; the table is
    // indexed by axis, so axis must be 0, 1 or 2.
    static constexpr int kTurned[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    const int from = kTurned[axis][0];
    const int to = kTurned[axis][1];
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::memcpy(m, kIdentity, sizeof kIdentity);
    // Row from becomes (c, s) and row to becomes (−s, c). For z at a quarter turn, row 0 is (0, 1,
    // 0), so the x axis maps onto y, and row 1 is (−1, 0, 0).
    m[from * 4 + from] = c;
    m[from * 4 + to] = s;
    m[to * 4 + from] = -s;
    m[to * 4 + to] = c;
}

IceMatrix rotationMatrix(Axis axis, float angle)
{
    float e[16];
    setRotationElements(e, axis, angle);
    return IceMatrix(e);
}

void setTranslationElements(Elements& m, const IceVector3& v)
{
    std::memcpy(m, kIdentity, sizeof kIdentity);
    // Row 3 holds the translation because a point (x, y, z, 1) times the matrix adds row 3 exactly
    // once.
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
}

void setScalingElements(Elements& m, const IceVector3& v)
{
    std::memcpy(m, kIdentity, sizeof kIdentity);
    // Only the diagonal of the upper 3 × 3 is set; w at element 15 stays 1.
    m[0] = v.x;
    m[5] = v.y;
    m[10] = v.z;
}

bool isZero(const IceVector3& v)
{
    // Exact comparisons: a tiny non-zero component counts as a change and is applied.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool isOne(const IceVector3& v)
{
    return v.x == 1.0f && v.y == 1.0f && v.z == 1.0f;
}
} // namespace

IceMatrix::IceMatrix()
{
    // Stamp and counter keep their default 0, so they are equal and the matrix is a known
    // identity.
    std::memcpy(mM, kIdentity, sizeof mM);
}

// A counter of 1 against a stamp of 0 keeps isIdentity false whatever the elements are.
IceMatrix::IceMatrix(const float (&elements)[16]) : mChangeCounter(1)
{
    std::memcpy(mM, elements, sizeof mM);
}

IceMatrix IceMatrix::rotationX(float angle)
{
    return rotationMatrix(kAxisX, angle);
}

IceMatrix IceMatrix::rotationY(float angle)
{
    return rotationMatrix(kAxisY, angle);
}

IceMatrix IceMatrix::rotationZ(float angle)
{
    return rotationMatrix(kAxisZ, angle);
}

IceMatrix IceMatrix::translation(const IceVector3& v)
{
    float e[16];
    setTranslationElements(e, v);
    return IceMatrix(e);
}

IceMatrix IceMatrix::scaling(const IceVector3& v)
{
    float e[16];
    setScalingElements(e, v);
    return IceMatrix(e);
}

IceMatrix IceMatrix::perspectiveFovLH(float fovY, float aspect, float zn, float zf)
{
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float q = zf / (zf - zn);
    // Element 11 is 1, so w takes view-space z. With zn = 1 and zf = 101, q = 1.01; z = 1 maps to
    // (1.01 − 1.01) / 1 = 0 and z = 101 maps to (102.01 − 1.01) / 101 = 1.
    const float e[16] = {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0};
    return IceMatrix(e);
}

void IceMatrix::markIdentity()
{
    // The counter rises first, so a reset still reads as a change to anything watching the
    // counter; then the stamp catches up and makes isIdentity true.
    ++mChangeCounter;
    mIdentityStamp = mChangeCounter;
}

void IceMatrix::combine(const float (&factor)[16], bool pre)
{
    // A known identity times the factor, on either side, is the factor, so the elements are simply
    // copied.
    if (isIdentity())
    {
        std::memcpy(mM, factor, sizeof mM);
    }
    else if (pre)
    {
        multiplyElements(factor, mM, mM);
    }
    else
    {
        multiplyElements(mM, factor, mM);
    }
    // Always counted as a change, so the result is not a known identity even when the factor
    // spells one.
    ++mChangeCounter;
}

void IceMatrix::setIdentity()
{
    std::memcpy(mM, kIdentity, sizeof mM);
    markIdentity();
}

void IceMatrix::setRotationZ(float angle)
{
    // Only an exact 0 takes this path. Here the identity is also marked as known, which a plain
    // write of cos 0 and sin 0 would not do.
    if (angle == 0.0f)
    {
        setIdentity();
        return;
    }
    setRotationElements(mM, kAxisZ, angle);
    ++mChangeCounter;
}

void IceMatrix::rotate(int axis, float angle)
{
    if (angle == 0.0f)
    {
        return;
    }
    float r[16];
    // The cast value indexes the turned-axis table directly, so axis must be 0, 1 or 2.
    setRotationElements(r, static_cast<Axis>(axis), angle);
    // Post-multiplies, so the rotation acts after whatever the matrix already does to a row
    // vector.
    combine(r, false);
}

void IceMatrix::rotateX(float angle)
{
    rotate(kAxisX, angle);
}

void IceMatrix::rotateY(float angle)
{
    rotate(kAxisY, angle);
}

void IceMatrix::rotateZ(float angle)
{
    rotate(kAxisZ, angle);
}

void IceMatrix::setTranslation(const IceVector3& v)
{
    if (isZero(v))
    {
        setIdentity();
        return;
    }
    setTranslationElements(mM, v);
    ++mChangeCounter;
}

void IceMatrix::translate(const IceVector3& v)
{
    if (isZero(v))
    {
        return;
    }
    float t[16];
    setTranslationElements(t, v);
    combine(t, false);
}

void IceMatrix::preTranslate(const IceVector3& v)
{
    if (isZero(v))
    {
        return;
    }
    float t[16];
    setTranslationElements(t, v);
    // Pre-multiplies, so the translation acts in the matrix's input space. Over a scaling by 2, a
    // pre-translation by (1, 0, 0) moves the result by (2, 0, 0).
    combine(t, true);
}

void IceMatrix::scale(const IceVector3& v)
{
    if (isOne(v))
    {
        return;
    }
    float s[16];
    setScalingElements(s, v);
    combine(s, false);
}

void IceMatrix::setScaling(const IceVector3& v)
{
    if (isOne(v))
    {
        setIdentity();
        return;
    }
    setScalingElements(mM, v);
    ++mChangeCounter;
}

IceMatrix IceMatrix::multiply(const IceMatrix& m) const
{
    if (m.isIdentity())
    {
        // The returned copy keeps the operand's stamp and counter, so it is a known identity
        // exactly when the copied operand is one.
        return *this;
    }
    if (isIdentity())
    {
        return m;
    }
    float e[16];
    multiplyElements(mM, m.mM, e);
    return IceMatrix(e);
}

void IceMatrix::multiplyBy(const IceMatrix& m)
{
    if (m.isIdentity())
    {
        // Skipping leaves the counter untouched; otherwise combine either copies m over a known
        // identity or multiplies by it.
        return;
    }
    combine(m.mM, false);
}

void IceMatrix::assign(const IceMatrix& m)
{
    // memmove, because m may be this very matrix and the regions would then overlap.
    std::memmove(mM, m.mM, sizeof mM);
    // The stamp only ever copies the counter, so the counter is never below it, and after this
    // increment isIdentity is false.
    ++mChangeCounter;
}

void IceMatrix::setRow(int row, float x, float y, float z, float w)
{
    // row is used unchecked as an offset, so it must be 0 to 3.
    float* r = mM + row * 4;
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
    ++mChangeCounter;
}

IceMatrix IceMatrix::transposed() const
{
    if (isIdentity())
    {
        // The transpose of a known identity comes back as a fresh known identity instead of being
        // built from elements.
        return IceMatrix();
    }
    float e[16];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            e[j * 4 + i] = mM[i * 4 + j];
        }
    }
    return IceMatrix(e);
}

bool IceMatrix::inverse(IceMatrix& out) const
{
    if (isIdentity())
    {
        // setIdentity also marks out as a known identity.
        out.setIdentity();
        return true;
    }
    const float* a = mM;
    // Cofactor expansion through the 2 × 2 minors of the upper and lower row pairs; the products of
    // matching minors give the determinant, and the same minors build the adjugate.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    // c0 to c5 are the minors of rows 2 and 3; each pairs in the determinant with the s over the
    // complementary columns.
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    // Example: scaling (2, 2, 2) gives s0 = 4 and c5 = 2 with every other minor 0, so det = 8 and
    // element 0 becomes a[5] · c5 / 8 = 0.5.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero is refused; a nearly singular matrix is inverted with a very large k.
    if (det == 0.0f)
    {
        return false;
    }
    const float k = 1.0f / det;
    // All sixteen results exist before anything is written, so out may be this same matrix.
    const float e[16] = {
        (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,     (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,  (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,    (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,     (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,  (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,    (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    std::memcpy(out.mM, e, sizeof e);
    // out counts as changed, so it is never a known identity after a successful inversion, even
    // when the inverse spells one.
    ++out.mChangeCounter;
    return true;
}

IceVector3 IceMatrix::transformCoord(const IceVector3& v) const
{
    const float* m = mM;
    // The point is the row (x, y, z, 1) dotted with each column, with row 3 adding the
    // translation. Under a translation by (1, 2, 3), the origin maps to (1, 2, 3) with w = 1.
    const float x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
    const float y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
    const float z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
    const float w = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
    const float k = 1.0f / w;
    return {x * k, y * k, z * k};
}
