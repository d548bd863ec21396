#include "widgets/ScrollMOTION.h"

#include <algorithm>
#include <cmath>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "platform/Context.h"
#include "platform/Throw.h"
#include "platform/Tween.h"

namespace tandemlark {

using platform::Event;
using platform::MouseEvent;

namespace {
// The throw's settings.
constexpr double kMaxDuration = 2.5;
constexpr double kMinDuration = 0.3;
constexpr double kOvershootTolerance = 0.5;
constexpr double kResistance = 300;
// Free vertical travel while dragging.
constexpr double kDragTop = -99999;
constexpr double kDragHeight = 99999999;
// The shortest time a release velocity is measured over: one frame. A release
// in the same millisecond as the last sample would divide by zero.
constexpr double kMinSampleMs = 1000.0 / 60.0;
}  // namespace

ScrollMOTION::ScrollMOTION(assets::Library& library) : MovieClip(library.context()) {
    library.build(assets::cls::ScrollMOTION, *this);
}

ScrollMOTION::~ScrollMOTION() {
    if (mc) mc->stopDrag();
}

void ScrollMOTION::configScroll(double x, double y, double w, double h,
                                std::unique_ptr<platform::DisplayObject> content) {
    if (mc) return;  // configured once
    _xScroll = x;
    _yScroll = y;
    _wScroll = w;
    _hScroll = h;
    _content = content.get();
    pendingContent_ = std::move(content);
    init();
}

void ScrollMOTION::init() {
    bounds = {_xScroll, _yScroll, _wScroll, _hScroll};
    auto clip = std::make_unique<platform::MovieClip>(context());
    // The column starts at the window's corner, where dragging keeps it
    // horizontally and where the throw rests when the column is short.
    clip->setX(bounds.x);
    clip->setY(bounds.y);
    mc = &add(std::move(clip));
    // The mask lies above the moving clip and takes the touches; it is
    // refreshed by hand (never on its own), and paints nothing where the
    // column has nothing.
    blitMask = platform::BlitMask::attach(*mc, bounds, 0);
    setMotionObject(*mc, bounds, 0);
    blitMask->addEventListener(MouseEvent::MOUSE_DOWN, this, &ScrollMOTION::mouseDownHandler);
    blitMask->addEventListener(platform::WheelEvent::MOUSE_WHEEL, this,
                               &ScrollMOTION::wheelHandler);
}

void ScrollMOTION::setMotionObject(platform::MovieClip& target, const platform::Rectangle& rect,
                                   double inset) {
    if (!pendingContent_) return;
    platform::DisplayObject& content = *pendingContent_;
    // The column is stretched sideways to the window; its height stays.
    content.setWidth(rect.width - inset);
    content.setX(inset / 2);
    content.setY(inset / 2);
    target.addChild(std::move(pendingContent_));
    blitMask->update(true);
}

bool ScrollMOTION::coasting() const {
    return throw_ && context().tweens().isActive(throw_);
}

double ScrollMOTION::scrollPosition() const {
    return mc ? bounds.top() - mc->y() : 0;
}

void ScrollMOTION::scrollTo(double position) {
    if (!mc) return;
    if (coasting()) {
        platform::Tween::killTweensOf(*mc);
        finishMotion();
    }
    const double overlap = std::max(0.0, mc->height() - bounds.height);
    mc->setY(bounds.top() - std::clamp(std::isfinite(position) ? position : 0.0, 0.0, overlap));
    blitMask->update(true);
}

bool ScrollMOTION::glideBy(double pixels) {
    // A finger on the column holds it.
    if (!mc || releaseStage_ || !std::isfinite(pixels)) return false;
    const double overlap = std::max(0.0, mc->height() - bounds.height);
    const double lo = bounds.top() - overlap, hi = bounds.top();
    // A glide asked for while one runs goes on from where that one rests.
    const bool gliding = glide_ && glide_ == throw_ && coasting();
    const double from = std::clamp(gliding ? glideTo_ : mc->y(), lo, hi);
    const double to = std::clamp(from - pixels, lo, hi);
    if (to == from) return false;
    glideTo_ = to;

    platform::ThrowVars vars;
    vars.resistance = kResistance;
    vars.maxDuration = kMaxDuration;
    vars.minDuration = kMinDuration;
    vars.overshootTolerance = kOvershootTolerance;
    vars.ease = platform::ease::strongOut;
    vars.velocity = platform::velocityToTravel(to - mc->y(), vars);
    vars.max = hi;
    vars.min = lo;
    platform::BlitMask* mask = blitMask;
    vars.onUpdate = [mask] { mask->update(false); };
    vars.onComplete = [this] { finishMotion(); };
    throw_ = glide_ = platform::Throw::to(*mc, std::move(vars));
    return true;
}

bool ScrollMOTION::glideToTop() {
    return glideBy(-std::numeric_limits<double>::max() / 4);
}

bool ScrollMOTION::glideToEnd() {
    return glideBy(std::numeric_limits<double>::max() / 4);
}

void ScrollMOTION::wheelHandler(platform::WheelEvent& e) {
    // The wheel turned away from the reader shows what lies above.
    if (e.handled || e.deltaY == 0) return;
    if (glideBy(-e.deltaY)) e.handled = true;
}

void ScrollMOTION::mouseDownHandler(MouseEvent&) {
    _lastPos = mc->y();
    // A running throw stops where it is; its completion does not run.
    platform::Tween::killTweensOf(*mc);
    throw_ = 0;
    y1 = y2 = mc->y();
    t1 = t2 = context().now();
    // Free far beyond both ends, also for a column taller than the usual
    // limit: a touch never makes the column jump.
    const double dragTop = std::min(kDragTop, bounds.top() - mc->height() + kDragTop);
    mc->startDrag(false, platform::Rectangle{bounds.x, dragTop, 0, kDragHeight});
    mc->removeEventListener(Event::ENTER_FRAME, this, &ScrollMOTION::enterFrameHandler);
    mc->addEventListener(Event::ENTER_FRAME, this, &ScrollMOTION::enterFrameHandler);
    // The release may come anywhere on the stage.
    stopListeningForRelease();
    if (platform::Stage* stage = mc->stage()) {
        releaseStage_ = stage;
        releaseStageLife_ = platform::Liveness(*stage);
        stage->addEventListener(MouseEvent::MOUSE_UP, this, &ScrollMOTION::mouseUpHandler);
    }
    blitMask->addEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollMOTION::mouseMoveHandler);
    // A touch after a drag keeps the drag's mark (it stops a coasting list
    // and is no tap); a touch after a touch without moves clears it.
    if (_lastMove) {
        _lastMove = false;
    } else {
        _moving = false;
    }
}

