#pragma once

#include "platform/TextField.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark::assets {
class Library;
}

namespace tandemlark::pages {

// A multi-line text whose laid-out lines are taller than its field: the field
// grows to hold every line and moves, in its place, into a drag scroller whose
// window is the field's old box, so the reader can drag the text to its last
// line. A text that fits is left as it is (nothing is made, null is given).
// Call it once the field has its text; the field keeps its name and object.
// The scroller is built from the library.
ScrollMOTION* scrollWhenTaller(platform::TextField& field, assets::Library& library);

}  // namespace tandemlark::pages
