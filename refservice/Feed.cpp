/*
 * Turns the bytes of an RSS 2.0, RSS 1.0 or Atom document into FeedEntry records. parseFeed first
 * settles the encoding: UTF-16 and UTF-32 are left to pugixml, and any other non-UTF-8 name from
 * the declaration or the Content-Type is converted through ICU. It then parses with pugixml and
 * picks the item elements by the root's local name and namespace URI. rssItem and atomEntry gather
 * each item's raw parts into ItemParts, reading HTML fields through htmlToText into Prose, and
 * entryOf then chooses the title, body, summary, picture, date and key with their fallbacks.
 * Namespaces are matched by the URI found in the xmlns attributes in scope, so any prefix works.
 */
#include "refservice/Feed.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <pugixml.hpp>

#include "refservice/HtmlText.h"
#include "refservice/PlainText.h"

namespace tandemlark::refservice {

namespace {

constexpr std::string_view kAtom = "http://www.w3.org/2005/Atom";
constexpr std::string_view kContent = "http://purl.org/rss/1.0/modules/content/";
constexpr std::string_view kMedia = "http://search.yahoo.com/mrss";  // with or without "/"
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kRss1 = "http://purl.org/rss/1.0/";
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
// Longest identity key kept; entryOf truncates longer keys to this many bytes.
constexpr std::size_t kMaxKeyBytes = 2000;

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// --- Encodings ---

bool startsWith(std::string_view text, std::initializer_list<unsigned char> bytes) {
    // Bytes are compared as unsigned so values above 0x7F match; a text shorter than the pattern
    // never matches.
    return text.size() >= bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), text.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// Whether the document announces a UTF-16 or UTF-32 form by its first bytes
// (a byte order mark, or "<" with zero bytes beside it); pugixml reads those.
bool wideForm(std::string_view doc) {
    return startsWith(doc, {0xFE, 0xFF}) || startsWith(doc, {0xFF, 0xFE}) ||
           startsWith(doc, {0x00, 0x00, 0xFE, 0xFF}) || startsWith(doc, {0x00, 0x3C}) ||
           startsWith(doc, {0x3C, 0x00});
}

// The encoding named by the XML declaration, or "".
std::string declaredEncoding(std::string_view doc) {
    // A UTF-8 byte order mark settles the encoding before any declaration is read.
    if (startsWith(doc, {0xEF, 0xBB, 0xBF})) return "utf-8";
    if (!doc.starts_with("<?xml")) return {};
    // Only the declaration is searched: up to its "?>" and never past 256 bytes. A missing "?>"
    // gives npos, so the cap applies.
    const std::string_view head = doc.substr(0, std::min<std::size_t>(doc.find("?>"), 256));
    const std::size_t at = head.find("encoding");
    if (at == std::string_view::npos) return {};
    // The value may be in single or double quotes, and the closing quote must match the opening
    // one. Example: encoding="Windows-1256" gives "windows-1256".
    std::size_t i = head.find_first_of("\"'", at);
    if (i == std::string_view::npos) return {};
    const char quote = head[i];
    const std::size_t end = head.find(quote, i + 1);
    if (end == std::string_view::npos) return {};
    return lowered(head.substr(i + 1, end - i - 1));
}

// The charset parameter of a Content-Type, or "".
std::string charsetOf(std::string_view contentType) {
    // Example: text/xml; charset="ISO-8859-1" is lowered, the value is cut at the first semicolon
    // or space, then its quotes are dropped, giving iso-8859-1.
    const std::string lower = lowered(contentType);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string value = lower.substr(at + 8);
    value = value.substr(0, value.find_first_of("; "));
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    return value;
}

// Names for which no conversion is done; an empty name (nothing declared or sent) is taken as
// UTF-8.
bool isUtf8Name(const std::string& name) {
    return name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" ||
           name == "ascii";
}

// The document in UTF-8 (when it was in another single- or multi-byte
// encoding); nothing, with `error` set, when ICU cannot read it.
std::optional<std::string> toUtf8(std::string_view doc, const std::string& encoding,
                                  std::string& error) {
    // The bound keeps doc.size() * 3 + 16 and the input length within the int32_t that
    // ucnv_convert takes.
    if (doc.size() > INT32_MAX / 4) {
        error = "the document is too large to convert";
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The output buffer allows three bytes per input byte plus 16; any ICU failure status,
    // including an output that does not fit, ends in an error.
    std::string out(doc.size() * 3 + 16, '\0');
    const int32_t n =
        ucnv_convert("UTF-8", encoding.c_str(), out.data(), static_cast<int32_t>(out.size()),
                     doc.data(), static_cast<int32_t>(doc.size()), &status);
    if (U_FAILURE(status)) {
        error = "cannot read the encoding \"" + encoding + "\": " + u_errorName(status);
        return std::nullopt;
    }
    // n is the number of UTF-8 bytes written; the buffer is shrunk to it.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// --- Names and namespaces ---

std::string_view localName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The namespace URI of a node's name, from the xmlns declarations in scope.
std::string_view namespaceOf(const pugi::xml_node& node) {
    // Looks for xmlns:prefix (or plain xmlns for an unprefixed name) on the node, then on each
    // ancestor, so the nearest declaration wins. An unprefixed name with no default namespace
    // gives "", which is how the no-namespace RSS 2.0 elements are matched.
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    std::string declaration = "xmlns";
    if (colon != std::string_view::npos) declaration += ":" + std::string(name.substr(0, colon));
    for (pugi::xml_node n = node; n; n = n.parent()) {
        if (const auto a = n.attribute(declaration.c_str())) return a.value();
    }
    return {};
}

bool inNamespace(const pugi::xml_node& node, std::string_view uri) {
    const std::string_view ns = namespaceOf(node);
    // Media RSS URIs are matched by prefix, so the forms with and without a trailing slash both
    // count.
    if (uri == kMedia) return ns.starts_with(kMedia);
    return ns == uri;
}

bool is(const pugi::xml_node& node, std::string_view uri, std::string_view local) {
    // Non-elements are rejected first, so text and comment nodes never match.
    return node.type() == pugi::node_element && localName(node) == local && inNamespace(node, uri);
}

pugi::xml_node childOf(const pugi::xml_node& parent, std::string_view uri, std::string_view local) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (is(c, uri, local)) return c;
    }
    return {};
}

// All the character data directly in an element (text and CDATA alike).
std::string textOf(const pugi::xml_node& node) {
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Only direct children count: text inside nested elements is left out, and comments and
        // processing instructions are skipped.
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

// The markup inside an element, as written.
std::string innerMarkup(const pugi::xml_node& node) {
    struct Sink : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    } sink;
    // format_raw prints the children without added indentation or line breaks, so the HTML reader
    // sees the markup as written.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        c.print(sink, "", pugi::format_raw);
    return sink.out;
}

// --- Texts ---

struct Prose {
    std::vector<std::string> paragraphs;
    std::string firstImage;
};

Prose htmlProse(std::string_view html) {
    HtmlText text = htmlToText(html);
    return {std::move(text.paragraphs), std::move(text.firstImage)};
}

Prose plainProse(const std::string& text) {
    Prose out;
    std::size_t from = 0;
    // Splits on line feeds and keeps empty lines. "a\n\nb" gives "a", "" and "b"; a trailing line
    // feed yields a last empty paragraph, and an empty text yields one empty paragraph.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        out.paragraphs.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

// An Atom text construct (title, summary, content) by its type.
Prose atomProse(const pugi::xml_node& node) {
    // The type is compared case-insensitively; a missing or other type (such as text) is read as
    // plain text.
    const std::string type = lowered(node.attribute("type").value());
    if (type == "html") return htmlProse(textOf(node));
    if (type == "xhtml") {
        const pugi::xml_node div = childOf(node, "http://www.w3.org/1999/xhtml", "div");
        // XHTML content is normally wrapped in an XHTML div, whose children are serialised;
        // without one, the element's own children are used.
        return htmlProse(innerMarkup(div ? div : node));
    }
    return plainProse(textOf(node));
}

// RSS titles are text, but many feeds write entities or markup in them.
Prose rssTitle(const std::string& text) {
    // Only titles with a tag start or an entity go through the HTML reader; plain titles keep
    // their text as it is.
    if (text.find_first_of("<&") == std::string::npos) return plainProse(text);
    return htmlProse(text);
}

// Joins the paragraphs with single spaces, passes the result to plain::line, then cuts it to
// maxUnits with plain::cutToLength.
std::string oneLine(const Prose& prose, std::size_t maxUnits) {
    std::string joined;
    for (const auto& p : prose.paragraphs) {
        if (!joined.empty()) joined += ' ';
        joined += p;
    }
    return plain::cutToLength(plain::line(joined), maxUnits);
}

// --- Pictures ---

bool imageType(std::string_view type) {
    return lowered(type).starts_with("image/");
}

// Whether an address names a picture by its file name.
bool imageName(std::string_view address) {
    // Query and fragment are removed and the path is lowered before the ending test, so
    // ".../Photo.JPG?w=600" counts.
    std::string path = lowered(address.substr(0, address.find_first_of("?#")));
    for (const char* ending : {".jpg", ".jpeg", ".png", ".webp"}) {
        if (path.ends_with(ending)) return true;
    }
    return false;
}

// A media:content, enclosure or link that is a picture: by its type, its
// medium, or (when it says neither) its file name.
bool pictureReference(const pugi::xml_node& node, const char* addressAttribute) {
    const std::string_view type = node.attribute("type").value();
    const std::string_view medium = node.attribute("medium").value();
    // The first attribute present decides. A type of video/mp4 says no even for a .jpg address,
    // and the file name is consulted only when both type and medium are absent.
    if (!type.empty()) return imageType(type);
    if (!medium.empty()) return medium == "image";
    return imageName(node.attribute(addressAttribute).value());
}

std::string trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(" \t\r\n");
    if (from == std::string_view::npos) return {};
    const std::size_t to = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(from, to - from + 1));
}

// The picture an item names in its own elements (not its body).
std::string namedPicture(const pugi::xml_node& item, bool atom) {
    // Precedence: an RSS enclosure or Atom rel="enclosure" link that is a picture is returned at
    // once. Otherwise the first picture media:content directly in the item is used, then one
    // inside each media:group, else the first media:thumbnail seen during those scans.
    std::string thumbnail;
    // The lambda shares `thumbnail` across both scans, and it stops scanning a parent once `found`
    // is set.
    const auto media = [&](const pugi::xml_node& parent, std::string& found) {
        for (pugi::xml_node c = parent.first_child(); c && found.empty(); c = c.next_sibling()) {
            if (is(c, kMedia, "content") && pictureReference(c, "url"))
                found = trimmed(c.attribute("url").value());
            else if (is(c, kMedia, "thumbnail") && thumbnail.empty())
                thumbnail = trimmed(c.attribute("url").value());
        }
    };
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        // RSS enclosures are in no namespace and Atom links are in the Atom one; `atom` decides
        // which kind applies.
        if (!atom && is(c, "", "enclosure") && pictureReference(c, "url"))
            return trimmed(c.attribute("url").value());
        if (atom && is(c, kAtom, "link") &&
            std::string_view(c.attribute("rel").value()) == "enclosure" &&
            pictureReference(c, "href"))
            return trimmed(c.attribute("href").value());
    }
    std::string found;
    media(item, found);
    for (pugi::xml_node g = item.first_child(); g && found.empty(); g = g.next_sibling()) {
        if (is(g, kMedia, "group")) media(g, found);
    }
    return found.empty() ? thumbnail : found;
}

