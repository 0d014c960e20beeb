#pragma once

#include <optional>

struct SDL_Window;

namespace desktop {

// Whether something on the display places and sizes windows at their request (a window manager):
// a bare X server has none, and there a request for full screen is never carried out, so the
// session has to move and size its window itself. True where it cannot be told (other systems
// always have one).
bool windowsManaged(SDL_Window* window);

// Where the display's server has the window, in its pixels: what the player sees of it, whatever
// the window library believes. Nothing where it cannot be asked.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};
std::optional<WindowPlace> placeOnServer(SDL_Window* window);

} // namespace desktop
