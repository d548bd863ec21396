#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the photo pages (the album list and the album's thumbnails) and
// the photo viewer's class, so that the shell's photoPlayer_mc is the viewer.
// Call before the shell is built.
void registerPhotoPages(pages::Context& context);

}  // namespace tandemlark
