#pragma once

#include <memory>
#include <vector>

#include "pages/Page.h"
#include "pages/RowColumn.h"
#include "service/Record.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {

// Page 5: the league table, one row per team in the order of the answer,
// numbered from 1 at the top, under the column headings of its panel. The
// rows are dragged and thrown in the panel's body. Only the rows near the
// body exist at a time, so a table of any length opens at once and keeps
// the same memory.
class Chart : public Page {
  public:
    explicit Chart(pages::Context& context);

    // Read-only views for tests.
    platform::MovieClip* listLoader() const { return listLoader_mc; }
    // The rows of the table (null before the answer).
    pages::RowColumn* kernelCells() const { return _kernelCells.get(); }
    ScrollMOTION* scrollMotion() const { return _kernelCells ? _scrollMotion : nullptr; }

  private:
    void DisplayResult(soap::ResultEvent& e) override;
    void createScrollMotion();
    std::unique_ptr<platform::DisplayObject> makeRow(std::size_t index);

    std::unique_ptr<pages::RowColumn> _kernelCells;
    std::unique_ptr<ScrollMOTION> _scrollMotionMade;
    ScrollMOTION* _scrollMotion = nullptr;
    std::vector<service::Record> _records;
    platform::MovieClip* listLoader_mc;
};

}  // namespace tandemlark
