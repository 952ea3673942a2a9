/*
 * Reports an error to the user through the handler set by IceHostSetErrorBoxHandler when there is
 * one, otherwise through SDL's simple error box without a parent window, and prints title and
 * message to stderr when SDL cannot show that box.
 */
#include "engine/platform/host/IceHostMessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace
{
IceHostErrorBoxHandler sErrorBoxHandler = nullptr;
}

void IceHostShowErrorBox(const char* title, const char* message)
{
    if (sErrorBoxHandler != nullptr)
    {
        sErrorBoxHandler(title, message);
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", title, message);
    }
}

void IceHostSetErrorBoxHandler(IceHostErrorBoxHandler handler)
{
    sErrorBoxHandler = handler;
}
