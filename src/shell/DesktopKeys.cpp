/*
 * Turns a desktop key press into a KeyCommand and finds what on a page such a command acts on: the
 * scroller under the pointer or else the largest one showing, and the first thumbnail pager
 * showing. scrollFor then carries out the scrolling commands on a scroller by gliding it a wheel
 * notch, a window's height, or to either end. Nothing is kept between calls; each function works
 * only from its arguments and the display tree.
 */
#include "shell/DesktopKeys.h"

#include <vector>

#include "platform/Context.h"

#include "widgets/ScrollMOTION.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark {

namespace Keyboard = platform::Keyboard;

KeyCommand commandFor(const platform::KeyboardEvent& key) {
    // "Plain" means neither Ctrl nor Alt; Shift is not tested here, so Shift+Up still gives
    // LineUp, and Space alone uses Shift to pick its direction.
    const bool plain = !key.ctrlKey && !key.altKey;
    switch (key.keyCode) {
        case Keyboard::Q:
            // Shift is not tested, so Ctrl+Shift+Q also quits; Ctrl+Alt+Q gives None.
            return key.ctrlKey && !key.altKey ? KeyCommand::Quit : KeyCommand::None;
        case Keyboard::ESCAPE:
        case Keyboard::BACKSPACE:
            return plain ? KeyCommand::Back : KeyCommand::None;
        case Keyboard::LEFT:
            // Alt+Left is tested before the plain case so that it means Back rather than Forward;
            // Ctrl+Alt+Left falls through to None.
            if (key.altKey && !key.ctrlKey) return KeyCommand::Back;
            return plain ? KeyCommand::Forward : KeyCommand::None;
        case Keyboard::RIGHT:
            return plain ? KeyCommand::Backward : KeyCommand::None;
        case Keyboard::UP:
            return plain ? KeyCommand::LineUp : KeyCommand::None;
        case Keyboard::DOWN:
            return plain ? KeyCommand::LineDown : KeyCommand::None;
        case Keyboard::PAGE_UP:
            return plain ? KeyCommand::PageUp : KeyCommand::None;
        case Keyboard::PAGE_DOWN:
            return plain ? KeyCommand::PageDown : KeyCommand::None;
        case Keyboard::SPACE:
            if (!plain) return KeyCommand::None;
            // Space pages down; Shift+Space pages up.
            return key.shiftKey ? KeyCommand::PageUp : KeyCommand::PageDown;
        case Keyboard::HOME:
            return plain ? KeyCommand::ToStart : KeyCommand::None;
        case Keyboard::END:
            return plain ? KeyCommand::ToEnd : KeyCommand::None;
        default:
            return KeyCommand::None;
    }
}

namespace {

// Every object of class T under `root` that shows, depth first.
template <class T>
void collect(platform::DisplayObject& root, std::vector<T*>& out) {
    // The object goes in before its children, so the list is in depth-first pre-order; the walk
    // continues into children whether or not the object itself matched or showed.
    if (auto* t = dynamic_cast<T*>(&root); t && root.onDisplay()) out.push_back(t);
    auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&root);
    if (!box) return;
    // Children are visited in index order, so lower-index children come earlier in the list.
    for (int i = 0; i < box->numChildren(); ++i) collect(*box->getChildAt(i), out);
}

}  // namespace

// The first scroller in pre-order whose mask contains the pointer wins at once. Otherwise the
// largest mask area wins, and a tie keeps the earlier one because the test is strict. For example,
// masks of 100x50 (5000) and 80x80 (6400) with the pointer outside both give the 80x80 one. Masks
// of zero area never beat the starting 0, so the result is null if every mask is empty.
ScrollMOTION* keyScroller(platform::DisplayObject& page, platform::Point pointer) {
    std::vector<ScrollMOTION*> scrollers;
    collect(page, scrollers);
    ScrollMOTION* largest = nullptr;
    double largestArea = 0;
    for (ScrollMOTION* s : scrollers) {
        const platform::BlitMask* mask = s->mask();
        // A scroller without a mask, or whose mask does not show, cannot be chosen at all.
        if (!mask || !mask->onDisplay()) continue;
        // Bounds are measured on the stage, so the pointer must be in stage coordinates for
        // contains to mean anything.
        const platform::Rectangle onStage = mask->getBounds(&page.context().stage());
        if (onStage.contains(pointer.x, pointer.y)) return s;
        const double area = onStage.width * onStage.height;
        if (area > largestArea) largest = s, largestArea = area;
    }
    return largest;
}

ScrollSWIPE* keyPager(platform::DisplayObject& page) {
    std::vector<ScrollSWIPE*> pagers;
    collect(page, pagers);
    // With several pagers, the first in depth-first pre-order is the one keys turn.
    return pagers.empty() ? nullptr : pagers.front();
}

bool scrollFor(KeyCommand command, ScrollMOTION& scroller) {
    // A line is one wheel notch and a page is the scroller's window height, so a 400-high window
    // moves 400 on PageDown and -400 on PageUp.
    const double line = platform::WheelEvent::kNotch;
    const double window = scroller.window().height;
    switch (command) {
        case KeyCommand::LineUp:
            scroller.glideBy(-line);
            return true;
        case KeyCommand::LineDown:
            scroller.glideBy(line);
            return true;
        case KeyCommand::PageUp:
            scroller.glideBy(-window);
            return true;
        case KeyCommand::PageDown:
            scroller.glideBy(window);
            return true;
        case KeyCommand::ToStart:
            scroller.glideToTop();
            return true;
        case KeyCommand::ToEnd:
            scroller.glideToEnd();
            return true;
        // None, Back, Quit, Forward and Backward give false, leaving them for the caller to
        // handle.
        default:
            return false;
    }
}

}  // namespace tandemlark
