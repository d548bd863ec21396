#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "pages/PhotoChain.h"
#include "platform/EventDispatcher.h"

namespace tandemlark::pages {

class Context;

// The pictures of the rows of a list that exist now (rows come and go as the
// list scrolls), loaded one after another or all at once. The rows the
// window shows go first: among them, and then among the others, the first
// picture of every row before the second of any, rows in order. A failed
// picture never stops the others; a built-in logo settles at once.
//
// Rows come (add) and go (drop) in a batch; `show` then names the rows the
// window shows and starts what the order allows, so a batch's pictures start
// in the order above whatever order its rows came in. A dropped row's
// pictures stop at once (their transfers are cancelled and nothing of them is
// kept). `onSettled` runs after a picture that was loading has loaded or
// failed, from the network's delivery; never inside add, drop or show.
// Destroying this object cancels everything it started.
class RowPictures : public platform::Tracked {
  public:
    enum class Order {
        OneAtATime,  // each when the one before has settled
        AllAtOnce,   // every picture as soon as its row exists
    };

    // Loads through the session's client; the context must outlive this.
    RowPictures(Context& context, Order order, std::function<void()> onSettled = {});
    ~RowPictures() override;

    // Row `row` exists with these pictures (its k-th picture in slot k).
    void add(std::size_t row, std::vector<Photo> pictures);
    // Row `row` is gone.
    void drop(std::size_t row);
    // The window shows rows [first, last): theirs go first. Starts what the
    // order allows.
    void show(std::size_t first, std::size_t last);

    // Whether every picture of the rows in [first, last) that exist has
    // loaded or failed.
    bool settled(std::size_t first, std::size_t last) const;
    bool allSettled() const { return waiting_ == 0 && loading_ == 0; }
    // Pictures settled since this object was made, and loading now.
    std::size_t settledCount() const { return settled_; }
    std::size_t loadingCount() const { return loading_; }

  private:
    struct Slot {
        Photo photo;
        platform::Liveness holderLife;
        enum class State { Waiting, Loading, Settled } state = State::Waiting;
        std::unique_ptr<PreloaderPhoto> loader;
        platform::Listening loaded, failed;
    };
    using Row = std::vector<Slot>;

    // Starts what the order allows, the window's rows first.
    void pump();
    // The next waiting picture: its row and slot (null when none waits).
    std::pair<std::size_t, Slot*> next();
    // Starts a picture; false when it settled at once.
    bool start(std::size_t row, Slot& slot);
    void settle(Slot& slot);
    void loaderEnded(std::size_t row, std::size_t k);
    void release(Slot& slot);

    Context& context_;
    Order order_;
    std::function<void()> onSettled_;
    std::map<std::size_t, Row> rows_;
    std::pair<std::size_t, std::size_t> window_{0, 0};
    std::size_t waiting_ = 0, loading_ = 0, settled_ = 0;
    bool pumping_ = false;
};

}  // namespace tandemlark::pages
