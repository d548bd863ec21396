/*
 * Turns service answers into records: a list answer becomes one record per item, a text answer
 * becomes a single record, and any other kind becomes nothing.
 */
#include "pages/Answers.h"

namespace tandemlark::pages {

std::vector<service::Record> listRecords(const soap::Result& answer) {
    if (answer.kind() != soap::Result::Kind::List) return {};
    return service::Record::many(answer.itemTexts(), answer.itemEnds());
}

std::optional<service::Record> oneRecord(const soap::Result& answer) {
    if (const auto* text = answer.text()) return service::Record(*text);
    return std::nullopt;
}

}  // namespace tandemlark::pages
