/*
 * Turns status and competition codes into display text by scanning fixed four-entry tables and
 * comparing exact strings. An unknown code returns nothing, and callers keep what they showed
 * before.
 */
#include "service/Fields.h"

#include <utility>

namespace tandemlark::service {

namespace {
using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array<Entry, 4> kStatus{{
    {"1", "آغاز نشده"},
    {"2", "در حال بازی"},
    {"3", "پایان نیمه اول"},
    {"4", "پایان بازی"},
}};

constexpr std::array<Entry, 4> kCompetition{{
    {"1", "لیگ برتر ایران"},
    {"2", "جام حذفی ایران"},
    {"3", "لیگ قهرمانان آسیا"},
    {"4", "مسابقات تیم ملی"},
}};

template <std::size_t N>
std::optional<std::string_view> lookUp(const std::array<Entry, N>& table, std::string_view code) {
    // This is a linear scan with no trimming or number parsing, so a code such as "01" or " 1"
    // finds nothing.
    for (const auto& [key, text] : table)
        if (key == code) return text;
    // Returned views point into static string literals, so they stay valid for the whole run.
    return std::nullopt;
}
}  // namespace

std::optional<std::string_view> statusText(std::string_view code) {
    return lookUp(kStatus, code);
}

std::optional<std::string_view> competitionText(std::string_view code) {
    return lookUp(kCompetition, code);
}

}  // namespace tandemlark::service
