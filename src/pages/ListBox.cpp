/*
 * Implements the page list. show and refresh drop the old list and build a new one: box, view, row
 * column and picture loader. The column asks makeCell for rows near the window and calls
 * rowDropped when they leave. Readiness goes through checkReady, which runs when pictures settle
 * or a frame after build. It may start a settle timer and then calls makeReady, which enables taps
 * and defers onReady by a frame. Every drop increments list_, so a callback deferred for an older
 * list finds a mismatch and does nothing.
 */
#include "pages/ListBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pages/Context.h"
#include "platform/Tween.h"
#include "service/Record.h"

namespace tandemlark::pages {

ListBox::ListBox(Context& context, platform::DisplayObjectContainer& page, Layout layout)
    : context_(context), page_(page), layout_(layout) {}

ListBox::~ListBox() {
    drop();
}

platform::MovieClip* ListBox::cell(std::size_t i) const {
    const auto it = made_.find(i);
    return it == made_.end() ? nullptr : it->second.cell;
}

void ListBox::drop() {
    // Any callLater queued for the old list compares its captured number with this one and
    // returns.
    ++list_;
    platform::Runtime& runtime = context_.runtime();
    // The pictures and the wait may be the ones dispatching right now.
    runtime.disposeLater(pictures_);
    runtime.disposeLater(wait_);
    made_.clear();
    if (box_) {
        // Tweens on the box are killed before it is disposed, so a fade still running does not
        // reach it.
        platform::Tween::killTweensOf(*box_);
        page_.disposeChild(*box_);
    }
    if (pager_) page_.disposeChild(*pager_);
    box_ = nullptr;
    scroller_ = nullptr;
    pager_ = nullptr;
    // The rows' column went with its view; the column's keeper goes after it.
    runtime.disposeLater(rows_);
    // With first_, ready_ and onReady_ cleared, the next build starts from nothing, and the old
    // list's onReady never runs.
    first_.reset();
    count_ = 0;
    ready_ = false;
    onReady_ = nullptr;
}

void ListBox::show(std::size_t count, MakeRow makeRow, std::function<void()> onReady) {
    drop();
    build(count, std::move(makeRow), std::move(onReady), true, 0);
}

void ListBox::refresh(std::size_t count, MakeRow makeRow, std::function<void()> onReady) {
    if (!box_) {
        show(count, std::move(makeRow), std::move(onReady));
        return;
    }
    // Whatever the shown list's pictures do, the new one shows at once: news
    // never waits behind a logo. The reader keeps their place in a ready list
    // of the same length.
    const double at = ready_ && scroller_ && count == count_ ? scroller_->scrollPosition() : 0;
    // Example: a ready list of 12 rows scrolled to 300 and refreshed with 12 rows reopens at 300.
    // With 13 rows, or if it was not yet ready, it opens at 0.
    drop();
    // filling is false, so the box starts at full opacity and build calls makeReady(false) at
    // once, with no fade.
    build(count, std::move(makeRow), std::move(onReady), false, at);
}

void ListBox::build(std::size_t count, MakeRow makeRow, std::function<void()> onReady, bool filling,
                    double keepAt) {
    onReady_ = std::move(onReady);
    makeRow_ = std::move(makeRow);
    count_ = count;
    // A null or uncreatable symbol falls back to an empty clip, which is still named after the
    // symbol when one was given.
    auto box = layout_.symbol ? context_.library().create(layout_.symbol) : nullptr;
    if (!box) box = std::make_unique<platform::MovieClip>(context_.platform());
    if (layout_.symbol) box->setName(layout_.symbol);
    box->setX(layout_.x);
    box->setY(layout_.y);
    box->setAlpha(filling ? layout_.fillingAlpha : 1);
    box_ = &page_.add(std::move(box));
    // The loader exists before any row is made, so makeCell can register pictures, and it calls
    // checkReady as pictures settle.
    pictures_ = std::make_unique<RowPictures>(
        context_,
        layout_.pictureChain ? RowPictures::Order::OneAtATime : RowPictures::Order::AllAtOnce,
        [this] { checkReady(); });

    // The first row measures the slots of all.
    cellHeight_ = cellWidth_ = 0;
    if (count_ > 0) {
        // Row 0 is kept in first_ until the column asks for it, so MakeRow runs only once for it.
        // A row without a cell leaves both measures at 0.
        first_ = makeRow_(0);
        if (first_->cell) {
            cellHeight_ = first_->cell->height();
            cellWidth_ = first_->cell->width();
        }
    }
    const Arrangement& at = layout_.arrangement;
    RowColumn::Slots slots;
    double width = cellWidth_, height = 0;
    if (at.gridRows > 0) {
        const auto perColumn = std::size_t(at.gridRows);
        slots = {.rowStep = at.gapOrRowStep, .perColumn = perColumn, .columnStep = at.columnStep};
        // Grid example: 10 rows, 4 to a column, give 3 columns and 4 rows used. The width is 2 *
        // columnStep + cellWidth and the height is 3 * rowStep + cellHeight.
        const std::size_t columns = (count_ + perColumn - 1) / perColumn;
        const std::size_t rowsUsed = std::min(count_, perColumn);
        if (count_ > 0) {
            width = double(columns - 1) * at.columnStep + cellWidth_;
            height = double(rowsUsed - 1) * at.gapOrRowStep + cellHeight_;
        }
    } else {
        slots = {.rowStep = cellHeight_ + at.gapOrRowStep};
        // Each step is a cell plus the gap, and the last gap is removed. For example, 3 rows of
        // height 100 with a gap of 10 give 3 * 110 - 10 = 320; 0 rows give 0.
        height = double(count_) * slots.rowStep - (count_ ? at.gapOrRowStep : 0);
    }
    rows_ = std::make_unique<RowColumn>(
        context_.platform(), count_, slots, width, height,
        [this](std::size_t i) { return makeCell(i); },
        RowColumn::Hooks{.dropped = [this](std::size_t i) { rowDropped(i); },
                         .shown = [this](std::size_t first,
                                         std::size_t last) { pictures_->show(first, last); }});

    // The view clips the rows from the start; they come as its window needs
    // them.
    if (layout_.view == View::Pager) {
        pager_ = &page_.add(std::make_unique<ScrollSWIPE>(context_.library()));
        // The pager receives count minus one as a double (-1 for an empty list) and takes
        // ownership of the rows' column. The rows follow its mask when it has one.
        pager_->configScroll(layout_.pagerX, layout_.pagerY, layout_.windowWidth,
                             layout_.windowHeight, double(count_) - 1, layout_.perPage,
                             rows_->takeColumn());
        rows_->follow(pager_->mask_mc ? static_cast<platform::DisplayObject&>(*pager_->mask_mc)
                                      : *pager_);
    } else {
        scroller_ = &box_->add(std::make_unique<ScrollMOTION>(context_.library()));
        scroller_->configScroll(0, 0, layout_.windowWidth, layout_.windowHeight,
                                rows_->takeColumn());
        // Still while it fills.
        scroller_->mouseChildren = false;
        // keepAt is 0 from show, so only a refresh of a ready list of the same length reopens
        // scrolled.
        if (keepAt > 0) scroller_->scrollTo(keepAt);
        rows_->follow(*scroller_);
    }
    // If the column did not ask for row 0, the measuring row is discarded here and made again by
    // MakeRow when it comes near.
    first_.reset();

    // A refreshed list, or an AtOnce layout, becomes ready now. Only a filling list that waits for
    // its pictures carries on.
    if (!filling || layout_.ready == Ready::AtOnce) {
        makeReady(filling);
        return;
    }
    // Pictures that settled at once are counted on the next frame.
    context_.runtime().callLater(*this, [this, list = list_] {
        if (list == list_) checkReady();
    });
}

std::unique_ptr<platform::DisplayObject> ListBox::makeCell(std::size_t index) {
    // first_ supplies row 0 once. Any later request for row 0 calls MakeRow again.
    Row row = index == 0 && first_ ? std::move(*first_) : makeRow_(index);
    first_.reset();
    if (!row.cell) return nullptr;
    platform::MovieClip& cell = *row.cell;
    Made made{&cell, std::move(row.id), {}};
    // Only pager rows listen for taps themselves. Scroller taps arrive as CLICK_LINK events, and
    // only once the list is ready.
    if (layout_.view == View::Pager) {
        made.tap = cell.listen(platform::MouseEvent::MOUSE_UP,
                               [this, index](platform::MouseEvent&) { tappedRow(index); });
    }
    // A row made again after coming back near the window replaces its earlier entry, so each index
    // has one entry.
    made_.insert_or_assign(index, std::move(made));
    std::vector<Photo> photos;
    photos.reserve(row.pictures.size());
    for (const Picture& p : row.pictures)
        photos.push_back(photoIn(cell.child<platform::MovieClip>(p.holder), p.url, p.logo));
    // The row's pictures are registered under its index, so the loader can show or drop them
    // together with the row.
    pictures_->add(index, std::move(photos));
    return std::move(row.cell);
}

void ListBox::rowDropped(std::size_t index) {
    made_.erase(index);
    if (pictures_) pictures_->drop(index);
}

void ListBox::checkReady() {
    // Returns once the list is ready, when there is no list, or while a settle wait runs, so
    // repeated settling starts only one timer.
    if (ready_ || !box_ || !rows_ || wait_) return;
    const auto [first, last] = rows_->windowRows();
    if (!pictures_->settled(first, last)) return;
    // With no wait configured, the list is ready as soon as the window's pictures settle.
    if (layout_.settleMs <= 0) {
        makeReady(true);
        return;
    }
    // A timer of settleMs with a count of one. While it sits in wait_, checkReady ignores further
    // calls.
    wait_ = std::make_unique<platform::Timer>(context_.runtime(), layout_.settleMs, 1);
    wait_->addEventListener(platform::TimerEvent::TIMER, this, &ListBox::settle);
    wait_->start();
}

void ListBox::settle(platform::TimerEvent&) {
    makeReady(true);
}

void ListBox::makeReady(bool fade) {
    if (!box_ || ready_) return;
    // Setting ready_ first makes a second call, from the timer or from build, return at once.
    ready_ = true;
    if (scroller_) {
        // The scroller was built with mouseChildren off. Only now do touches reach the rows and
        // link taps come through.
        scroller_->mouseChildren = true;
        scroller_->addEventListener(ScrollMOTION::CLICK_LINK, this, &ListBox::tapped);
    }
    // A refresh passes fade false and its box is already at full opacity. An empty fadeSeconds
    // leaves the filling opacity as it is.
    if (fade && layout_.fadeSeconds)
        platform::Tween::to(*box_, *layout_.fadeSeconds, platform::TweenVars{.alpha = 1});
    // The page hears of it on the next frame at the earliest; by then the
    // list may have been replaced.
    context_.runtime().callLater(*this, [this, list = list_] {
        if (list != list_) return;
        // The callback is moved out and cleared before it runs, so it runs at most once, even if
        // it replaces the list.
        auto onReady = std::move(onReady_);
        onReady_ = nullptr;
        if (onReady) onReady();
    });
}

void ListBox::tapped(LinkEvent& e) {
    if (!rows_ || !onTap_) return;
    // The event's idLink is passed as the y of a point at x 0, and the column maps that point to a
    // row using the cell size.
    const std::size_t row = rows_->rowAt({0, e.idLink}, cellHeight_, cellWidth_);
    // A tap below the last row (or between two) names no record.
    tappedRow(row);
}

void ListBox::tappedRow(std::size_t row) {
    const auto it = made_.find(row);
    if (!onTap_ || it == made_.end()) return;
    // With numberedTaps, a row whose identifier is not a finite number is ignored; otherwise its
    // non-finite value is passed on.
    const double id = service::toNumber(it->second.id);
    if (layout_.numberedTaps && !std::isfinite(id)) return;
    // A copy of the handler is called, so it stays alive even if it replaces onTap_ during the
    // call.
    auto handler = onTap_;
    handler(row, id);
}

}  // namespace tandemlark::pages