// --- Items ---

struct ItemParts {
    std::string key;
    std::string link;
    Prose title;
    std::optional<Prose> summary;  // RSS description, Atom summary
    std::optional<Prose> content;  // content:encoded, Atom content
    std::string date;
    std::string picture;
};

// ns is "" for RSS 2.0 and the RSS 1.0 URI for RSS 1.0, so the core elements are matched in the
// right namespace, while guid and pubDate are always looked for without one. A repeated title,
// link, guid or description replaces the earlier one.
ItemParts rssItem(const pugi::xml_node& item, std::string_view ns) {
    ItemParts p;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (is(c, ns, "title")) {
            p.title = rssTitle(textOf(c));
        } else if (is(c, ns, "link")) {
            p.link = trimmed(textOf(c));
        } else if (is(c, "", "guid")) {
            p.key = trimmed(textOf(c));
        } else if (is(c, ns, "description")) {
            p.summary = htmlProse(textOf(c));
        } else if (is(c, kContent, "encoded")) {
            p.content = htmlProse(textOf(c));
        } else if (is(c, "", "pubDate") || (p.date.empty() && is(c, kDublinCore, "date"))) {
            p.date = textOf(c);
        }
    }
    // RSS 1.0 items carry their identity in rdf:about, which is used when no guid was seen; the
    // prefix is matched literally as rdf.
    if (ns == kRss1 && p.key.empty()) p.key = trimmed(item.attribute("rdf:about").value());
    p.picture = namedPicture(item, false);
    return p;
}

