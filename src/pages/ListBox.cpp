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

void ListBox::cancelPictures() {
    if (chain_) chain_->cancel();
    context_.runtime().disposeLater(chain_);
    context_.runtime().disposeLater(wait_);
}

void ListBox::drop(List& list) {
    if (list.box) {
        platform::Tween::killTweensOf(*list.box);
        page_.disposeChild(*list.box);
    }
    list = List();
}

void ListBox::rebuild() {
    drop(outgoing_);
    cancelPictures();
    drop(current_);
    makeBox();
}

void ListBox::refresh() {
    if (current_.box && ready_) {
        // The shown list stays until its replacement is ready.
        drop(outgoing_);
        outgoing_ = std::exchange(current_, List());
    } else if (!outgoing_.box) {
        rebuild();
        return;
    }
    cancelPictures();
    drop(current_);
    makeBox();
    current_.box->setVisible(false);
}

void ListBox::makeBox() {
    ready_ = false;
    onReady_ = nullptr;
    auto box = context_.library().create(layout_.symbol);
    if (!box) box = std::make_unique<platform::MovieClip>(context_.platform());
    box->setName(layout_.symbol);
    box->setX(layout_.x);
    box->setY(layout_.y);
    box->setAlpha(0.5);
    current_.box = &page_.add(std::move(box));
    current_.cells = &current_.box->add(std::make_unique<platform::MovieClip>(context_.platform()));
}

platform::MovieClip& ListBox::addRow(std::unique_ptr<platform::MovieClip> cell, std::string id) {
    if (!current_.cells) rebuild();
    current_.rowHeight = cell->height();
    cell->setX(0);
    cell->setY(current_.nextY);
    current_.nextY += current_.rowHeight;
    current_.ids.push_back(std::move(id));
    return current_.cells->add(std::move(cell));
}

void ListBox::start(std::vector<Photo> pictures, std::function<void()> onReady) {
    if (!current_.cells) rebuild();
    onReady_ = std::move(onReady);
    cancelPictures();
    chain_ = std::make_unique<PhotoChain>(context_);
    // The chain belongs to this box: a rebuild cancels it before its end can
    // come, so the end always finds its own list.
    chain_->start(std::move(pictures), [this] { picturesEnded(); });
}

void ListBox::picturesEnded() {
    if (layout_.settleMs <= 0) {
        makeScrollable();
        return;
    }
    context_.runtime().disposeLater(wait_);
    wait_ = std::make_unique<platform::Timer>(context_.runtime(), layout_.settleMs, 1);
    wait_->addEventListener(platform::TimerEvent::TIMER, this, &ListBox::settle);
    wait_->start();
}

void ListBox::settle(platform::TimerEvent&) {
    makeScrollable();
}

void ListBox::makeScrollable() {
    List& list = current_;
    if (!list.box || !list.cells || ready_) return;
    list.scroller = &list.box->add(std::make_unique<ScrollMOTION>(context_.library()));
    list.scroller->configScroll(0, 0, layout_.windowWidth, layout_.windowHeight,
                                list.box->removeChild(*list.cells));
    list.scroller->addEventListener(ScrollMOTION::CLICK_LINK, this, &ListBox::tapped);
    if (outgoing_.box) {
        // A refresh: the new list takes the shown one's place at once.
        if (outgoing_.scroller && outgoing_.ids.size() == list.ids.size())
            list.scroller->scrollTo(outgoing_.scroller->scrollPosition());
        drop(outgoing_);
        list.box->setAlpha(1);
        list.box->setVisible(true);
    } else {
        platform::Tween::to(*list.box, 0.5, platform::TweenVars{.alpha = 1});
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
    if (!std::isfinite(id)) return;
    auto handler = onTap_;
    handler(std::size_t(row), id);
}

}  // namespace tandemlark::pages
