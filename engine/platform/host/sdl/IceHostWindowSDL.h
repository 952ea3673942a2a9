#pragma once

// The frame window's host over SDL: one window with an OpenGL 3.3 core context, and the translation of SDL's
// events into window events (tested without a display). SDL types are only named, never included here.

#include "engine/platform/host/IceHostWindow.h"

#include <cstdint>
#include <memory>

struct SDL_Window;
union SDL_Event;

/// The SDL host. The window it makes has its OpenGL context current on the main thread from creation on.
/// Destroying the window hides it and stops its events; the window and its context are freed with the
/// host, so a graphics device made on them never outlives them.
std::unique_ptr<IceHostWindow> iceCreateHostWindowSDL();

/// The window the SDL host made, with its context current; null while there is none. For the graphics
/// device's start-up, the only other user of the window.
SDL_Window* iceHostSDLWindow();

/// The pixels of `window`'s drawable as the windowing system has it; 0 × 0 for no window. SDL's own figure is
/// what it last asked for, which a system without a window manager may not have granted (a full-screen
/// request there leaves the window as it was), so on X11 the server itself is asked: a round trip, for the
/// moments the size may have changed.
void iceHostSDLDrawableSize(SDL_Window* window, int& width, int& height);

/// The window events of one SDL event (at most kMaxEventsFromSDL): none for an event the window does not
/// take, two for a Tab key going down (the key and its character). `sdlKeymod` is the modifier state when
/// the event is handled, for events that carry none. A dropped file's path and a long composition's text
/// are copied; the caller still frees SDL's copies. The drop's position is left for the caller to fill.
inline constexpr int32_t kMaxEventsFromSDL = 2;
int32_t iceHostWindowEventsFromSDL(const SDL_Event& event, uint16_t sdlKeymod, IceHostWindowEvent* out);
