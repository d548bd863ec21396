/*
 * Runs a numbered timeline over a Sprite's children: placements hide a child outside its frame
 * range, labels name frames, and actions run when advancing enters a frame. play and stop only set
 * a flag, and followFrames keeps an EnterFrame ticker registered just while the clip plays and is
 * on display. Each tick calls advance, which steps once per new stage time, wraps after the last
 * frame and runs that frame's action. The goto methods resolve a number or label to a clamped
 * frame, then show it and stop or play.
 */
#include "platform/MovieClip.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Context.h"

namespace tandemlark::platform {

MovieClip::MovieClip(Context& context, int totalFrames)
    : Sprite(context), totalFrames_(std::max(1, totalFrames)) {}

MovieClip::~MovieClip() {
    // Removes a registered ticker, whose callback captures this.
    stop();
}

DisplayObject& MovieClip::addTimelineChild(std::unique_ptr<DisplayObject> child, int first,
                                           int last) {
    first = std::clamp(first, 1, totalFrames_);
    // Never below first: first 5, last 2 on ten frames gives 5..5.
    last = std::clamp(last, first, totalFrames_);
    DisplayObject& c = addChild(std::move(child));
    // The Liveness lets show() drop placements whose child has since gone.
    timeline_.push_back({&c, Liveness(c), first, last});
    c.setTimelineHidden(currentFrame_ < first || currentFrame_ > last);
    return c;
}

void MovieClip::addFrameLabel(const std::string& label, int frame) {
    labels_[label] = std::clamp(frame, 1, totalFrames_);
}

void MovieClip::setFrameAction(int frame, std::function<void(MovieClip&)> action) {
    actions_[frame] = std::move(action);
}

void MovieClip::play() {
    if (playing_ || totalFrames_ <= 1) return;
    playing_ = true;
    // NaN equals no time, so the first tick after play always steps.
    steppedAt_ = std::numeric_limits<double>::quiet_NaN();
    followFrames();
}

void MovieClip::stop() {
    if (!playing_) return;
    playing_ = false;
    followFrames();
}

void MovieClip::showingMayHaveChanged() {
    followFrames();
    Sprite::showingMayHaveChanged();
}

void MovieClip::followFrames() {
    const bool wanted = playing_ && onDisplay();
    if (wanted == (ticker_ != 0)) return;
    if (wanted) {
        ticker_ = context().runtime().addTicker(Phase::EnterFrame, *this, [this] { advance(); });
    } else {
        context().runtime().removeTicker(ticker_);
        ticker_ = 0;
    }
}

std::optional<int> MovieClip::resolve(double frame) const {
    if (!std::isfinite(frame)) return std::nullopt;
    // On ten frames, 3.7 gives 3, -2 gives 1 and 99 gives 10; NaN and infinities give nothing.
    return static_cast<int>(std::clamp(std::floor(frame), 1.0, double(totalFrames_)));
}

std::optional<int> MovieClip::resolve(const std::string& frameOrLabel) const {
    // A label is tried before any number, so a label "2" means its own frame.
    if (auto it = labels_.find(frameOrLabel); it != labels_.end()) return it->second;
    double v = 0;
    const char* b = frameOrLabel.data();
    const char* e = b + frameOrLabel.size();
    while (b < e && *b == ' ') ++b;
    auto [ptr, ec] = std::from_chars(b, e, v);
    // Leading spaces pass, trailing text fails; an empty or all-space string fails.
    if (ec != std::errc() || ptr != e || b == e) return std::nullopt;
    return resolve(v);
}

bool MovieClip::jump(std::optional<int> frame, bool andPlay) {
    if (!frame) return false;
    if (!andPlay) stop();
    show(*frame);
    if (andPlay) play();
    return true;
}

bool MovieClip::gotoAndStop(double frame) {
    return jump(resolve(frame), false);
}
bool MovieClip::gotoAndStop(const std::string& frameOrLabel) {
    return jump(resolve(frameOrLabel), false);
}
bool MovieClip::gotoAndPlay(double frame) {
    return jump(resolve(frame), true);
}
bool MovieClip::gotoAndPlay(const std::string& frameOrLabel) {
    return jump(resolve(frameOrLabel), true);
}

void MovieClip::nextFrame() {
    stop();
    // Holds at the last frame rather than wrapping.
    show(std::min(currentFrame_ + 1, totalFrames_));
}

void MovieClip::show(int frame) {
    // Frame actions and code look at the frame; what shows is the children.
    currentFrame_ = frame;
    std::erase_if(timeline_, [](const Placement& p) { return !p.life.alive(); });
    for (const auto& p : timeline_) p.child->setTimelineHidden(frame < p.first || frame > p.last);
}

void MovieClip::advance() {
    const double now = context().now();
    // A tick in which stage time stood still moves nothing.
    if (now == steppedAt_) return;
    steppedAt_ = now;
    const int next = currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1;
    show(next);
    if (auto it = actions_.find(next); it != actions_.end()) {
        // The copy keeps the callable alive if it replaces its own map entry.
        auto action = it->second;  // the action may replace itself
        action(*this);
    }
}

}  // namespace tandemlark::platform
