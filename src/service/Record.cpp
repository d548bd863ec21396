/*
 * Splits service answer texts at the separator, either into separate owned strings or into records
 * that share one text and one array of field start offsets, and reads fields back as views, copies
 * or numbers. The text constructor and many() both fill a Split through splitInto. text() finds
 * where a field ends from the next field's start, or from the record's end for the last field.
 * toNumber trims the text and then tries hexadecimal, a signed Infinity, or the decimal grammar
 * that isDecimal checks before from_chars parses it.
 */
#include "service/Record.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tandemlark::service {

// Each separator closes one piece, and the tail after the last separator is always pushed: "a@@"
// gives "a" and "", and "" gives one empty piece.
std::vector<std::string> splitRecord(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(Record::SEPARATOR, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + Record::SEPARATOR.size();
    }
}

// Cutting the view at end keeps find from seeing separators of the next record. The first field
// always starts at begin, so even an empty range counts one field. For "a@@b" from 0 to 4, starts
// gets 0 and 3 and the count is 2.
std::uint32_t Record::splitInto(std::string_view texts, std::size_t begin, std::size_t end,
                                std::vector<std::uint32_t>& starts) {
    const std::string_view text = texts.substr(0, end);
    std::uint32_t count = 1;
    starts.push_back(std::uint32_t(begin));
    for (auto at = text.find(SEPARATOR, begin); at != std::string_view::npos;
         at = text.find(SEPARATOR, at + SEPARATOR.size())) {
        starts.push_back(std::uint32_t(at + SEPARATOR.size()));
        ++count;
    }
    return count;
}

Record::Record(std::string text) {
    auto split = std::make_shared<Split>();
    split->texts = std::make_shared<const std::string>(std::move(text));
    count_ = splitInto(*split->texts, 0, split->texts->size(), split->starts);
    end_ = std::uint32_t(split->texts->size());
    split_ = std::move(split);
}

// Each record stores the index of its first start, not a pointer into the array, so starts may
// grow while later records are split. The Split becomes const and is handed to every record only
// after the last one is split.
std::vector<Record> Record::many(std::shared_ptr<const std::string> texts,
                                 const std::vector<std::size_t>& ends) {
    std::vector<Record> records(ends.size());
    // With no ends, no Split is made and the result is empty.
    if (ends.empty()) return records;
    auto split = std::make_shared<Split>();
    split->texts = std::move(texts);
    // Most records have a handful of fields: one growth of the array at most.
    split->starts.reserve(ends.size() * 8);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        Record& r = records[i];
        r.first_ = std::uint32_t(split->starts.size());
        r.count_ = splitInto(*split->texts, begin, ends[i], split->starts);
        r.end_ = std::uint32_t(ends[i]);
        // The next record begins where this one ends, so the record texts lie end to end with
        // nothing between them.
        begin = ends[i];
    }
    const std::shared_ptr<const Split> shared = std::move(split);
    for (Record& r : records) r.split_ = shared;
    return records;
}

std::string_view Record::text(std::size_t i) const {
    if (!has(i)) return {};
    const std::uint32_t* starts = split_->starts.data() + first_;
    const std::size_t start = starts[i];
    // A field that is not the last ends at the next start minus the separator size: in "ab@@cd"
    // field 0 starts at 0, the next starts at 4, so it ends at 2 and gives "ab".
    const std::size_t end = i + 1 < count_ ? starts[i + 1] - SEPARATOR.size() : end_;
    return std::string_view(*split_->texts).substr(start, end - start);
}

std::optional<std::string> Record::field(std::size_t i) const {
    if (!has(i)) return std::nullopt;
    return std::string(text(i));
}

std::vector<std::string> Record::fields() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back(text(i));
    return out;
}

double Record::number(std::size_t i) const {
    if (!has(i)) return std::numeric_limits<double>::quiet_NaN();
    return toNumber(text(i));
}

namespace {

// ASCII white space plus the no-break space (U+00A0), the byte order mark
// (U+FEFF) and the Unicode line and paragraph separators, as UTF-8.
std::string_view trim(std::string_view s) {
    // Each lambda returns the byte length of one white space unit at its end of v, or 0. The loops
    // below peel units until none is left, so a mixed run goes entirely.
    auto leading = [](std::string_view v) -> std::size_t {
        if (v.empty()) return 0;
        const auto c = static_cast<unsigned char>(v[0]);
        // The range from tab to carriage return also covers line feed, vertical tab and form feed.
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
        if (v.starts_with("\xC2\xA0")) return 2;
        if (v.starts_with("\xEF\xBB\xBF") || v.starts_with("\xE2\x80\xA8") ||
            v.starts_with("\xE2\x80\xA9"))
            return 3;
        return 0;
    };
    auto trailing = [](std::string_view v) -> std::size_t {
        if (v.empty()) return 0;
        const auto c = static_cast<unsigned char>(v.back());
        if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
        if (v.ends_with("\xC2\xA0")) return 2;
        if (v.ends_with("\xEF\xBB\xBF") || v.ends_with("\xE2\x80\xA8") ||
            v.ends_with("\xE2\x80\xA9"))
            return 3;
        return 0;
    };
    while (std::size_t n = leading(s)) s.remove_prefix(n);
    while (std::size_t n = trailing(s)) s.remove_suffix(n);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal grammar: digits [ "." digits? ] | "." digits, then an optional
// exponent. Returns whether all of s matches.
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
    }
    // An empty text or a lone "." has no digit on either side and fails here. "1.e5" passes, while
    // "1e" fails at the exponent.
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

double toNumber(std::string_view text) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::string_view s = trim(text);
    if (s.empty()) return 0;
    // The size test needs at least one character after the prefix, so "0x" alone falls through to
    // the decimal grammar and gives NaN. A signed "-0x10" also fails that grammar, because the
    // sign is checked only later.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double value = 0;
        for (char c : s.substr(2)) {
            int d;
            if (isDigit(c))
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return nan;
            // The digits add up in a double: "0x1F" gives 1 * 16 + 15 = 31.
            value = value * 16 + d;
        }
        return value;
    }
    double sign = 1;
    // The sign comes off before both the Infinity test and the decimal test, so each sees an
    // unsigned text. A second sign, as in "+-1", then fails isDecimal.
    if (s[0] == '+' || s[0] == '-') {
        sign = s[0] == '-' ? -1 : 1;
        s.remove_prefix(1);
    }
    if (s == "Infinity") return sign * std::numeric_limits<double>::infinity();
    if (!isDecimal(s)) return nan;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the runtime does.
        const auto e = s.find_first_of("eE");
        // The exponent's sign decides the result: "1e400" gives infinity and "-1e-400" gives -0.0,
        // each carrying the sign taken off above.
        const bool negativeExponent =
            e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
        return negativeExponent ? sign * 0.0 : sign * std::numeric_limits<double>::infinity();
    }
    // A parse that fails any other way, or stops before the end, still gives NaN.
    if (ec != std::errc() || ptr != s.data() + s.size()) return nan;
    return sign * value;
}

}  // namespace tandemlark::service
