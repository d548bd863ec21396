/*
 * Places a count of rows in slots, one column or columns of perColumn rows, inside a column clip,
 * and keeps only the rows near a visible window. showArea widens the window by kReachInWindows
 * along the scroll axis, asks rowsIn which indices that covers, disposes rows outside it, makes
 * missing ones through makeRow and reports the visible range through hooks. follow ties this to a
 * display object and redoes it every frame while that object lives.
 */
#include "pages/RowColumn.h"

#include <algorithm>
#include <cmath>

#include "platform/Bitmap.h"

namespace tandemlark::pages {

namespace {
bool positive(double v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

// Single-column form: rows sit rowHeight apart, and a negative height means count rows of
// rowHeight, e.g. 10 rows of 40 give 400.
RowColumn::RowColumn(platform::Context& context, std::size_t count, double rowHeight, double width,
                     MakeRow makeRow, double height)
    : RowColumn(context, count, Slots{.rowStep = rowHeight}, width,
                height >= 0 ? height : double(count) * rowHeight, std::move(makeRow)) {}

// Non-positive or non-finite steps set count_ to 0, so no row is ever made or hit.
RowColumn::RowColumn(platform::Context& context, std::size_t count, Slots slots, double width,
                     double height, MakeRow makeRow, Hooks hooks)
    : count_(positive(slots.rowStep) && (slots.perColumn == 0 || positive(slots.columnStep)) ? count
                                                                                             : 0),
      slots_(slots),
      width_(std::isfinite(width) ? width : 0),
      makeRow_(std::move(makeRow)),
      hooks_(std::move(hooks)),
      owned_(std::make_unique<platform::MovieClip>(context)),
      column_(owned_.get()),
      columnLife_(*owned_) {
    // The measure exists only with rows and a positive size, and is added before any row, so it
    // stays the first child.
    if (count_ && positive(height) && positive(width_)) {
        // An invisible area of the column's full size: what a scroller
        // measures, whichever rows exist.
        auto extent = std::make_unique<platform::Shape>(context);
        extent->addRect({0, 0, width_, height}, 0, 0);
        column_->addChild(std::move(extent));
    }
}

platform::DisplayObject* RowColumn::row(std::size_t i) const {
    const auto it = rows_.find(i);
    return it == rows_.end() ? nullptr : it->second;
}

platform::Point RowColumn::slotOf(std::size_t i) const {
    // Row 3 with rowStep 50 sits at y 150; with perColumn 4, row 9 is column 2, slot 1, at x 2
    // times columnStep, y 50.
    if (slots_.perColumn == 0) return {0, double(i) * slots_.rowStep};
    return {double(i / slots_.perColumn) * slots_.columnStep,
            double(i % slots_.perColumn) * slots_.rowStep};
}

// Returns count_ for no row. With rowStep 50 and rowHeight 40, y 130 gives row 2 (30 into its
// slot), but y 145 lies in the gap and gives count_.
std::size_t RowColumn::rowAt(platform::Point p, double rowHeight, double rowWidth) const {
    if (!count_ || !std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0) return count_;
    const double r = std::floor(p.y / slots_.rowStep);
    double i = r;
    if (slots_.perColumn > 0) {
        // A y past a column's last slot would otherwise count into the next column's indices.
        if (r >= double(slots_.perColumn)) return count_;
        i = std::floor(p.x / slots_.columnStep) * double(slots_.perColumn) + r;
    }
    if (!(i < double(count_))) return count_;
    // Between two slots (in a gap) lies no row.
    const platform::Point at = slotOf(std::size_t(i));
    if (p.y - at.y >= rowHeight || (slots_.perColumn > 0 && p.x - at.x >= rowWidth)) return count_;
    return std::size_t(i);
}

// Half-open index range the area touches, clamped to 0..count_; with columns, whole columns are
// taken. With rowStep 50, an area from y 120 to 260 gives 2 to 6.
std::pair<std::size_t, std::size_t> RowColumn::rowsIn(const platform::Rectangle& area) const {
    const auto clampIndex = [this](double v) {
        return std::size_t(std::clamp(v, 0.0, double(count_)));
    };
    if (slots_.perColumn == 0) {
        return {clampIndex(std::floor(area.y / slots_.rowStep)),
                clampIndex(std::ceil(area.bottom() / slots_.rowStep))};
    }
    const double per = double(slots_.perColumn);
    return {clampIndex(std::floor(area.x / slots_.columnStep) * per),
            clampIndex(std::ceil(area.right() / slots_.columnStep) * per)};
}

void RowColumn::showArea(const platform::Rectangle& window) {
    if (!column() || !count_) return;
    if (!std::isfinite(window.x) || !std::isfinite(window.y) || !std::isfinite(window.width) ||
        !std::isfinite(window.height))
        return;
    platform::Rectangle reach = window;
    if (slots_.perColumn == 0) {
        // The reach extends the window by kReachInWindows windows, at least one step, on each
        // side, so rows exist before they scroll in.
        const double more = kReachInWindows * std::max(window.height, slots_.rowStep);
        reach.y -= more;
        reach.height += 2 * more;
    } else {
        const double more = kReachInWindows * std::max(window.width, slots_.columnStep);
        reach.x -= more;
        reach.width += 2 * more;
    }
    const auto [first, last] = rowsIn(reach);
    bool changed = false;
    // Rows outside the reach are disposed first, and the dropped hook hears each index after its
    // removal.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->first < first || it->first >= last) {
            const std::size_t index = it->first;
            column_->disposeChild(*it->second);
            it = rows_.erase(it);
            changed = true;
            if (hooks_.dropped) hooks_.dropped(index);
        } else {
            ++it;
        }
    }
    for (std::size_t i = first; i < last; ++i) {
        // rows_ is ordered, so lower_bound yields either this row, to skip, or the next existing
        // one, whose child index places the new row.
        const auto next = rows_.lower_bound(i);
        if (next != rows_.end() && next->first == i) continue;
        auto made = makeRow_ ? makeRow_(i) : nullptr;
        // A null from makeRow leaves the index empty; it is asked again on the next showArea.
        if (!made) continue;
        changed = true;
        const platform::Point at = slotOf(i);
        made->setX(at.x);
        made->setY(at.y);
        // Children in index order: before the next row that exists (the
        // column's measure stays first).
        const int index =
            next == rows_.end() ? column_->numChildren() : column_->getChildIndex(*next->second);
        rows_.emplace_hint(next, i, &column_->addChildAt(std::move(made), index));
    }
    // The shown hook reports the window itself, not the reach, and only when that range or the
    // rows changed.
    const auto shown = rowsIn(window);
    if (shown != shown_ || changed) {
        shown_ = shown;
        if (hooks_.shown) hooks_.shown(shown.first, shown.second);
    }
}

void RowColumn::follow(const platform::DisplayObject& window) {
    window_ = &window;
    // The liveness lets followFrame stop once the window is destroyed, without keeping it alive.
    windowLife_ = platform::Liveness(window);
    // The column hears the frames for as long as both live.
    frames_ =
        column_->listen(platform::Event::ENTER_FRAME, [this](platform::Event&) { followFrame(); });
    // Run once now so rows appear without waiting for the next frame.
    followFrame();
}

void RowColumn::followFrame() {
    if (!window_ || !windowLife_.alive() || !column()) return;
    // The window's area in the column's space.
    const platform::Matrix toColumn = column_->worldMatrix().inverted() * window_->worldMatrix();
    // The window's bounds, mapped through its world matrix and the inverse of the column's, give
    // its area in column coordinates however either is moved or scaled.
    showArea(toColumn.transform(window_->localBounds()));
}

}  // namespace tandemlark::pages
