/*
 * Puts a text field whose text is taller than its box into a drag scroller that takes the field's
 * place, position and stacking index. The field grows to its full text height inside a column
 * clip. The scroller's window keeps the old box size.
 */
#include "pages/ScrollableText.h"

#include <cmath>

namespace tandemlark::pages {

ScrollMOTION* scrollWhenTaller(platform::TextField& field, assets::Library& library) {
    platform::DisplayObjectContainer* parent = field.parent();
    const double w = field.boxWidth(), h = field.boxHeight();
    // The text height plus a gutter on each side, rounded up to a whole unit.
    const double needed = std::ceil(field.textHeight() + 2 * platform::TextField::kGutter);
    // A field with no parent has no place to take, so it is left alone, like a text that fits.
    if (!parent || !(needed > h)) return nullptr;

    const double x = field.x(), y = field.y();
    // The index is read before removal so the scroller goes back in at the same depth.
    const int index = parent->getChildIndex(field);
    std::unique_ptr<platform::DisplayObject> owned = parent->removeChild(field);
    field.setBoxSize(w, needed);
    field.setX(0);
    field.setY(0);
    auto column = std::make_unique<platform::MovieClip>(field.context());
    column->addChild(std::move(owned));

    auto& scroller = static_cast<ScrollMOTION&>(
        parent->addChildAt(std::make_unique<ScrollMOTION>(library), index));
    scroller.setX(x);
    scroller.setY(y);
    scroller.configScroll(0, 0, w, h, std::move(column));
    return &scroller;
}

}  // namespace tandemlark::pages
