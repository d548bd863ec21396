#include "pages/FarsiText.h"

#include "text/Utf.h"

namespace tandemlark::pages {

FarsiWriter::FarsiWriter(platform::Context& context, FarsiStyle style)
    : _npi([&fonts = context.fonts()](const std::u16string& t) { return fonts.measureNpi(t); },
           [&context] { return context.random(); }),
      style_(style) {}

std::u16string FarsiWriter::setFarsiText(std::string_view text) {
    _npi.MaxLineChar = style_.maxLineChar;
    // Bad UTF-8 from the service becomes U+FFFD instead of losing the text.
    _exportFarsi = _npi.ConvertToNPI2(text::utf8ToUtf16Lossy(text), style_.noWrap, style_.justify)
                       .value_or(u"");
    return _exportFarsi;
}

}  // namespace tandemlark::pages
