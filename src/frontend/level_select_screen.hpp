#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Button;
class Image;
class Label;
} // namespace eng
class MenuFader;

// The level selection: the open levels, the last one played, and the way into a level.
class LevelSelectScreen final : public eng::Component {
public:
    eng::Ref<eng::Label> cashLabel;
    eng::Ref<MenuFader> fader;
    std::vector<eng::Ref<eng::Button>> levelButtons;
    std::vector<eng::ObjectRef> levelLocks;
    std::vector<eng::Ref<eng::Image>> levelImages;
    std::string highlightSprite;
    eng::Ref<eng::AudioSource> musicSource;
    std::int32_t chosen = 0;
    // One lock per level button, over it while the level is locked; pressing it says why.
    std::vector<eng::ObjectRef> lockHints;
    // The grid's pages when the levels are more than one screen holds: each page an object
    // holding its buttons, and the arrows between them (absent with a single page).
    std::vector<eng::ObjectRef> pages;
    std::size_t levelsAPage = 20;
    eng::ObjectRef nextPageButton;
    eng::ObjectRef previousPageButton;

    void levelPressed(std::string lev);
    void logLevelPressed(std::string levenum);
    void backPressed();
    void settingsPressed();
    void storePressed();
    // A locked level's button: a toast names the level that opens it.
    void lockedLevelPressed(std::string lev);
    void nextPagePressed();
    void previousPagePressed();
    std::size_t page() const { return page_; }

    eng::Routine enterLevel(std::string lev);
    eng::Routine backToFighters();
    eng::Routine backToMainMenu();
    static constexpr std::string_view kEnterLevel = "levelsselce";
    static constexpr eng::RoutineOp<LevelSelectScreen> kBackToFighters{"backtocahracmenu",
                                                                       &LevelSelectScreen::backToFighters};
    static constexpr eng::RoutineOp<LevelSelectScreen> kBackToMainMenu{"backtomainmenu",
                                                                       &LevelSelectScreen::backToMainMenu};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    eng::Routine fadeAndLoad(std::string scene, double wait);
    // Whether a fade out of the screen (into a street or back to a menu) is under way.
    bool leaving() const;
    void showPage(std::size_t page);

    std::size_t page_ = 0;
    // The press that started the street is still to be counted by the tile's next binding.
    bool countPress_ = false;
};
