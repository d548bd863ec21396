/*
 * Implements display objects (place, alpha, visibility, transforms, events, hit tests) and
 * containers (an owned child list, cached bounds, drawing). Each setter ignores non-finite input
 * and, when the value really changes, reports the covered area to the stage through invalidate.
 * Setters that move or resize also drop the cached bounds of every ancestor. shownOn walks
 * parents, and proxies for hidden objects, to decide whether a change is reported at all. Removed
 * children go to the runtime for later disposal. Bubbling events follow a path fixed when dispatch
 * starts.
 */
#include "platform/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/Context.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"

namespace tandemlark::platform {

namespace {
// isfinite rejects NaN and both infinities, so the setters below ignore them.
bool finite(double v) {
    return std::isfinite(v);
}
}  // namespace

// Owned by its parent, an object is destroyed only once off the stage (its
// removal noted the area it covered); the stage holds no reference that
// outlives it.
DisplayObject::~DisplayObject() = default;

// Climbs toward the root. A timeline-hidden object, or one whose alpha is not above 0 (unless
// transparentShows), ends with null. An invisible object with a proxy continues from the proxy
// instead of its parent. A root that is a Stage is returned; any other root gives null.
Stage* DisplayObject::shownOn(bool transparentShows) const {
    const DisplayObject* o = this;
    for (;;) {
        if (o->timelineHidden_ || (!transparentShows && !(o->alpha_ > 0))) return nullptr;
        if (!o->visible_) {
            if (!o->shownThrough_) return nullptr;
            o = o->shownThrough_;
            continue;
        }
        if (!o->parent_) {
            return o->isStage_ ? const_cast<Stage*>(static_cast<const Stage*>(o)) : nullptr;
        }
        o = o->parent_;
    }
}

bool DisplayObject::onDisplay() const {
    return shownOn() != nullptr;
}

bool DisplayObject::onDisplayOrFading() const {
    return shownOn(true) != nullptr;
}

// Objects not shown report nothing. Every hidden ancestor with a proxy also passes the change to
// that proxy, naming both the ancestor and the changed object.
void DisplayObject::invalidate() const {
    Stage* s = shownOn();
    if (!s) return;
    s->noteChange(*this);
    // A proxy that draws an ancestor in its place learns what changed in it.
    for (const DisplayObject* o = parent_; o; o = o->parent_) {
        if (!o->visible_ && o->shownThrough_) o->shownThrough_->proxiedChange(*o, *this);
    }
}

void DisplayObject::listeningStarted(const EventName& type) {
    // Compares addresses, so only the ENTER_FRAME constant itself starts frame delivery.
    if (&type == &Event::ENTER_FRAME) context_.stage().hearFrames(*this);
}

void DisplayObject::boundsChanged() const {
    // Starts at the parent: the object's own bounds change, and what goes stale are the cached
    // unions above it.
    DisplayObjectContainer::forgetBoundsFrom(parent_);
}

// Where a child lies counts in its parent's bounds as much as its own bounds
// do: every change of place, scale or turn tells the parents.
void DisplayObject::setX(double v) {
    // The comma operator runs left to right: the old area is reported while the old x still holds,
    // then the parents' bounds caches are dropped.
    if (finite(v) && v != x_) invalidate(), x_ = v, boundsChanged();
}
void DisplayObject::setY(double v) {
    if (finite(v) && v != y_) invalidate(), y_ = v, boundsChanged();
}
void DisplayObject::setAlpha(double v) {
    if (!finite(v)) return;
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    const bool wasClear = !(alpha_ > 0);
    // Reported before and after the change, so both old and new areas are noted.
    // showingMayHaveChanged fires only when alpha crosses zero: 0.5 to 0.2 does not, 0.3 to 0
    // does.
    invalidate(), alpha_ = v, invalidate();
    if (wasClear != !(alpha_ > 0)) showingMayHaveChanged();
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    invalidate(), visible_ = v, invalidate();
    showingMayHaveChanged();
}
void DisplayObject::setShownThrough(const DisplayObject* proxy) {
    if (proxy == shownThrough_) return;
    shownThrough_ = proxy;
    showingMayHaveChanged();
}
void DisplayObject::setRotation(double degrees) {
    if (!finite(degrees)) return;
    // Kept in (-180, 180] like the runtime reports it.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    if (r != rotation_) invalidate(), rotation_ = r, boundsChanged();
}
void DisplayObject::setScaleX(double v) {
    if (finite(v) && v != scaleX_) invalidate(), scaleX_ = v, boundsChanged();
}
void DisplayObject::setScaleY(double v) {
    if (finite(v) && v != scaleY_) invalidate(), scaleY_ = v, boundsChanged();
}
void DisplayObject::setTint(Tint t) {
    if (!finite(t.strength)) return;
    t.strength = std::clamp(t.strength, 0.0, 1.0);
    if (t.rgb == tint_.rgb && t.strength == tint_.strength) return;
    // Only a colour changes, so one report covers the area and bounds stay cached.
    invalidate();
    tint_ = t;
}
void DisplayObject::setTimelineHidden(bool h) {
    if (h == timelineHidden_) return;
    // A child hidden by a timeline counts in no bounds.
    invalidate(), timelineHidden_ = h, boundsChanged(), invalidate();
    showingMayHaveChanged();
}

double DisplayObject::width() const {
    // Measured in the parent's space, so scale and rotation are included.
    return getBounds(nullptr).width;
}
double DisplayObject::height() const {
    return getBounds(nullptr).height;
}

void DisplayObject::setWidth(double w) {
    if (!finite(w) || w < 0) return;
    // Scales the unrotated local bounds: a base width of 50 and w = 100 give scaleX 2. With a zero
    // base nothing changes.
    const double base = localBounds().width;
    if (base > 0) setScaleX(w / base);
}
void DisplayObject::setHeight(double h) {
    if (!finite(h) || h < 0) return;
    const double base = localBounds().height;
    if (base > 0) setScaleY(h / base);
}

// Follows parents only, whatever their visibility, unlike shownOn.
Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->isStage_ ? const_cast<Stage*>(static_cast<const Stage*>(o)) : nullptr;
}

