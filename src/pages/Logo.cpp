/*
 * Settles a logo reference that parses as a number by stopping the holder's built-in set on the
 * matching frame and hiding its spinner, returning true; a reference that does not parse is left
 * untouched for the caller to download.
 */
#include "pages/Logo.h"

#include <cmath>

#include "platform/MovieClip.h"
#include "service/Record.h"

namespace tandemlark::pages {

bool showBuiltInLogo(platform::DisplayObjectContainer& holder, const std::string& reference) {
    const double n = service::toNumber(reference);
    // NaN means the reference is not a number, so the false answer sends it to a download.
    if (std::isnan(n)) return false;
    if (auto* set = holder.child<platform::MovieClip>("embed_mc")) {
        const double frame = n + 1;
        // Reference 2 gives frame 3; 2.5, -1 or a number past totalFrames fail inSet and fall back
        // to frame 1.
        const bool inSet = frame == std::floor(frame) && frame >= 1 && frame <= set->totalFrames();
        // A frame the set does not have shows its blank first frame.
        if (!set->gotoAndStop(inSet ? frame : 1)) set->stop();
    }
    if (auto* indicator = holder.getChildByName("preloader_mc")) indicator->setVisible(false);
    return true;
}

}  // namespace tandemlark::pages
