#include "platform/web/web_session.hpp"

#include "engine/audio.hpp"
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "engine/input.hpp"
#include "engine/sound_mixer.hpp"
#include "engine/world.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/web/picture_ladder.hpp"
#include "platform/web/web_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <utility>

namespace web {

eng::KeyCode keyForCode(std::string_view code) {
    using eng::KeyCode;
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return code[5] == '0' ? KeyCode::Digit0
                              : static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (code[5] - '1'));
    }
    if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3) {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') {
                return KeyCode::None;
            }
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1)
                                 : KeyCode::None;
    }
    static const std::pair<std::string_view, KeyCode> named[] = {
        {"Enter", KeyCode::Return},
        {"NumpadEnter", static_cast<KeyCode>(88)},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Space", KeyCode::Space},
        {"ArrowRight", KeyCode::Right},
        {"ArrowLeft", KeyCode::Left},
        {"ArrowDown", KeyCode::Down},
        {"ArrowUp", KeyCode::Up},
        {"ControlLeft", KeyCode::LeftCtrl},
        {"ShiftLeft", KeyCode::LeftShift},
        {"AltLeft", KeyCode::LeftAlt},
        {"ControlRight", KeyCode::RightCtrl},
        {"ShiftRight", KeyCode::RightShift},
        {"AltRight", KeyCode::RightAlt},
    };
    for (const auto& [name, key] : named) {
        if (code == name) {
            return key;
        }
    }
    return KeyCode::None;
}

namespace {

// The GPU's own name where the browser tells it (it masks it as its own name otherwise).
// JavaScript inside: laid out by hand.
// clang-format off
EM_JS(char*, unmaskedRenderer, (), {
    var name = "";
    try {
        var gl = typeof GLctx !== "undefined" ? GLctx : Module.ctx;
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        name = (info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || (gl ? gl.getParameter(gl.RENDERER) : "");
    } catch (e) {
        name = "";
    }
    return stringToNewUTF8(String(name));
});
// clang-format on

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* s = static_cast<Session*>(user);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) {
        return keyForCode(e->code) != eng::KeyCode::None;
    }
    s->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The game's keys do not scroll the page; the browser keeps the others (reload, tools).
    return keyForCode(e->code) != eng::KeyCode::None;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* s = static_cast<Session*>(user);
    const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? 0 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1 : 2;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) {
            // Fingers from 1 on; the mouse is touch 0, as on the desktop.
            s->touch(1 + static_cast<int>(t.identifier % 1000), static_cast<float>(t.targetX),
                     static_cast<float>(t.targetY), phase);
        }
    }
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* s = static_cast<Session*>(user);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && !(e->buttons & 1)) {
        return EM_FALSE;
    }
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) {
        return EM_FALSE;
    }
    const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1 : 2;
    s->touch(0, static_cast<float>(e->targetX), static_cast<float>(e->targetY), phase);
    return EM_TRUE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<Session*>(user)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<Session*>(user)->focus(!e->hidden);
    return EM_FALSE;
}

} // namespace

Session::Session(eng::GameHooks& game) : game_(game) {}

Session::~Session() {
    emscripten_html5_remove_all_event_listeners();
}

