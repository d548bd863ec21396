/*
 * Gives tests what the X server holds for an SDL window. x11Window asks SDL for the native window
 * id and fails for windows not on X11. Each public function then opens its own connection to the
 * named display, makes its request, and closes it. x11WindowIcon copies every item of _NET_WM_ICON
 * and returns empty on any failure. x11AskToClose sends the window a WM_PROTOCOLS client message
 * carrying WM_DELETE_WINDOW and reports whether XSendEvent succeeded.
 */
#include "X11Probe.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>

namespace tandemlark::testing {

namespace {
bool x11Window(SDL_Window* window, ::Window& out) {
    SDL_SysWMinfo wm;
    // SDL_GetWindowWMInfo needs the version field filled in first.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    out = wm.info.x11.window;
    return true;
}
}  // namespace

std::vector<unsigned long> x11WindowIcon(const std::string& name, SDL_Window* window) {
    ::Window w;
    if (!x11Window(window, w)) return {};
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return {};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> icon;
    // Offset 0 and length LONG_MAX ask for the whole property; with format 32, Xlib hands items
    // back as longs, hence the unsigned long cast.
    if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_ICON", False), 0, LONG_MAX,
                           False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        icon.assign(longs, longs + items);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return icon;
}

bool x11AskToClose(const std::string& name, SDL_Window* window) {
    ::Window w;
    if (!x11Window(window, w)) return false;
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, w, False, NoEventMask, &close) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

}  // namespace tandemlark::testing
