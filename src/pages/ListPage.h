#pragma once

#include <string>

#include "pages/ListBox.h"
#include "pages/Page.h"

namespace tandemlark {

// A page whose list sits under a title bar: `extraNote_mc` with its
// `groupName_txt`, hidden until the page has a title to show, and the bar's
// small spinner `preloaderBar_mc`, hidden once the list is ready. A tap on a
// row of the list reaches runMainMenuFunction with the row and its
// identifier as a number.
class ListPage : public Page {
  public:
    // Read-only views for tests.
    const pages::ListBox& list() const { return _list; }
    platform::DisplayObjectContainer* scoreLoaderBox() const { return _list.box(); }
    platform::DisplayObjectContainer* kernelCells() const { return _list.cells(); }
    ScrollMOTION* scrollMotion() const { return _list.scroller(); }

  protected:
    ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style,
             pages::ListBox::Layout layout = {});

    // Shows the title bar with a text (converted like the page's texts).
    void showTitle(const std::string& text);
    // The list is ready: the bar's spinner goes.
    void listReady();
    virtual void runMainMenuFunction(std::size_t row, double id) = 0;

    pages::ListBox _list;
    platform::MovieClip* extraNote_mc;
    platform::MovieClip* preloaderBar_mc;
};

}  // namespace tandemlark
