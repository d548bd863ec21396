#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandemlark::refservice {

// The times feeds write, and the day they fall on in the Persian calendar,
// through ICU (its date formats and its Persian calendar).
//
// One instance is not thread-safe: each reader of feeds keeps its own.
class FeedDates {
  public:
    FeedDates();
    ~FeedDates();
    FeedDates(const FeedDates&) = delete;
    FeedDates& operator=(const FeedDates&) = delete;

    // Seconds since 1970 of a time as RSS writes it (RFC 822: "Thu, 14 Nov
    // 2024 18:30:00 +0330", zone names such as GMT or EST, seconds
    // optional, the weekday optional) or as Atom and Dublin Core write it
    // (RFC 3339: "2024-11-14T18:30:00+03:30", "...Z", fractions of a
    // second). Nothing for anything else.
    std::optional<double> parse(std::string_view text);

    // The day of a moment in Iran's time (Asia/Tehran) in the Persian
    // calendar, written as the records write dates: "1403/08/24" (year,
    // month and day, ASCII digits, month and day in two).
    std::string persianDay(double secondsSince1970);

  private:
    struct Icu;  // ICU's formats and calendar
    std::unique_ptr<Icu> icu_;
};

}  // namespace tandemlark::refservice
