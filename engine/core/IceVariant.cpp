/*
 * Holds a text, an integer and a float that may each be stale, with mForms recording which are
 * current. Setters replace mForms with the single form they wrote, which also drops the cached
 * length and hash; getters build a missing form from a current one and cache text-derived forms
 * through the mutable fields. Number parsing accepts only an optional minus, digits and one point,
 * and float text is written digit by digit without rounding. Character walks and searches see the
 * text only up to its first NUL.
 */
#include "engine/core/IceVariant.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceUtf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
std::string_view orEmpty(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

/// The text's digits with an optional "-" at byte 0; a "." ends the integer digits and is followed only by
/// fraction digits. Anything else, or a second point, makes the text no number.
struct NumberText
{
    bool valid = true;
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), isDigit);
}

NumberText splitNumber(std::string_view s)
{
    NumberText n;
    if (!s.empty() && s.front() == '-')
    {
        n.negative = true;
        s.remove_prefix(1);
    }
    // A second point stays inside fraction and fails allDigits. Example: "-12.5" gives negative,
    // whole "12", fraction "5"; "", "-" and "." are valid with no digits and read as 0.
    const std::size_t point = s.find('.');
    n.whole = s.substr(0, point);
    if (point != std::string_view::npos)
    {
        n.fraction = s.substr(point + 1);
    }
    n.valid = allDigits(n.whole) && allDigits(n.fraction);
    return n;
}

/// C++ leaves a float outside int64's range undefined when cast; saturate instead, NaN giving 0.
int64_t truncateToInt(float f)
{
    // 2^63 is exact in float, so values at or above it are the first out of range, while -2^63
    // itself still casts.
    constexpr float kTwoPow63 = 9223372036854775808.0f;
    if (std::isnan(f))
    {
        return 0;
    }
    if (f >= kTwoPow63)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (f < -kTwoPow63)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(f);
}
} // namespace

// Every flag is set, so the empty text, 0, 0.0, length 0 and the empty name's hash are all read
// without conversion.
IceVariant::IceVariant()
    : mFloat(0.0f), mForms(kFormAll), mLength(0), mHash(IceNameHash(std::string_view())),
      mPrecision(kDefaultPrecision), mInt(0)
{
}

// Only the text is current; mHash holds 0 until nameHash computes it.
IceVariant::IceVariant(const char* text)
    : mText(orEmpty(text)), mFloat(0.0f), mForms(kFormText), mLength(0), mHash(0),
      mPrecision(kDefaultPrecision), mInt(0)
{
}

IceVariant::IceVariant(float value)
    : mFloat(value), mForms(kFormFloat), mLength(0), mHash(0), mPrecision(kDefaultPrecision), mInt(0)
{
}

IceVariant& IceVariant::operator=(const char* text)
{
    setText(text);
    return *this;
}

void IceVariant::assignText(std::string_view text)
{
    mText.assign(text);
    // mForms is replaced, not added to, so the number forms and the cached length and hash, which
    // no longer match, are dropped.
    mForms = kFormText;
}

void IceVariant::setText(const char* text)
{
    assignText(orEmpty(text));
}

void IceVariant::setInt(int64_t value)
{
    mInt = value;
    mForms = kFormInt;
}

void IceVariant::appendText(const char* text)
{
    // The text is brought up to date first because the append then marks it as the only current
    // form; a value held as a number needs its text written before.
    getText();
    mText.append(orEmpty(text));
    mForms = kFormText;
}

void IceVariant::appendVariant(const IceVariant& other)
{
    getText();
    other.getText();
    mText.append(other.mText);
    mForms = kFormText;
}

void IceVariant::appendChar(char c)
{
    getText();
    mText.push_back(c);
    mForms = kFormText;
}

void IceVariant::resize(std::size_t n)
{
    getText();
    mText.resize(n, '\0');
    mForms = kFormText;
}

void IceVariant::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args);
    va_end(args);
}

