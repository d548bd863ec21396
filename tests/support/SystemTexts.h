#pragma once

// The client's fixed texts and the way each class converts its texts, written
// out here once as the client is meant to show them. Tests compare what a
// page shows with these, never with the constants the code shows them from:
// a changed text or line length in the code then fails a test.

#include <string_view>

#include "pages/FarsiText.h"

namespace tandemlark::testing {

// The one message of a page (and of the shell at log-in) whose service
// cannot be reached.
inline constexpr const char* kConnectionMessage = "ارتباط با سرور امکان پذیر نمی باشد";
// The title bars of the news list and of the photo albums.
inline constexpr const char* kNewsTitle = "اخبار";
inline constexpr const char* kAlbumsTitle = "عکس";
// The client's version, sent with the log-in and compared with the service's.
inline constexpr const char* kClientVersion = "2.0";
// The start of the debug line written when the version check fails.
inline constexpr const char* kVersionFaultLine = "Error !";
// The version label of the bottom bar.
inline constexpr const char16_t* kVersionLabel = u"v2.0.0";

// A code of the service and the text the client shows for it.
struct CodedText {
    const char* code;
    const char* text;
};

// Match statuses (live matches and the scoreboard alike).
inline constexpr CodedText kStatuses[] = {
    {"1", "آغاز نشده"},
    {"2", "در حال بازی"},
    {"3", "پایان نیمه اول"},
    {"4", "پایان بازی"},
};

// Competitions, named in the live matches' title bar.
inline constexpr CodedText kCompetitions[] = {
    {"1", "لیگ برتر ایران"},
    {"2", "جام حذفی ایران"},
    {"3", "لیگ قهرمانان آسیا"},
    {"4", "مسابقات تیم ملی"},
};

// The text of a code in a table; empty for a code the table lacks.
template <std::size_t N>
constexpr const char* textOfCode(const CodedText (&table)[N], std::string_view code) {
    for (const CodedText& entry : table)
        if (code == entry.code) return entry.text;
    return "";
}

// How each class converts its texts: line length, no wrapping, justified.
// Most classes show one justified line (the line length is then not used).
inline constexpr pages::FarsiStyle kOneLineStyle{95, true, true};
inline constexpr pages::FarsiStyle kShellStyle{95, true, true};
inline constexpr pages::FarsiStyle kNewsListStyle{35, false, false};
inline constexpr pages::FarsiStyle kArticleStyle{50, false, false};
inline constexpr pages::FarsiStyle kAlbumsStyle{43, false, false};
inline constexpr pages::FarsiStyle kAlbumPageStyle{95, false, false};
inline constexpr pages::FarsiStyle kViewerStyle{95, true, true};
inline constexpr pages::FarsiStyle kLiveMatchesStyle{95, true, true};
inline constexpr pages::FarsiStyle kReportStyle{35, false, false};
inline constexpr pages::FarsiStyle kScoreboardStyle{95, true, true};
inline constexpr pages::FarsiStyle kGroupsStyle{95, true, true};
inline constexpr pages::FarsiStyle kTableStyle{95, true, true};
inline constexpr pages::FarsiStyle kClubListStyle{95, true, true};
inline constexpr pages::FarsiStyle kClubStyle{35, false, false};

}  // namespace tandemlark::testing
