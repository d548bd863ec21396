#pragma once

#include <optional>
#include <string>

#include "text/NPI.h"

namespace tandemlark::pages {

// How a class converts its Persian texts: the converter's line length and its
// two flags.
struct FarsiStyle {
    double maxLineChar;
    bool noWrap;
    bool justify;
};

inline constexpr FarsiStyle kTitleStyle{95, true, true};

// A converter measuring with the NPI font, as every page owns one.
NPI makeConverter();

// Converts a Unicode (UTF-8) text for the NPI font with a style. A text that is
// not valid UTF-8 is shown with its bad bytes replaced.
std::u16string convertFarsi(NPI& npi, const FarsiStyle& style, const std::string& text);

}  // namespace tandemlark::pages