ItemParts atomEntry(const pugi::xml_node& entry) {
    ItemParts p;
    std::string updated;
    for (pugi::xml_node c = entry.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (is(c, kAtom, "id")) {
            p.key = trimmed(textOf(c));
        } else if (is(c, kAtom, "title")) {
            p.title = atomProse(c);
        } else if (is(c, kAtom, "link")) {
            const std::string_view rel = c.attribute("rel").value();
            // Only the first link with no rel or rel="alternate" becomes the link; enclosure links
            // are left to namedPicture.
            if ((rel.empty() || rel == "alternate") && p.link.empty())
                p.link = trimmed(c.attribute("href").value());
        } else if (is(c, kAtom, "summary")) {
            p.summary = atomProse(c);
        } else if (is(c, kAtom, "content") && !c.attribute("src")) {
            p.content = atomProse(c);
        } else if (is(c, kAtom, "published")) {
            p.date = textOf(c);
        } else if (is(c, kAtom, "updated")) {
            updated = textOf(c);
        }
    }
    // published wins over updated, whatever their order in the entry.
    if (p.date.empty()) p.date = updated;
    p.picture = namedPicture(entry, true);
    return p;
}

std::optional<FeedEntry> entryOf(ItemParts p, FeedDates& dates) {
    FeedEntry e;
    e.title = oneLine(p.title, kMaxTitleUnits);
    // The body comes from the full content when there is one, else from the summary.
    const Prose* bodySource = p.content ? &*p.content : p.summary ? &*p.summary : nullptr;
    if (bodySource)
        e.body = plain::cutToLength(plain::paragraphs(bodySource->paragraphs), kMaxBodyUnits);
    // The summary prefers the item's own summary and falls back to the content; it is then cut to
    // the list cell's lines and characters.
    const Prose* summarySource = p.summary ? &*p.summary : bodySource;
    if (summarySource)
        e.summary = plain::cutToLines(oneLine(*summarySource, kMaxBodyUnits), kSummaryLineChars,
                                      kSummaryLines);
    // An empty body falls back to the summary, then to the title, so an item with only a title
    // still has a body; an item with neither is dropped.
    if (e.body.empty()) e.body = !e.summary.empty() ? e.summary : e.title;
    if (e.title.empty() && e.body.empty()) return std::nullopt;

    e.published = dates.parse(p.date);
    e.picture = p.picture;
    // A picture named by the item's own elements wins; otherwise the first image in the content's
    // HTML is used, then the first in the summary's.
    if (e.picture.empty() && p.content) e.picture = trimmed(p.content->firstImage);
    if (e.picture.empty() && p.summary) e.picture = trimmed(p.summary->firstImage);

    // Example of the last fallback: with no guid or id and no link, the title "Rain" and the date
    // "Mon, 1 Jan" give the key "title:Rain|Mon, 1 Jan".
    e.key = plain::line(p.key);
    if (e.key.empty()) e.key = plain::line(p.link);
    if (e.key.empty()) e.key = "title:" + e.title + "|" + plain::line(p.date);
    if (e.key.size() > kMaxKeyBytes) e.key.resize(kMaxKeyBytes);
    return e;
}

}  // namespace

