#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/Geometry.h"

namespace tandemlark::platform {

class Context;
class DisplayObjectContainer;
class Stage;
class RenderContext;

// Anything on the display list. Properties that are not finite numbers are
// ignored, so NaN or infinity never reaches the screen. Every display object
// belongs to the session whose context it was made with; the context must
// outlive it.
class DisplayObject : public EventDispatcher {
  public:
    explicit DisplayObject(Context& context) : context_(context) {}
    ~DisplayObject() override;

    Context& context() const { return context_; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    // Degrees, clockwise.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Size in the parent's space; setting one scales the object.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    const Tint& tint() const { return tint_; }
    void setTint(Tint t);

    // Whether touches may target this object (children still can when false
    // for containers; see mouseChildren).
    bool mouseEnabled = true;

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage the object is on (through its parents), or null.
    Stage* stage() const;

    // Position of the pointer in this object's space.
    double mouseX() const;
    double mouseY() const;

    Matrix localMatrix() const;
    Matrix worldMatrix() const;
    Point globalToLocal(Point p) const;
    Point localToGlobal(Point p) const;

    // Bounds in the object's own space (including children, visible or not,
    // except those hidden by a timeline), and in the space of another object
    // (the parent's when null). A container keeps its bounds once measured
    // and measures again only after something they depend on changed: a
    // child added, removed or moved among its siblings; a child's x, y,
    // scale, rotation or timeline hiding; a child's own bounds (see
    // boundsChanged). Moving, scaling or fading the container itself keeps
    // them, as do visibility, alpha and tint anywhere.
    virtual Rectangle localBounds() const { return {}; }
    Rectangle getBounds(const DisplayObject* space) const;

    // Dragging with the pointer, the object's position kept inside bounds (in
    // the parent's space).
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

    // Mouse events bubble from this object to the stage; others stay here.
    void dispatchEvent(Event& event) override;
    using EventDispatcher::dispatchEvent;

    // The topmost object under a point given in this object's space, or null.
    virtual DisplayObject* hitTest(Point local);
    // Whether the object's own area (not its children's) holds the point.
    virtual bool hitsArea(Point local) const;

    // Draws the object with the given world transform, inherited alpha and tint.
    virtual void render(RenderContext& ctx, const Matrix& world, double alpha,
                        const Tint& tint) const;

    // Hidden by the timeline of the clip that holds it (not the same as
    // `visible`, which belongs to the code).
    bool timelineHidden() const { return timelineHidden_; }
    void setTimelineHidden(bool h);

    // Whether the object shows on the current stage: it and every ancestor
    // are visible, not hidden by a timeline and not fully transparent, up to
    // the stage. A hidden object that another draws in its place (a blit
    // mask's target) shows where that one shows.
    bool onDisplay() const;
    // The same, except that transparency does not count: the object would
    // show were its ancestors' opacities raised (a panel about to fade in).
    bool onDisplayOrFading() const;
    // Names the object that draws this hidden one in its place (null: none).
    // The proxy draws it only inside the proxy's own bounds, so a change in
    // the hidden object is drawn again only where the two meet.
    void setShownThrough(const DisplayObject* proxy);
    const DisplayObject* shownThrough() const { return shownThrough_; }

    // Told when whether the object shows may have changed: its own or an
    // ancestor's visibility, timeline, transparency or proxy, or its place
    // in the tree. Containers pass it on to the children it concerns (not to
    // those hidden by themselves); clips start or stop their frames by it.
    // The display list calls it after the change.
    virtual void showingMayHaveChanged() {}

    // Told by a changing object inside `target`, a hidden object this one
    // draws in its place: whatever this one keeps of the target's look may
    // be stale where `changed` is (it is told before and after the change).
    virtual void proxiedChange(const DisplayObject& target, const DisplayObject& changed) const {
        (void)target, (void)changed;
    }

  protected:
    // An object with ENTER_FRAME listeners hears the stage's frames.
    void listeningStarted(const EventName& type) override;
    // Only the stage calls it, on itself.
    void markAsStage() { isStage_ = true; }

    // Tells the stage that what the object shows is about to change: called
    // before the change (the stage notes the area the object covers now and
    // redraws it together with the area it covers at the next draw). Changes
    // to an object that does not show cause no redraw. Changes that may make
    // an object show call it after the change as well.
    void invalidate() const;
    // Tells the containers above that this object's localBounds changed
    // (after the change): every subclass whose bounds follow its own state
    // (a shape's fills, a picture, a box size) calls it whenever that state
    // changes. Bounds that change without it stay stale in the containers
    // above, and the screen is then not drawn again where it should be.
    void boundsChanged() const;

  private:
    friend class DisplayObjectContainer;
    friend class Stage;

    // The stage the object shows on, or null when it does not show (or,
    // when `transparentShows`, would not show at any opacity).
    Stage* shownOn(bool transparentShows = false) const;

    Context& context_;
    double x_ = 0, y_ = 0, alpha_ = 1, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    bool timelineHidden_ = false;
    bool isStage_ = false;
    std::string name_;
    Tint tint_;
    DisplayObjectContainer* parent_ = nullptr;
    const DisplayObject* shownThrough_ = nullptr;
    // The stage's draw count when the object last told it of a change.
    mutable std::uint64_t notedAt_ = 0;
};

// A display object with ordered children; the last child is drawn on top.
class DisplayObjectContainer : public DisplayObject {
  public:
    using DisplayObject::DisplayObject;
    ~DisplayObjectContainer() override;

