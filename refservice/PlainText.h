#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tandemlark::refservice::plain {

// Texts from outside (feeds, an editor's file) made into what a record
// carries. All functions are pure and thread-safe; texts are UTF-8.

// One line: ill-formed UTF-8 becomes U+FFFD; control characters, U+FEFF and
// noncharacters are dropped; every run of white space (tabs, line feeds,
// no-break spaces) becomes one space, and the ends are trimmed; Persian and
// Arabic-Indic digits become ASCII digits, as the built-in content writes
// them (the client shows ASCII digits in their Persian forms); a run of "@"
// keeps one, so the record separator "@@" cannot appear.
std::string line(std::string_view text);

// Each paragraph through line(), the empty ones dropped, joined with line
// feeds (how an article's paragraphs travel).
std::string paragraphs(const std::vector<std::string>& paragraphs);

// How many lines the client makes of a text it pre-wraps at `lineChars`
// characters (its own wrapping, every paragraph on its own).
int linesAt(std::string_view text, int lineChars);

// The text cut at a word so that it, with "…" after it, takes at most `lines`
// lines at `lineChars`; the text itself when it fits.
std::string cutToLines(std::string_view text, int lineChars, int lines);

// The text cut at a word to at most `units` UTF-16 code units, "…" included;
// the text itself when it is not longer.
std::string cutToLength(std::string_view text, std::size_t units);

inline constexpr std::string_view kEllipsis = "\u2026";

}  // namespace tandemlark::refservice::plain
