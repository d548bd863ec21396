#include "pages/Answers.h"

namespace tandemlark::pages {

std::vector<service::Record> listRecords(const soap::Result& answer) {
    std::vector<service::Record> records;
    if (const auto* items = answer.list()) {
        records.reserve(items->size());
        for (const auto& item : *items) records.emplace_back(item);
    }
    return records;
}

std::optional<service::Record> oneRecord(const soap::Result& answer) {
    if (const auto* text = answer.text()) return service::Record(*text);
    return std::nullopt;
}

}  // namespace tandemlark::pages
