/*
 * Turns numbers into rows of digit pictures and fades them. splitPlayTime breaks a frame count
 * into clock fields. A cHudStgDigit makes one part per cell at construction, and setValue rewrites
 * the cells' motions from the right, placing colons for the clock layout or the infinite sign
 * instead. The colour fades are two coroutines in the action group: modColorFade launches
 * colorFade with shared arguments, colorFade steps a colour through kFadeColors, and modColorFade
 * copies that colour into every digit and label each frame until colorFade marks itself done.
 */
#include "game/hud/cHudStgDigit.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr uint32_t kFramesPerSecond = 60;
constexpr uint32_t kSecondsPerMinute = 60;
constexpr uint32_t kMinutesPerHour = 60;
/// 100 hours of frames: the clock stops at 99:59:59.99 from here on.
constexpr uint32_t kPlayTimeLimit = 100u * kMinutesPerHour * kSecondsPerMinute * kFramesPerSecond;
static_assert(kPlayTimeLimit == 21600000u, "the clock's limit is 100 hours at 60 frames a second");

uint32_t digitHash(uint32_t digit)
{
    // Built on the first call; digit % 10 keeps any number inside the ten entries, so 12 draws as
    // 2.
    static const std::array<uint32_t, 10> kHashes = {
        IceNameHash("0"), IceNameHash("1"), IceNameHash("2"), IceNameHash("3"), IceNameHash("4"),
        IceNameHash("5"), IceNameHash("6"), IceNameHash("7"), IceNameHash("8"), IceNameHash("9")};
    return kHashes[digit % 10];
}

uint32_t colonHash()
{
    static const uint32_t kHash = IceNameHash("Colon");
    return kHash;
}

uint32_t infiniteHash()
{
    static const uint32_t kHash = IceNameHash("Mugen");
    return kHash;
}

/// 10^digits − 1, or the largest value when that does not fit.
uint32_t maximumOf(int32_t digits)
{
    // Counting in 64 bits lets the loop stop once the limit passes the 32-bit range. Example: 3
    // digits give 1000 − 1 = 999; 10 digits reach 10^10 and are held at 4294967295.
    uint64_t limit = 1;
    for (int32_t i = 0; i < digits && limit <= std::numeric_limits<uint32_t>::max(); ++i)
    {
        limit *= 10;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(limit - 1, std::numeric_limits<uint32_t>::max()));
}

/// The fade step of a walk that has reached `elapsed` of `duration` frames; a fade in rounds one step up.
const IceColor& fadeColorAt(float elapsed, float duration, bool out)
{
    // Example, duration 40: a fade in at elapsed 10 takes floor(1) + 1 = step 2 and reaches step 4
    // from elapsed 30; a fade out counting down takes step 4 only at 40 and step 0 below 10.
    const int32_t step = static_cast<int32_t>(std::floor(4.0f * elapsed / duration)) + (out ? 0 : 1);
    return cHudStgDigit::kFadeColors[std::clamp(step, 0, cHudStgDigit::kFadeSteps - 1)];
}
} // namespace

cPlayTime splitPlayTime(uint32_t frames)
{
    // Every count from 100 hours up reads 99:59:59.99, so the hours never need three digits.
    if (frames >= kPlayTimeLimit)
    {
        return {99, 59, 59, 99};
    }
    const uint32_t s = frames / kFramesPerSecond;
    const uint32_t m = s / kSecondsPerMinute;
    const uint32_t h = m / kMinutesPerHour;
    cPlayTime t;
    t.hours = h;
    t.minutes = m - kMinutesPerHour * h;
    t.seconds = s - kSecondsPerMinute * m;
    // Example: 223530 frames give s = 3725, m = 62, h = 1, so 1:02:05, and the 30 leftover frames
    // × 100 / 60 give 50 hundredths.
    t.hundredths = (frames - kFramesPerSecond * s) * 100 / kFramesPerSecond;
    return t;
}

