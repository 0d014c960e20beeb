/*
 * Asks the X server itself about a window SDL holds: whether a window manager runs, and where the
 * window stands. Both questions get the server's handles through one helper; without X11 or a
 * window they fall back to a fixed answer.
 */
#include "platform/desktop/window_system.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool x11Of(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL checks this version to know the struct's layout, so it is set before the query.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}
#endif

} // namespace

bool windowsManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Of(window, info)) {
        return true;
    }
    // A manager that follows the desktop conventions names its own check window on the root.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    // An absent property also returns Success, but with type None and no items, so all three are
    // checked.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) {
        XFree(data);
    }
    return found;
#else
    (void)window;
    return true;
#endif
}

std::optional<WindowPlace> placeOnServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Of(window, info)) {
        return std::nullopt;
    }
    // Waits until the server has handled the requests sent so far, so the place read next reflects
    // them.
    XSync(info.info.x11.display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
        return std::nullopt;
    }
    return WindowPlace{a.x, a.y, a.width, a.height};
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace desktop
