#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandemlark::service {

// One answer record: the pieces of a text between the separator "@@". There
// is no escaping; empty pieces count; a text without "@@" is one field.
// Fields beyond the last are absent, and every reader can tell.
//
// The record keeps its text whole and where each field starts: one copy of
// the text, however many fields (a list answer of thousands of records is
// read in one pass). A field's view lives as long as the record.
class Record {
  public:
    static constexpr std::string_view SEPARATOR = "@@";

    Record() = default;
    explicit Record(std::string text);
    explicit Record(std::string_view text) : Record(std::string(text)) {}
    explicit Record(const char* text) : Record(std::string(text)) {}

    std::size_t size() const { return starts_.size(); }
    bool has(std::size_t i) const { return i < starts_.size(); }
    // The field, or nothing when absent.
    std::optional<std::string> field(std::size_t i) const;
    // The field, or "" when absent.
    std::string_view text(std::size_t i) const;
    // The field as a number (see toNumber): empty (or blank) text gives 0,
    // other text that is not a number NaN, an absent field NaN.
    double number(std::size_t i) const;

    std::vector<std::string> fields() const;

  private:
    std::string text_;
    // Where field i starts in the text; it ends where the next separator
    // starts (or at the end).
    std::vector<std::uint32_t> starts_;
};

// Splits a record text at every "@@".
std::vector<std::string> splitRecord(std::string_view text);

// The service's texts as numbers (identifiers, codes, logo references):
// surrounding white space ignored; empty text 0; decimal with optional sign,
// fraction and exponent; "0x" hexadecimal; "Infinity" with optional sign;
// anything else NaN, which every reader checks for.
double toNumber(std::string_view text);

}  // namespace tandemlark::service