cHudStgDigit::cHudStgDigit(uint32_t flags, int32_t digits, const IceVector3& start)
    : cHudStgParts(kSpriteSet), mFlags(flags)
{
    // A zero or negative digit count still gets one cell, so setValue always has a last cell to
    // draw into.
    const int32_t count = std::max(digits, 1);
    mDigits.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        IceObjSeq* seq = createPart(digitHash(0));
        seq->getLocalMatrix().setTranslation({start.x + kCellWidth * static_cast<float>(i), start.y, start.z});
        // mDrawLayer is still 0 here; setDrawLayer moves the cells afterwards.
        seq->setLayer(mDrawLayer);
        mDigits.emplace_back(seq);
    }
    mMaximum = maximumOf(count);
    // Forced, so the cells are drawn even though mValue already holds 0.
    setValue(0, true);
}

IceObjSeq* cHudStgDigit::getDigit(int32_t i) const
{
    return i >= 0 && i < getDigitCount() ? mDigits[static_cast<size_t>(i)].get() : nullptr;
}

IceObjSeq* cHudStgDigit::getLabelPart(int32_t i) const
{
    return i >= 0 && i < getLabelCount() ? mLabels[static_cast<size_t>(i)].get() : nullptr;
}

void cHudStgDigit::setDrawLayer(int32_t layer)
{
    mDrawLayer = layer;
    // The stored layer also applies to labels added later; links whose sequence is gone are
    // skipped.
    for (const auto* list : {&mDigits, &mLabels})
    {
        for (const IceWeakLink<IceObjSeq>& seq : *list)
        {
            if (seq)
            {
                seq->setLayer(layer);
            }
        }
    }
}

void cHudStgDigit::showCell(int32_t i, uint32_t motionHash, bool visible)
{
    if (IceObjSeq* seq = getDigit(i))
    {
        (void)seq->play(motionHash, getLabel(), 0.0f);
        seq->setVisible(visible);
    }
}

bool cHudStgDigit::isColonCell(int32_t i) const
{
    return (mFlags & kFlagClock) != 0 && i % kClockGroup == kClockGroup - 1;
}

void cHudStgDigit::setValue(uint32_t value, bool forced)
{
    // Clamping first means a value above the maximum compares and draws as the maximum: 1234 in
    // three cells shows 999.
    const uint32_t v = std::min(value, mMaximum);
    if (!forced && v == mValue)
    {
        return;
    }
    const int32_t n = getDigitCount();
    // This path returns before v is stored, so getValue keeps the value it had.
    if ((mFlags & kFlagInfinite) != 0)
    {
        showCell(0, infiniteHash(), true);
        for (int32_t i = 1; i < n; ++i)
        {
            if (IceObjSeq* seq = getDigit(i))
            {
                seq->setVisible(false);
            }
        }
        return;
    }
    mValue = v;
    // Without the fixed-width flag only mValue changes; the cells keep the motions they already
    // show.
    if ((mFlags & kFlagFixedWidth) == 0)
    {
        return;
    }
    const bool showZeros = (mFlags & kFlagHideZeros) == 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // Every cell is reset first, colons included; with kFlagHideZeros the colons are hidden
        // along with the zeros, and only cells written below become visible.
        showCell(i, isColonCell(i) ? colonHash() : digitHash(0), showZeros);
    }
    if (v == 0)
    {
        // A zero still shows one 0 in the last cell, even when zeros are hidden.
        showCell(n - 1, digitHash(0), true);
        return;
    }
    const bool clock = (mFlags & kFlagClock) != 0;
    int32_t j = 0;
    // Example, 8 clock cells and 12345: j = 0..4 fill cells 7, 6, 4, 3 and 1 with 5, 4, 3, 2 and
    // 1, giving 01:23:45 with cells 2 and 5 left as colons.
    for (uint32_t rest = v; rest != 0; rest /= 10, ++j)
    {
        // The clock layout skips a colon after every two digits; digits the cells cannot hold are dropped.
        const int32_t cell = n - 1 - j - (clock ? j / 2 : 0);
        // A clock row holds fewer digits than its maximum allows: 8 clock cells hold 6 digits but
        // accept values up to 99999999.
        if (cell < 0)
        {
            break;
        }
        showCell(cell, digitHash(rest % 10), true);
    }
}