bool Session::open(eng::World& world, const std::string& canvas, std::string& why) {
    world_ = &world;
    canvas_ = canvas;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The renderer multisamples the street into a target of its own when the quality asks for it;
    // WebGL 2 cannot resolve one into a multisampled page.
    attrs.antialias = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_TRUE; // a screenshot of the page shows the last frame
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    if (ctx <= 0) {
        why = "this browser gives no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(ctx);
    renderer_ = std::make_unique<desktop::GlRenderer>();
    if (!renderer_->init(why)) {
        why = "the renderer cannot start: " + why;
        return false;
    }
    if (char* name = unmaskedRenderer()) {
        rendererName_ = name;
        std::free(name);
    }
    const char* c = canvas_.c_str();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);

    // The game's links open in a new tab, never in place of the game; only web addresses.
    world.setAddressOpener([](const std::string& address) {
        if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
            return false;
        }
        // JavaScript inside: laid out by hand.
        // clang-format off
        return MAIN_THREAD_EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; },
                                      address.c_str()) != 0;
        // clang-format on
    });
    if (auto bank = game_.soundBank(false)) {
        auto audio = std::make_unique<WebAudio>(bank);
        for (const auto& [name, seconds] : bank->lengths()) {
            world.audio().setClipLength(name, seconds);
        }
        audio_ = audio.get();
        world.audio().setBackend(std::move(audio));
    }
    eng::PlatformServices services;
    services.canClose = false; // a page the player opened closes only by the player's hand
    // JavaScript inside: laid out by hand.
    // clang-format off
    services.touchFirst = EM_ASM_INT({
        return window.matchMedia && matchMedia("(pointer: coarse)").matches && !matchMedia("(any-pointer: fine)").matches ? 1 : 0;
    }) != 0;
    // clang-format on
    // Share: the browser's own share sheet where it has one (phones), else the clipboard.
    services.setClipboard = [](const std::string& text) {
        // JavaScript inside: laid out by hand.
        // clang-format off
        MAIN_THREAD_EM_ASM(
            {
                const text = UTF8ToString($0);
                if (navigator.share) {
                    navigator.share({text : text}).catch(function(){});
                } else if (navigator.clipboard) {
                    navigator.clipboard.writeText(text).catch(function(){});
                }
            },
            text.c_str());
        // clang-format on
    };
    game_.platformReady(services);
    followSize();
    return true;
}

void Session::followSize() {
    double cssW = 0.0;
    double cssH = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    if (ratio != pixelRatio_) {
        pixelRatio_ = ratio;
        // Moved to a screen of another density, or zoomed: Automatic starts again on its steps.
        if (applied_) {
            choosePicture(applied_->quality);
        }
    }
    // The canvas's own pixels: its CSS size at the picture's density, which the browser scales
    // up to the device's pixels.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * canvasDensity_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * canvasDensity_)));
    if (w != width_ || h != height_ || canvasDensity_ != shownDensity_) {
        width_ = w;
        height_ = h;
        shownDensity_ = canvasDensity_;
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
        game_.windowResized(w, h, canvasDensity_);
    }
}

void Session::key(std::string_view code, bool down) {
    const eng::KeyCode k = keyForCode(code);
    if (k == eng::KeyCode::None || !world_) {
        return;
    }
    const bool was = world_->input().key(k);
    world_->input().setKey(k, down);
    if (down && !was) {
        game_.keyPressed(k);
    }
}

void Session::touch(int id, float x, float y, int phase) {
    if (!renderer_) {
        return;
    }
    const eng::Vec2 p =
        renderer_->toCanvas({x * static_cast<float>(shownDensity_), y * static_cast<float>(shownDensity_)});
    if (phase == 0) {
        game_.touchBegan(id, p);
    } else if (phase == 1) {
        game_.touchMoved(id, p);
    } else {
        game_.touchEnded(id, p);
    }
}

void Session::focus(bool gained) {
    if (gained) {
        game_.focusGained();
    } else {
        game_.focusLost();
    }
}

bool Session::frameDue(double nowSeconds) {
    // The level's target within the player's cap, as the last frame asked; the browser's own
    // frames come at the display's rate, whatever that is.
    return pacer_.due(nowSeconds, picture_.latest().frameRateCap);
}

void Session::pump() {
    followSize();
    if (!world_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    // The browser's standard pad layout, in the order of the engine's pad keys from PadA on.
    static constexpr int kOrder[] = {0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15};
    unsigned held = 0;
    float x = 0.0f;
    float y = 0.0f;
    for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
            continue;
        }
        for (unsigned b = 0; b < std::size(kOrder); ++b) {
            if (kOrder[b] < pad.numButtons && pad.digitalButton[kOrder[b]]) {
                held |= 1u << b;
            }
        }
        // With several pads the stick pushed furthest walks: an idle one does not hold it still.
        if (pad.numAxes >= 2) {
            const float px = static_cast<float>(pad.axis[0]);
            const float py = static_cast<float>(pad.axis[1]);
            if (px * px + py * py > x * x + y * y) {
                x = px;
                y = py;
            }
        }
    }
    for (unsigned b = 0; b < std::size(kOrder); ++b) {
        const bool now = (held >> b) & 1u;
        const bool before = (pads_ >> b) & 1u;
        if (now != before) {
            const auto k =
                static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::PadA) + static_cast<int>(b));
            world_->input().setKey(k, now);
            if (now) {
                game_.keyPressed(k);
            }
        }
    }
    pads_ = held;
    world_->input().setAxis("LeftX", x);
    world_->input().setAxis("LeftY", y);
}