void ScrollMOTION::mouseMoveHandler(MouseEvent&) {
    _lastMove = true;
    const double moved = _lastPos - mc->y();
    if (moved > kTapSlop || moved < -kTapSlop) _moving = true;
}

void ScrollMOTION::enterFrameHandler(Event&) {
    y2 = y1;
    t2 = t1;
    y1 = mc->y();
    t1 = context().now();
    blitMask->update(false);
}

void ScrollMOTION::stopListeningForRelease() {
    if (releaseStage_ && releaseStageLife_.alive()) {
        releaseStage_->removeEventListener(MouseEvent::MOUSE_UP, this,
                                           &ScrollMOTION::mouseUpHandler);
    }
    releaseStage_ = nullptr;
}

void ScrollMOTION::mouseUpHandler(MouseEvent&) {
    blitMask->removeEventListener(MouseEvent::MOUSE_MOVE, this, &ScrollMOTION::mouseMoveHandler);
    mc->stopDrag();
    stopListeningForRelease();

    // Measured from the older of the two last samples: one to two frames.
    const double elapsedMs = std::max(context().now() - t2, kMinSampleMs);
    double velocity = (mc->y() - y2) / (elapsedMs / 1000);
    if (!std::isfinite(velocity)) velocity = 0;
    const double overlap = std::max(0.0, mc->height() - bounds.height);

    platform::ThrowVars vars;
    vars.velocity = velocity;
    vars.max = bounds.top();
    vars.min = bounds.top() - overlap;
    vars.resistance = kResistance;
    vars.maxDuration = kMaxDuration;
    vars.minDuration = kMinDuration;
    vars.overshootTolerance = kOvershootTolerance;
    vars.ease = platform::ease::strongOut;
    platform::BlitMask* mask = blitMask;
    vars.onUpdate = [mask] { mask->update(false); };
    vars.onComplete = [this] { finishMotion(); };
    throw_ = platform::Throw::to(*mc, std::move(vars));

    if (!_moving) {
        _idLink = mc->mouseY();
        LinkEvent tap(_idLink);
        dispatchEvent(tap);
    }
}

void ScrollMOTION::finishMotion() {
    throw_ = glide_ = 0;
    _moving = false;
    mc->removeEventListener(Event::ENTER_FRAME, this, &ScrollMOTION::enterFrameHandler);
}

}  // namespace tandemlark
