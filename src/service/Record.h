#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandemlark::service {

// One answer record: the pieces of a text between the separator "@@". There
// is no escaping; empty pieces count; a text without "@@" is one field.
// Fields beyond the last are absent, and every reader can tell.
//
// A record keeps its text whole and where each field starts. The records of
// a list answer share the answer's block of texts and one array of field
// starts (see many()): splitting thousands of records copies no text and
// allocates nothing per record, and copying a record copies no text either.
// A field's view lives as long as the record or any copy of it.
class Record {
  public:
    static constexpr std::string_view SEPARATOR = "@@";

    Record() = default;
    explicit Record(std::string text);
    explicit Record(std::string_view text) : Record(std::string(text)) {}
    explicit Record(const char* text) : Record(std::string(text)) {}

    // The records of texts laid end to end: record i is
    // texts[ends[i - 1], ends[i]) (from 0 for the first). Ends rise, the last
    // at most texts->size(). One pass over the texts; the records keep them.
    static std::vector<Record> many(std::shared_ptr<const std::string> texts,
                                    const std::vector<std::size_t>& ends);

    std::size_t size() const { return count_; }
    bool has(std::size_t i) const { return i < count_; }
    // The field, or nothing when absent.
    std::optional<std::string> field(std::size_t i) const;
    // The field, or "" when absent.
    std::string_view text(std::size_t i) const;
    // The field as a number (see toNumber): empty (or blank) text gives 0,
    // other text that is not a number NaN, an absent field NaN.
    double number(std::size_t i) const;

    std::vector<std::string> fields() const;

  private:
    // The texts of one or more records and where each of their fields
    // starts, record after record. Texts past 4 GiB never reach here:
    // answers are bounded far below.
    struct Split {
        std::shared_ptr<const std::string> texts;
        std::vector<std::uint32_t> starts;
    };
    // Appends the field starts of texts[begin, end) to `starts`; returns
    // how many fields it has.
    static std::uint32_t splitInto(std::string_view texts, std::size_t begin, std::size_t end,
                                   std::vector<std::uint32_t>& starts);

    std::shared_ptr<const Split> split_;
    std::uint32_t first_ = 0;  // this record's first field start in split_->starts
    std::uint32_t count_ = 0;  // its fields (none for a record of no text)
    std::uint32_t end_ = 0;    // where its text ends
};

// Splits a record text at every "@@".
std::vector<std::string> splitRecord(std::string_view text);

// The service's texts as numbers (identifiers, codes, logo references):
// surrounding white space ignored; empty text 0; decimal with optional sign,
// fraction and exponent; "0x" hexadecimal; "Infinity" with optional sign;
// anything else NaN, which every reader checks for.
double toNumber(std::string_view text);

}  // namespace tandemlark::service
