#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/ListBox.h"
#include "pages/Page.h"
#include "service/Record.h"

namespace tandemlark {

// A page whose answer is a list, usually under a title bar: `extraNote_mc`
// with its `groupName_txt`, hidden until the page has a title to show, and
// the bar's small spinner `preloaderBar_mc`, hidden once the list is ready.
//
// Its answer's records become the list's rows (as makeRow makes them): a list
// page says which operation it sends, how a row looks and where a tap on a
// row goes (runMainMenuFunction, with the row and its identifier as a
// number). A page that asks every minute refreshes its list: each answer
// replaces the shown list only once it is ready.
class ListPage : public Page {
  public:
    // Read-only views for tests.
    const pages::ListBox& list() const { return _list; }
    platform::DisplayObjectContainer* scoreLoaderBox() const { return _list.box(); }
    platform::DisplayObjectContainer* kernelCells() const { return _list.cells(); }
    // The list's scroller once the list can be dragged and tapped.
    ScrollMOTION* scrollMotion() const { return _list.ready() ? _list.scroller() : nullptr; }

  protected:
    struct Show {
        // The title bar's text once the answer is in (none: the page shows
        // its own with showTitle).
        std::optional<std::string> title;
        // Whether the symbol has the title bar, and the bar its spinner.
        bool titleBar = true;
        bool barSpinner = true;
        // The named child the list goes into (none: the page itself).
        const char* holder = nullptr;
        // A page that asks once: a second answer changes nothing.
        bool once = false;
    };

    ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style, Request request,
             Show show, pages::ListBox::Layout layout = {});

    void DisplayResult(soap::ResultEvent& e) override;

    // Row i of the answer's records (`_records`).
    virtual pages::ListBox::Row makeRow(std::size_t i) = 0;
    virtual void runMainMenuFunction(std::size_t row, double id) = 0;
    // The answer's records are in, the rows not made yet.
    virtual void answered() {}

    // Shows the title bar with a text (converted like the page's texts).
    void showTitle(const std::string& text);
    // The list is ready: the bar's spinner goes.
    void listReady();

    // The title bar and its spinner (null when the page has none).
    platform::MovieClip* extraNote_mc;
    platform::MovieClip* preloaderBar_mc;
    std::vector<service::Record> _records;
    pages::ListBox _list;

  private:
    Show show_;
    bool refreshes_;
};

}  // namespace tandemlark
