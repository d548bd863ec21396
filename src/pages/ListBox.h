#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/ClassNames.h"
#include "pages/PhotoBatch.h"
#include "pages/PhotoChain.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Timer.h"
#include "widgets/ScrollMOTION.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark::pages {

// The list of a page: a box on the page holding the rows (cells) of one
// answer, laid out as a column or a grid, their pictures loaded one after
// another or all at once, shown through a drag scroller, a swipe pager or as
// they lie, and told to the page when it is ready and when a row is tapped.
// The page says how each row looks (MakeRow); the list does the rest, the
// same way for every list page.
//
// show() replaces the list: the old box goes with its rows, pictures, wait
// and view, and nothing of the old list reaches the new one. refresh() is the
// same for a list that asks again every minute: the shown list stays until
// its replacement is ready. Destroying the ListBox ends everything it
// started.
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
    // identifier a tap names, and its pictures. A row without a cell is left
    // out (the rows after it move up).
    struct Row {
        std::unique_ptr<platform::MovieClip> cell;
        std::string id;
        std::vector<Picture> pictures;
    };
    using MakeRow = std::function<Row(std::size_t index)>;

    // Where row i goes in the list's own space.
    struct Arrangement {
        // Rows one under another, each as high as its cell, `gap` apart.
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
        // rows a page.
        Pager,
        // The rows as they lie; a finger lifted over a row taps it.
        Rows,
    };

    // When the list is ready (scrollable, tappable, faded in).
    enum class Ready {
        // Once its pictures are in, after the layout's wait.
        AfterPictures,
        // At once, the pictures loading on.
        AtOnce,
    };

    struct Layout {
        double x = 70;
        double y = 287;
        double windowWidth = 500;
        double windowHeight = 540;
        // The wait after the last picture before the list is ready; 0 for
        // none.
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
        // The pictures one after another (row by row, the first picture of
        // every row before the second of any), or all at once.
        bool pictureChain = true;
        Ready ready = Ready::AfterPictures;
        // Whether a tap is told only for a row whose identifier is a number.
        bool numberedTaps = true;
    };

    // Builds in the page, in the page's session; both must outlive it.
    ListBox(Context& context, platform::DisplayObjectContainer& page, Layout layout);
    ~ListBox() override;

    // A new list of `count` rows in place of the one before. `onReady` runs
    // when the list is ready (never inside this call).
    void show(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady = {});

    // For a list that refreshes itself: a new list that replaces the shown
    // one only once it is ready, so a refresh never blanks the screen. Until
    // then the shown list stays as it was (draggable, tappable, taps naming
    // its own rows) and the new box is hidden; when the new list has as many
    // rows as the shown one it opens at the same scroll position, else at its
    // top, and it appears at full opacity. A refresh while an earlier one is
    // still filling drops that one. With no ready list shown, the same as
    // show().
    void refresh(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady = {});

    // Called with the tapped row and its identifier as a number (NaN when it
    // is none and the layout tells such taps too). A tap below the last row
    // names none.
    void onTap(std::function<void(std::size_t row, double id)> handler) {
        onTap_ = std::move(handler);
    }

    // Views (null before the first list, the view until ready).
    platform::MovieClip* box() const { return current_.box; }
    platform::MovieClip* cells() const { return current_.cells; }
    ScrollMOTION* scroller() const { return current_.scroller; }
    ScrollSWIPE* pager() const { return current_.pager; }
    std::size_t rows() const { return current_.rows.size(); }
    platform::MovieClip* cell(std::size_t i) const {
        return i < current_.rows.size() ? current_.rows[i] : nullptr;
    }
    const std::vector<platform::MovieClip*>& rowCells() const { return current_.rows; }
    double rowHeight() const { return current_.rowHeight; }
    const std::vector<std::string>& ids() const { return current_.ids; }
    bool picturesDone() const;
    std::size_t picturesInChain() const { return chain_ ? chain_->current() : 0; }
    const PhotoBatch* batch() const { return batch_.get(); }
    bool ready() const { return ready_; }

  private:
    // One list on the page: its box, the rows (in the column until a view
    // takes it), the view, and the rows' identifiers.
    struct List {
        platform::MovieClip* box = nullptr;
        platform::MovieClip* cells = nullptr;
        ScrollMOTION* scroller = nullptr;
        ScrollSWIPE* pager = nullptr;
        std::vector<platform::MovieClip*> rows;
        std::vector<std::string> ids;
        double rowHeight = 0;
    };

    // Makes the box and its rows and starts their pictures.
    void build(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady,
               bool hidden);
    void picturesEnded();
    void settle(platform::TimerEvent& e);
    void makeReady();
    void tapped(LinkEvent& e);
    void tappedRow(std::size_t row);
    void cancelPictures();
    void drop(List& list);

    Context& context_;
    platform::DisplayObjectContainer& page_;
    Layout layout_;
    // The list being built or shown, and the one a refresh keeps on show
    // until its replacement is ready.
    List current_;
    List outgoing_;
    bool ready_ = false;
    std::unique_ptr<PhotoChain> chain_;
    std::unique_ptr<PhotoBatch> batch_;
    std::unique_ptr<platform::Timer> wait_;
    std::vector<platform::Listening> rowTaps_;
    std::function<void()> onReady_;
    std::function<void(std::size_t, double)> onTap_;
};

}  // namespace tandemlark::pages
