#include "pages/ListBox.h"

#include <cmath>
#include <utility>

#include "pages/Context.h"
#include "platform/Tween.h"
#include "service/Record.h"

namespace tandemlark::pages {

ListBox::ListBox(Context& context, platform::DisplayObjectContainer& page, Layout layout)
    : context_(context), page_(page), layout_(layout) {}

ListBox::~ListBox() {
    cancelPictures();
}

bool ListBox::picturesDone() const {
    if (chain_) return chain_->ended();
    return batch_ && batch_->ended();
}

void ListBox::cancelPictures() {
    if (chain_) chain_->cancel();
    platform::Runtime& runtime = context_.runtime();
    runtime.disposeLater(chain_);
    runtime.disposeLater(batch_);
    runtime.disposeLater(wait_);
}

void ListBox::drop(List& list) {
    if (list.box) {
        platform::Tween::killTweensOf(*list.box);
        page_.disposeChild(*list.box);
    }
    if (list.pager) page_.disposeChild(*list.pager);
    list = List();
}

void ListBox::show(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady) {
    drop(outgoing_);
    cancelPictures();
    drop(current_);
    build(count, makeRow, std::move(onReady), false);
}

void ListBox::refresh(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady) {
    if (current_.box && ready_) {
        // The shown list stays until its replacement is ready.
        drop(outgoing_);
        outgoing_ = std::exchange(current_, List());
    } else if (!outgoing_.box) {
        show(count, makeRow, std::move(onReady));
        return;
    }
    cancelPictures();
    drop(current_);
    build(count, makeRow, std::move(onReady), true);
}

void ListBox::build(std::size_t count, const MakeRow& makeRow, std::function<void()> onReady,
                    bool hidden) {
    ready_ = false;
    onReady_ = std::move(onReady);
    rowTaps_.clear();
    auto box = layout_.symbol ? context_.library().create(layout_.symbol) : nullptr;
    if (!box) box = std::make_unique<platform::MovieClip>(context_.platform());
    if (layout_.symbol) box->setName(layout_.symbol);
    box->setX(layout_.x);
    box->setY(layout_.y);
    box->setAlpha(layout_.fillingAlpha);
    if (hidden) box->setVisible(false);
    List& list = current_;
    list.box = &page_.add(std::move(box));
    list.cells = &list.box->add(std::make_unique<platform::MovieClip>(context_.platform()));

    // The rows, in place; their pictures in the order they load.
    const Arrangement& at = layout_.arrangement;
    std::vector<std::vector<Photo>> slots;  // slot k: the k-th picture of every row
    double nextY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Row row = makeRow(i);
        if (!row.cell) continue;
        platform::MovieClip& cell = list.cells->add(std::move(row.cell));
        const std::size_t index = list.rows.size();
        if (at.gridRows > 0) {
            const auto rows = std::size_t(at.gridRows);
            cell.setX(double(index / rows) * at.columnStep);
            cell.setY(double(index % rows) * at.gapOrRowStep);
        } else {
            list.rowHeight = cell.height();
            cell.setX(0);
            cell.setY(nextY);
            nextY += list.rowHeight + at.gapOrRowStep;
        }
        if (layout_.view != View::Scroller) {
            rowTaps_.push_back(
                cell.listen(platform::MouseEvent::MOUSE_UP,
                            [this, index](platform::MouseEvent&) { tappedRow(index); }));
        }
        list.rows.push_back(&cell);
        list.ids.push_back(std::move(row.id));
        for (std::size_t k = 0; k < row.pictures.size(); ++k) {
            if (slots.size() <= k) slots.resize(k + 1);
            const Picture& p = row.pictures[k];
            slots[k].push_back(photoIn(cell.child<platform::MovieClip>(p.holder), p.url, p.logo));
        }
    }
    std::vector<Photo> pictures;
    for (auto& slot : slots) pictures.insert(pictures.end(), slot.begin(), slot.end());

    // The list belongs to this box: a new list cancels its pictures before
    // their end can come, so the end always finds its own list.
    if (layout_.pictureChain) {
        chain_ = std::make_unique<PhotoChain>(context_);
        chain_->start(std::move(pictures), [this] { picturesEnded(); });
    } else {
        batch_ = std::make_unique<PhotoBatch>(context_);
        batch_->start(std::move(pictures), [this] {
            if (layout_.ready == Ready::AfterPictures) picturesEnded();
        });
    }
    if (layout_.view == View::Pager) {
        auto& pager = page_.add(std::make_unique<ScrollSWIPE>(context_.library()));
        list.pager = &pager;
        pager.configScroll(layout_.pagerX, layout_.pagerY, layout_.windowWidth,
                           layout_.windowHeight, double(list.rows.size()) - 1, layout_.perPage,
                           list.box->removeChild(*list.cells));
    }
    if (layout_.ready == Ready::AtOnce) makeReady();
}

void ListBox::picturesEnded() {
    if (layout_.ready != Ready::AfterPictures) return;
    if (layout_.settleMs <= 0) {
        makeReady();
        return;
    }
    context_.runtime().disposeLater(wait_);
    wait_ = std::make_unique<platform::Timer>(context_.runtime(), layout_.settleMs, 1);
    wait_->addEventListener(platform::TimerEvent::TIMER, this, &ListBox::settle);
    wait_->start();
}

void ListBox::settle(platform::TimerEvent&) {
    makeReady();
}

void ListBox::makeReady() {
    List& list = current_;
    if (!list.box || ready_) return;
    if (layout_.view == View::Scroller && list.cells) {
        list.scroller = &list.box->add(std::make_unique<ScrollMOTION>(context_.library()));
        list.scroller->configScroll(0, 0, layout_.windowWidth, layout_.windowHeight,
                                    list.box->removeChild(*list.cells));
        list.scroller->addEventListener(ScrollMOTION::CLICK_LINK, this, &ListBox::tapped);
    }
    if (outgoing_.box) {
        // A refresh: the new list takes the shown one's place at once.
        if (list.scroller && outgoing_.scroller && outgoing_.ids.size() == list.ids.size())
            list.scroller->scrollTo(outgoing_.scroller->scrollPosition());
        drop(outgoing_);
        list.box->setAlpha(1);
        list.box->setVisible(true);
    } else if (layout_.fadeSeconds) {
        platform::Tween::to(*list.box, *layout_.fadeSeconds, platform::TweenVars{.alpha = 1});
    }
    ready_ = true;
    // The handler may rebuild or drop the list: nothing is touched after.
    auto onReady = std::move(onReady_);
    onReady_ = nullptr;
    if (onReady) onReady();
}

void ListBox::tapped(LinkEvent& e) {
    // The shown list of a refresh that is still filling names its own rows.
    const List& list =
        outgoing_.scroller && e.currentTarget == outgoing_.scroller ? outgoing_ : current_;
    if (!list.scroller || !(list.rowHeight > 0) || !onTap_) return;
    const double row = std::floor(e.idLink / list.rowHeight);
    // A tap below the last row (or above the first) names no record.
    if (!(row >= 0 && row < double(list.ids.size()))) return;
    const double id = service::toNumber(list.ids[std::size_t(row)]);
    if (layout_.numberedTaps && !std::isfinite(id)) return;
    auto handler = onTap_;
    handler(std::size_t(row), id);
}

void ListBox::tappedRow(std::size_t row) {
    if (!onTap_ || row >= current_.ids.size()) return;
    const double id = service::toNumber(current_.ids[row]);
    if (layout_.numberedTaps && !std::isfinite(id)) return;
    auto handler = onTap_;
    handler(row, id);
}

}  // namespace tandemlark::pages
