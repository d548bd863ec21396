#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "refservice/FeedDates.h"

namespace tandemlark::refservice {

// One item of a feed, read into the texts a news record carries.
struct FeedEntry {
    // What makes it the same item when the feed is read again: its guid
    // (RSS) or id (Atom), else its link, else its title with its date.
    std::string key;
    std::string title;                // one line
    std::string summary;              // cut to the news list cell's three lines of 35 characters
    std::string body;                 // the article: paragraphs separated by line feeds
    std::optional<double> published;  // seconds since 1970, when the feed gives it
    // The picture as the feed names it (possibly relative to the feed): an
    // enclosure or media:content that is an image, else media:thumbnail,
    // else the first image of the body. Empty for none.
    std::string picture;
};

struct ParsedFeed {
    std::string format;              // "RSS 2.0", "RSS 1.0" or "Atom"
    std::vector<FeedEntry> entries;  // in the feed's order, at most kMaxFeedEntries
};

inline constexpr std::size_t kMaxFeedEntries = 5000;
// Texts are kept to sizes the client can use.
inline constexpr std::size_t kMaxTitleUnits = 300;
inline constexpr std::size_t kMaxBodyUnits = 20000;
// The news list cell's summary: three lines of 35 characters.
inline constexpr int kSummaryLineChars = 35;
inline constexpr int kSummaryLines = 3;

// Reads an RSS 2.0, RSS 1.0 (RDF) or Atom 1.0 document with pugixml
// (namespaces by their URIs, whatever their prefixes). The encoding comes
// from the byte order mark or the XML declaration, else from `charset` (an
// HTTP Content-Type's), else UTF-8; any encoding ICU knows (windows-1256 is
// common for Persian) is converted. A document that is not well-formed XML,
// or is no feed, gives why (with the byte where the XML breaks). HTML in
// titles, summaries and bodies is read by htmlToText. Thread-safe given one
// FeedDates per thread.
std::variant<ParsedFeed, std::string> parseFeed(std::string_view document, FeedDates& dates,
                                                std::string_view charset = {});

}  // namespace tandemlark::refservice
