/*
 * Parses feed timestamps against a fixed list of ICU date patterns and turns moments into
 * Persian-calendar days. The ICU objects are held behind the Icu struct, so the header needs no
 * ICU includes. The constructor builds them once, and parse and persianDay both use them.
 * persianDay changes the calendar's time, so an instance serves one thread at a time.
 */
#include "refservice/FeedDates.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tandemlark::refservice {

namespace {

// Tried in order; each must read the whole text.
constexpr const char* kPatterns[] = {
    "EEE, d MMM yyyy HH:mm:ss Z",      "EEE, d MMM yyyy HH:mm:ss z",   "EEE, d MMM yyyy HH:mm Z",
    "EEE, d MMM yyyy HH:mm z",         "d MMM yyyy HH:mm:ss Z",        "d MMM yyyy HH:mm:ss z",
    "yyyy-MM-dd'T'HH:mm:ssXXX",        "yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mmXXX",
    "yyyy-MM-dd'T'HH:mm:ss.SSSSSSXXX",
};

// Only the sizes feeds use; anything longer is not a date.
constexpr std::size_t kLongestDate = 64;

}  // namespace

struct FeedDates::Icu {
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats;
    std::unique_ptr<icu::Calendar> persian;
};

// A pattern that ICU cannot build is skipped, so there may be fewer formats than kPatterns. Strict
// parsing rejects impossible dates, and each format gets its own GMT zone.
FeedDates::FeedDates() : icu_(std::make_unique<Icu>()) {
    // English month and day names whatever the machine's locale is.
    const icu::Locale posix("en_US_POSIX");
    for (const char* pattern : kPatterns) {
        UErrorCode status = U_ZERO_ERROR;
        auto format =
            std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), posix, status);
        if (U_FAILURE(status)) continue;
        format->setLenient(false);
        format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
        icu_->formats.push_back(std::move(format));
    }
    UErrorCode status = U_ZERO_ERROR;
    icu_->persian.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Tehran"),
                                                      icu::Locale("fa_IR@calendar=persian"),
                                                      status));
    // Without the calendar, persianDay returns an empty string.
    if (U_FAILURE(status)) icu_->persian.reset();
}

FeedDates::~FeedDates() = default;

std::optional<double> FeedDates::parse(std::string_view text) {
    // Only spaces, line feeds and tabs are trimmed; what remains must be 1 to 64 bytes long.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.size() > kLongestDate) return std::nullopt;
    const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (const auto& format : icu_->formats) {
        icu::ParsePosition at(0);
        const UDate when = format->parse(wide, at);
        // A format counts only if it consumed every character without error. UDate is in
        // milliseconds, hence the division.
        if (at.getErrorIndex() < 0 && at.getIndex() == wide.length()) return when / 1000.0;
    }
    return std::nullopt;
}

std::string FeedDates::persianDay(double secondsSince1970) {
    if (!icu_->persian) return {};
    icu::Calendar& persian = *icu_->persian;
    UErrorCode status = U_ZERO_ERROR;
    persian.setTime(secondsSince1970 * 1000.0, status);
    const int year = persian.get(UCAL_YEAR, status);
    // ICU months start at 0, so the eighth Persian month comes back as 7 and is written as 08.
    // Status is checked once after all three reads.
    const int month = persian.get(UCAL_MONTH, status) + 1;
    const int day = persian.get(UCAL_DATE, status);
    if (U_FAILURE(status)) return {};
    char out[32];
    std::snprintf(out, sizeof out, "%04d/%02d/%02d", year, month, day);
    return out;
}

}  // namespace tandemlark::refservice
