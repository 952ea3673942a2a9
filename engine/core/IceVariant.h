#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The engine's value for names, texts and numbers: a UTF-8 text, a 64-bit integer and a float side by side.
/// Only the forms whose flag is set are current; the others are made on demand and cached, as are the
/// name hash and the character count of the text. Reading a form is const: the caches are not part of the
/// value. Values belong to one thread.
class IceVariant
{
public:
    static constexpr uint32_t kFormText = 0x01;
    static constexpr uint32_t kFormInt = 0x02;
    static constexpr uint32_t kFormFloat = 0x04;
    static constexpr uint32_t kFormLength = 0x08;
    static constexpr uint32_t kFormHash = 0x10;
    static constexpr uint32_t kFormAll = 0x1F;

    /// Digits after the point when a float becomes text.
    static constexpr int32_t kDefaultPrecision = 10;
    /// Larger precisions are clamped: a float has no more than nine significant digits, so further digits
    /// only repeat the binary expansion's tail.
    static constexpr int32_t kMaxPrecision = 20;

    /// format writes into a buffer of this size with a limit one smaller, so the result keeps at most
    /// kFormatBufferSize - 2 bytes.
    static constexpr std::size_t kFormatBufferSize = 1024;
    static constexpr std::size_t kFormatLimit = kFormatBufferSize - 1;
    static constexpr std::size_t kFormatMaxLength = kFormatLimit - 1;

    /// The empty text, with every form and cache current.
    IceVariant();
    /// A text value; a null pointer gives the empty text.
    IceVariant(const char* text);
    /// A float value; its text is made on demand with the precision's digits.
    explicit IceVariant(float value);

    IceVariant& operator=(const char* text);

    void setText(const char* text);
    void setInt(int64_t value);
    void appendText(const char* text);
    void appendVariant(const IceVariant& other);
    void appendChar(char c);
    /// Pads the text with NUL bytes or cuts it to n bytes.
    void resize(std::size_t n);
    /// printf-style; the result keeps its first kFormatMaxLength bytes. An encoding error gives the empty
    /// text.
    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void formatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    /// Changes the digits used by float-to-text conversions made from now on.
    void setPrecision(int32_t digits) { mPrecision = digits; }

    /// The text, made from the float, else the integer, else empty when it is not current.
    const char* getText() const;
    /// The integer; from the text (cached), else the float truncated toward zero and saturated, else 0.
    int64_t getInt() const;
    /// The float; from the text (cached), else the integer, else 0.
    float getFloat() const;
    /// IceNameHash of the text, cached.
    uint32_t nameHash() const;
    /// Number of characters (see IceUtf8.h) before the first NUL, cached.
    int32_t length() const;
    /// Bytes of the text, NUL bytes added by resize included.
    std::size_t byteLength() const;

    /// Same bytes and same byte length as text, after bringing the text up to date.
    bool equals(const char* text) const;
    bool notEquals(const char* text) const { return !equals(text); }
    /// Compares the stored text bytes as they are, current or not.
    bool equalsRaw(const char* text) const;

    /// Byte position of the character after the one at byte position pos (see IceUtf8NextCharPos).
    std::size_t nextCharPos(std::size_t pos, bool* pictograph = nullptr) const;
    /// Character index of the first occurrence of text at or after character start, or -1.
    int32_t indexOf(const char* text, int32_t start = 0) const;
    /// Sets out's text to count characters from character start; a negative count runs to the end.
    /// out may be this value.
    void substring(IceVariant& out, int32_t start, int32_t count = -1) const;
    /// Replaces list with the pieces of the text between occurrences of separator, empty pieces included.
    /// An empty separator cuts nothing: one piece, the whole text.
    void split(std::vector<IceVariant>& list, const char* separator) const;

    uint32_t forms() const { return mForms; }
    int32_t precision() const { return mPrecision; }

private:
    void assignText(std::string_view text);
    void makeTextFromFloat() const;
    void makeTextFromInt() const;
    int64_t toInt() const;
    float toFloat() const;
    /// The text up to its first NUL: what character walks and searches see.
    std::string_view charText() const;

    mutable std::string mText;
    mutable float mFloat;
    mutable uint32_t mForms;
    mutable int32_t mLength;
    mutable uint32_t mHash;
    int32_t mPrecision;
    mutable int64_t mInt;
};
