#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

namespace eng {
class Label;
}

// The main menu's ways beyond the levels: the weekly and free survival runs, the training room,
// the survival results table and the player's record, and the difficulty choice. Its panels
// read the store as they open; a fresh store shows empty tables and a record of zeros.
class ModesMenu final : public eng::Component {
public:
    eng::ObjectRef recordPanel;
    eng::ObjectRef resultsPanel;
    eng::Ref<eng::Label> starsLabel;
    // The record: one label a line.
    std::vector<eng::Ref<eng::Label>> recordLines;
    // The two results tables, ten rows each.
    std::vector<eng::Ref<eng::Label>> weeklyRows;
    std::vector<eng::Ref<eng::Label>> freeRows;

    void weeklyPressed();
    void freePressed();
    void trainingPressed();
    void recordOpenPressed();
    void recordClosePressed();
    void resultsOpenPressed();
    void resultsClosePressed();

    // The lines of the record as the store keeps it.
    std::vector<std::string> recordText() const;
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    void fillResults();
};

// The difficulty, shown on its button and changed by pressing it: Easy, Normal, Hard in turn.
class DifficultyChoice final : public eng::Component {
public:
    eng::Ref<eng::Label> label;
    // What stands before the name ("Difficulty: ").
    std::string prefix;

    void nextPressed();
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;
};