IceObjSeq* cHudStgDigit::addLabel(uint32_t motionHash, const IceVector3& position)
{
    // Made in the current draw layer, so a label added after setDrawLayer lands in the same layer
    // as the digits.
    IceObjSeq* seq = createPart(motionHash);
    seq->getLocalMatrix().setTranslation(position);
    seq->setLayer(mDrawLayer);
    mLabels.emplace_back(seq);
    return seq;
}

void cHudStgDigit::setColor(const IceColor& color)
{
    for (const auto* list : {&mDigits, &mLabels})
    {
        for (const IceWeakLink<IceObjSeq>& seq : *list)
        {
            if (seq)
            {
                seq->setModColor(color);
            }
        }
    }
}

void cHudStgDigit::startFadeInModColor(float duration)
{
    startFade(duration, false);
}

void cHudStgDigit::startFadeOutModColor(float duration)
{
    startFade(duration, true);
}

void cHudStgDigit::startFade(float duration, bool out)
{
    // Killing both groups ends any fade in progress, including its colour walk, before the new one
    // starts.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(out ? &cHudStgDigit::fadeOutModColor : &cHudStgDigit::fadeInModColor,
                    new IceCoArgsfadeModColor(duration), kGroupAction);
}

bool cHudStgDigit::fadeInModColor(IceContext& ctx, IceContext::Stack& st)
{
    return modColorFade(ctx, st, false);
}

bool cHudStgDigit::fadeOutModColor(IceContext& ctx, IceContext::Stack& st)
{
    return modColorFade(ctx, st, true);
}

bool cHudStgDigit::fadeInColor(IceContext& ctx, IceContext::Stack& st)
{
    return colorFade(ctx, st, false);
}

bool cHudStgDigit::fadeOutColor(IceContext& ctx, IceContext::Stack& st)
{
    return colorFade(ctx, st, true);
}

bool cHudStgDigit::modColorFade(IceContext& ctx, IceContext::Stack& st, bool out)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsfadeColor> walk;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadeModColor);
    // Held through a shared pointer both by this fade and by the walk it launches, which writes
    // color and done into it.
    lo->walk = new IceCoArgsfadeColor(args->duration);
    // The walk starts at the fade's first colour: white for a fade out, black for a fade in.
    lo->walk->color = kFadeColors[out ? kFadeSteps - 1 : 0];
    launchCoroutine(out ? &cHudStgDigit::fadeOutColor : &cHudStgDigit::fadeInColor, lo->walk, kGroupAction);
    while (!lo->walk->done)
    {
        setColor(lo->walk->color);
        ICE_CO_YIELD();
    }
    // Once the walk is done the row is set to the end colour: black after a fade out, white after
    // a fade in.
    setColor(kFadeColors[out ? 0 : kFadeSteps - 1]);
    ICE_CO_FINISH();
}

bool cHudStgDigit::colorFade(IceContext& ctx, IceContext::Stack& st, bool out)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadeColor);
    // The elapsed time keeps the fraction of every step, so a step below one frame still moves the fade.
    lo->elapsed = out ? args->duration : 0.0f;
    // A fade out counts elapsed down from duration to 0, so fadeColorAt walks the steps from 4 to
    // 0; a zero duration runs no pass and only sets done.
    while (out ? lo->elapsed > 0.0f : lo->elapsed < args->duration)
    {
        lo->elapsed = out ? std::max(lo->elapsed - getTimeStep(), 0.0f)
                          : std::min(lo->elapsed + getTimeStep(), args->duration);
        args->color = fadeColorAt(lo->elapsed, args->duration, out);
        ICE_CO_YIELD();
    }
    args->done = true;
    ICE_CO_FINISH();
}