void IceVariant::formatV(const char* fmt, va_list args)
{
    char buffer[kFormatBufferSize];
    buffer[0] = '\0';
    // A null format or a negative return gives the empty text; an overlong result is cut, not
    // failed, since vsnprintf then still returns a non-negative count.
    if (fmt == nullptr || std::vsnprintf(buffer, kFormatLimit, fmt, args) < 0)
    {
        buffer[0] = '\0';
    }
    setText(buffer);
}

const char* IceVariant::getText() const
{
    if ((mForms & kFormText) == 0)
    {
        if ((mForms & kFormFloat) != 0)
        {
            makeTextFromFloat();
        }
        else if ((mForms & kFormInt) != 0)
        {
            makeTextFromInt();
        }
        else
        {
            mText.clear();
            // Neither number is current, so the text becomes empty and the only current form.
            mForms = kFormText;
        }
    }
    return mText.c_str();
}

void IceVariant::makeTextFromFloat() const
{
    const int32_t digits = std::clamp(mPrecision, 0, kMaxPrecision);
    // Sign, the 39 digits of the largest float's integer part, the point, the fraction digits and a NUL.
    char buffer[48 + kMaxPrecision];
    int used = 0;
    if (!std::isfinite(mFloat))
    {
        used = std::snprintf(buffer, sizeof(buffer), "%s",
                             std::isnan(mFloat) ? "nan"
                             : mFloat < 0       ? "-inf"
                                                : "inf");
    }
    else
    {
        const float magnitude = std::fabs(mFloat);
        const float whole = std::trunc(magnitude);
        // %.0f of a whole number prints it exactly, even past the range of any integer type.
        used = std::snprintf(buffer, sizeof(buffer), "%s%.0f.", mFloat < 0.0f ? "-" : "",
                             static_cast<double>(whole));
        // Each digit is taken from the fraction scaled in single precision, with no rounding.
        float fraction = magnitude - whole;
        // Example: 2.5 at precision 3 prints "2." and then digits 5, 0, 0, giving "2.500";
        // precision 0 leaves "2." with its point.
        for (int32_t i = 0; i < digits; ++i)
        {
            fraction *= 10.0f;
            const int digit = static_cast<int>(fraction);
            buffer[used++] = static_cast<char>('0' + digit);
            fraction -= static_cast<float>(digit);
        }
        buffer[used] = '\0';
    }
    mText.assign(buffer, static_cast<std::size_t>(used));
    // Added, not assigned: the float the text came from stays current.
    mForms |= kFormText;
}

void IceVariant::makeTextFromInt() const
{
    char buffer[24];
    // 24 bytes hold int64's minimum in 20 characters; to_chars writes no NUL, so the length comes
    // from r.ptr.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), mInt);
    mText.assign(buffer, r.ptr);
    mForms |= kFormText;
}

int64_t IceVariant::getInt() const
{
    if ((mForms & kFormInt) != 0)
    {
        return mInt;
    }
    if ((mForms & kFormText) != 0)
    {
        // Only text parsing is cached; the float conversion below is recomputed on every call.
        mInt = toInt();
        mForms |= kFormInt;
        return mInt;
    }
    if ((mForms & kFormFloat) != 0)
    {
        return truncateToInt(mFloat);
    }
    return 0;
}

float IceVariant::getFloat() const
{
    if ((mForms & kFormFloat) != 0)
    {
        return mFloat;
    }
    if ((mForms & kFormText) != 0)
    {
        mFloat = toFloat();
        mForms |= kFormFloat;
        return mFloat;
    }
    if ((mForms & kFormInt) != 0)
    {
        return static_cast<float>(mInt);
    }
    return 0.0f;
}

int64_t IceVariant::toInt() const
{
    // Example: "-12.9" gives -12, as fraction digits are checked but dropped; "1e5" or " 7" is no
    // number and gives 0.
    const NumberText n = splitNumber(charText());
    if (!n.valid)
    {
        return 0;
    }
    // Accumulated unsigned so that too many digits wrap instead of overflowing a signed value.
    uint64_t sum = 0;
    for (char c : n.whole)
    {
        sum = sum * 10u + static_cast<uint64_t>(c - '0');
    }
    // Negating in unsigned lets "-9223372036854775808" land on int64's minimum.
    return static_cast<int64_t>(n.negative ? 0u - sum : sum);
}

