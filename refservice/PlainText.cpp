/*
 * Cleans UTF-8 text from outside and fits it to the client's wrapped lines. line() decodes one
 * code point at a time, drops or folds characters and re-encodes them with append(). linesAt()
 * counts lines with NPI's own pre-wrapping on a UTF-16 copy. cutToLines() uses linesAt() to try
 * word prefixes before it falls back to cutToLength().
 */
#include "refservice/PlainText.h"

#include <algorithm>

#include "text/NPI.h"
#include "text/Utf.h"

namespace tandemlark::refservice::plain {

namespace {

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
           c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The last test catches U+FFFE and U+FFFF in every plane, U+1FFFE included, through the low-16-bit
// mask; U+FFFD stays, since 0xFFFD & 0xFFFE is 0xFFFC.
bool isDropped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF) ||
           (c & 0xFFFE) == 0xFFFE;
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A wrapped text with n line feeds is n + 1 lines, so an empty text counts as one.
int lineCount(const std::u16string& wrapped) {
    return 1 + static_cast<int>(std::count(wrapped.begin(), wrapped.end(), u'\n'));
}

// Where the words of a one-line text end: before each space, and the end.
std::vector<std::size_t> wordEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    // Starting at 1 and needing a non-space before each space keeps leading and repeated spaces
    // from adding empty or duplicate cut points: "ab  cd" gives {2}. The text's own end is not
    // listed, which suits cutToLines, because it only cuts a text already known not to fit whole.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ' ' && text[i - 1] != ' ') ends.push_back(i);
    }
    return ends;
}

}  // namespace

std::string line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    char32_t last = 0;
    for (std::size_t at = 0; at < text.size();) {
        const text::Utf8Step step = text::decodeUtf8At(text, at);
        char32_t c = 0xFFFD;
        // A byte that starts no valid sequence (length 0) is skipped on its own and stands as
        // U+FFFD, so decoding resumes at the next byte.
        if (step.length == 0) {
            ++at;
        } else {
            c = step.codePoint;
            at += step.length;
        }
        // White space is tested before isDropped, so tab and line feed (both below 0x20) become a
        // space instead of vanishing. A space is pending only once something has been written,
        // which trims the start; a pending space is never written at the end, which trims the end.
        if (isSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (isDropped(c)) continue;
        if (c >= 0x06F0 && c <= 0x06F9) c = '0' + (c - 0x06F0);
        if (c >= 0x0660 && c <= 0x0669) c = '0' + (c - 0x0660);
        // last only tracks written characters, so "@@" and "@\x01@" both collapse to "@", while "@
        // @" keeps both because a space lies between them.
        if (c == '@' && last == '@' && !pendingSpace) continue;
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        append(out, c);
        last = c;
    }
    return out;
}

std::string paragraphs(const std::vector<std::string>& paragraphs) {
    std::string out;
    for (const auto& p : paragraphs) {
        std::string cleaned = line(p);
        if (cleaned.empty()) continue;
        if (!out.empty()) out += '\n';
        out += cleaned;
    }
    return out;
}

int linesAt(std::string_view text, int lineChars) {
    NPI npi({}, [] { return 0.0; });  // wrapping draws no random numbers
    npi.MaxLineChar = lineChars;
    return lineCount(npi.PreWrap(text::utf8ToUtf16Lossy(text)));
}

std::string cutToLines(std::string_view text, int lineChars, int lines) {
    if (linesAt(text, lineChars) <= lines) return std::string(text);
    // The longest run of whole words that fits with the ellipsis; a first
    // word too long for the lines is cut by length instead.
    std::string best;
    // The loop stops at the first word prefix that overflows, taking for granted that a longer
    // prefix never takes fewer lines.
    for (std::size_t end : wordEnds(text)) {
        std::string candidate = std::string(text.substr(0, end)) + std::string(kEllipsis);
        if (linesAt(candidate, lineChars) > lines) break;
        best = std::move(candidate);
    }
    if (best.empty())
        return cutToLength(text, static_cast<std::size_t>(std::max(1, lineChars * lines)));
    return best;
}

std::string cutToLength(std::string_view text, std::size_t units) {
    const std::u16string wide = text::utf8ToUtf16Lossy(text);
    if (wide.size() <= units) return std::string(text);
    // With units 10 the room is 9. The cut goes at the last space at or before index 9 if that
    // space lies past index 4, else at index 9 itself. With units 0 only the ellipsis remains.
    const std::size_t room = units > 0 ? units - 1 : 0;  // the ellipsis takes one
    std::size_t end = room;
    // Back to the last space within the room, unless that loses most of it.
    const std::size_t space = wide.rfind(u' ', room);
    if (space != std::u16string::npos && space > room / 2) end = space;
    // Never between the two halves of a surrogate pair.
    if (end > 0 && end < wide.size() && wide[end] >= 0xDC00 && wide[end] <= 0xDFFF) --end;
    std::u16string cut = wide.substr(0, end);
    while (!cut.empty() && cut.back() == u' ') cut.pop_back();
    return text::utf16ToUtf8(cut) + std::string(kEllipsis);
}

}  // namespace tandemlark::refservice::plain
