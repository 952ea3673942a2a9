#pragma once

#include "engine/core/IceShared.h"
#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <array>
#include <cstdint>

class cHudStgDigit;
class cHudStgPlFaceIcon;

/// The full-screen interlude of a lost life while lives remain: a wallpaper animation, the party's faces
/// going from dead to alive again and the lives counter counting one down. Its owner starts it with the
/// command word, waits for done and then removes it with the command word.
class cHudPlayerDead : public cHudWork
{
public:
    static constexpr int32_t kTypeIndex = 3;
    /// The scene task layer the owner attaches it under.
    static constexpr int32_t kSceneLayer = 18;
    enum Command : int32_t
    {
        kCommandNone = 0,
        kCommandStart = 1,
        kCommandRemove = 2,
    };
    static constexpr const char* kWallpaperDead = "WallPaper01.osb";
    static constexpr const char* kWallpaperAlive = "WallPaper00.osb";
    static constexpr int32_t kWallpaperLayer = 24;
    static constexpr int32_t kPartsLayer = 25;
    /// The counter: where it stands, where its digits start and its label and "Equal" within it.
    static constexpr float kCounterX = -12.0f;
    static constexpr float kCounterY = 28.0f;
    static constexpr float kDigitsX = 38.0f;
    static constexpr float kEqualX = 28.0f;
    static constexpr int32_t kCounterDigits = 2;
    /// The faces' row: centred on kFacesCentreX, kFaceSpacing apart.
    static constexpr float kFacesCentreX = -8.0f;
    static constexpr float kFaceSpacing = 48.0f;
    /// Face states of the animation: dead coming in, dead, living, living going out.
    static constexpr int32_t kFaceDeadIn = 4;
    static constexpr int32_t kFaceDead = 1;
    static constexpr int32_t kFaceLiving = 0;
    static constexpr int32_t kFaceLivingOut = 3;

    /// `lives`: the number the counter starts at; `infinite`: the counter shows the infinite form.
    cHudPlayerDead(int32_t lives, bool infinite);
    ~cHudPlayerDead() override;

    /// Builds, waits for the start, runs the 200-frame animation, sets done and waits for the removal.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The x of face `index` of a row of `count`.
    static float faceX(int32_t index, int32_t count);

    void setCommand(int32_t command) { mCommand = command; }
    int32_t getCommand() const { return mCommand; }
    int32_t getLives() const { return mLives; }
    bool isInfinite() const { return mInfinite != 0; }
    bool isDone() const { return mDone != 0; }
    cHudStgDigit* getCounter() const { return mCounter.get(); }
    /// Face `i` of the row (members present, in order), null past the row.
    cHudStgPlFaceIcon* getFace(int32_t i) const;
    int32_t getFaceCount() const { return mFaceCount; }
    TitleUtil::cObjSeq& getWallpaper() { return mWallpaper; }

private:
    void setFaces(int32_t state) const;
    /// Plays `motion` on the wallpaper from its start.
    void playWallpaper(const char* motion);

    int32_t mCommand = kCommandNone;
    int32_t mLives;
    uint8_t mInfinite;
    uint8_t mDone = 0;
    IceWeakLink<cHudStgDigit> mCounter;
    std::array<IceWeakLink<cHudStgPlFaceIcon>, 4> mFaces;
    int32_t mFaceCount = 0;
    TitleUtil::cObjSeq mWallpaper;
};
