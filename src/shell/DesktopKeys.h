#pragma once

#include "platform/DisplayObject.h"
#include "platform/Event.h"

namespace tandemlark {

class ScrollMOTION;
class ScrollSWIPE;

// What a key pressed on a desktop asks of the shell.
enum class KeyCommand {
    None,
    // Escape, Backspace, Alt+Left: close the photo viewer, else the back
    // button's step.
    Back,
    // Ctrl+Q: end the client.
    Quit,
    // Up, Down: a line; Page Up, Page Down, Space (Shift+Space up): a
    // window; Home, End: to the start or the end.
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ToStart,
    ToEnd,
    // Left, Right: on through the photos or the pages of thumbnails the way
    // a right-to-left reader goes (Left), or back (Right).
    Forward,
    Backward,
};

KeyCommand commandFor(const platform::KeyboardEvent& key);

// The list or text that keys scroll on a page: the scroller whose window is
// under the pointer, else the largest one that shows; null when none shows.
ScrollMOTION* keyScroller(platform::DisplayObject& page, platform::Point pointer);
// The pager of thumbnails that shows on a page, or null.
ScrollSWIPE* keyPager(platform::DisplayObject& page);

// Carries out a scrolling command on a scroller; false when it has nothing
// to do with scrolling.
bool scrollFor(KeyCommand command, ScrollMOTION& scroller);

}  // namespace tandemlark
