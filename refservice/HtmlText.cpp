#include "refservice/HtmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <strings.h>

#include <array>
#include <charconv>
#include <climits>
#include <mutex>

namespace tandemlark::refservice {

namespace {

bool named(const xmlNode* node, std::string_view name) {
    const auto* n = reinterpret_cast<const char*>(node->name);
    return n && name.size() == std::char_traits<char>::length(n) &&
           strncasecmp(n, name.data(), name.size()) == 0;
}

template <std::size_t N>
bool namedAny(const xmlNode* node, const std::array<std::string_view, N>& names) {
    for (auto name : names) {
        if (named(node, name)) return true;
    }
    return false;
}

// Elements whose content is not text a reader sees.
constexpr std::array<std::string_view, 16> kSilent = {
    "script", "style", "noscript", "template", "iframe", "object", "embed", "svg",
    "math",   "head",  "select",   "button",   "canvas", "audio",  "video", "textarea"};

// Elements that stand apart from the text around them.
constexpr std::array<std::string_view, 31> kBlocks = {
    "p",          "div",     "li",      "ul",     "ol",    "dl",         "dt",    "dd",
    "h1",         "h2",      "h3",      "h4",     "h5",    "h6",         "table", "tr",
    "section",    "article", "header",  "footer", "aside", "blockquote", "pre",   "figure",
    "figcaption", "hr",      "address", "main",   "nav",   "center",     "body"};

std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// A width or height attribute of 2 pixels or less marks a tracking pixel.
bool tiny(const xmlNode* img) {
    for (const char* side : {"width", "height"}) {
        const std::string value = attribute(img, side);
        int n = INT_MAX;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && ptr != value.data() && n <= 2) return true;
    }
    return false;
}

class Reader {
  public:
    HtmlText read(const xmlNode* root) {
        // Depth first without recursion: the parser already bounds the
        // depth, and this walk needs no stack of its own either way.
        const xmlNode* node = root;
        while (node) {
            bool enter = false;
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content) current_ += reinterpret_cast<const char*>(node->content);
            } else if (node->type == XML_ELEMENT_NODE && !namedAny(node, kSilent)) {
                if (named(node, "br")) {
                    flush();
                } else if (named(node, "img")) {
                    if (out_.firstImage.empty() && !tiny(node))
                        out_.firstImage = attribute(node, "src");
                } else {
                    if (namedAny(node, kBlocks)) flush();
                    // Cells of a row stand apart by a space.
                    if (named(node, "td") || named(node, "th")) current_ += ' ';
                    enter = node->children != nullptr;
                }
            }
            if (enter) {
                node = node->children;
                continue;
            }
            // Leave every finished element on the way to the next node.
            while (node && node != root && !node->next) {
                node = node->parent;
                if (node && node->type == XML_ELEMENT_NODE && namedAny(node, kBlocks)) flush();
            }
            if (!node || node == root) break;
            node = node->next;
        }
        flush();
        return std::move(out_);
    }

  private:
    void flush() {
        if (current_.find_first_not_of(" \t\r\n") != std::string::npos)
            out_.paragraphs.push_back(std::move(current_));
        current_.clear();
    }

    HtmlText out_;
    std::string current_;
};

}  // namespace

HtmlText htmlToText(std::string_view html) {
    if (html.empty()) return {};
    // libxml2 sets itself up once, before any thread parses.
    static std::once_flag ready;
    std::call_once(ready, [] { xmlInitParser(); });
    // HTML_PARSE_NONET: nothing is fetched; HTML_PARSE_IGNORE_ENC: the text is
    // UTF-8 whatever a meta element in it claims. The length is an int for
    // libxml2; the callers' inputs are bounded far below it.
    const int length = static_cast<int>(std::min<std::size_t>(html.size(), INT_MAX));
    htmlDocPtr doc = htmlReadMemory(html.data(), length, nullptr, "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC);
    if (!doc) return {};
    HtmlText out;
    if (const xmlNode* root = xmlDocGetRootElement(doc)) out = Reader().read(root);
    xmlFreeDoc(doc);
    return out;
}

}  // namespace tandemlark::refservice
