#include "platform/desktop/session.hpp"

#include "engine/audio.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "engine/input.hpp"
#include "engine/keycode.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/mixer_audio.hpp"
#include "platform/desktop/window_system.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first picture's look: the street and its people without the extras that each cost the GL
// a new drawing routine, at the size and multisampling of the full look (nothing is reallocated).
GlRenderer::Quality plainPicture(GlRenderer::Quality full) {
    full.shadows = false;
    full.shadowMaps = false;
    full.bloom = false;
    full.foreground = false;
    full.surfaces = false;
    return full;
}

// The start-up benchmark names a descriptor in KESTRUNE_FIRST_FRAME_FD and is told on it when the
// first picture was on the screen (the monotonic clock, in nanoseconds), so that its figure ends
// there and not with the process's end.
void tellFirstFrame() {
    const char* named = std::getenv("KESTRUNE_FIRST_FRAME_FD");
    char* end = nullptr;
    const long fd = named ? std::strtol(named, &end, 10) : -1;
    if (!named || end == named || *end != '\0' || fd <= 2 || fd > 1 << 20) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (n > 0 && ::write(static_cast<int>(fd), text, static_cast<std::size_t>(n)) < 0) {
        return; // the benchmark reports a launch that told it nothing
    }
}

} // namespace

Session::Session(eng::GameHooks& game)
    : game_(game), part_(std::make_unique<eng::DrawList>()), clock_(secondsNow) {}

Session::~Session() {
    // The sound device's opening is done before the sound library is shut down with the rest.
    if (sound_) {
        sound_->waitForDevice();
    }
    dropKept();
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

namespace {

// The size of a window asked for as `width` x `height`, shrunk to the usable part of its display
// (keeping its shape) when it would not fit there: with nothing to place it, a window larger
// than the screen is cut at the screen's edges.
void fitToDisplay(int displayIndex, int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return;
    }
    const double shrink =
        std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
    width = std::max(1, static_cast<int>(width * shrink));
    height = std::max(1, static_cast<int>(height * shrink));
}

} // namespace

bool Session::open(eng::World& world, bool offscreen, bool sound, std::string& why, int width, int height) {
    offscreen_ = offscreen;
    if (offscreen) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The pads are looked for once the first picture is shown (see afterFirstPicture).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
    if (!offscreen) {
        fitToDisplay(0, width, height);
    }
    window_ =
        SDL_CreateWindow("Kestrune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    managed_ = windowsManaged(window_);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    findPartPresent();
    if (TTF_Init() != 0) {
        why = std::string("no font library: ") + TTF_GetError();
        return false;
    }
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->init(why)) {
        return false;
    }
    if (sound) {
        auto audio = MixerAudio::start([this](bool effects) { return game_.soundBank(effects); });
        for (const auto& [name, seconds] : audio->lengths()) {
            world.audio().setClipLength(name, seconds);
        }
        sound_ = audio.get();
        world.audio().setBackend(std::move(audio));
    }
    world.setAddressOpener([](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
    eng::PlatformServices services;
    services.setClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    game_.platformReady(services);
    return true;
}

void Session::afterFirstPicture(eng::World& world) {
    // What the first picture does not need is made once it is on screen.
    std::string why;
    if (!renderer_->prepareBodies(why)) {
        world.log().info("no people in the pictures: " + why);
    }
    if (sound_) {
        sound_->makeEffects();
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        world.log().info(std::string("no game pads: ") + SDL_GetError());
    } else {
        // The pads already there; those plugged in later come as events.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i) &&
                !SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
                SDL_GameControllerOpen(i);
            }
        }
    }
    // The sound device last: its thread starts the sound library's part of SDL, which must not
    // run beside the pads' start on this thread.
    if (sound_) {
        sound_->openDevice();
    }
}

void Session::waitForSound() {
    if (sound_) {
        sound_->waitForDevice();
    }
}

bool Session::pump(eng::World& world) {
    if (sound_) {
        if (auto note = sound_->deviceNote(); note && !note->empty()) {
            world.log().info(*note);
        }
    }
    eng::Input& in = world.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            game_.quitAsked();
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                game_.focusLost();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                game_.focusGained();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                toldW_ = e.window.data1;
                toldH_ = e.window.data2;
                game_.windowResized(e.window.data1, e.window.data2, 1.0);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The window system lost what was on screen: the still picture is drawn again.
                picture_.invalidate();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keyEvent(in, e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            pointerEvent(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            padEvent(in, e);
            break;
        default:
            break;
        }
    }
    return !world.quitRequested();
}

void Session::follow(const eng::DisplaySettings& wanted) {
    if (applied_ && applied_->fullscreen == wanted.fullscreen && applied_->quality == wanted.quality) {
        return;
    }
    // A picture for a screenshot stays in its hidden window at the size it was made.
    if (!offscreen_ && (!applied_ || applied_->fullscreen != wanted.fullscreen) &&
        wanted.fullscreen != fullscreen_) {
        setFullscreen(wanted.fullscreen);
    }
    if (!applied_ || applied_->quality != wanted.quality) {
        renderer_->choose(wanted.quality);
        picture_.invalidate();
    }
    applied_ = wanted;
}

