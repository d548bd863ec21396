#include "platform/Stage.h"

#include <algorithm>
#include <cmath>

namespace tandemlark::platform {

namespace {
// A swipe: at least this far horizontally, mostly sideways, and quick.
constexpr double kSwipeMinDistance = 60;
constexpr double kSwipeMaxMs = 600;
}  // namespace

Stage::Stage() {
    current_ = this;
    dirty_ = true;
    frameTicker_ = Runtime::get().addTicker(Phase::EnterFrame, *this,
                                            [] { EventDispatcher::broadcastEnterFrame(); });
}

Stage::~Stage() {
    Runtime::get().removeTicker(frameTicker_);
    if (current_ == this) current_ = nullptr;
}

Stage* Stage::current() {
    return current_;
}

DisplayObject* Stage::objectUnder(double x, double y) {
    DisplayObject* hit = DisplayObjectContainer::hitTest({x, y});
    return hit ? hit : this;
}

void Stage::dispatchMouse(DisplayObject* target, const char* type, double x, double y) {
    MouseEvent e(type, x, y);
    target->dispatchEvent(e);
}

void Stage::pointerDown(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    pointer_ = {x, y};
    pointerIsDown_ = true;
    downAt_ = pointer_;
    downTime_ = getTimer();
    DisplayObject* target = objectUnder(x, y);
    downTarget_ = target;
    downLife_ = Liveness(*target);
    dispatchMouse(target, MouseEvent::MOUSE_DOWN, x, y);
}

void Stage::pointerMove(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    pointer_ = {x, y};
    moveDragged();
    dispatchMouse(objectUnder(x, y), MouseEvent::MOUSE_MOVE, x, y);
}

void Stage::pointerUp(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    pointer_ = {x, y};
    const bool wasDown = pointerIsDown_;
    pointerIsDown_ = false;
    moveDragged();
    // A stroke that is a swipe is reported first, so that whatever the swipe
    // puts up (a shield over a pager) already takes the release.
    if (wasDown && gestureMode_) {
        const double dx = x - downAt_.x, dy = y - downAt_.y;
        if (std::abs(dx) >= kSwipeMinDistance && std::abs(dx) > 2 * std::abs(dy) &&
            getTimer() - downTime_ <= kSwipeMaxMs) {
            swipe(downAt_.x, downAt_.y, dx > 0 ? 1 : -1);
        }
    }
    DisplayObject* target = objectUnder(x, y);
    const Liveness targetLife(*target);
    DisplayObject* down = downLife_.alive() ? downTarget_ : nullptr;
    downTarget_ = nullptr;
    dispatchMouse(target, MouseEvent::MOUSE_UP, x, y);
    if (wasDown && down == target && targetLife.alive()) {
        dispatchMouse(target, MouseEvent::CLICK, x, y);
    }
}

void Stage::keyDown(unsigned keyCode) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode);
    dispatchEvent(e);
}

void Stage::keyUp(unsigned keyCode) {
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode);
    dispatchEvent(e);
}

void Stage::swipe(double x, double y, int directionX) {
    directionX = std::clamp(directionX, -1, 1);
    TransformGestureEvent e(TransformGestureEvent::GESTURE_SWIPE, directionX, 0);
    e.bubbles = true;
    objectUnder(x, y)->dispatchEvent(e);
}

void Stage::beginDrag(DisplayObject& obj, bool lockCenter, std::optional<Rectangle> bounds) {
    dragged_ = &obj;
    dragLife_ = Liveness(obj);
    dragBounds_ = bounds;
    if (lockCenter || !obj.parent()) {
        dragOffset_ = {0, 0};
    } else {
        const Point p = obj.parent()->globalToLocal(pointer_);
        dragOffset_ = {obj.x() - p.x, obj.y() - p.y};
    }
    moveDragged();
}

void Stage::endDrag(DisplayObject& obj) {
    if (dragged_ == &obj) dragged_ = nullptr;
}

void Stage::forget(const DisplayObject& obj) {
    if (dragged_ == &obj) dragged_ = nullptr;
    if (downTarget_ == &obj) downTarget_ = nullptr;
}

void Stage::moveDragged() {
    if (!dragged_ || !dragLife_.alive()) {
        dragged_ = nullptr;
        return;
    }
    DisplayObject& obj = *dragged_;
    Point p = obj.parent() ? obj.parent()->globalToLocal(pointer_) : pointer_;
    double nx = p.x + dragOffset_.x, ny = p.y + dragOffset_.y;
    if (dragBounds_) {
        const Rectangle& b = *dragBounds_;
        nx = std::clamp(nx, std::min(b.left(), b.right()), std::max(b.left(), b.right()));
        ny = std::clamp(ny, std::min(b.top(), b.bottom()), std::max(b.top(), b.bottom()));
    }
    obj.setX(nx);
    obj.setY(ny);
}

}  // namespace tandemlark::platform
