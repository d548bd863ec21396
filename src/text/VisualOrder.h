#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace tandemlark::text {

// One character of a line in visual order.
struct VisualChar {
    std::size_t unit = 0;  // its first UTF-16 code unit in the logical line
    char32_t shown = 0;    // the character, or its mirror glyph where it runs right to left
    // Its code units in the line: 2 for a surrogate pair (mirroring never
    // leaves a plane), else 1.
    std::size_t length() const { return shown >= 0x10000 ? 2 : 1; }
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
// The levels are FriBidi's for the whole line; lines without Latin letters,
// numbers or direction controls, and the purely right-to-left stretches of
// others, are reversed without running the algorithm over them. Should
// FriBidi fail (it can only fail to allocate), the whole line is reversed.
//
// An instance keeps its buffers between lines (so that laying out allocates
// nothing once they have grown); one instance serves one thread. A copy
// starts with buffers of its own.
class VisualOrder {
  public:
    VisualOrder();
    VisualOrder(const VisualOrder&);
    VisualOrder& operator=(const VisualOrder&);
    VisualOrder(VisualOrder&&) noexcept;
    VisualOrder& operator=(VisualOrder&&) noexcept;
    ~VisualOrder();

    void layRtl(std::u16string_view line, std::vector<VisualChar>& out);

    struct Scratch;

  private:
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace tandemlark::text
