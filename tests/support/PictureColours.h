#pragma once

// Which colours a library picture is drawn in: enough to tell a yellow card
// from a red one, a ball from a clock, without comparing pixels with a copy
// of the art.

#include <SDL.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/Picture.h"

namespace tandemlark::testing {

// The pictures a clip shows on its current frame.
inline std::vector<const platform::Picture*> picturesShown(const platform::MovieClip& clip) {
    std::vector<const platform::Picture*> out;
    for (int i = 0; i < clip.numChildren(); ++i) {
        auto* b = dynamic_cast<const platform::Bitmap*>(clip.getChildAt(i));
        if (b && b->visible() && !b->timelineHidden() && b->picture())
            out.push_back(b->picture().get());
    }
    return out;
}

// The colour families that cover a fair part (at least 10 opaque pixels) of
// a picture: "yellow", "red", "green", "blue", "white". (Dark outlines are
// left out: every card has one.)
inline std::set<std::string> coloursOf(const platform::Picture& picture) {
    SDL_Surface* s = picture.surface();
    std::map<std::string, int> counts;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v;
            std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            if (a < 200) continue;
            if (r > 0xe0 && g > 0xe0 && b > 0xe0)
                ++counts["white"];
            else if (r > 0xe0 && g > 0xa8 && b < 0x80)
                ++counts["yellow"];
            else if (r > 0xa0 && g < 0x60 && b < 0x60)
                ++counts["red"];
            else if (g > r + 0x40 && g > b + 0x20)
                ++counts["green"];
            else if (b > r + 0x40 && b > g + 0x20)
                ++counts["blue"];
        }
    std::set<std::string> out;
    for (const auto& [name, n] : counts)
        if (n >= 10) out.insert(name);
    return out;
}

// The colours of everything a clip shows on its current frame.
inline std::set<std::string> coloursShown(const platform::MovieClip& clip) {
    std::set<std::string> out;
    for (const platform::Picture* p : picturesShown(clip)) out.merge(coloursOf(*p));
    return out;
}

}  // namespace tandemlark::testing
