#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "pages/PhotoChain.h"
#include "platform/MovieClip.h"
#include "platform/Timer.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark::pages {

// The list box of a list page: a box symbol placed on the page at half
// opacity holding a column of rows (cells); the rows' pictures load one after
// another; a while after the last one (or at once) the column gets a drag
// scroller in its window, the box fades to full opacity and the list is
// ready. A tap on a row whose record identifier is a number is reported with
// the row and that number; a tap below the last row, or on a row without a
// number, does nothing.
//
// rebuild() replaces the box: the old one goes with its rows, its picture
// chain, its loaders, its wait and its scroller, and nothing of the old chain
// reaches the new list. Destroying the ListBox ends everything it started.
class ListBox : public platform::Tracked {
  public:
    struct Layout {
        double x = 70;
        double y = 287;
        double windowWidth = 500;
        double windowHeight = 540;
        // The wait after the last picture before the list is ready; 0 for
        // none.
        double settleMs = 500;
        // The library symbol of the box.
        const char* symbol = assets::cls::ScoreLoaderBox;
    };

    // Builds in the page, in the page's session; both must outlive it.
    ListBox(Context& context, platform::DisplayObjectContainer& page, Layout layout);
    ~ListBox() override;

    // A new empty box at half opacity, replacing the old one (if any).
    void rebuild();

    // For a list that refreshes itself: a new empty box that replaces the
    // shown list only once it is ready, so a refresh never blanks the screen.
    // Until then the shown list stays as it was (draggable, tappable, taps
    // naming its own rows) and the new box is hidden; when the new list has
    // as many rows as the shown one it opens at the same scroll position,
    // else at its top, and it appears at full opacity. A refresh while an
    // earlier one is still filling drops that one. With no ready list shown,
    // the same as rebuild().
    void refresh();

    // Appends a row below the others (a row is as high as its cell);
    // `id` is the record's identifier for taps.
    platform::MovieClip& addRow(std::unique_ptr<platform::MovieClip> cell, std::string id = {});

    // Loads the pictures one after another; `onReady` runs when the list has
    // become scrollable (never inside this call).
    void start(std::vector<Photo> pictures, std::function<void()> onReady = {});

    // Called with the tapped row and its identifier as a number.
    void onTap(std::function<void(std::size_t row, double id)> handler) {
        onTap_ = std::move(handler);
    }

    // Views (null before the first rebuild, the scroller until ready).
    platform::MovieClip* box() const { return current_.box; }
    platform::MovieClip* cells() const { return current_.cells; }
    ScrollMOTION* scroller() const { return current_.scroller; }
    std::size_t rows() const { return current_.ids.size(); }
    double rowHeight() const { return current_.rowHeight; }
    const std::vector<std::string>& ids() const { return current_.ids; }
    bool picturesDone() const { return chain_ && chain_->ended(); }
    std::size_t picturesInChain() const { return chain_ ? chain_->current() : 0; }
    bool ready() const { return ready_; }

  private:
    // One list on the page: its box, the column of rows (until the scroller
    // takes it), the scroller, and the rows' identifiers and heights.
    struct List {
        platform::MovieClip* box = nullptr;
        platform::MovieClip* cells = nullptr;
        ScrollMOTION* scroller = nullptr;
        std::vector<std::string> ids;
        double rowHeight = 0;
        double nextY = 0;
    };

    void picturesEnded();
    void settle(platform::TimerEvent& e);
    void makeScrollable();
    void tapped(LinkEvent& e);
    void cancelPictures();
    void drop(List& list);
    void makeBox();

    Context& context_;
    platform::DisplayObjectContainer& page_;
    Layout layout_;
    // The list being built or shown, and the one a refresh keeps on show
    // until its replacement is ready.
    List current_;
    List outgoing_;
    bool ready_ = false;
    std::unique_ptr<PhotoChain> chain_;
    std::unique_ptr<platform::Timer> wait_;
    std::function<void()> onReady_;
    std::function<void(std::size_t, double)> onTap_;
};

}  // namespace tandemlark::pages
