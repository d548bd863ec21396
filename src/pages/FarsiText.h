#pragma once

#include <string>

#include "platform/Context.h"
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

// A class's own converter with its style: what its `setFarsiText` does. It
// measures with the session's NPI font and places kashidas with the
// session's random numbers; the context must outlive it.
class FarsiWriter {
  public:
    FarsiWriter(platform::Context& context, FarsiStyle style);

    // Converts a Unicode (UTF-8) text for the NPI font with the style; the
    // result is also kept in _exportFarsi. A text that is not valid UTF-8 is
    // shown with its bad bytes replaced.
    std::u16string setFarsiText(std::string_view text);

    NPI _npi;
    std::u16string _exportFarsi;

  private:
    FarsiStyle style_;
};

}  // namespace tandemlark::pages