Matrix DisplayObject::localMatrix() const {
    const double rad = rotation_ * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Scale is applied first, then rotation, then the x/y translation.
    return {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_};
}

Matrix DisplayObject::worldMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        // Stops below the stage, so world coordinates are the stage's own coordinates and ignore
        // any transform the stage has.
        if (p->isStage_) break;
        m = p->localMatrix() * m;
    }
    return m;
}

Point DisplayObject::globalToLocal(Point p) const {
    return worldMatrix().inverted().apply(p);
}
Point DisplayObject::localToGlobal(Point p) const {
    return worldMatrix().apply(p);
}

double DisplayObject::mouseX() const {
    return globalToLocal(context_.stage().pointer()).x;
}
double DisplayObject::mouseY() const {
    return globalToLocal(context_.stage().pointer()).y;
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    const Rectangle local = localBounds();
    if (!space) return localMatrix().transform(local);
    // Maps through stage coordinates: this object to the stage, then the stage into `space`. A
    // null space gives bounds in the parent's coordinates.
    const Matrix toSpace = space->worldMatrix().inverted() * worldMatrix();
    return toSpace.transform(local);
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    context_.stage().beginDrag(*this, lockCenter, bounds);
}
void DisplayObject::stopDrag() {
    context_.stage().endDrag(*this);
}

