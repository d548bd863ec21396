#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tandemlark::refservice {

// What a piece of HTML (a feed item's body) says as plain text.
struct HtmlText {
    // The text of each paragraph, in order: a block element (p, div, li,
    // headings, table rows, ...) or a line break starts a new one. Entities
    // are decoded; white space is left for plain::line to tidy.
    std::vector<std::string> paragraphs;
    // The src of the first picture (img) that is not a tracking pixel (a
    // width or height of 2 or less); empty when there is none.
    std::string firstImage;
};

// Reads HTML with libxml2's HTML parser, which recovers from any markup (a
// fragment, unclosed tags, stray "<") as a browser would. Scripts, styles,
// templates, embedded objects, frames, forms' controls and comments say
// nothing. Reads no external resource; thread-safe.
HtmlText htmlToText(std::string_view html);

}  // namespace tandemlark::refservice
