#include "pages/RowColumn.h"

#include <algorithm>
#include <cmath>

#include "platform/Bitmap.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark::pages {

RowColumn::RowColumn(platform::Context& context, std::size_t count, double rowHeight, double width,
                     MakeRow makeRow, double height)
    : count_(std::isfinite(rowHeight) && rowHeight > 0 ? count : 0),
      rowHeight_(count_ ? rowHeight : 0),
      makeRow_(std::move(makeRow)),
      owned_(std::make_unique<platform::MovieClip>(context)),
      column_(owned_.get()),
      columnLife_(*owned_) {
    const double full = height >= 0 ? height : double(count_) * rowHeight_;
    if (count_ && full > 0 && std::isfinite(width) && width > 0) {
        // An invisible area of the column's full size: what a scroller
        // measures, whichever rows exist.
        auto extent = std::make_unique<platform::Shape>(context);
        extent->addRect({0, 0, width, full}, 0, 0);
        column_->addChild(std::move(extent));
    }
}

platform::DisplayObject* RowColumn::row(std::size_t i) const {
    const auto it = rows_.find(i);
    return it == rows_.end() ? nullptr : it->second;
}

void RowColumn::showBand(double top, double height) {
    if (!column() || !count_ || !std::isfinite(top) || !std::isfinite(height)) return;
    const double reach = kReachInWindows * std::max(height, rowHeight_);
    const double from = std::floor((top - reach) / rowHeight_);
    const double to = std::ceil((top + height + reach) / rowHeight_);
    const std::size_t first = std::size_t(std::clamp(from, 0.0, double(count_)));
    const std::size_t last = std::size_t(std::clamp(to, 0.0, double(count_)));
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->first < first || it->first >= last) {
            column_->disposeChild(*it->second);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = first; i < last; ++i) {
        if (rows_.count(i)) continue;
        auto made = makeRow_ ? makeRow_(i) : nullptr;
        if (!made) continue;
        made->setY(double(i) * rowHeight_);
        rows_[i] = &column_->addChild(std::move(made));
    }
}

void RowColumn::follow(const ScrollMOTION& scroller) {
    scroller_ = &scroller;
    scrollerLife_ = platform::Liveness(scroller);
    // The column hears the frames for as long as both live.
    frames_ =
        column_->listen(platform::Event::ENTER_FRAME, [this](platform::Event&) { followFrame(); });
    followFrame();
}

void RowColumn::followFrame() {
    if (!scroller_ || !scrollerLife_.alive() || !column()) return;
    const platform::Rectangle& window = scroller_->window();
    // Where the column's top is in the scroller's space, and so where the
    // window lies in the column's.
    const platform::Point origin = scroller_->globalToLocal(column_->localToGlobal({0, 0}));
    const double scale = column_->scaleY() != 0 ? column_->scaleY() : 1;
    showBand((window.y - origin.y) / scale, window.height / scale);
}

}  // namespace tandemlark::pages
