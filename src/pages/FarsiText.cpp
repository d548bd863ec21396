#include "pages/FarsiText.h"

#include "platform/TextField.h"

namespace tandemlark::pages {

FarsiWriter::FarsiWriter(platform::Context& context, FarsiStyle style)
    : _npi([&fonts = context.fonts()](const std::u16string& t) { return fonts.measureNpi(t); },
           [&context] { return context.random(); }),
      style_(style) {}

std::u16string FarsiWriter::setFarsiText(const std::string& text) {
    _npi.MaxLineChar = style_.maxLineChar;
    // Bad UTF-8 from the service becomes U+FFFD instead of losing the text.
    _exportFarsi = _npi.ConvertToNPI2(platform::utf8ToUtf16(text), style_.noWrap, style_.justify)
                       .value_or(u"");
    return _exportFarsi;
}

}  // namespace tandemlark::pages
