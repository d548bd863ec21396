#pragma once

#include <initializer_list>
#include <memory>

#include "assets/Binding.h"
#include "pages/FarsiText.h"
#include "platform/MovieClip.h"
#include "service/Record.h"

namespace tandemlark::pages {

class Context;

// A named text field of a symbol and the record field it shows.
struct FieldText {
    const char* child;
    std::size_t field;
};

// Shows record fields in the named text fields of a bound object, each
// converted by the writer; a field the record lacks shows empty.
void fillTexts(assets::Binding& into, FarsiWriter& farsi, const service::Record& record,
               std::initializer_list<FieldText> texts);

// A cell made from a library symbol, its named text fields showing record
// fields (see fillTexts); null when the library cannot make the symbol.
std::unique_ptr<platform::MovieClip> makeCell(Context& context, const char* symbol,
                                              FarsiWriter& farsi, const service::Record& record,
                                              std::initializer_list<FieldText> texts);

}  // namespace tandemlark::pages
