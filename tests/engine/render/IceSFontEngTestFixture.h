#pragma once

#include "IceGraTestFixture.h"

#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/host/IceHostFonts.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

/// A fonts folder that passes every lookup on to another one and remembers the names it was asked for.
class IceRecordingHostFonts final : public IceHostFonts
{
public:
    IceRecordingHostFonts(std::unique_ptr<IceHostFonts> inner, std::vector<std::string>& asked)
        : mInner(std::move(inner)), mAsked(asked)
    {
    }

    std::string findFaceFile(std::string_view faceName) override
    {
        mAsked.emplace_back(faceName);
        return mInner->findFaceFile(faceName);
    }

private:
    std::unique_ptr<IceHostFonts> mInner;
    std::vector<std::string>& mAsked;
};

/// The graphics fixture with a font engine on this system's fonts (the installed DejaVu faces serve), a
/// started device and a frame open for recording.
class IceFontTest : public IceGraTest
{
protected:
    /// The face every layout test uses, so results do not depend on which other fonts are installed.
    static constexpr const char* kFace = "DejaVuSans.ttf";

    void SetUp() override
    {
        IceGraTest::SetUp();
        startFonts(iceCreateHostFontsFontconfig());
        startDevice();
        beginFrame();
    }
    void TearDown() override
    {
        IceSFontEng::destroy();
        IceGraTest::TearDown();
    }

    void startFonts(std::unique_ptr<IceHostFonts> inner)
    {
        IceSFontEng::destroy();
        mAsked.clear();
        IceSFontEng::create(std::make_unique<IceRecordingHostFonts>(std::move(inner), mAsked));
    }

    static IceSFontEng& fonts() { return *IceSFontEng::instance(); }

    /// A sprite in kFace at 16 points, white, markup on.
    static IceSFontEng::IceTextSprite::SPtr makeSprite()
    {
        IceSFontEng::IceTextSprite::SPtr sprite(new IceSFontEng::IceTextSprite());
        sprite->setFace(kFace);
        sprite->setSize(16.0f);
        sprite->setMarkup(true);
        return sprite;
    }

    /// Runs the frame's commands and opens the next frame.
    void nextFrame()
    {
        endFrame();
        beginFrame();
    }

    std::vector<std::string> mAsked;
};
