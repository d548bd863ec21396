#pragma once

#include <string>

#include "platform/TextField.h"

namespace tandemlark {
class ScrollMOTION;
}

namespace tandemlark::pages {

// Puts a text into a multi-line field. A text that fits stays in the field
// and does not move. A text taller than the field is shown in the field's
// box as a column of pieces of a few lines each (only those near the box
// exist, so a text of any length costs the same), which the finger drags
// and throws with the list scroller, from its first line to its last; the
// field keeps the text but is hidden.
//
// Returns the scroller, added to the field's parent just above the field,
// or null when the text fits (or the field has no parent to hold one).
ScrollMOTION* showDraggableText(platform::TextField& field, std::u16string text);

}  // namespace tandemlark::pages
