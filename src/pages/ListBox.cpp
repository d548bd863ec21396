#include "pages/ListBox.h"

#include <cmath>

#include "assets/Library.h"
#include "platform/Tween.h"
#include "service/Record.h"

namespace tandemlark::pages {

ListBox::ListBox(platform::DisplayObjectContainer& page, Layout layout)
    : page_(page), layout_(layout) {}

ListBox::~ListBox() {
    if (chain_) chain_->cancel();
    platform::disposeLater(chain_);
    platform::disposeLater(wait_);
}

void ListBox::dropBox() {
    if (chain_) chain_->cancel();
    platform::disposeLater(chain_);
    platform::disposeLater(wait_);
    if (box_) {
        platform::Tween::killTweensOf(*box_);
        page_.disposeChild(*box_);
    }
    box_ = nullptr;
    cells_ = nullptr;
    scroller_ = nullptr;
    ids_.clear();
    rowHeight_ = 0;
    nextY_ = 0;
    ready_ = false;
    onReady_ = nullptr;
}

void ListBox::dropOutgoing() {
    if (outgoing_.box) {
        platform::Tween::killTweensOf(*outgoing_.box);
        page_.disposeChild(*outgoing_.box);
    }
    outgoing_ = Outgoing();
}

void ListBox::rebuild() {
    dropOutgoing();
    dropBox();
    makeBox();
}

void ListBox::refresh() {
    if (box_ && ready_) {
        // The shown list stays until its replacement is ready.
        dropOutgoing();
        outgoing_ = {box_, scroller_, std::move(ids_), rowHeight_};
        box_ = nullptr;
    } else if (!outgoing_.box) {
        rebuild();
        return;
    }
    dropBox();
    makeBox();
    box_->setVisible(false);
}

void ListBox::makeBox() {
    auto box = assets::Library::shared().create(layout_.symbol);
    if (!box) box = std::make_unique<platform::MovieClip>();
    box->setName(layout_.symbol);
    box->setX(layout_.x);
    box->setY(layout_.y);
    box->setAlpha(0.5);
    box_ = &page_.add(std::move(box));
    cells_ = &box_->add(std::make_unique<platform::MovieClip>());
}

platform::MovieClip& ListBox::addRow(std::unique_ptr<platform::MovieClip> cell, std::string id) {
    if (!cells_) rebuild();
    rowHeight_ = cell->height();
    cell->setX(0);
    cell->setY(nextY_);
    nextY_ += rowHeight_;
    ids_.push_back(std::move(id));
    return cells_->add(std::move(cell));
}

void ListBox::start(std::vector<Photo> pictures, std::function<void()> onReady) {
    if (!cells_) rebuild();
    onReady_ = std::move(onReady);
    if (chain_) chain_->cancel();
    platform::disposeLater(chain_);
    chain_ = std::make_unique<PhotoChain>();
    // The chain belongs to this box: a rebuild cancels it before its end can
    // come, so the end always finds its own list.
    chain_->start(std::move(pictures), [this] { picturesEnded(); });
}

void ListBox::picturesEnded() {
    if (layout_.settleMs <= 0) {
        makeScrollable();
        return;
    }
    platform::disposeLater(wait_);
    wait_ = std::make_unique<platform::Timer>(layout_.settleMs, 1);
    wait_->addEventListener(platform::TimerEvent::TIMER, this, &ListBox::settle);
    wait_->start();
}

void ListBox::settle(platform::TimerEvent&) {
    makeScrollable();
}

void ListBox::makeScrollable() {
    if (!box_ || !cells_ || ready_) return;
    auto scroller = std::make_unique<ScrollMOTION>();
    scroller_ = &box_->add(std::move(scroller));
    scroller_->configScroll(0, 0, layout_.windowWidth, layout_.windowHeight,
                            box_->removeChild(*cells_));
    scroller_->addEventListener(ScrollMOTION::CLICK_LINK, this, &ListBox::tapped);
    if (outgoing_.box) {
        // A refresh: the new list takes the shown one's place at once.
        if (outgoing_.scroller && outgoing_.ids.size() == ids_.size())
            scroller_->scrollTo(outgoing_.scroller->scrollPosition());
        dropOutgoing();
        box_->setAlpha(1);
        box_->setVisible(true);
    } else {
        platform::Tween::to(*box_, 0.5, platform::TweenVars{.alpha = 1});
    }
    ready_ = true;
    // The handler may rebuild or drop the list: nothing is touched after.
    auto onReady = std::move(onReady_);
    onReady_ = nullptr;
    if (onReady) onReady();
}

void ListBox::tapped(platform::Event& e) {
    // The shown list of a refresh that is still filling names its own rows.
    const bool shown = outgoing_.scroller && e.currentTarget == outgoing_.scroller;
    ScrollMOTION* scroller = shown ? outgoing_.scroller : scroller_;
    const std::vector<std::string>& ids = shown ? outgoing_.ids : ids_;
    const double rowHeight = shown ? outgoing_.rowHeight : rowHeight_;
    if (!scroller || !(rowHeight > 0) || !onTap_) return;
    const double row = std::floor(scroller->_idLink / rowHeight);
    // A tap below the last row (or above the first) names no record.
    if (!(row >= 0 && row < double(ids.size()))) return;
    const double id = service::toNumber(ids[std::size_t(row)]);
    if (!std::isfinite(id)) return;
    auto handler = onTap_;
    handler(std::size_t(row), id);
}

}  // namespace tandemlark::pages