void DisplayObject::dispatchEvent(Event& event) {
    event.target = this;
    if (!event.bubbles) {
        notify(event);
        return;
    }
    // The path is fixed when the event starts; an object that dies on the
    // way stops the bubbling above it.
    std::vector<std::pair<DisplayObject*, Liveness>> path;
    // The Liveness of every object is taken before any handler runs. If a handler destroys an
    // object on the path, bubbling ends there.
    for (DisplayObject* o = this; o; o = o->parent_) path.push_back({o, Liveness(*o)});
    auto* mouse = dynamic_cast<MouseEvent*>(&event);
    for (auto& [obj, life] : path) {
        if (!life.alive()) return;
        if (mouse) {
            // Each object on the path gets the point in its own coordinates.
            const Point p = obj->globalToLocal({mouse->stageX, mouse->stageY});
            mouse->localX = p.x;
            mouse->localY = p.y;
        }
        obj->notify(event);
    }
}

bool DisplayObject::hitsArea(Point local) const {
    return localBounds().contains(local.x, local.y);
}

DisplayObject* DisplayObject::hitTest(Point local) {
    // `local` is in this object's coordinates; alpha is not checked, so a transparent object can
    // still be hit.
    if (!visible_ || timelineHidden_ || !mouseEnabled) return nullptr;
    return hitsArea(local) ? this : nullptr;
}

void DisplayObject::render(RenderContext&, const Matrix&, double, const Tint&) const {}

// ---------------------------------------------------------------------------

DisplayObjectContainer::~DisplayObjectContainer() {
    destroyChildren();
}

void DisplayObjectContainer::destroyChildren() {
    // Parent links are cleared before the children die, so a dying child finds no parent. The
    // moved-out children are destroyed when `doomed` leaves scope.
    for (auto& c : children_) c->parent_ = nullptr;
    auto doomed = std::move(children_);
    // A moved-from vector is left in an unspecified state; clear makes it empty.
    children_.clear();
    forgetBoundsFrom(this);
}

void DisplayObjectContainer::selfBoundsChanged() const {
    forgetBoundsFrom(this);
}

void DisplayObjectContainer::forgetBoundsFrom(const DisplayObjectContainer* c) {
    // Stops at the first container whose cache is already dropped. A parent's localBounds fills
    // each child's cache, so a container with no cache never has an ancestor that still holds one.
    for (; c && c->boundsKept_; c = c->parent_) c->boundsKept_ = false;
}

DisplayObject& DisplayObjectContainer::addChild(std::unique_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject& DisplayObjectContainer::addChildAt(std::unique_ptr<DisplayObject> child, int index) {
    // A negative index means the front and one past the end means appending: with 3 children, -2
    // gives 0 and 9 gives 3.
    index = std::clamp(index, 0, numChildren());
    child->parent_ = this;
    auto it = children_.insert(children_.begin() + index, std::move(child));
    forgetBoundsFrom(this);
    DisplayObject& added = **it;
    // Reported only after insertion, once the child can find the stage. ADDED_TO_STAGE goes out
    // whenever the container's root is a Stage, even if it is hidden.
    added.invalidate();
    added.showingMayHaveChanged();
    if (stage()) {
        Event e(Event::ADDED_TO_STAGE);
        added.dispatchEvent(e);
    }
    return added;
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject& child) {
    const int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i);
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // Reported while still attached, since shownOn can no longer reach the stage afterwards.
    children_[index]->invalidate();
    auto owned = std::move(children_[index]);
    children_.erase(children_.begin() + index);
    forgetBoundsFrom(this);
    owned->parent_ = nullptr;
    context().stage().forget(*owned);
    owned->showingMayHaveChanged();
    return owned;
}

void DisplayObjectContainer::showingMayHaveChanged() {
    // A child hidden by itself stays hidden whatever its ancestors do (a
    // hidden child drawn through a proxy follows the proxy instead).
    for (const auto& c : children_) {
        if (c->visible_ && !c->timelineHidden_ && c->alpha_ > 0) c->showingMayHaveChanged();
    }
}

void DisplayObjectContainer::disposeChild(DisplayObject& child) {
    if (auto owned = removeChild(child)) {
        // Destruction is deferred to the runtime rather than happening here, inside a caller that
        // may belong to the child.
        context().runtime().disposeLater(std::shared_ptr<DisplayObject>(std::move(owned)));
    }
}

