#pragma once

#include <string>
#include <vector>

#include "pages/ListPage.h"
#include "service/Record.h"

namespace tandemlark {

// Page 7: the photo albums, one row each (thumbnail, title, number of
// photos). Thumbnails arrive one after another; 500 ms after the last one the
// list fades to full opacity and can be dragged, thrown and tapped. A tap
// asks for the album's thumbnails (page 13) with its identifier.
class PhotoList : public ListPage {
  public:
    explicit PhotoList(pages::Context& context);

  private:
    void init();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    void runMainMenuFunction(std::size_t row, double id) override;
    pages::ListBox::Row makeRow(const service::Record& record);

    std::vector<service::Record> _records;

    // The page of albums asked for: always the first.
    double _idPagePhoto = 0;
};

}  // namespace tandemlark
