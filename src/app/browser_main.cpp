// The game in a browser page: the game's run as on the desktop, drawn on the page's canvas by the
// web platform, its progress in a folder the page keeps in the browser's storage.
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/wave_mechanics.hpp"
#include "engine/draw_list.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "platform/web/kv_file_hook.hpp"
#include "platform/web/web_session.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

struct Page {
    std::unique_ptr<app::Game> game;
    std::unique_ptr<app::GamePort> port;
    std::unique_ptr<web::Session> session;
    double last = 0.0;
    double fps = 60.0;
    long frames = 0;
    std::string frameJson;
    std::uintmax_t analyticsShown = 0; // bytes of analytics.jsonl already on the console
    bool verbose = false;              // the page was opened with ?verbose: the log on the console
};

Page page;

// The analytics lines, as the game appends them to its folder, go to the browser's console too.
void showAnalytics() {
    const std::filesystem::path file = page.game->dataDir() / "analytics.jsonl";
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size <= page.analyticsShown) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(page.analyticsShown));
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) {
            break; // a line still being written: shown once it is whole
        }
        page.analyticsShown += line.size() + 1;
        std::printf("analytics: %s\n", line.c_str());
    }
    std::fflush(stdout);
}

void frame() {
    const double now = emscripten_get_now() / 1000.0;
    if (!page.session->frameDue(now)) {
        return;
    }
    const double seconds = std::clamp(now - page.last, 0.0, 0.25);
    page.last = now;
    page.session->pump();
    page.game->runFrame(std::max<eng::Ticks>(1, eng::secondsToTicks(seconds)));
    page.fps = seconds > 0.0 ? page.fps * 0.95 + (1.0 / seconds) * 0.05 : page.fps;
    page.session->render(page.fps);
    if (page.verbose && page.frames % 15 == 0) {
        showAnalytics();
    }
    if (++page.frames == 1) {
        // JavaScript inside: laid out by hand.
        // clang-format off
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        // clang-format on
    }
}

} // namespace

