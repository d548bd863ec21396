/*
 * Keeps the pictures of the rows that exist now, one vector of slots per row in a map ordered by
 * row index. Each slot goes from Waiting to Loading to Settled. The counters waiting_ and loading_
 * follow those states across add, drop, start and settle. pump walks next() to start pictures
 * while the order allows. A loader's end comes back through loaderEnded by row and slot index,
 * which settles the slot and pumps again.
 */
#include "pages/RowPictures.h"

#include "pages/Context.h"
#include "pages/Logo.h"
#include "platform/Runtime.h"

namespace tandemlark::pages {

RowPictures::RowPictures(Context& context, Order order, std::function<void()> onSettled)
    : context_(context), order_(order), onSettled_(std::move(onSettled)) {}

RowPictures::~RowPictures() {
    for (auto& [row, slots] : rows_)
        for (Slot& slot : slots) release(slot);
}

// Re-adding a row first drops its old slots, so the counters never count a row twice; the vector
// is not resized after this, so slot addresses stay fixed while the row exists.
void RowPictures::add(std::size_t row, std::vector<Photo> pictures) {
    drop(row);
    Row& slots = rows_[row];
    slots.reserve(pictures.size());
    for (Photo& p : pictures) {
        Slot slot;
        slot.holderLife = p.holder ? platform::Liveness(*p.holder) : platform::Liveness();
        slot.photo = std::move(p);
        slots.push_back(std::move(slot));
        ++waiting_;
    }
}

void RowPictures::drop(std::size_t row) {
    const auto it = rows_.find(row);
    if (it == rows_.end()) return;
    // A dropped row's waiting and loading pictures leave the counters here, or allSettled would
    // never become true again.
    for (Slot& slot : it->second) {
        if (slot.state == Slot::State::Waiting) --waiting_;
        if (slot.state == Slot::State::Loading) --loading_;
        release(slot);
    }
    rows_.erase(it);
}

void RowPictures::show(std::size_t first, std::size_t last) {
    window_ = {first, last};
    pump();
}

// Rows in the range that do not exist count as settled, so an empty range gives true.
bool RowPictures::settled(std::size_t first, std::size_t last) const {
    for (auto it = rows_.lower_bound(first); it != rows_.end() && it->first < last; ++it)
        for (const Slot& slot : it->second)
            if (slot.state != Slot::State::Settled) return false;
    return true;
}

void RowPictures::release(Slot& slot) {
    slot.loaded.end();
    slot.failed.end();
    // A loader may be the one dispatching: it goes at the end of the frame.
    context_.runtime().disposeLater(slot.loader);
}

// Takes slot k of every row before slot k+1 of any, first for rows in the window and then for the
// others. For example, row 2 with two pictures, row 5 with one, and window [5,6) give row 5 slot
// 0, then row 2 slot 0, then row 2 slot 1.
std::pair<std::size_t, RowPictures::Slot*> RowPictures::next() {
    const auto inWindow = [this](std::size_t row) {
        return row >= window_.first && row < window_.second;
    };
    for (const bool window : {true, false}) {
        for (std::size_t k = 0;; ++k) {
            bool more = false;
            for (auto& [row, slots] : rows_) {
                if (inWindow(row) != window || k >= slots.size()) continue;
                more = true;
                if (slots[k].state == Slot::State::Waiting) return {row, &slots[k]};
            }
            if (!more) break;
        }
    }
    return {0, nullptr};
}

void RowPictures::pump() {
    // Pictures that settle at once let the walk go on; a start inside a
    // start (none is expected) waits for the outer walk.
    if (pumping_) return;
    pumping_ = true;
    // OneAtATime stops once one picture is loading; a picture that settles without loading leaves
    // loading_ at 0, so the walk moves on to the next.
    while (waiting_ > 0 && (order_ == Order::AllAtOnce || loading_ == 0)) {
        const auto [row, slot] = next();
        if (!slot) break;
        --waiting_;
        if (start(row, *slot)) {
            ++loading_;
        } else {
            settle(*slot);
        }
    }
    pumping_ = false;
}

bool RowPictures::start(std::size_t row, Slot& slot) {
    const Photo& photo = slot.photo;
    // The state is set before the early returns, so a slot that settles at once is no longer
    // Waiting when pump settles it.
    slot.state = Slot::State::Loading;
    if (!photo.holder || !slot.holderLife.alive()) return false;
    if (photo.logo && showBuiltInLogo(*photo.holder, photo.url)) return false;
    if (!photo.indicator) return false;
    slot.loader = std::make_unique<PreloaderPhoto>(context_.platform(), context_.http());
    // Listeners keep the row and slot index rather than the slot's address; loaderEnded looks the
    // slot up again.
    const std::size_t k = std::size_t(&slot - rows_[row].data());
    slot.loaded = slot.loader->listen(PreloaderPhoto::LOADED_FILE,
                                      [this, row, k](platform::Event&) { loaderEnded(row, k); });
    slot.failed = slot.loader->listen(PreloaderPhoto::LOAD_FAILED,
                                      [this, row, k](platform::Event&) { loaderEnded(row, k); });
    loadInHolder(*slot.loader, photo);
    return true;
}

void RowPictures::settle(Slot& slot) {
    slot.state = Slot::State::Settled;
    ++settled_;
}

void RowPictures::loaderEnded(std::size_t row, std::size_t k) {
    const auto it = rows_.find(row);
    if (it == rows_.end() || k >= it->second.size()) return;
    Slot& slot = it->second[k];
    // Only a slot still loading is settled, so a second end for the same slot changes no counter.
    if (slot.state != Slot::State::Loading) return;
    --loading_;
    release(slot);
    settle(slot);
    pump();
    // The handler may drop rows or this object: nothing is touched after.
    if (onSettled_) {
        // The handler runs from a copy, so the callable still exists if the handler destroys this
        // object.
        auto told = onSettled_;
        told();
    }
}

}  // namespace tandemlark::pages