void Session::setFullscreen(bool on) {
    fullscreen_ = on;
    if (managed_) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect whole;
    if (SDL_GetDisplayBounds(display, &whole) != 0) {
        return;
    }
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowPosition(window_, whole.x, whole.y);
        SDL_SetWindowSize(window_, whole.w, whole.h);
        return;
    }
    // Back where it was, all of it on the screen.
    int w = windowedW_;
    int h = windowedH_;
    fitToDisplay(display, w, h);
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, std::clamp(windowedX_, whole.x, whole.x + whole.w - w),
                          std::clamp(windowedY_, whole.y, whole.y + whole.h - h));
}

void Session::followSize() {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0 && (w != toldW_ || h != toldH_)) {
        toldW_ = w;
        toldH_ = h;
        game_.windowResized(w, h, 1.0);
    }
}

void Session::render(eng::World& world, double fps) {
    follow(game_.displaySettings());
    followSize();
    int dw = 1280;
    int dh = 720;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const double before = picture_.latest().realSeconds;
    eng::DrawList& list = picture_.build();
    game_.buildFrame(list, fps);
    if (applied_ && eng::rumbleWanted(list, before, *applied_)) {
        rumblePads();
    }
    // A still picture costs the game's frame and nothing more; a menu's fighter on show, moving
    // on its own, is drawn a few times a second and then only round itself (a full picture each
    // display frame costs a software GL most of a core).
    if (wantShot_) {
        picture_.invalidate();
    }
    // The window's very first picture leaves the extras out (shadows, glows, the surfaces'
    // patterns, the foreground): a software GL makes a drawing routine the first time it meets
    // each shader and state, which held the window's first showing by tens of milliseconds. The
    // picture after it has them all; it replaces the plain one within a frame or two.
    const GlRenderer::Quality full = renderer_->quality();
    if (presented_ == 0 && !offscreen_ && !wantShot_) {
        renderer_->setQuality(plainPicture(full));
    }
    const GlRenderer::Quality q = renderer_->quality();
    const double started = clock_();
    const eng::PictureChange change = picture_.change(dw, dh, q, started);
    if (change == eng::PictureChange::None) {
        renderer_->setQuality(full);
        pace(list.frameRateCap > 0 ? list.frameRateCap : 60);
        return;
    }
    const std::uint64_t partsBefore = partial_;
    const bool whole = draw(change, dw, dh);
    renderer_->setQuality(full);
    // A picture drawn only round its people on show costs less than a frame: it tells nothing.
    if (partial_ == partsBefore) {
        timeForQuality(started, picture_.next().frameRateCap);
    }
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
    if (whole) {
        SDL_GL_SwapWindow(window_);
    }
    ++presented_;
    picture_.nowShown(dw, dh, q, started);
    // The first picture is on screen: the start-up benchmark is told so and ends the run here;
    // else what that picture did not need is made now.
    if (presented_ == 1) {
        const bool exitNow = std::getenv("KESTRUNE_EXIT_ON_FIRST_FRAME") != nullptr;
        if (exitNow || std::getenv("KESTRUNE_FIRST_FRAME_FD")) {
            glFinish();
            tellFirstFrame();
        }
        if (exitNow) {
            std::_Exit(0);
        }
        afterFirstPicture(world);
    }
    // The frame-rate target the game asks for (the level's, within the player's cap), for
    // displays whose swap does not wait for them; a list with no target runs unlimited.
    if (picture_.shown().frameRateCap > 0) {
        pace(picture_.shown().frameRateCap);
    }
}

void Session::timeForQuality(double started, int cap) {
    if (!renderer_->governed() || (offscreen_ && !hiddenFollows_)) {
        return;
    }
    // The picture's own cost, not the time between presents: that hides a picture drawn in
    // a fraction of a frame behind a swap that waits for the display, and charges the picture
    // with whatever else the frame did. Finished here, the GL's drawing threads' work counts
    // (a software GL's swap would wait for it anyway); the swap's wait for the display does not.
    glFinish();
    const double budget = QualityGovernor::renderBudget(cap > 0 ? cap : 60);
    renderer_->adapt(clock_() - started, budget);
}

void Session::pace(int target) {
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / target));
    const auto now = std::chrono::steady_clock::now();
    if (lastSwap_.time_since_epoch().count() != 0 && now - lastSwap_ < frame) {
        std::this_thread::sleep_for(frame - (now - lastSwap_));
    }
    lastSwap_ = std::chrono::steady_clock::now();
}

int Session::unitsDrawn() const {
    return renderer_ ? renderer_->unitsDrawn() : 0;
}

bool Session::screenshot(const std::filesystem::path& file) {
    int dw = 1280;
    int dh = 720;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // What was presented may be gone from the buffer read: the picture on screen, as kept
    // beside the window's, or else drawn again.
    if (keptValid_ && keptW_ == dw && keptH_ == dh) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_);
        const bool ok = renderer_->writePng(file, dw, dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return ok;
    }
    renderer_->render(picture_.shown(), dw, dh);
    return renderer_->writePng(file, dw, dh);
}

} // namespace desktop
