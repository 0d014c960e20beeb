#include "platform/desktop/session.hpp"

#include "brawler/LevelInit.hpp"
#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/keycode.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/EnemyWaveSystem.hpp"
#include "level/gameMangerScript.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/mixer_audio.hpp"
#include "services/AdServices.hpp"
#include "services/Bridge.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <thread>

namespace desktop {

Session::Session() = default;

Session::~Session() {
    renderer_.reset();
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (TTF_WasInit()) {
        TTF_Quit();
    }
    SDL_Quit();
}

bool Session::open(eng::World& world, bool offscreen, bool sound, std::string& why) {
    if (offscreen) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    window_ = SDL_CreateWindow("Kestrune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags);
    if (!window_) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    if (TTF_Init() != 0) {
        why = std::string("no font library: ") + TTF_GetError();
        return false;
    }
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init(why)) {
        return false;
    }
    if (sound && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        std::string note;
        if (auto audio = MixerAudio::open(note)) {
            for (const auto& [name, seconds] : audio->lengths()) {
                world.audio().setClipLength(name, seconds);
            }
            world.audio().setBackend(std::move(audio));
        }
        if (!note.empty()) {
            world.log().info(note);
        }
    }
    world.setAddressOpener([](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
    world.service<Bridge>().setClipboard = [](const std::string& text) {
        SDL_SetClipboardText(text.c_str());
    };
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            SDL_GameControllerOpen(i);
        }
    }
    return true;
}

void Session::pauseLevel(eng::World& world) {
    const int n = world.sceneIndex();
    if (n < 1 || n > 20 || EnemyWaveSystem::levelcom ||
        !world.service<AdServices>().ads().showing().empty()) {
        return;
    }
    auto* gm = world.findOfType<gameMangerScript>();
    eng::Object* panel = gm ? gm->gamepausepanel.get() : nullptr;
    if (gm && panel && !panel->activeSelf() && !gm->routineRunning("pausethegame")) {
        gm->gamepausebutton();
    }
}

bool Session::menuFocus(eng::World& world) const {
    // In the street the arrows walk; the focus moves only while no fight is going on screen.
    for (eng::Button* b : world.ui().reachableButtons()) {
        if (b->hasBinding("gamepausebutton", std::nullopt)) {
            return false;
        }
    }
    return true;
}

void Session::key(eng::World& world, int scancode, bool down) {
    // Our key codes are the platform's scancodes.
    world.input().setKey(static_cast<eng::KeyCode>(scancode), down);
    sdk::TestAds& ads = world.service<AdServices>().ads();
    if (down && !ads.showing().empty() && !adsCloseThemselves_) {
        // Enter closes a test ad once it may be closed; Escape leaves a rewarded one early.
        if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) &&
            renderer_->adClosable()) {
            ads.end(sdk::AdEnd::Watched);
        } else if (scancode == SDL_SCANCODE_ESCAPE && renderer_->adSkippable()) {
            ads.end(sdk::AdEnd::Closed);
        }
        return;
    }
    if (!down || !ads.showing().empty() || !menuFocus(world)) {
        return;
    }
    switch (scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
        world.ui().moveFocus({0.0f, -1.0f});
        break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_TAB:
        world.ui().moveFocus({0.0f, 1.0f});
        break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
        world.ui().moveFocus({-1.0f, 0.0f});
        break;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
        world.ui().moveFocus({1.0f, 0.0f});
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
        world.ui().pressFocused();
        break;
    default:
        break;
    }
}

void Session::pad(eng::World& world, int button) {
    sdk::TestAds& ads = world.service<AdServices>().ads();
    if (!ads.showing().empty()) {
        // The pad's A closes a test ad once it may be closed; B leaves a rewarded one early.
        if (!adsCloseThemselves_ && button == SDL_CONTROLLER_BUTTON_A && renderer_->adClosable()) {
            ads.end(sdk::AdEnd::Watched);
        } else if (!adsCloseThemselves_ && button == SDL_CONTROLLER_BUTTON_B && renderer_->adSkippable()) {
            ads.end(sdk::AdEnd::Closed);
        }
        return;
    }
    if (!menuFocus(world)) {
        return;
    }
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        world.ui().moveFocus({0.0f, -1.0f});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        world.ui().moveFocus({0.0f, 1.0f});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        world.ui().moveFocus({-1.0f, 0.0f});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        world.ui().moveFocus({1.0f, 0.0f});
        break;
    case SDL_CONTROLLER_BUTTON_A:
        world.ui().pressFocused();
        break;
    default:
        break;
    }
}

