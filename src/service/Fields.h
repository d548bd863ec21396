#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "service/Record.h"

namespace tandemlark::service {

// Where each operation's answer records carry their fields, by name. Pages
// read records with these positions and the reference service writes them
// with the same ones, so the two can never disagree.
namespace field {

// "GetNews": one record a news item.
namespace news {
inline constexpr std::size_t PHOTO = 0, DATE = 1, TITLE = 2, SUMMARY = 3, ID = 4, COUNT = 5,
                             COUNT_OF_FIELDS = 6;
}
// "GetNewsDetail": the article, one record.
namespace article {
inline constexpr std::size_t PHOTO = 0, DATE = 1, TITLE = 2, TEXT = 3, COUNT = 4,
                             COUNT_OF_FIELDS = 5;
}
// "GetAlbums": one record an album.
namespace album {
inline constexpr std::size_t ID = 0, TITLE = 1, THUMB = 2, COUNT = 3, COUNT_OF_FIELDS = 4;
}
// "GetAlbumImages": one record a photo of the album.
namespace albumImage {
inline constexpr std::size_t ORIENTATION = 0, TITLE = 1, THUMB = 2, LARGE = 3, ALBUM_TITLE = 4,
                             COUNT_OF_FIELDS = 5;
}
// "GetLiveMatchesByVer": one record a match of the group.
namespace liveMatch {
inline constexpr std::size_t ID = 0, COMPETITION = 1, NOTE = 2, HOST_ID = 3, GUEST_ID = 4,
                             HOST_NAME = 5, HOST_LOGO = 6, GUEST_NAME = 7, GUEST_LOGO = 8,
                             STATUS = 9, DATE = 10, TIME = 11, HOST_GOALS = 12, GUEST_GOALS = 13,
                             COUNT_OF_FIELDS = 14;
}
// "GetMatchReports": one record a line of the match report.
namespace report {
inline constexpr std::size_t TIME = 0, KIND = 1, NAME = 2, INFO = 3, COUNT_OF_FIELDS = 4;
}
// "GetMatchDetailsByVer": the scoreboard, one record.
namespace scoreboard {
inline constexpr std::size_t HOST_NAME = 0, GUEST_NAME = 1, HOST_LOGO = 2, GUEST_LOGO = 3,
                             HOST_GOALS = 4, GUEST_GOALS = 5, STATUS = 6, TIME = 7,
                             COUNT_OF_FIELDS = 8;
}
// "GetMatchGroups": one record a group.
namespace group {
inline constexpr std::size_t ID = 0, TITLE = 1, ICON = 2, COUNT_OF_FIELDS = 3;
}
// "GetLeagueTable": one record a row of the table, from the top. Field 2 (the
// club's identifier) is not shown.
namespace table {
inline constexpr std::size_t NAME = 0, PLAYED = 1, CLUB_ID = 2, WON = 3, DRAWN = 4, LOST = 5,
                             GOALS_FOR = 6, GOALS_AGAINST = 7, DIFFERENCE = 8, POINTS = 9,
                             COUNT_OF_FIELDS = 10;
}
// "GetClubsListByVer": one record a club.
namespace club {
inline constexpr std::size_t ID = 0, NAME = 1, LOGO = 2, COUNT_OF_FIELDS = 3;
}
// "GetClubDetailByVer": the club, one record.
namespace clubDetail {
inline constexpr std::size_t NAME = 0, LOGO = 1, TEXT = 2, COUNT_OF_FIELDS = 3;
}

}  // namespace field

// A record being written field by field (the reference service, test
// answers): unset fields stay empty.
template <std::size_t N>
struct RecordFields {
    std::array<std::string, N> fields;
    std::string& operator[](std::size_t i) { return fields[i]; }
    // The fields joined with the record separator.
    std::string join() const {
        std::string out;
        for (std::size_t i = 0; i < N; ++i) {
            if (i) out += Record::SEPARATOR;
            out += fields[i];
        }
        return out;
    }
};

// The page numbers of the page request.
namespace page {
inline constexpr int SPLASH_FARSI = 0;
inline constexpr int SPLASH_SOFTWARE = 1;
inline constexpr int MAIN_MENU = 2;
inline constexpr int MATCH_GROUPS = 3;
inline constexpr int CLUB_LIST = 4;
inline constexpr int LEAGUE_TABLE = 5;
inline constexpr int NEWS_LIST = 6;
inline constexpr int PHOTO_ALBUMS = 7;
inline constexpr int ABOUT = 8;
inline constexpr int LIVE_MATCHES = 9;
inline constexpr int CLUB_DETAILS = 10;
inline constexpr int NEWS_ARTICLE = 12;
inline constexpr int ALBUM_THUMBNAILS = 13;
inline constexpr int MATCH_DETAILS = 15;
// Pages from this number on show the line menu and the back button.
inline constexpr int FIRST_SECTION_PAGE = MATCH_GROUPS;
}  // namespace page

// The match status of a live match or a scoreboard, by its code ("1" to "4",
// compared as exact strings); nothing for any other code.
std::optional<std::string_view> statusText(std::string_view code);

// The competition a group of live matches belongs to, by its code ("1" to
// "4", exact strings); nothing for any other code.
std::optional<std::string_view> competitionText(std::string_view code);

}  // namespace tandemlark::service
