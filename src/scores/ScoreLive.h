#pragma once

#include <string>
#include <vector>

#include "pages/ListPage.h"

namespace tandemlark {

// Page 9: the matches of one competition group as score cards (logos, names,
// score, status, date, time and a note line) under the competition's name.
// It asks again every minute while it exists; each answer replaces the list
// and a list as long as the one shown keeps its scroll position. A tap on a
// match asks for its details (page 15) and ends the refreshes.
class ScoreLive : public ListPage {
  public:
    explicit ScoreLive(pages::Context& context);

    // Read-only views for tests.
    const platform::Timer& updateTimer() const { return _update.timer(); }

  private:
    void answered() override;
    pages::ListBox::Row makeRow(std::size_t i) override;
    void runMainMenuFunction(std::size_t row, double id) override;

    // Both carry over: a cell with an unknown status code repeats the status
    // of the cell before it, an unknown competition code keeps the title.
    std::string _statusGame;
    std::string _idGroup;
    std::vector<std::string> _statuses;  // each card's status text
};

}  // namespace tandemlark
