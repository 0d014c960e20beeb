// The game's sound as a player hears it: scenario scripts played headless, their sound written to
// a WAV file by --wav's own path, and measured there.
#include "../app/script_run.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/scenario.hpp"
#include "engine/audio.hpp"
#include "engine/wav_file.hpp"
#include "measure.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

struct Heard {
    int status = -1;
    std::string out;
    std::vector<float> wav;
    std::map<std::string, double> marks; // `mark NAME`: the run's real time, in seconds
    std::vector<eng::PlayRecord> played;
    std::map<std::string, std::size_t> counts;
};

// Runs `text` with the sound going to a file, as `kestrune --headless --script F --wav W` does.
Heard play(const std::string& text, const std::string& tag) {
    Heard h;
    const auto wavDir =
        std::filesystem::temp_directory_path() / ("kestrune-sound-" + std::to_string(::getpid()) + "-" + tag);
    std::filesystem::create_directories(wavDir);
    testrun::RunOptions options;
    options.tag = "sound-" + tag;
    options.wav = wavDir / "run.wav";
    options.commands = [&h](app::ScenarioRunner& runner) {
        runner.add("mark", 1, 1, [&h](app::ScenarioRunner& r, const std::vector<std::string>& a) {
            h.marks[a[0]] = r.game().world().clock().realSeconds();
            return app::ScenarioRunner::done();
        });
    };
    options.after = [&h](app::Game& game) {
        if (const eng::RecordingAudio* rec = game.world().audio().recording()) {
            h.played.assign(rec->played().begin(), rec->played().end());
            for (const eng::PlayRecord& p : h.played) {
                h.counts[p.clip] = rec->count(p.clip);
            }
        }
    };
    const testrun::ScriptRun r = testrun::runScript(text, options);
    h.status = r.status;
    h.out = r.out;
    std::string error;
    auto wav = eng::readWav(options.wav, error);
    EXPECT_TRUE(wav) << error;
    if (wav) {
        EXPECT_EQ(wav->rate, 44100);
        EXPECT_EQ(wav->channels, 2);
        h.wav = std::move(wav->samples);
    }
    std::filesystem::remove_all(wavDir);
    return h;
}

double seconds(const eng::PlayRecord& r) {
    return static_cast<double>(r.frame) / 60.0;
}

} // namespace

TEST(GameSound, TheSwitchesSilenceWhatTheyShouldAtOnce) {
    const Heard h = play(R"(
scene MainMenu
seconds 2
mark menu
seconds 3
click seetingsbutton
click offmusicbutton
frames 1
mark musicoff
seconds 3
click onmusicbutton
frames 1
mark musicon
seconds 3
click offsoundbutton
frames 1
mark soundoff
seconds 3
click applyetingsbutton
scene 1
enemies off
seconds 1
mark levelpaused
damage player 5
seconds 2
mark levelpausedend
)",
                         "switches");
    ASSERT_EQ(h.status, 0) << h.out;
    const auto at = [&](const char* m) { return h.marks.at(m); };
    // The menu's music plays; with the music switch off it is gone within a frame, clicks aside;
    // it comes back when switched on again.
    EXPECT_GT(measure::rmsDb(h.wav, at("menu"), at("menu") + 3.0), -35.0);
    EXPECT_LT(measure::rmsDb(h.wav, at("musicoff") + 0.1, at("musicoff") + 3.0), -80.0);
    EXPECT_GT(measure::rmsDb(h.wav, at("musicon") + 0.5, at("musicon") + 3.0), -35.0);
    // The sound switch stops everything, the click of the next button and a blow in a level too.
    EXPECT_LT(measure::rmsDb(h.wav, at("soundoff") + 0.05, static_cast<double>(h.wav.size() / 2) / 44100.0),
              -80.0);
    EXPECT_GT(h.counts.count("hit") + h.counts.count("voice_hurt"), 0u) << "the blow was not played at all";
}