bool Session::pump(eng::World& world) {
    eng::Input& in = world.input();
    sdk::TestAds& ads = world.service<AdServices>().ads();
    SDL_Event e;
    int ww = 1280;
    int wh = 720;
    SDL_GetWindowSize(window_, &ww, &wh);
    int dw = ww;
    int dh = wh;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
    auto canvasAt = [&](float x, float y) { return renderer_->toCanvas({x * sx, y * sy}); };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                in.clear();
                pauseLevel(world);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) {
                break;
            }
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            } else if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
                wantShot_ = true;
            } else if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
                pauseLevel(world);
            }
            key(world, e.key.keysym.scancode, true);
            break;
        case SDL_KEYUP:
            key(world, e.key.keysym.scancode, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                const eng::Vec2 p = canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (!ads.showing().empty()) {
                    if (!adsCloseThemselves_ && renderer_->adCloseAt(p)) {
                        ads.end(sdk::AdEnd::Watched);
                    } else if (!adsCloseThemselves_ && renderer_->adSkipAt(p)) {
                        ads.end(sdk::AdEnd::Closed);
                    }
                    break;
                }
                mouseDown_ = true;
                world.ui().hideFocus();
                renderer_->setPressed(p, true);
                in.touchBegin(0, p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                const eng::Vec2 p = canvasAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                renderer_->setPressed(p, true);
                in.touchMove(0, p);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                renderer_->setPressed({0, 0}, false);
                in.touchMove(0, canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                in.touchEnd(0);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
            const eng::Vec2 p = renderer_->toCanvas(
                {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)});
            if (!ads.showing().empty()) {
                if (e.type == SDL_FINGERDOWN && !adsCloseThemselves_ && renderer_->adCloseAt(p)) {
                    ads.end(sdk::AdEnd::Watched);
                } else if (e.type == SDL_FINGERDOWN && !adsCloseThemselves_ && renderer_->adSkipAt(p)) {
                    ads.end(sdk::AdEnd::Closed);
                }
                break;
            }
            if (e.type == SDL_FINGERDOWN) {
                in.touchBegin(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                in.touchMove(id, p);
            } else {
                in.touchMove(id, p);
                in.touchEnd(id);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The pad buttons keep the platform's order from PadA on.
            in.setKey(static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::PadA) + e.cbutton.button),
                      e.type == SDL_CONTROLLERBUTTONDOWN);
            if (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                pauseLevel(world);
            }
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                pad(world, e.cbutton.button);
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                in.setAxis("LeftX", v);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                in.setAxis("LeftY", v);
            }
            break;
        }
        default:
            break;
        }
    }
    return !world.quitRequested();
}

void Session::render(eng::World& world, double fps) {
    int dw = 1280;
    int dh = 720;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    renderer_->render(world, dw, dh, fps);
    if (wantShot_) {
        wantShot_ = false;
        char name[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(name, sizeof name, "kestrune-%Y%m%d-%H%M%S.png", std::localtime(&now));
        const auto file = shotDir_ / name;
        if (renderer_->writePng(file, dw, dh)) {
            world.log().info("screenshot: " + file.string());
        }
    }
    SDL_GL_SwapWindow(window_);
    // For the start-up benchmark, which times the whole process to its first presented frame.
    if (std::getenv("KESTRUNE_EXIT_ON_FIRST_FRAME")) {
        glFinish();
        std::_Exit(0);
    }
    // The level's frame-rate target, for displays whose swap does not wait for them.
    const int target = LevelInit::current.framerate;
    if (target > 0) {
        const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / target));
        const auto now = std::chrono::steady_clock::now();
        if (lastSwap_.time_since_epoch().count() != 0 && now - lastSwap_ < frame) {
            std::this_thread::sleep_for(frame - (now - lastSwap_));
        }
        lastSwap_ = std::chrono::steady_clock::now();
    }
}

bool Session::screenshot(const std::filesystem::path& file) {
    int dw = 1280;
    int dh = 720;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return renderer_->writePng(file, dw, dh);
}

} // namespace desktop
