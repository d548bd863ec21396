/*
 * Fills cells from records. fillTexts writes each listed record field, converted for the Persian
 * font, into the named text field of a bound symbol. makeCell creates a library symbol, binds its
 * children by name and fills it the same way.
 */
#include "pages/Cells.h"

#include "pages/Context.h"
#include "platform/TextField.h"

namespace tandemlark::pages {

void fillTexts(assets::Binding& into, FarsiWriter& farsi, const service::Record& record,
               std::initializer_list<FieldText> texts) {
    for (const FieldText& t : texts)
        into.get<platform::TextField>(t.child).setText(farsi.setFarsiText(record.text(t.field)));
}

std::unique_ptr<platform::MovieClip> makeCell(Context& context, const char* symbol,
                                              FarsiWriter& farsi, const service::Record& record,
                                              std::initializer_list<FieldText> texts) {
    auto cell = context.library().create(symbol);
    // A symbol the library cannot create stops here, before any binding is made.
    if (!cell) return nullptr;
    assets::Binding bound(context.library(), *cell, symbol);
    fillTexts(bound, farsi, record, texts);
    return cell;
}

}  // namespace tandemlark::pages