void Session::choosePicture(eng::PictureQuality quality) {
    if (quality == eng::PictureQuality::Automatic) {
        ladder_ = pictureLadder(rendererName_, pixelRatio_);
        governor_ = std::make_unique<desktop::QualityGovernor>(ladder_.streets(), ladder_.start);
        const PictureStep& step = ladder_.steps[governor_->step()];
        renderer_->setQuality(step.street);
        canvasDensity_ = step.canvas;
    } else {
        governor_.reset();
        renderer_->choose(quality);
        canvasDensity_ = presetDensity(quality, pixelRatio_);
    }
    lastFrame_ = 0.0; // the frames at the old picture say nothing of the new
    picture_.invalidate();
}

void Session::follow(const eng::DisplaySettings& wanted) {
    if (!applied_ || applied_->quality != wanted.quality) {
        choosePicture(wanted.quality);
    }
    if (applied_ ? applied_->fullscreen != wanted.fullscreen : wanted.fullscreen) {
        // A page goes full screen only from the player's own touch or key: the request waits for
        // the next one when it is not made inside it.
        if (wanted.fullscreen) {
            emscripten_request_fullscreen(canvas_.c_str(), EM_TRUE);
        } else {
            emscripten_exit_fullscreen();
        }
    }
    applied_ = wanted;
}

Session::Picture Session::picture() const {
    if (!renderer_) {
        return {};
    }
    const desktop::GlRenderer::Quality& q = renderer_->quality();
    return {q.scale, q.msaa, q.shadows, pixelRatio_, shownDensity_, width_, height_};
}

void Session::render(double fps) {
    const double now = emscripten_get_now() / 1000.0;
    follow(game_.displaySettings());
    const double before = picture_.latest().realSeconds;
    eng::DrawList& list = picture_.build();
    game_.buildFrame(list, fps);
    if (applied_ && eng::rumbleWanted(list, before, *applied_)) {
        // A short buzz where the device has one; the browser ignores it elsewhere.
        // JavaScript inside: laid out by hand.
        // clang-format off
        EM_ASM({ if (navigator.vibrate) navigator.vibrate(40); });
        // clang-format on
    }
    // A canvas not drawn in a frame keeps its picture on the page: a still screen draws nothing.
    if (picture_.change(width_, height_, renderer_->quality(), now) == eng::PictureChange::None) {
        lastFrame_ = 0.0; // the time round a still spell is no frame's time
    } else {
        // Automatic quality follows the frames the player sees, timed from the start of one
        // drawn frame to the next (the browser shows each at its next display frame).
        // A step that changes the canvas's density takes the canvas's size at the next frame.
        if (governor_ && lastFrame_ > 0.0 &&
            governor_->presented(now - lastFrame_,
                                 frameBudget(list.frameRateCap, pacer_.displayInterval()))) {
            const PictureStep& step = ladder_.steps[governor_->step()];
            renderer_->setQuality(step.street);
            canvasDensity_ = step.canvas;
        }
        lastFrame_ = now;
        renderer_->render(list, width_, height_);
        // The page shows the canvas over its own background: every pixel opaque, whatever
        // blending left in alpha.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        picture_.nowShown(width_, height_, renderer_->quality(), now);
    }
    feedSound();
}

void Session::feedSound() {
    if (!audio_) {
        return;
    }
    if (++frames_ == 2) {
        // The effects, after the first frame is on screen (the music came at once).
        if (auto full = game_.soundBank(true)) {
            for (const auto& [name, seconds] : full->lengths()) {
                world_->audio().setClipLength(name, seconds);
            }
            audio_->mixer().setBank(full);
        }
    }
    audio_->feed();
}

} // namespace web
