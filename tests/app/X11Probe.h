#pragma once

// What the X server holds of an SDL window, kept apart from the tests: the
// X11 headers define names (None, Success, Status) that clash with C++ code.

#include <string>
#include <vector>

struct SDL_Window;

namespace tandemlark::testing {

// The window's _NET_WM_ICON: width, height, then ARGB pixels row by row;
// empty when it has none.
std::vector<unsigned long> x11WindowIcon(const std::string& display, SDL_Window* window);
// Sends the window WM_DELETE_WINDOW, as a window manager's close button does.
bool x11AskToClose(const std::string& display, SDL_Window* window);

}  // namespace tandemlark::testing