void DisplayObjectContainer::removeAllChildren() {
    // Taking from the end means no erase ever shifts the remaining children.
    while (!children_.empty()) {
        context().runtime().disposeLater(
            std::shared_ptr<DisplayObject>(removeChildAt(numChildren() - 1)));
    }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    return (index >= 0 && index < numChildren()) ? children_[index].get() : nullptr;
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    // Searches from the top of the draw order, so the last-added of several same-named children
    // wins.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->name() == name) return it->get();
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject& child) const {
    for (int i = 0; i < numChildren(); ++i) {
        if (children_[i].get() == &child) return i;
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject& child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) return;
    // The index counts after the child is taken out: with 3 children, moving the first to 5 clamps
    // to 2, the top.
    index = std::clamp(index, 0, numChildren() - 1);
    // Only the draw order changes, so the area is reported once.
    child.invalidate();
    auto owned = std::move(children_[from]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(owned));
    // Bounds do not depend on the order, but a union's rounding may.
    forgetBoundsFrom(this);
}

bool DisplayObjectContainer::contains(const DisplayObject& obj) const {
    // Also true when `obj` is this container itself.
    for (const DisplayObject* o = &obj; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

bool DisplayObjectContainer::plain() const {
    // Comparing types costs more than the rest of a capture's visit: asked
    // once per object.
    if (plain_ < 0) {
        const std::type_info& t = typeid(*this);
        // Only an exact type match counts, so a subclass of Sprite is not plain. plain_ stays -1
        // until the first ask.
        plain_ =
            t == typeid(Sprite) || t == typeid(DisplayObjectContainer) || t == typeid(MovieClip);
    }
    return plain_ == 1;
}

Rectangle DisplayObjectContainer::localBounds() const {
    if (boundsKept_) return bounds_;
    Rectangle r = selfBounds();
    // The container's own drawing starts the union only if it is not zero-sized. A child is
    // skipped only when its transformed bounds are zero-sized and its own width is 0, so a
    // zero-width child with height still counts.
    bool any = !(r.width == 0 && r.height == 0);
    for (const auto& c : children_) {
        if (c->timelineHidden()) continue;
        const Rectangle own = c->localBounds();
        const Rectangle cb = c->localMatrix().transform(own);
        if (cb.width == 0 && cb.height == 0 && own.width == 0) continue;
        r = any ? r.united(cb) : cb;
        any = true;
    }
    // bounds_ and boundsKept_ can be written from this const method; the cache lasts until
    // forgetBoundsFrom clears it.
    bounds_ = r;
    boundsKept_ = true;
    return r;
}

DisplayObject* DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || timelineHidden()) return nullptr;
    // Without mouseChildren, a touch on a child is the container's own.
    if (mouseChildren || mouseEnabled) {
        // Tested from the top of the draw order, with the point mapped into each child's
        // coordinates.
        for (int i = numChildren() - 1; i >= 0; --i) {
            DisplayObject* c = children_[i].get();
            const Point p = c->localMatrix().inverted().apply(local);
            if (DisplayObject* hit = c->hitTest(p)) return mouseChildren ? hit : this;
        }
    }
    if (mouseEnabled && hitsArea(local)) return this;
    return nullptr;
}

void DisplayObjectContainer::render(RenderContext& ctx, const Matrix& world, double alpha,
                                    const Tint& tint) const {
    renderSelf(ctx, world, alpha, tint);
    for (const auto& c : children_) {
        // Children with alpha at or below 0 are not drawn. A child's own tint replaces the
        // inherited one unless it is none, and alphas multiply: 0.5 inside 0.5 draws at 0.25.
        if (!c->visible() || c->timelineHidden() || c->alpha() <= 0) continue;
        const Tint& t = c->tint().none() ? tint : c->tint();
        c->render(ctx, world * c->localMatrix(), alpha * c->alpha(), t);
    }
}

}  // namespace tandemlark::platform