// Returns either the parsed feed or a message saying why it could not be read.
std::variant<ParsedFeed, std::string> parseFeed(std::string_view document, FeedDates& dates,
                                                std::string_view charset) {
    std::string converted;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    // UTF-16 and UTF-32 documents are left to pugixml's own detection; no declaration or charset
    // is read for them.
    if (wideForm(document)) {
        encoding = pugi::encoding_auto;
    } else {
        std::string declared = declaredEncoding(document);
        // The document's own declaration wins over the HTTP charset.
        if (declared.empty()) declared = charsetOf(charset);
        if (!isUtf8Name(declared)) {
            std::string error;
            auto utf8 = toUtf8(document, declared, error);
            if (!utf8) return error;
            // `converted` owns the UTF-8 bytes that `document` now views, so it must live until
            // parsing is done; those bytes are then handed to pugixml as UTF-8.
            converted = std::move(*utf8);
            document = converted;
        }
    }

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default, encoding);
    // parsed.offset counts bytes in what pugixml was given, which after a conversion is the UTF-8
    // text rather than the original bytes.
    if (!parsed)
        return "not well-formed XML at byte " + std::to_string(parsed.offset) + ": " +
               parsed.description();

    const pugi::xml_node root = doc.document_element();
    ParsedFeed feed;
    std::vector<ItemParts> items;
    // Items beyond kMaxFeedEntries are never added to the list, and entryOf may drop more, so
    // feed.entries can be shorter than the feed.
    const auto take = [&](ItemParts parts) {
        if (items.size() < kMaxFeedEntries) items.push_back(std::move(parts));
    };
    if (is(root, "", "rss")) {
        feed.format = "RSS 2.0";
        // Only the item elements directly under the first channel count.
        const pugi::xml_node channel = childOf(root, "", "channel");
        if (!channel) return std::string("an RSS document without a channel");
        for (pugi::xml_node c = channel.first_child(); c; c = c.next_sibling()) {
            if (is(c, "", "item")) take(rssItem(c, ""));
        }
    } else if (is(root, kRdf, "RDF")) {
        feed.format = "RSS 1.0";
        // In RSS 1.0 the items sit beside the channel, directly under rdf:RDF.
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (is(c, kRss1, "item")) take(rssItem(c, kRss1));
        }
    } else if (is(root, kAtom, "feed")) {
        feed.format = "Atom";
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (is(c, kAtom, "entry")) take(atomEntry(c));
        }
    } else {
        return "not an RSS or Atom feed (its root element is <" + std::string(root.name()) + ">)";
    }
    for (auto& parts : items) {
        if (auto entry = entryOf(std::move(parts), dates))
            feed.entries.push_back(std::move(*entry));
    }
    return feed;
}

}  // namespace tandemlark::refservice