    // Takes ownership; a child already elsewhere must be removed first.
    DisplayObject& addChild(std::unique_ptr<DisplayObject> child);
    DisplayObject& addChildAt(std::unique_ptr<DisplayObject> child, int index);
    template <class T>
    T& add(std::unique_ptr<T> child) {
        return static_cast<T&>(addChild(std::move(child)));
    }
    // Gives the child back to the caller (null when it is not a child here).
    std::unique_ptr<DisplayObject> removeChild(DisplayObject& child);
    std::unique_ptr<DisplayObject> removeChildAt(int index);
    // Removes the child and destroys it at the end of the frame: safe during a
    // dispatch that involves it.
    void disposeChild(DisplayObject& child);
    void removeAllChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* getChildAt(int index) const;
    // The child of that name placed last, or null.
    DisplayObject* getChildByName(const std::string& name) const;
    template <class T>
    T* child(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    int getChildIndex(const DisplayObject& child) const;
    void setChildIndex(DisplayObject& child, int index);
    bool contains(const DisplayObject& obj) const;

    bool mouseChildren = true;

    // Whether the container is a plain Sprite, MovieClip or container, which
    // draws nothing but its children (so they can be drawn one by one).
    bool plain() const;

    Rectangle localBounds() const override;
    DisplayObject* hitTest(Point local) override;
    void showingMayHaveChanged() override;
    bool hitsArea(Point local) const override { return selfBounds().contains(local.x, local.y); }
    void render(RenderContext& ctx, const Matrix& world, double alpha,
                const Tint& tint) const override;

  protected:
    // Destroys every child now (a container that must outlive its children's
    // destructors calls it first in its own).
    void destroyChildren();
    // Own drawing before the children (backgrounds of subclasses).
    virtual void renderSelf(RenderContext&, const Matrix&, double, const Tint&) const {}
    // The area of that drawing; a subclass calls selfBoundsChanged after it
    // changes.
    virtual Rectangle selfBounds() const { return {}; }
    void selfBoundsChanged() const;

  private:
    friend class DisplayObject;

    // Forgets the kept bounds of `c` and of the containers above it that
    // still keep theirs. A container that keeps its bounds keeps those of
    // every child container they depend on, so the walk stops at the first
    // container that keeps none: everything above it depends on nothing
    // below (it is hidden by a timeline) or keeps none either.
    static void forgetBoundsFrom(const DisplayObjectContainer* c);

    std::vector<std::unique_ptr<DisplayObject>> children_;
    mutable std::int8_t plain_ = -1;  // unknown until asked
    mutable bool boundsKept_ = false;
    mutable Rectangle bounds_;
};

class Sprite : public DisplayObjectContainer {
  public:
    using DisplayObjectContainer::DisplayObjectContainer;
};

}  // namespace tandemlark::platform
