#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Runtime.h"

namespace tandemlark::platform {

// The root of the display list of a session: 640 x 960, white. Receives
// input in stage coordinates and turns it into mouse, key and gesture events,
// and sends ENTER_FRAME once a frame to every display object that listens for
// it (on the stage or not). The session's context owns it.
class Stage : public DisplayObjectContainer {
  public:
    static constexpr double kWidth = 640;
    static constexpr double kHeight = 960;

    explicit Stage(Context& context);
    ~Stage() override;

    // What needs drawing again. A change to an object that shows notes the
    // area it covered (noteChange, before the change) and, at the next draw,
    // the area it covers then; everything else on the stage stays as drawn.
    // invalidateAll asks for the whole stage (a new or exposed window).
    void invalidateAll() { dirty_ = true, whole_ = true; }
    bool dirty() const { return dirty_; }
    void noteChange(const DisplayObject& obj);
    // The stage rectangles to draw again (whole pixels, none overlapping,
    // the whole stage when that is cheaper) and forgets them; empty when
    // nothing changed.
    std::vector<Rectangle> takeRedrawRegion();
    // How many draws the stage has had (drawn frames, for measurements).
    std::uint64_t draws() const { return draws_; }

    double stageWidth() const { return kWidth; }
    double stageHeight() const { return kHeight; }
    Point pointer() const { return pointer_; }

    // Pointer input, in stage coordinates.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    // Key input (codes of Keyboard); the device Back key arrives as
    // Keyboard::BACK.
    void keyDown(unsigned keyCode, KeyModifiers mods = {});
    void keyUp(unsigned keyCode, KeyModifiers mods = {});
    // A wheel turn or touchpad stroke over a stage point (see WheelEvent);
    // true when something moved for it.
    bool wheel(double x, double y, double deltaX, double deltaY);
    // A swipe gesture with a horizontal direction of -1, 0 or 1, at a point.
    void swipe(double x, double y, int directionX);

    // In gesture mode, a quick horizontal stroke of the pointer is also
    // reported as a swipe. The mode stays for the rest of the session.
    void setGestureMode(bool on) { gestureMode_ = on; }
    bool gestureMode() const { return gestureMode_; }

    DisplayObject* objectUnder(double x, double y);

    // Drag support for DisplayObject::startDrag.
    void beginDrag(DisplayObject& obj, bool lockCenter, std::optional<Rectangle> bounds);
    void endDrag(DisplayObject& obj);
    // Drops every reference to an object that leaves the display list.
    void forget(const DisplayObject& obj);
    // From now on sends ENTER_FRAME to the object every frame, for as long as
    // it lives and listens for it.
    void hearFrames(DisplayObject& obj);

    bool hitsArea(Point) const override { return true; }

  private:
    void moveDragged();
    void dispatchMouse(DisplayObject* target, const EventType<MouseEvent>& type, double x,
                       double y);
    void broadcastEnterFrame();

    bool dirty_ = true;
    bool whole_ = true;
    std::vector<Rectangle> region_;
    std::vector<std::pair<const DisplayObject*, Liveness>> changed_;
    std::uint64_t draws_ = 0;
    bool gestureMode_ = false;
    std::vector<std::pair<DisplayObject*, Liveness>> frameAudience_;

    Point pointer_;
    DisplayObject* downTarget_ = nullptr;
    Liveness downLife_;
    Point downAt_;
    double downTime_ = 0;
    bool pointerIsDown_ = false;

    DisplayObject* dragged_ = nullptr;
    Liveness dragLife_;
    Point dragOffset_;
    std::optional<Rectangle> dragBounds_;

    Runtime::TickerId frameTicker_ = 0;
};

}  // namespace tandemlark::platform
