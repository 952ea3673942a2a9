#include "tests/support/IceGLTestContext.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace
{
// Mesa unloads its driver when EGL shuts down at exit, before the leak check runs; what the driver keeps
// for the life of the process would then be reported from an unknown module that no suppression can name.
// Marking the loaded driver never to be unloaded keeps those reports attributed to it.
int pinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name != nullptr &&
        (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr))
    {
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
} // namespace

IceGLTestContext::IceGLTestContext(int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        mError = SDL_GetError();
        return;
    }
    mVideo = true;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (mWindow == nullptr)
    {
        mError = SDL_GetError();
        return;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr)
    {
        mError = SDL_GetError();
        return;
    }
    if (SDL_GL_MakeCurrent(mWindow, mContext) != 0)
    {
        mError = SDL_GetError();
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
        return;
    }
    dl_iterate_phdr(pinDriver, nullptr);
}

IceGLTestContext::~IceGLTestContext()
{
    if (mContext != nullptr)
    {
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
    }
    if (mWindow != nullptr)
    {
        SDL_DestroyWindow(mWindow);
    }
    if (mVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}
