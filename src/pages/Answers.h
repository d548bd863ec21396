#pragma once

#include <optional>
#include <vector>

#include "service/Record.h"
#include "soap/Result.h"

namespace tandemlark::pages {

// The records of a list answer, in order; none for an answer that is not a
// sequence. They share the answer's texts (no copy).
std::vector<service::Record> listRecords(const soap::Result& answer);

// The record of a one-string answer; nothing when the answer is not text.
std::optional<service::Record> oneRecord(const soap::Result& answer);

}  // namespace tandemlark::pages
