/*
 * Plays the screen shown when a life is lost. main first builds the parts: the wallpaper hidden, a
 * lives counter faded dark and one face icon per available member. It then waits for mCommand to
 * become kCommandStart and plays fixed-length steps: wallpaper and faces in, dead hold, turn, the
 * count drops by one, the faces live and the alive wallpaper replaces the dead one, then
 * everything goes out. Finally it raises mDone and waits for kCommandRemove before ending.
 */
#include "game/hud/cHudPlayerDead.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"

#include <cstdio>

namespace
{
/// The animation's steps: frames each holds.
constexpr float kInFrames = 60.0f;
constexpr float kDeadFrames = 40.0f;
constexpr float kTurnFrames = 10.0f;
constexpr float kAliveFrames = 50.0f;
constexpr float kOutFrames = 40.0f;
/// The counter's fades: the start dark, the fade in and the fade out.
constexpr float kCounterDarkFrames = 1.0f;
constexpr float kCounterInFrames = 30.0f;
constexpr float kCounterOutFrames = 26.0f;

// The counter's label is chosen by the language setting.
const char* livesWord()
{
    return sDataManager::isLanguageOther() ? "LIVES" : "LIFE";
}
} // namespace

// mInfinite holds 1 or 0, and main reads it once to pick the counter's flags.
cHudPlayerDead::cHudPlayerDead(int32_t lives, bool infinite)
    : cHudWork(0), mLives(lives), mInfinite(infinite ? 1 : 0)
{
    setTypeIndex(kTypeIndex);
}

cHudPlayerDead::~cHudPlayerDead()
{
    mWallpaper.release();
}

// Centres count faces on kFacesCentreX, kFaceSpacing apart. With three faces, index 0 sits one
// spacing left of centre, 1 on the centre and 2 one spacing right; a single face sits on the
// centre.
float cHudPlayerDead::faceX(int32_t index, int32_t count)
{
    return kFacesCentreX - kFaceSpacing / 2.0f * static_cast<float>(count - 1) +
           kFaceSpacing * static_cast<float>(index);
}

cHudStgPlFaceIcon* cHudPlayerDead::getFace(int32_t i) const
{
    // Any index outside the made faces gives null, so callers can loop without checking.
    return i >= 0 && i < mFaceCount ? mFaces[static_cast<size_t>(i)].get() : nullptr;
}

void cHudPlayerDead::setFaces(int32_t state) const
{
    for (int32_t i = 0; i < mFaceCount; ++i)
    {
        if (cHudStgPlFaceIcon* face = getFace(i))
        {
            face->setVisible(true);
            // Keeps each face's character and changes only its state.
            face->setState(face->getCharacter(), state);
        }
    }
}

void cHudPlayerDead::playWallpaper(const char* motion)
{
    (void)mWallpaper.play(IceNameHash(motion), true);
}

bool cHudPlayerDead::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The wallpaper is loaded only when main first runs and stays hidden until the start command;
    // a failure is only logged.
    if (mWallpaper.set(kWallpaperDead, this, kWallpaperLayer))
    {
        mWallpaper.setVisible(false);
    }
    else
    {
        std::fprintf(stderr, "game: the defeated screen's wallpaper %s is not loaded; it shows without it.\n",
                     kWallpaperDead);
    }
    {
        const uint32_t flags = cHudStgDigit::kFlagFixedWidth | (mInfinite != 0 ? cHudStgDigit::kFlagInfinite : 0u);
        auto* counter = new cHudStgDigit(flags, kCounterDigits, {kDigitsX, 0.0f, 0.0f});
        counter->getMotion().setPosition({kCounterX, kCounterY, 0.0f});
        counter->getMotion().apply();
        // A negative life count shows as 0.
        counter->setValue(static_cast<uint32_t>(mLives > 0 ? mLives : 0), false);
        counter->setDrawLayer(kPartsLayer);
        (void)counter->addLabel(IceNameHash(livesWord()), {0.0f, 0.0f, 0.0f});
        (void)counter->addLabel(IceNameHash("Equal"), {kEqualX, 0.0f, 0.0f});
        // Starts dark by a one-frame fade, so the counter is not seen before the start fades it
        // in.
        counter->startFadeOutModColor(kCounterDarkFrames);
        addChildWork(counter, nullptr);
        mCounter = counter;
    }
    {
        const sGameManager* game = sGameManager::instance();
        const cGameData* record = game != nullptr ? game->getGameData() : nullptr;
        // members has room for every member, so count never exceeds kMemberCount. Without a game
        // manager or a record, no faces are made.
        int32_t members[cGameData::kMemberCount] = {};
        int32_t count = 0;
        for (int32_t m = 0; m < cGameData::kMemberCount && record != nullptr; ++m)
        {
            if (record->isMemberAvailable(m))
            {
                members[count++] = m;
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            auto* face = new cHudStgPlFaceIcon;
            face->setCharacter(members[i], {faceX(i, count), 0.0f, 0.0f});
            face->setVisible(false);
            face->setDrawLayer(kPartsLayer);
            addChildWork(face, nullptr);
            mFaces[static_cast<size_t>(i)] = face;
        }
        mFaceCount = count;
    }
    // Everything is built but hidden until the owner sends the start command.
    while (mCommand != kCommandStart)
    {
        ICE_CO_YIELD();
    }
    mWallpaper.setVisible(true);
    playWallpaper("WallPaper01_In");
    if (cHudStgDigit* counter = mCounter.get())
    {
        counter->startFadeInModColor(kCounterInFrames);
    }
    setFaces(kFaceDeadIn);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kInFrames));
    playWallpaper("WallPaper01");
    setFaces(kFaceDead);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDeadFrames));
    playWallpaper("WallPaper01_00");
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kTurnFrames));
    // The count drops only after the turn. A count of 3 shows 3 through the dead hold and 2 from
    // here on, and a count of 0 still shows 0.
    --mLives;
    if (cHudStgDigit* counter = mCounter.get())
    {
        counter->setValue(static_cast<uint32_t>(mLives > 0 ? mLives : 0), false);
    }
    setFaces(kFaceLiving);
    // The dead wallpaper is released and the alive one loaded in its place; if that load fails,
    // nothing is played here.
    mWallpaper.release();
    if (mWallpaper.set(kWallpaperAlive, this, kWallpaperLayer))
    {
        playWallpaper("WallPaper00");
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAliveFrames));
    playWallpaper("WallPaper00_Out");
    if (cHudStgDigit* counter = mCounter.get())
    {
        counter->startFadeOutModColor(kCounterOutFrames);
    }
    setFaces(kFaceLivingOut);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kOutFrames));
    // Raised 60+40+10+50+40 = 200 frames after the start command; the parts stay until the remove
    // command.
    mDone = 1;
    while (mCommand != kCommandRemove)
    {
        ICE_CO_YIELD();
    }
    // Ends only on kCommandRemove, so the owner decides when the screen goes away after reading
    // mDone.
    requestEnd();
    ICE_CO_FINISH();
}
