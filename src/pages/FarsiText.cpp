#include "pages/FarsiText.h"

#include "platform/Font.h"
#include "platform/TextField.h"

namespace tandemlark::pages {

NPI makeConverter() {
    return NPI(&platform::measureNpiText);
}

std::u16string convertFarsi(NPI& npi, const FarsiStyle& style, const std::string& text) {
    npi.MaxLineChar = style.maxLineChar;
    // Bad UTF-8 from the service becomes U+FFFD instead of losing the text.
    auto out = npi.ConvertToNPI2(platform::utf8ToUtf16(text), style.noWrap, style.justify);
    return out.value_or(u"");
}

}  // namespace tandemlark::pages
