#include "content/level_scene.hpp"

#include "brawler/CameraShake.hpp"
#include "brawler/InputManager.hpp"
#include "brawler/LevelInit.hpp"
#include "brawler/ScreenFader.hpp"
#include "brawler/ScreenManager.hpp"
#include "brawler/SlowMotionEffect.hpp"
#include "brawler/SoundPlayer.hpp"
#include "combat/CameraFollow.hpp"
#include "combat/PlayerSpawnPoint.hpp"
#include "content/units.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/EnemyWaveSystem.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <array>

namespace content {

namespace {

constexpr std::array<int, 20> kEnemies = {6, 7, 9, 14, 20, 22, 25, 28, 28, 30, 30, 32, 36, 36, 37, 38, 39, 40, 44, 45};
constexpr float kWaveLength = 14.0f;

eng::Object& box(eng::World& w, const char* name, eng::Vec3 center, eng::Vec3 size, bool trigger = false) {
    eng::Object& o = w.create(name);
    o.setLayer(eng::Physics::layer(layers::Environment));
    o.setPosition(center);
    auto& b = o.add<eng::BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return o;
}

eng::Object& panel(eng::World& w, const char* name, eng::Object& parent, eng::Vec4 color) {
    eng::Object& p = w.create(name, &parent);
    p.add<eng::Widget>().stretch();
    auto& img = p.add<eng::Image>();
    img.color = color;
    return p;
}

eng::Object& touchButton(eng::World& w, eng::Object& parent, std::string_view action, eng::Vec2 at) {
    eng::Object& b = w.create("touch" + std::string(action), &parent);
    b.add<eng::Widget>().place({1.0f, 1.0f}, at, {110, 110});
    b.add<eng::Image>().color = {1, 1, 1, 0.25f};
    b.add<TouchControl>().action = std::string(action);
    auto& l = b.add<eng::Label>();
    l.text = std::string(action);
    l.size = 20;
    return b;
}

int kindFor(int level, int wave, int waves, int i) {
    if ((level % 5 == 0) && wave == waves - 1 && i == 0) {
        return 3; // a boss closes every fifth level
    }
    const int roll = (level * 7 + wave * 3 + i * 5) % 10;
    if (level >= 8 && roll < 3) {
        return 2;
    }
    if (level >= 3 && roll < 6) {
        return 1;
    }
    return 0;
}

} // namespace

int enemiesInLevel(int level) {
    return level >= 1 && level <= 20 ? kEnemies[static_cast<std::size_t>(level - 1)] : 0;
}

void buildLevel(eng::World& w, int level) {
    const int total = enemiesInLevel(level);
    const int waves = std::max(1, (total + 5) / 6);
    const float streetEnd = -kWaveLength * static_cast<float>(waves);

    // The street runs towards world -X, which is screen right.
    box(w, "street", {streetEnd * 0.5f, -0.5f, 0.0f}, {-streetEnd + 40.0f, 1.0f, 12.0f});
    box(w, "kerb", {streetEnd * 0.5f, 1.5f, -4.5f}, {-streetEnd + 40.0f, 3.0f, 1.0f});
    box(w, "frontedge", {streetEnd * 0.5f, 1.5f, 4.5f}, {-streetEnd + 40.0f, 3.0f, 1.0f});
    box(w, "startwall", {8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 12.0f});
    box(w, "endwall", {streetEnd - 8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 12.0f});

    eng::Object& cam = w.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0.0f, 3.0f, 9.0f});
    auto& follow = cam.add<CameraFollow>();
    follow.MinLeft = 2.0f;
    follow.MaxRight = streetEnd + 2.0f;
    follow.UseWaveAreaCollider = true;
    follow.AreaColliderViewOffset = -4.0f;
    follow.heightOffset = -2.5f;
    follow.distanceToTarget = 9.0f;
    cam.add<CameraShake>();
    cam.add<SlowMotionEffect>();

    w.create("input").add<InputManager>();
    w.create("levelinit").add<LevelInit>();

    eng::Object& sounds = w.create("sounds");
    auto& sp = sounds.add<SoundPlayer>();
    for (const char* n : {"hit", "hit_heavy", "block", "drop", "voice_hurt", "voice_fall", "voice_death", "enemy_hurt",
                          "enemy_death", "weapon_swing", "weapon_break", "pickup"}) {
        AudioItem item;
        item.name = n;
        item.clip = {n};
        item.MinTimeBetweenCall = 0.05f;
        sp.AudioList.push_back(item);
    }
    eng::Object& music = w.create("gamesounds");
    music.setTag(std::string(tags::gamesounds));
    auto& track = music.add<eng::AudioSource>();
    track.clip = "level_music";
    track.loop = true;
    track.playOnStart = true;
    track.volume = 0.7f;

    eng::Object& spawn = w.create("spawnpoint");
    spawn.setPosition({2.0f, 0.0f, 0.0f});
    auto& sps = spawn.add<PlayerSpawnPoint>();
    sps.defaultPlayerPrefab = fighterPrefab(0);
    for (int i = 0; i < kFighterCount; ++i) {
        sps.playersselect.push_back(fighterPrefab(i));
    }

    // Screens.
    eng::Object& ui = w.create("UI");
    ui.setTag(std::string(tags::UI));
    ui.add<eng::Canvas>();
    auto& sm = ui.add<ScreenManager>();
    eng::Object& hud = w.create(std::string(screens::HUD), &ui);
    hud.add<eng::Widget>().stretch();
    eng::Object& revive = panel(w, "revivepanel", ui, {0.05f, 0.05f, 0.1f, 0.85f});
    eng::Object& over = panel(w, "GameOver", ui, {0.1f, 0.0f, 0.0f, 0.85f});
    eng::Object& done = panel(w, "LevelComplete", ui, {0.0f, 0.08f, 0.02f, 0.85f});
    eng::Object& touch = w.create("touchcontrols", &ui);
    touch.add<eng::Widget>().stretch();
    eng::Object& stick = w.create("touchstick", &touch);
    stick.add<eng::Widget>().place({0.0f, 1.0f}, {150, -150}, {220, 220});
    stick.add<eng::Image>().color = {1, 1, 1, 0.15f};
    stick.add<TouchControl>().stick = true;
    touchButton(w, touch, actions::Punch, {-260, -90});
    touchButton(w, touch, actions::Kick, {-140, -90});
    touchButton(w, touch, actions::Jump, {-140, -210});
    touchButton(w, touch, actions::Defend, {-260, -210});
    sm.UIMenus = {{std::string(screens::HUD), hud.ref(), true},
                  {std::string(screens::revivepanel), revive.ref(), false},
                  {std::string(screens::GameOver), over.ref(), false},
                  {std::string(screens::LevelComplete), done.ref(), false}};
    sm.touchControls = touch.ref();
    eng::Object& fader = w.create("fader", &ui);
    fader.add<eng::Widget>().stretch();
    fader.add<eng::Image>().color = {0, 0, 0, 0};
    fader.get<eng::Image>()->setEnabled(false);
    sm.UI_fader = &fader.add<ScreenFader>();
    for (eng::Object* s : {&revive, &over, &done}) {
        s->setActive(false);
    }

    // Waves.
    eng::Object& wavesObj = w.create("wavesystem");
    auto& ws = wavesObj.add<EnemyWaveSystem>();
    for (int wave = 0; wave < waves; ++wave) {
        const float center = -kWaveLength * (static_cast<float>(wave) + 0.5f) + 4.0f;
        eng::Object& area = w.create("area" + std::to_string(wave));
        area.setPosition({center, 1.0f, 0.0f});
        auto& ab = area.add<eng::BoxCollider>();
        ab.size = {kWaveLength, 2.0f, 8.0f};
        ab.isTrigger = true;
        EnemyWave ew;
        ew.AreaCollider = &ab;
        const int count = total / waves + (wave < total % waves ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const eng::Vec3 at{center + side * (4.0f + static_cast<float>(i / 2)), 0.0f,
                               static_cast<float>((i * 3) % 5) - 2.0f};
            eng::Object& e = makeEnemy(w, kindFor(level, wave, waves, i), at);
            ew.EnemyList.push_back(e.ref());
        }
        if (wave == 0) {
            follow.CurrentAreaCollider = &ab; // before the camera's first frame
        }
        ws.EnemyWaves.push_back(std::move(ew));
    }
}

} // namespace content
