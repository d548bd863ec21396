#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tandemlark::text {

// One character of a line in visual order.
struct VisualChar {
    std::size_t unit = 0;    // its first UTF-16 code unit in the logical line
    std::size_t length = 1;  // its code units: 2 for a surrogate pair, else 1
    char32_t shown = 0;      // the character, or its mirror glyph where it runs right to left
};

// Lays out one line (line feeds are not expected) as a right-to-left
// paragraph by the Unicode bidirectional algorithm, as FriBidi resolves it,
// and gives its characters in visual order, leftmost first, into `out`
// (which is cleared first).
//
// - Runs of Latin letters and of numbers keep their left-to-right order;
//   everything else, including the spaces, brackets, dashes and punctuation
//   between Persian text and such a run, runs right to left.
// - A character that runs right to left (odd resolved level) and has a
//   mirror glyph in Unicode's table ("(" and ")", "[" and "]", "<" and ">",
//   "«" and "»", ...) is shown as its mirror.
// - Combining marks stay where the algorithm puts them (after their letter
//   in logical order, so on its left in a right-to-left run).
// - An unpaired surrogate is taken as a character of its own.
//
// A line without Latin letters, numbers or explicit direction controls is
// wholly right to left and is reversed without running the full algorithm;
// should FriBidi fail (it can only fail to allocate), the line is laid out
// that way too. Re-entrant.
void visualOrderRtl(std::u16string_view line, std::vector<VisualChar>& out);

}  // namespace tandemlark::text