extern "C" {

// What the last frame showed, for the page's tests and tools: the canvas items and the units.
EMSCRIPTEN_KEEPALIVE const char* kestrune_frame_json() {
    if (!page.session) {
        return "{}";
    }
    const eng::DrawList& list = page.session->lastFrame();
    nlohmann::json ui = nlohmann::json::array();
    for (const eng::UiItem& item : list.ui) {
        ui.push_back({{"shape", static_cast<int>(item.shape)},
                      {"text", item.text},
                      {"icon", item.icon},
                      {"rect", {item.rect.min.x, item.rect.min.y, item.rect.max.x, item.rect.max.y}}});
    }
    // Where each unit's chest shows on the page's canvas, as fractions of its width and height:
    // the renderer's camera (its view mirrored in x) at the canvas's shape.
    int cw = 1;
    int ch = 1;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    const eng::Mat4 viewProj = eng::viewProjection(list.camera, static_cast<float>(std::max(cw, 1)) /
                                                                    static_cast<float>(std::max(ch, 1)));
    nlohmann::json units = nlohmann::json::array();
    for (const eng::DrawUnit& u : list.units) {
        const eng::Vec4 clip =
            viewProj * eng::Vec4(u.feet + eng::Vec3{0.0f, u.look.height * 0.62f, 0.0f}, 1.0f);
        const float w = std::max(clip.w, 1e-4f);
        units.push_back({{"body", static_cast<int>(u.body)},
                         {"health", u.health},
                         {"clip", u.clip},
                         {"x", u.feet.x},
                         {"chest", {clip.x / w * 0.5f + 0.5f, 0.5f - clip.y / w * 0.5f}}});
    }
    // The keyboard's and the pad's focus, where it shows: the button's first binding and rect.
    nlohmann::json focus = nullptr;
    const eng::Ui& menus = page.game->world().ui();
    if (const eng::Button* b = menus.focusShown() ? menus.focused() : nullptr) {
        const eng::Widget* w = b->object().get<eng::Widget>();
        const eng::Rect r = w ? w->rect() : eng::Rect{};
        focus = {
            {"operation", b->bindings.empty() ? std::string() : b->bindings.front().operation},
            {"argument", b->bindings.empty() ? std::string() : b->bindings.front().argument.value_or("")},
            {"rect", {r.min.x, r.min.y, r.max.x, r.max.y}}};
    }
    // What a finger can press now, where: the 44-pixel rule for thumbs is read from these.
    nlohmann::json buttons = nlohmann::json::array();
    for (const eng::Button* b : menus.reachableButtons()) {
        if (const eng::Widget* w = b->object().get<eng::Widget>()) {
            const eng::Rect r = w->rect();
            buttons.push_back({{"name", b->object().name()}, {"rect", {r.min.x, r.min.y, r.max.x, r.max.y}}});
        }
    }
    const web::Session::Picture picture = page.session->picture();
    // The street's density in its pixels a CSS pixel; the HUD's is the canvas's own
    // ("canvasDensity", at most the device's, the ratio).
    const nlohmann::json quality{{"scale", picture.scale},
                                 {"msaa", picture.msaa},
                                 {"shadows", picture.shadows},
                                 {"ratio", picture.pixelRatio},
                                 {"canvasDensity", picture.canvasDensity},
                                 {"density", picture.scale * picture.canvasDensity},
                                 {"canvas", {picture.width, picture.height}}};
    // "seconds": the game's own real time, as its frames count it (a stalled page's frames count
    // no more than a quarter of a second each), for tests that wait on the game, not the clock:
    // the world's clock, which runs on through a pause, where the picture's own time holds still.
    page.frameJson =
        nlohmann::json{{"frames", page.frames}, {"seconds", page.game->world().clock().realSeconds()},
                       {"fps", page.fps},       {"ui", ui},
                       {"units", units},        {"picture", quality},
                       {"focus", focus},        {"buttons", buttons}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return page.frameJson.c_str();
}

// The browser's back button: 1 when the game keeps the player (a fight pauses and asks), 0 when
// the page may go back.
EMSCRIPTEN_KEEPALIVE int kestrune_back() {
    return page.port && page.port->backAsked() ? 1 : 0;
}

// The saved progress, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* kestrune_store_json() {
    nlohmann::json all = nlohmann::json::object();
    if (page.game) {
        for (const auto& [k, v] : page.game->store().snapshot()) {
            all[k] = v;
        }
    }
    page.frameJson = all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return page.frameJson.c_str();
}

// Where a button bound to this operation (and argument, when not empty) lies on the game's
// canvas, for the page's tests to touch it as a player would; empty when none can be pressed.
EMSCRIPTEN_KEEPALIVE const char* kestrune_button_rect(const char* operation, const char* argument) {
    page.frameJson = "[]";
    if (page.game && operation) {
        std::optional<std::string> arg;
        if (argument && *argument) {
            arg = argument;
        }
        if (const eng::Button* b = page.game->world().ui().findButton(operation, arg)) {
            const eng::Widget* w = b->object().get<eng::Widget>();
            const eng::Rect r = w ? w->rect() : eng::Rect{};
            page.frameJson = nlohmann::json{r.min.x, r.min.y, r.max.x, r.max.y}.dump();
        }
    }
    return page.frameJson.c_str();
}

// Opens a scene of the build list by name, as the scenario language's `scene` does: for the
// page's figures (a crowded street without playing up to it). False for an unknown name.
EMSCRIPTEN_KEEPALIVE int kestrune_load_scene(const char* name) {
    if (!page.game || !name) {
        return 0;
    }
    eng::World& w = page.game->world();
    for (const eng::SceneDef& d : w.buildList()) {
        if (d.name == name) {
            w.loadScene(name);
            return 1;
        }
    }
    return 0;
}

// The enemies held still (0) or let go (1), across streets, as the scenario language's `enemies`
// does: for the page's tests of the controls, which no blow should interrupt.
EMSCRIPTEN_KEEPALIVE int kestrune_enemies(int on) {
    if (!page.game) {
        return 0;
    }
    auto& roster = page.game->world().service<EnemyManager>();
    roster.setHeld(on == 0);
    if (on == 0) {
        roster.DisableAllEnemyAI();
    } else {
        roster.EnableAllEnemyAI();
    }
    return 1;
}

// Every wave of the street on screen at once (twenty enemies on street 5), as the desktop's
// render figure does.
EMSCRIPTEN_KEEPALIVE int kestrune_start_all_waves() {
    auto* waves = page.game ? page.game->world().findOfType<WaveMechanics>() : nullptr;
    if (!waves) {
        return 0;
    }
    for (int i = 0; i < static_cast<int>(waves->EnemyWaves.size()); ++i) {
        waves->StartWave(i);
    }
    return 1;
}

} // extern "C"

int main() {
    // After each committed transaction the page copies the progress folder to its storage.
    web::setKvFileCommitHook([](const std::string&) {
        // JavaScript inside: laid out by hand.
        // clang-format off
        MAIN_THREAD_ASYNC_EM_ASM({ if (Module.saveProgress) Module.saveProgress(); });
        // clang-format on
    });
    app::GameConfig config;
    config.dataDir = "/progress";
    config.seed = static_cast<std::uint64_t>(emscripten_get_now()) | 1u;
    // A player's console stays quiet; a developer opens the page with ?verbose for the log and
    // the analytics lines (they are kept in the progress folder either way).
    // JavaScript inside: laid out by hand.
    // clang-format off
    page.verbose = EM_ASM_INT({ return new URLSearchParams(location.search).has("verbose") ? 1 : 0; }) != 0;
    // clang-format on
    config.echoLog = page.verbose;
    page.game = std::make_unique<app::Game>(config);
    page.game->ads().configure(AdServices::Mode::Play);
    page.port = std::make_unique<app::GamePort>(page.game->world());
    page.session = std::make_unique<web::Session>(*page.port);
    std::string why;
    if (!page.session->open(page.game->world(), "#canvas", why)) {
        std::fprintf(stderr, "kestrune: %s\n", why.c_str());
        // JavaScript inside: laid out by hand.
        // clang-format off
        EM_ASM({ if (Module.onFailure) Module.onFailure(UTF8ToString($0)); }, why.c_str());
        // clang-format on
        return 1;
    }
    page.game->boot();
    page.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
