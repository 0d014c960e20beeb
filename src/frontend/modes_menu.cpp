/*
 * Leads from the menu into the survival and training scenes, and turns stored numbers into text
 * for the record and results panels. A survival button hands its choice to the next scene through
 * the store. The panels are filled when they are opened, from the store and the game tables, and
 * are not refreshed while they stay open. The difficulty button works differently: it reads the
 * store again each frame, so it also follows a change made elsewhere.
 */
#include "frontend/modes_menu.hpp"

#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "state/calendar.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"
#include "state/mode_keys.hpp"
#include "state/survival_rules.hpp"

namespace {

void show(const eng::ObjectRef& o, bool on) {
    if (eng::Object* obj = o.get()) {
        obj->setActive(on);
    }
}

void setText(const eng::Ref<eng::Label>& l, const std::string& text) {
    if (eng::Label* label = l.get()) {
        label->text = text;
    }
}

// Drops the odd seconds and pads the minutes to two digits; hours are not split into days. 3900
// seconds gives "1h 05m", and 59 gives "0h 00m".
std::string played(std::int32_t seconds) {
    const std::int32_t h = seconds / 3600;
    const std::int32_t m = seconds / 60 % 60;
    return std::to_string(h) + "h " + (m < 10 ? "0" : "") + std::to_string(m) + "m";
}

// The place is counted from 1. The stored date number may not convert to a date, and the row then
// shows "?" in its stead.
std::string row(int place, const survival::Result& r, const GameTables& tables) {
    const auto date = dateFromNumber(r.date);
    return std::to_string(place) + ".  " + std::to_string(r.score) + "  " + tables.fighter(r.fighter).name +
           "  " + (date ? formatDate(*date) : std::string("?")) + "  seed " + std::to_string(r.seed);
}

} // namespace

void ModesMenu::onStart() {
    const GameTables& tables = gameTables(world());
    // The maximum follows the level table, so adding levels raises it without a change here. The
    // label is set once, on start.
    setText(starsLabel, "Stars " + std::to_string(stars::total(store(), tables.levelCount())) + " / " +
                            std::to_string(stars::kPerLevel * tables.levelCount()));
}

void ModesMenu::weeklyPressed() {
    ClickSound::click();
    Analytics::log(world(), events::Survival_weekly_click);
    // Written before the scene is loaded, because this key carries the choice across: 1 for the
    // weekly run, 2 for the free one.
    store().write(keys::survivalKind, 1);
    world().loadScene(scenes::Survival);
}

void ModesMenu::freePressed() {
    ClickSound::click();
    Analytics::log(world(), events::Survival_free_click);
    store().write(keys::survivalKind, 2);
    world().loadScene(scenes::Survival);
}

void ModesMenu::trainingPressed() {
    ClickSound::click();
    Analytics::log(world(), events::Training_click);
    world().loadScene(scenes::Training);
}

// The order of the lines matters, as recordOpenPressed puts line i into label i. There are six:
// four totals, one line for all fighters and one for all difficulties.
std::vector<std::string> ModesMenu::recordText() const {
    const eng::Store& s = store();
    const GameTables& tables = gameTables(world());
    std::vector<std::string> lines = {
        "Time played  " + played(s.read(keys::recordSeconds)),
        "Enemies beaten  " + std::to_string(s.read(keys::recordKills)),
        "Best combo  " + std::to_string(s.read(keys::recordBestCombo)),
        "Bosses beaten  " + std::to_string(s.read(keys::recordBosses)),
    };
    std::string byFighter = "Cleared by fighter ";
    for (int f = 0; f < tables.fighterCount(); ++f) {
        byFighter += " " + tables.fighter(f).name + " " + std::to_string(s.read(keys::clearsWithFighter(f)));
    }
    lines.push_back(byFighter);
    // Indexed by difficulty number, so it needs at least difficulty::kCount names in the order of
    // those numbers.
    static constexpr const char* kNames[] = {"Easy", "Normal", "Hard"};
    std::string byDifficulty = "Cleared at ";
    for (int d = 0; d < difficulty::kCount; ++d) {
        byDifficulty +=
            std::string(" ") + kNames[d] + " " + std::to_string(s.read(keys::clearsAtDifficulty(d)));
    }
    lines.push_back(byDifficulty);
    return lines;
}

void ModesMenu::recordOpenPressed() {
    ClickSound::click();
    Analytics::log(world(), events::Record_opened);
    const std::vector<std::string> lines = recordText();
    // Runs over the labels and not the lines: a label with no line is emptied, and lines beyond
    // the last label are not shown.
    for (std::size_t i = 0; i < recordLines.size(); ++i) {
        setText(recordLines[i], i < lines.size() ? lines[i] : std::string());
    }
    show(recordPanel, true);
}

void ModesMenu::recordClosePressed() {
    ClickSound::click();
    show(recordPanel, false);
}

void ModesMenu::fillResults() {
    const GameTables& tables = gameTables(world());
    // One pass for each board, the weekly one first. The number of rows comes from the labels; a
    // place without a result reads, for example, "4.  -".
    for (const bool weekly : {true, false}) {
        const std::vector<survival::Result> table = survival::board(store(), weekly);
        const auto& rows = weekly ? weeklyRows : freeRows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            setText(rows[i], i < table.size() ? row(static_cast<int>(i) + 1, table[i], tables)
                                              : std::to_string(i + 1) + ".  -");
        }
    }
}

void ModesMenu::resultsOpenPressed() {
    ClickSound::click();
    Analytics::log(world(), events::Survival_results_opened);
    // Filled before the panel is shown, so it does not appear with the rows of an earlier opening.
    fillResults();
    show(resultsPanel, true);
}

void ModesMenu::resultsClosePressed() {
    ClickSound::click();
    show(resultsPanel, false);
}

const eng::MethodTable* ModesMenu::methods() const {
    // These names are how the buttons reach the handlers, so a changed string needs the same
    // change in the scene's bindings.
    static const eng::MethodTable t = eng::Methods<ModesMenu>()
                                          .on("survivalweekly", &ModesMenu::weeklyPressed)
                                          .on("survivalfree", &ModesMenu::freePressed)
                                          .on("trainingroom", &ModesMenu::trainingPressed)
                                          .on("openrecord", &ModesMenu::recordOpenPressed)
                                          .on("closerecord", &ModesMenu::recordClosePressed)
                                          .on("openresults", &ModesMenu::resultsOpenPressed)
                                          .on("closeresults", &ModesMenu::resultsClosePressed)
                                          .build();
    return &t;
}

void DifficultyChoice::onStart() {
    // Sets the text at once, so the label does not wait for its first frame with the text it was
    // built with.
    onFrame();
}

void DifficultyChoice::onFrame() {
    setText(label, prefix + gameTables(world()).difficulty(difficulty::read(store())).name);
}

void DifficultyChoice::nextPressed() {
    ClickSound::click();
    // The step starts from the stored value, not from the label, and the store stays the only
    // place that holds the choice. The onFrame call below then redraws the label straight away.
    store().write(keys::difficulty, difficulty::next(difficulty::read(store())));
    Analytics::log(world(), events::Difficulty_changed);
    onFrame();
}

const eng::MethodTable* DifficultyChoice::methods() const {
    static const eng::MethodTable t =
        eng::Methods<DifficultyChoice>().on("nextdifficulty", &DifficultyChoice::nextPressed).build();
    return &t;
}
