#pragma once

#include <memory>

#include "pages/ListBox.h"
#include "pages/Page.h"
#include "service/Record.h"

namespace tandemlark {

class MatchTimeBar;

// Page 15: one match, its scoreboard (the child `machInfoBox_mc`, which asks
// for its own data) above the match report, a column of event lines with
// their pictures. Both ask again every minute while the page exists; each
// report answer replaces the list, keeping the scroll position when the
// report has as many lines as before. A tap on a line does nothing.
class ScoreLiveInfo : public Page {
  public:
    explicit ScoreLiveInfo(pages::Context& context);

    // Read-only views for tests.
    const pages::ListBox& list() const { return _list; }
    MatchTimeBar* scoreboard() const { return machInfoBox_mc; }

  private:
    void BuildServiceRequest(soap::LoadEvent& e) override;
    void DisplayResult(soap::ResultEvent& e) override;
    pages::ListBox::Row makeRow(const service::Record& record);

    pages::ListBox _list;
    std::vector<service::Record> _records;

    MatchTimeBar* machInfoBox_mc;
};

}  // namespace tandemlark
