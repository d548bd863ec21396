#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "service/Settings.h"

namespace tandemlark::service {

// The operation names of the live service.
namespace op {
inline constexpr std::string_view LOGIN_USER_BY_VER = "LoginUserByVer";
inline constexpr std::string_view CURRENT_VERSION = "CurrentVersion";
inline constexpr std::string_view GET_UPDATE_LINK = "GetUpdateLink";
inline constexpr std::string_view GET_NEWS = "GetNews";
inline constexpr std::string_view GET_NEWS_DETAIL = "GetNewsDetail";
inline constexpr std::string_view GET_ALBUMS = "GetAlbums";
inline constexpr std::string_view GET_ALBUM_IMAGES = "GetAlbumImages";
inline constexpr std::string_view GET_LIVE_MATCHES_BY_VER = "GetLiveMatchesByVer";
inline constexpr std::string_view GET_MATCH_REPORTS = "GetMatchReports";
inline constexpr std::string_view GET_MATCH_DETAILS_BY_VER = "GetMatchDetailsByVer";
inline constexpr std::string_view GET_MATCH_GROUPS = "GetMatchGroups";
inline constexpr std::string_view GET_LEAGUE_TABLE = "GetLeagueTable";
inline constexpr std::string_view GET_CLUBS_LIST_BY_VER = "GetClubsListByVer";
inline constexpr std::string_view GET_CLUB_DETAIL_BY_VER = "GetClubDetailByVer";
}  // namespace op

// What an operation answers.
enum class AnswerShape {
    Ignored,  // only success or fault counts
    Text,     // one string (one record, or a plain value)
    Records,  // an ordered sequence of record strings
};

// One operation and its arguments, in order: the access text always first,
// then an identifier or page index (a Number) when `takesNumber`, then the
// client version when `takesVersion`.
struct OperationDef {
    std::string_view name;
    bool takesNumber;
    bool takesVersion;
    AnswerShape answer;

    std::size_t argumentCount() const { return 1 + (takesNumber ? 1 : 0) + (takesVersion ? 1 : 0); }
};

inline constexpr std::array<OperationDef, 14> OPERATIONS{{
    {op::LOGIN_USER_BY_VER, false, true, AnswerShape::Ignored},
    {op::CURRENT_VERSION, false, false, AnswerShape::Text},
    {op::GET_UPDATE_LINK, false, false, AnswerShape::Text},
    {op::GET_NEWS, true, true, AnswerShape::Records},
    {op::GET_NEWS_DETAIL, true, true, AnswerShape::Text},
    {op::GET_ALBUMS, true, true, AnswerShape::Records},
    {op::GET_ALBUM_IMAGES, true, true, AnswerShape::Records},
    {op::GET_LIVE_MATCHES_BY_VER, true, true, AnswerShape::Records},
    {op::GET_MATCH_REPORTS, true, false, AnswerShape::Records},
    {op::GET_MATCH_DETAILS_BY_VER, true, true, AnswerShape::Text},
    {op::GET_MATCH_GROUPS, false, false, AnswerShape::Records},
    {op::GET_LEAGUE_TABLE, false, false, AnswerShape::Records},
    {op::GET_CLUBS_LIST_BY_VER, false, true, AnswerShape::Records},
    {op::GET_CLUB_DETAIL_BY_VER, true, true, AnswerShape::Text},
}};

// The operation of that name, or nothing.
const OperationDef* findOperation(std::string_view name);

// A positional argument of an operation: a text or a Number. The same type
// the SOAP client's send takes.
using Argument = std::variant<std::string, double>;

// The arguments of one call, in order: access text, [number], [version].
// The number is ignored by operations that take none. The page-list
// operations ("GetNews", "GetAlbums") are always called with page index 0.
std::vector<Argument> argumentsFor(const OperationDef& operation, const Settings& settings,
                                   double number = 0);

}  // namespace tandemlark::service