TEST(GameSound, AScriptedFightIsHeardBlowByBlowOverTheDistrictsMusic) {
    const Heard h = play(R"(
store on_mus_but 1
scene 1
seconds 1
# Guarded before the crowd comes round: the first crowd waits ahead of the fighter.
hold Defend
seconds 0.5
damage player 5
seconds 0.5
release Defend
# The crowd stands from here: the fighter walks into its middle, and the blows below land
# whatever the crowd's turns would have been.
enemies off
seconds 0.5
hold Jump
frames 3
release Jump
seconds 1.5
hold Right
seconds 2
release Right
damage player 2
seconds 0.5
repeat 3
tap Right
repeat 5
tap Punch
seconds 0.3
end
tap Kick
seconds 0.6
tap Left
repeat 5
tap Punch
seconds 0.3
end
tap Kick
seconds 0.6
end
seconds 0.5
damage player 3 knockdown
seconds 3
defeat all
until screen LevelComplete 15
seconds 4
)",
                         "fight");
    ASSERT_EQ(h.status, 0) << h.out;
    // Every kind of sound of a fight was played, and is in the file where it was played: the
    // music is switched off, so nothing else fills those moments.
    const char* expected[] = {"whoosh",     "hit",         "hit_heavy",  "block",
                              "enemy_hurt", "enemy_death", "voice_hurt", "voice_fall",
                              "drop",       "footstep",    "land",       "level_complete"};
    for (const char* clip : expected) {
        auto first = std::find_if(h.played.begin(), h.played.end(),
                                  [&](const eng::PlayRecord& p) { return p.clip == clip; });
        ASSERT_NE(first, h.played.end()) << clip << " was never played";
        const double t = seconds(*first);
        EXPECT_GT(measure::rmsDb(h.wav, t, t + 0.15), -40.0) << clip << " is not heard at " << t << " s";
    }
    // The district's music was started, and muted by the switch: between the blows it is quiet.
    EXPECT_EQ(h.counts.at("district1_music"), 1u);
    EXPECT_LT(measure::rmsDb(h.wav, 0.3, 1.1), -80.0);
    EXPECT_LT(measure::peak(h.wav), 0.9f);
}

TEST(GameSound, TheReviveAndTheGameOverHaveTheirStingsOverTheMusic) {
    const Heard h = play(R"(
ad rewarded ready
scene 5
enemies off
seconds 3
mark music
damage player 1000
until screen revivepanel 5
seconds 3
click yeswantreward
adresult watched
until screen HUD 3
# A revived fighter takes no blow for its first seconds.
seconds 5
damage player 1000
until screen revivepanel 5
seconds 3
click nodntwantreawd
until screen GameOver 8
seconds 4
)",
                         "ending");
    ASSERT_EQ(h.status, 0) << h.out;
    // The fifth level is in the second district.
    EXPECT_EQ(h.counts.count("district2_music"), 1u);
    EXPECT_GT(measure::rmsDb(h.wav, h.marks.at("music") - 2.0, h.marks.at("music")), -35.0);
    for (const char* clip : {"revive", "game_over", "voice_death"}) {
        auto first = std::find_if(h.played.begin(), h.played.end(),
                                  [&](const eng::PlayRecord& p) { return p.clip == clip; });
        ASSERT_NE(first, h.played.end()) << clip << " was never played";
        const double t = seconds(*first);
        // Louder than the music alone was.
        EXPECT_GT(measure::rmsDb(h.wav, t, t + 0.5),
                  measure::rmsDb(h.wav, h.marks.at("music") - 2.0, h.marks.at("music")))
            << clip;
    }
    EXPECT_LT(measure::peak(h.wav), 0.9f);
}

TEST(GameSound, TheWavOptionTakesAFileName) {
    std::string error;
    auto o = app::parseOptions({"--headless", "--script", "a.scn", "--wav", "out.wav"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->wav, std::optional<std::string>("out.wav"));
    EXPECT_FALSE(app::parseOptions({"--headless", "--wav"}, error));
    EXPECT_EQ(error, "--wav needs a value");
}

TEST(GameSound, TheMenusSoundAsLoudAsTheStreetsAndATestAdHasItsJingle) {
    // A visit to the menus, then a street with no one in it: the music alone, from each start.
    const Heard h = play(R"(
scene MainMenu
mark menu
seconds 40
scene 1
enemies off
mark street
seconds 40
store on_mus_but 1
scene MainMenu
seconds 1
mark quiet
seconds 1
click storebutton
ad rewarded ready
click rewadedcsh
expect adshowing rewarded
seconds 2
)",
                         "levels");
    ASSERT_EQ(h.status, 0) << h.out;
    const double menu = h.marks.at("menu");
    const double street = h.marks.at("street");
    // As the player arrives, and once each piece is under way.
    for (const double from : {0.0, 20.0}) {
        const double m = measure::rmsDb(h.wav, menu + from, menu + from + 20.0);
        const double s = measure::rmsDb(h.wav, street + from, street + from + 20.0);
        EXPECT_NEAR(m, s, 2.0) << "from " << from << " s: the menus at " << m << " dB, the street at " << s;
    }
    // With the music off, the test ad of the free cash is heard by its jingle.
    auto jingle = std::find_if(h.played.begin(), h.played.end(),
                               [](const eng::PlayRecord& p) { return p.clip == "ad_jingle"; });
    ASSERT_NE(jingle, h.played.end()) << "the ad was not heard";
    const double quiet = h.marks.at("quiet");
    const double t = seconds(*jingle);
    EXPECT_GT(t, quiet);
    EXPECT_LT(measure::rmsDb(h.wav, quiet, quiet + 0.9), -60.0);
    EXPECT_GT(measure::rmsDb(h.wav, t + 0.15, t + 0.6), -40.0);
}