float IceVariant::toFloat() const
{
    const NumberText n = splitNumber(charText());
    if (!n.valid)
    {
        return 0.0f;
    }
    float sum = 0.0f;
    for (char c : n.whole)
    {
        sum = sum * 10.0f + static_cast<float>(c - '0');
    }
    // Example: "-12.5" sums 12, adds 5 × 0.1, then negates; each later digit's weight is divided
    // by ten in float, so long fractions gather rounding error.
    float factor = 0.1f;
    for (char c : n.fraction)
    {
        sum += static_cast<float>(c - '0') * factor;
        factor /= 10.0f;
    }
    return n.negative ? -sum : sum;
}

uint32_t IceVariant::nameHash() const
{
    // The hash covers every byte of mText, NULs from resize included, while length and the
    // searches stop at the first NUL.
    if ((mForms & kFormHash) == 0)
    {
        getText();
        mHash = IceNameHash(std::string_view(mText));
        mForms |= kFormHash;
    }
    return mHash;
}

int32_t IceVariant::length() const
{
    if ((mForms & kFormLength) == 0)
    {
        int32_t count = 0;
        IceUtf8Skip(charText(), 0, -1, &count);
        mLength = count;
        mForms |= kFormLength;
    }
    return mLength;
}

std::size_t IceVariant::byteLength() const
{
    getText();
    return mText.size();
}

bool IceVariant::equals(const char* text) const
{
    getText();
    // The whole string is compared with the C text up to its NUL, so a text padded with NULs never
    // matches.
    return std::string_view(mText) == orEmpty(text);
}

bool IceVariant::equalsRaw(const char* text) const
{
    // Without getText, a value holding only a number compares whatever text was last stored.
    return std::string_view(mText) == orEmpty(text);
}

std::string_view IceVariant::charText() const
{
    // Built from the C string, so the view ends at the first NUL even when mText goes on.
    return std::string_view(getText());
}

std::size_t IceVariant::nextCharPos(std::size_t pos, bool* pictograph) const
{
    return IceUtf8NextCharPos(charText(), pos, pictograph);
}

int32_t IceVariant::indexOf(const char* text, int32_t start) const
{
    if (text == nullptr)
    {
        return -1;
    }
    const std::string_view s = charText();
    int32_t index = 0;
    // index receives the characters actually passed, fewer than start on a shorter text, so the
    // search then begins at the end and finds nothing for non-empty text.
    const std::size_t from = IceUtf8Skip(s, 0, std::max(start, 0), &index);
    const std::size_t match = s.find(text, from);
    if (match == std::string_view::npos)
    {
        return -1;
    }
    // Example: in "aéb", "b" matches at byte 3; é is two bytes, so the count over [0, 3) is 2.
    return index + IceUtf8Count(s, from, match);
}

void IceVariant::substring(IceVariant& out, int32_t start, int32_t count) const
{
    const std::string_view s = charText();
    const std::size_t from = IceUtf8Skip(s, 0, std::max(start, 0));
    // A negative count makes the skip run to the end of the text.
    const std::size_t to = IceUtf8Skip(s, from, count);
    // Copied first: out may be this value, whose text the view points into.
    const std::string piece(s.substr(from, to - from));
    out.assignText(piece);
}

void IceVariant::split(std::vector<IceVariant>& list, const char* separator) const
{
    const std::string_view s = charText();
    const std::string_view sep = orEmpty(separator);
    std::vector<IceVariant> pieces;
    std::size_t from = 0;
    if (!sep.empty())
    {
        for (std::size_t at = s.find(sep); at != std::string_view::npos; at = s.find(sep, from))
        {
            // Example: "a,,b" with "," gives "a", "" and "b"; the last piece is added below, so an
            // empty text yields one empty piece.
            pieces.emplace_back().assignText(s.substr(from, at - from));
            from = at + sep.size();
        }
    }
    pieces.emplace_back().assignText(s.substr(from));
    // Built aside and swapped in, so splitting a value into a list that holds it stays safe.
    list.swap(pieces);
}
