#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "pages/RowColumn.h"
#include "pages/RowPictures.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Timer.h"
#include "widgets/ScrollMOTION.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark::pages {

// The list of a page: a box on the page holding the rows (cells) of one
// answer, laid out as a column or a grid, shown through a drag scroller or a
// swipe pager, their pictures loaded one after another or all at once, and
// told to the page when it is ready and when a row is tapped. The page says
// how each row looks (MakeRow); the list does the rest, the same way for
// every list page.
//
// Only the rows near the view's window exist: a row is made (MakeRow is
// called) when it comes near and dropped when it leaves, with its pictures,
// so a list of any length costs the same. The view clips the rows to its
// window from the first frame; while the list fills, it neither moves nor
// tells taps. The list is ready once the pictures of the rows in its window
// have settled (and the layout's wait has passed); the other rows' pictures
// go on loading, and a row scrolled to before its picture shows the holder's
// spinner until it comes.
//
// show() replaces the list: the old box goes with its rows, pictures, wait
// and view, and nothing of the old list reaches the new one. refresh() is for
// a list that asks again every minute: the new rows replace the shown ones at
// once, ready and at full opacity, at the same scroll position when there are
// as many, their pictures filling in. Destroying the ListBox ends everything
// it started.
class ListBox : public platform::Tracked {
  public:
    // A picture of a row: the named holder of its cell, and the address (or,
    // for a logo, the logo reference) to show in it.
    struct Picture {
        const char* holder;
        std::string url;
        bool logo = false;
    };
    // One row: its cell (made from the library, texts filled), the record
    // identifier a tap names, and its pictures. A row without a cell leaves
    // its place empty.
    struct Row {
        std::unique_ptr<platform::MovieClip> cell;
        std::string id;
        std::vector<Picture> pictures;
    };
    // Row i of the list; called again for a row that comes back near the
    // window.
    using MakeRow = std::function<Row(std::size_t index)>;

    // Where row i goes in the list's own space.
    struct Arrangement {
        // Rows one under another, each as high as the first row's cell,
        // `gap` apart.
        static constexpr Arrangement column(double gap = 0) { return {0, 0, gap}; }
        // Rows filled column by column, `rows` to a column, columns
        // `columnStep` and rows `rowStep` apart.
        static constexpr Arrangement grid(int rows, double columnStep, double rowStep) {
            return {rows, columnStep, rowStep};
        }
        int gridRows = 0;  // 0 for a column
        double columnStep = 0;
        double gapOrRowStep = 0;
    };

    // What the rows are shown through.
    enum class View {
        // A drag scroller in the box, its window at the box's corner.
        Scroller,
        // A swipe pager on the page, over the window it names, `perPage`
        // rows a page; a finger lifted over a row taps it.
        Pager,
    };

    // When the list is ready (movable, tappable, faded in).
    enum class Ready {
        // Once the pictures of the rows in its window are in, after the
        // layout's wait.
        AfterPictures,
        // At once, the pictures loading on.
        AtOnce,
    };

    struct Layout {
        double x = 70;
        double y = 287;
        double windowWidth = 500;
        double windowHeight = 540;
        // The wait after the window's last picture before the list is
        // ready; 0 for none.
        double settleMs = 500;
        // The library symbol of the box (null: an empty clip).
        const char* symbol = assets::cls::ScoreLoaderBox;
        // The box's opacity while the list fills, and the seconds it takes to
        // reach full opacity once ready (none: it keeps its opacity).
        double fillingAlpha = 0.5;
        std::optional<double> fadeSeconds = 0.5;
        Arrangement arrangement = Arrangement::column();
        View view = View::Scroller;
        // The pager's window on the page and its rows a page.
        double pagerX = 0, pagerY = 0;
        double perPage = 9;
        // The pictures one after another, or all at once.
        bool pictureChain = true;
        Ready ready = Ready::AfterPictures;
        // Whether a tap is told only for a row whose identifier is a number.
        bool numberedTaps = true;
    };

    // Builds in the page, in the page's session; both must outlive it.
    ListBox(Context& context, platform::DisplayObjectContainer& page, Layout layout);
    ~ListBox() override;

    // A new list of `count` rows in place of the one before. `onReady` runs
    // when the list is ready (never inside this call). `makeRow` is kept
    // until the next list: what it refers to must live as long.
    void show(std::size_t count, MakeRow makeRow, std::function<void()> onReady = {});

    // For a list that refreshes itself (see above), whether or not the shown
    // list was ready. With no list shown, the same as show().
    void refresh(std::size_t count, MakeRow makeRow, std::function<void()> onReady = {});

    // Called with the tapped row and its identifier as a number (NaN when it
    // is none and the layout tells such taps too). A tap below the last row
    // or between rows names none.
    void onTap(std::function<void(std::size_t row, double id)> handler) {
        onTap_ = std::move(handler);
    }

    // Views (null before the first list).
    platform::MovieClip* box() const { return box_; }
    // The column of rows (its children: its measure, then the rows that
    // exist, in order).
    platform::MovieClip* cells() const { return rows_ ? rows_->column() : nullptr; }
    ScrollMOTION* scroller() const { return scroller_; }
    ScrollSWIPE* pager() const { return pager_; }
    // The number of rows of the list, and row i's cell while it exists.
    std::size_t rows() const { return count_; }
    platform::MovieClip* cell(std::size_t i) const;
    // How high a row's cell is, and how far apart rows are.
    double rowHeight() const { return cellHeight_; }
    const RowColumn* rowColumn() const { return rows_.get(); }
    // The pictures of the rows that exist: all settled; settled so far; now
    // loading.
    bool picturesDone() const { return pictures_ && pictures_->allSettled(); }
    std::size_t picturesSettled() const { return pictures_ ? pictures_->settledCount() : 0; }
    std::size_t picturesLoading() const { return pictures_ ? pictures_->loadingCount() : 0; }
    bool ready() const { return ready_; }

  private:
    struct Made {
        platform::MovieClip* cell;
        std::string id;
        platform::Listening tap;
    };

    void drop();
    // Makes the box, the view and the rows near its window; `keepAt` is the
    // scroll position to open at.
    void build(std::size_t count, MakeRow makeRow, std::function<void()> onReady, bool filling,
               double keepAt);
    std::unique_ptr<platform::DisplayObject> makeCell(std::size_t index);
    void rowDropped(std::size_t index);
    void checkReady();
    void settle(platform::TimerEvent& e);
    void makeReady(bool fade);
    void tapped(LinkEvent& e);
    void tappedRow(std::size_t row);

    Context& context_;
    platform::DisplayObjectContainer& page_;
    Layout layout_;
    MakeRow makeRow_;
    std::size_t count_ = 0;
    double cellHeight_ = 0, cellWidth_ = 0;
    // The first row, made to measure the slots, until the column asks.
    std::optional<Row> first_;
    platform::MovieClip* box_ = nullptr;
    ScrollMOTION* scroller_ = nullptr;
    ScrollSWIPE* pager_ = nullptr;
    std::unique_ptr<RowColumn> rows_;
    std::map<std::size_t, Made> made_;
    std::unique_ptr<RowPictures> pictures_;
    std::unique_ptr<platform::Timer> wait_;
    bool ready_ = false;
    std::uint64_t list_ = 0;  // which list a deferred check belongs to
    std::function<void()> onReady_;
    std::function<void(std::size_t, double)> onTap_;
};

}  // namespace tandemlark::pages
