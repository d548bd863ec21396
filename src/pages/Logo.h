#pragma once

#include <string>

#include "platform/DisplayObject.h"

namespace tandemlark::pages {

// The logo rule shared by the live scores and the clubs: a logo reference is
// either the number of a built-in logo or the address of a logo picture.
//
// showBuiltInLogo: when the reference is a number n, the holder's built-in
// set `embed_mc` goes to frame n + 1 and stops, the holder's `preloader_mc`
// is hidden, and the answer is true: the logo is settled. 0, the empty text
// and numbers without a frame in the set (beyond it, negative, fractions)
// show the blank first frame. For anything else nothing changes and the
// answer is false: the reference is an address to download into the holder.
bool showBuiltInLogo(platform::DisplayObjectContainer& holder, const std::string& reference);

}  // namespace tandemlark::pages
