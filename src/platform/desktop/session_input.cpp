// The player's hands on the window: keys, the mouse and fingers as touches, and game pads.
#include "engine/game_hooks.hpp"
#include "engine/input.hpp"
#include "engine/keycode.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"

#include <SDL.h>
#include <algorithm>

namespace desktop {

void Session::keyEvent(eng::Input& in, const SDL_Event& e) {
    // Our key codes are the platform's scancodes.
    const auto key = static_cast<eng::KeyCode>(e.key.keysym.scancode);
    if (e.type == SDL_KEYUP) {
        in.setKey(key, false);
        return;
    }
    if (e.key.repeat) {
        return;
    }
    if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        setFullscreen(!fullscreen_);
    } else if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
        wantShot_ = true;
    }
    in.setKey(key, true);
    game_.keyPressed(key);
}

void Session::pointerEvent(const SDL_Event& e) {
    int ww = 1280;
    int wh = 720;
    SDL_GetWindowSize(window_, &ww, &wh);
    int dw = ww;
    int dh = wh;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // Mouse positions come in window points, the canvas is laid over drawable pixels.
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
    auto canvasAt = [&](Sint32 x, Sint32 y) {
        return renderer_->toCanvas({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            game_.touchBegan(0, canvasAt(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
            game_.touchMoved(0, canvasAt(e.motion.x, e.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            game_.touchEnded(0, canvasAt(e.button.x, e.button.y));
        }
        break;
    default: {
        // A finger: touch 0 is the mouse, so fingers count from 1.
        const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
        const eng::Vec2 p =
            renderer_->toCanvas({e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)});
        if (e.type == SDL_FINGERDOWN) {
            game_.touchBegan(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
            game_.touchMoved(id, p);
        } else {
            game_.touchEnded(id, p);
        }
        break;
    }
    }
}

void Session::rumblePads() {
    // Every pad the session opened: a short kick, the heavy motor harder than the light one.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            SDL_GameControllerRumble(pad, 0xC000, 0x6000, 120);
        }
    }
}

void Session::padEvent(eng::Input& in, const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameControllerOpen(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            in.setAxis("LeftX", v);
        } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            in.setAxis("LeftY", v);
        }
    } else {
        // The pad buttons keep the platform's order from PadA on.
        const auto key = static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::PadA) + e.cbutton.button);
        in.setKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            game_.keyPressed(key);
        }
    }
}

} // namespace desktop
