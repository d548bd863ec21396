#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/Context.h"
#include "platform/EventDispatcher.h"
#include "platform/Geometry.h"
#include "platform/MovieClip.h"

namespace tandemlark::pages {

// Rows in fixed slots of which only those near a window exist: a row is made
// when it comes within reach of the window and dropped when it leaves, so a
// list of any length costs the same to build, to show and to keep. The slots
// are a column (row i at y = i * rowStep) or a grid filled column by column
// (`perColumn` rows to a column, columns `columnStep` apart). The column
// measures its full size from the start, so a scroller sees the whole of it;
// its rows are its children in index order, after that measure.
//
// The column itself is a plain clip (a scroller's picture skips its rows
// outside the part being drawn); this object keeps its rows, following a
// window object (every frame, before the frame is drawn: a scroller's mask, a
// pager's window) or an area the owner names. The owner keeps this object as
// long as the column lives. Hooks run inside the call that moved the window
// (showArea, or the frame that follows): a hook must not destroy this object.
class RowColumn : public platform::Tracked {
  public:
    using MakeRow = std::function<std::unique_ptr<platform::DisplayObject>(std::size_t index)>;
    // Rows are kept this many window sizes before and after the window: more
    // than the scroller's picture keeps around it, so no part of the picture
    // is ever taken where a row is still missing.
    static constexpr double kReachInWindows = 3;

    struct Slots {
        double rowStep = 0;
        std::size_t perColumn = 0;  // 0: one column of every row
        double columnStep = 0;
    };
    struct Hooks {
        // A row was dropped (its object is gone).
        std::function<void(std::size_t index)> dropped;
        // After rows were made or dropped, or the window moved to other
        // rows: the rows the window shows, [first, last).
        std::function<void(std::size_t first, std::size_t last)> shown;
    };

    // A column of rows `rowHeight` apart, `width` wide; `height` is its full
    // height (count * rowHeight when not given). Made in the given session.
    RowColumn(platform::Context& context, std::size_t count, double rowHeight, double width,
              MakeRow makeRow, double height = -1);
    // Rows in the given slots, the whole measuring width x height from the
    // origin.
    RowColumn(platform::Context& context, std::size_t count, Slots slots, double width,
              double height, MakeRow makeRow, Hooks hooks = {});

    // The column, for the view to take (once); null afterwards.
    std::unique_ptr<platform::MovieClip> takeColumn() { return std::move(owned_); }
    // The column wherever it is; null once it is gone.
    platform::MovieClip* column() const { return columnLife_.alive() ? column_ : nullptr; }

    // Makes the rows within reach of `window` (in the column's space) and
    // drops the others.
    void showArea(const platform::Rectangle& window);
    void showBand(double top, double height) { showArea({0, top, width_, height}); }
    // From now on keeps the rows around the area `window` covers (its own
    // bounds), each frame; at once as well.
    void follow(const platform::DisplayObject& window);

    std::size_t count() const { return count_; }
    double rowHeight() const { return slots_.rowStep; }
    const Slots& slots() const { return slots_; }
    // Row i if it exists now, else null.
    platform::DisplayObject* row(std::size_t i) const;
    std::size_t rowsMade() const { return rows_.size(); }
    // The rows the window showed when last followed: [first, last).
    std::pair<std::size_t, std::size_t> windowRows() const { return shown_; }
    // Where row i sits in the column.
    platform::Point slotOf(std::size_t i) const;
    // The row whose slot holds a point of the column (none: count()).
    std::size_t rowAt(platform::Point p, double rowHeight, double rowWidth) const;

  private:
    // The rows whose slots meet the area: [first, last).
    std::pair<std::size_t, std::size_t> rowsIn(const platform::Rectangle& area) const;
    void followFrame();

    std::size_t count_;
    Slots slots_;
    double width_;
    MakeRow makeRow_;
    Hooks hooks_;
    std::unique_ptr<platform::MovieClip> owned_;
    platform::MovieClip* column_;
    platform::Liveness columnLife_;
    std::map<std::size_t, platform::DisplayObject*> rows_;
    std::pair<std::size_t, std::size_t> shown_{0, 0};
    const platform::DisplayObject* window_ = nullptr;
    platform::Liveness windowLife_;
    platform::Listening frames_;
};

}  // namespace tandemlark::pages
