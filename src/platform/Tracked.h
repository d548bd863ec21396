#pragma once

#include <memory>

namespace tandemlark::platform {

// An object whose lifetime others can observe. Listeners, timers, tweens and
// requests hold a weak view of their owner and never call into it once it is
// gone, so no callback can reach a destroyed object.
class Tracked {
  public:
    Tracked() : life_(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) : life_(std::make_shared<char>(0)) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() = default;

    std::weak_ptr<const void> life() const { return life_; }

  private:
    std::shared_ptr<char> life_;
};

// A weak handle on a Tracked object that can tell whether it still lives.
class Liveness {
  public:
    Liveness() = default;
    explicit Liveness(const Tracked& t) : life_(t.life()) {}
    bool alive() const { return !life_.expired(); }

  private:
    std::weak_ptr<const void> life_;
};

}  // namespace tandemlark::platform
