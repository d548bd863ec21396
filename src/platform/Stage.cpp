#include "platform/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/Context.h"

namespace tandemlark::platform {

namespace {
// A swipe: at least this far horizontally, mostly sideways, and quick.
constexpr double kSwipeMinDistance = 60;
constexpr double kSwipeMaxMs = 600;
}  // namespace

Stage::Stage(Context& context) : DisplayObjectContainer(context) {
    markAsStage();
    frameTicker_ =
        context.runtime().addTicker(Phase::EnterFrame, *this, [this] { broadcastEnterFrame(); });
}

Stage::~Stage() {
    // The children go while the stage is whole: their destructors may still
    // end a drag or a touch.
    destroyChildren();
    context().runtime().removeTicker(frameTicker_);
}

void Stage::hearFrames(DisplayObject& obj) {
    for (const auto& [o, life] : frameAudience_) {
        if (o == &obj && life.alive()) return;
    }
    frameAudience_.push_back({&obj, Liveness(obj)});
}

void Stage::broadcastEnterFrame() {
    // Listeners that join during the broadcast hear from the next frame on.
    const std::size_t count = frameAudience_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto [obj, life] = frameAudience_[i];
        if (life.alive() && obj->hasEventListener(Event::ENTER_FRAME)) {
            Event e(Event::ENTER_FRAME);
            obj->dispatchEvent(e);
        }
    }
    std::erase_if(frameAudience_, [](const auto& p) {
        return !p.second.alive() || !p.first->hasEventListener(Event::ENTER_FRAME);
    });
}

namespace {
// The stage rectangle an object covers, in whole pixels with a pixel to spare
// for rounding at its edges; empty when it covers nothing.
Rectangle coveredArea(const DisplayObject& obj) {
    const Rectangle local = obj.localBounds();
    if (local.empty()) return {};
    const Rectangle r = obj.worldMatrix().transform(local);
    const double l = std::floor(r.x) - 1, t = std::floor(r.y) - 1;
    const Rectangle whole{l, t, std::ceil(r.right()) + 1 - l, std::ceil(r.bottom()) + 1 - t};
    Rectangle area = whole.intersected({0, 0, Stage::kWidth, Stage::kHeight});
    // What a proxy draws in place of a hidden ancestor (a blit mask's long
    // column) shows only inside the proxy: the rest of it is never drawn.
    for (const DisplayObject* o = &obj; o && !area.empty(); o = o->parent()) {
        if (!o->visible() && o->shownThrough())
            area = area.intersected(coveredArea(*o->shownThrough()));
    }
    return area.empty() ? Rectangle{} : area;
}

bool meet(const Rectangle& a, const Rectangle& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

// Above this share of the stage, one pass over the whole stage costs less
// than several clipped passes.
constexpr double kWholeShare = 0.5;
constexpr std::size_t kMaxRects = 6;
}  // namespace

void Stage::noteChange(const DisplayObject& obj) {
    dirty_ = true;
    if (whole_ || obj.notedAt_ == draws_ + 1) return;
    obj.notedAt_ = draws_ + 1;
    const Rectangle before = coveredArea(obj);
    if (!before.empty()) region_.push_back(before);
    changed_.push_back({&obj, Liveness(obj)});
}

std::vector<Rectangle> Stage::takeRedrawRegion() {
    std::vector<Rectangle> rects;
    if (dirty_ && !whole_) {
        rects = std::move(region_);
        for (const auto& [obj, life] : changed_) {
            if (!life.alive() || !obj->onDisplay()) continue;
            const Rectangle now = coveredArea(*obj);
            if (!now.empty()) rects.push_back(now);
        }
        // Rectangles that meet become one, until none meet.
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    if (!meet(rects[i], rects[j])) continue;
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
        double area = 0;
        for (const auto& r : rects) area += r.width * r.height;
        if (rects.size() > kMaxRects || area > kWholeShare * kWidth * kHeight) whole_ = true;
    }
    if (dirty_ && whole_) rects = {{0, 0, kWidth, kHeight}};
    region_.clear();
    changed_.clear();
    dirty_ = whole_ = false;
    ++draws_;
    return rects;
}

DisplayObject* Stage::objectUnder(double x, double y) {
    DisplayObject* hit = DisplayObjectContainer::hitTest({x, y});
    return hit ? hit : this;
}

void Stage::dispatchMouse(DisplayObject* target, const EventType<MouseEvent>& type, double x,
                          double y) {
    MouseEvent e(type, x, y);
    target->dispatchEvent(e);
}

void Stage::pointerDown(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    pointer_ = {x, y};
    pointerIsDown_ = true;
    downAt_ = pointer_;
    downTime_ = context().now();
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
            context().now() - downTime_ <= kSwipeMaxMs) {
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

void Stage::keyDown(unsigned keyCode, KeyModifiers mods) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, mods);
    dispatchEvent(e);
}

void Stage::keyUp(unsigned keyCode, KeyModifiers mods) {
    KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, mods);
    dispatchEvent(e);
}

bool Stage::wheel(double x, double y, double deltaX, double deltaY) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(deltaX) ||
        !std::isfinite(deltaY) || (deltaX == 0 && deltaY == 0))
        return false;
    // A wheel turned while a finger holds something changes nothing.
    if (pointerIsDown_) return false;
    WheelEvent e(WheelEvent::MOUSE_WHEEL, x, y, deltaX, deltaY);
    objectUnder(x, y)->dispatchEvent(e);
    return e.handled;
}

void Stage::swipe(double x, double y, int directionX) {
    directionX = std::clamp(directionX, -1, 1);
    TransformGestureEvent e(TransformGestureEvent::GESTURE_SWIPE, directionX, 0, true);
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
