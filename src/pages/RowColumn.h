#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "platform/Context.h"
#include "platform/EventDispatcher.h"
#include "platform/MovieClip.h"

namespace tandemlark {
class ScrollMOTION;
}

namespace tandemlark::pages {

// A column of equal rows of which only those near a window exist: a row is
// made when it comes within reach of the window and dropped when it leaves,
// so a column of any length costs the same to build, to show and to keep.
// Row i sits at y = i * rowHeight in the column; the column measures its
// full height (and the given width) from the start, so a scroller sees the
// whole of it.
//
// The column itself is a plain clip (a scroller's picture skips its rows
// outside the part being drawn); this object keeps its rows, following the
// window of a ScrollMOTION that shows the column (every frame, before the
// frame is drawn) or a band the owner names. The owner keeps this object as
// long as the column lives.
class RowColumn : public platform::Tracked {
  public:
    using MakeRow = std::function<std::unique_ptr<platform::DisplayObject>(std::size_t index)>;
    // Rows are kept this many window heights above and below the window:
    // more than the scroller's picture keeps around it, so no part of the
    // picture is ever taken where a row is still missing.
    static constexpr double kReachInWindows = 3;

    // `height` is the column's full height (count * rowHeight when not
    // given, e.g. shorter when the last row is not full).
    // The column is made in the given session.
    RowColumn(platform::Context& context, std::size_t count, double rowHeight, double width,
              MakeRow makeRow, double height = -1);

    // The column, for the scroller to take (once); null afterwards.
    std::unique_ptr<platform::MovieClip> takeColumn() { return std::move(owned_); }
    // The column wherever it is; null once it is gone.
    platform::MovieClip* column() const { return columnLife_.alive() ? column_ : nullptr; }

    // Makes the rows within reach of the band [top, top + height) of the
    // column and drops the others.
    void showBand(double top, double height);
    // From now on keeps the rows around the scroller's window, each frame.
    void follow(const ScrollMOTION& scroller);

    std::size_t count() const { return count_; }
    double rowHeight() const { return rowHeight_; }
    // Row i if it exists now, else null.
    platform::DisplayObject* row(std::size_t i) const;
    std::size_t rowsMade() const { return rows_.size(); }

  private:
    void followFrame();

    std::size_t count_;
    double rowHeight_;
    MakeRow makeRow_;
    std::unique_ptr<platform::MovieClip> owned_;
    platform::MovieClip* column_;
    platform::Liveness columnLife_;
    std::map<std::size_t, platform::DisplayObject*> rows_;
    const ScrollMOTION* scroller_ = nullptr;
    platform::Liveness scrollerLife_;
    platform::Listening frames_;
};

}  // namespace tandemlark::pages
