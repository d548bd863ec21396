// Must not compile: a handler written for another class of event than the
// one its name is bound to (built by the platform tests with -DCASE=1 for a
// member handler, -DCASE=2 for a listening).
#include "platform/DisplayObject.h"

using namespace tandemlark::platform;

struct Owner : Tracked {
    void onKey(KeyboardEvent&) {}
};

void wrongHandler(DisplayObject& target, Owner& owner) {
#if CASE == 1
    target.addEventListener(MouseEvent::CLICK, &owner, &Owner::onKey);
#else
    Listening l = target.listen(MouseEvent::CLICK, [](KeyboardEvent&) {});
#endif
    (void)owner;
}
