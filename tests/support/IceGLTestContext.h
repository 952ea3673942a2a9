#pragma once

#include <string>

struct SDL_Window;

/// A hidden window with an OpenGL 3.3 core context made current on this thread, for tests that draw.
/// Under SDL_VIDEODRIVER=offscreen this is Mesa's software rasteriser through EGL, without a display.
/// SDL's video subsystem is started for the context's lifetime.
class IceGLTestContext
{
public:
    IceGLTestContext(int width, int height);
    ~IceGLTestContext();
    IceGLTestContext(const IceGLTestContext&) = delete;
    IceGLTestContext& operator=(const IceGLTestContext&) = delete;

    /// False when no context could be made; error() says why.
    bool ok() const { return mContext != nullptr; }
    const std::string& error() const { return mError; }
    SDL_Window* window() const { return mWindow; }

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mVideo = false;
    std::string mError;
};
