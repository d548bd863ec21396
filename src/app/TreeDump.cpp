/*
 * Writes a display tree as indented text lines and checks whether a class appears in it, using the
 * demangled class name for both. className() demangles the object's dynamic type and strips the
 * namespace prefix. ClassNames caches that name per type, so repeated holdsClass() walks cost only
 * a map lookup per object. dump() recurses depth-first through containers with two spaces of
 * indent per level, and dumpTree() starts it at depth zero.
 */
#include "app/TreeDump.h"

#include <cxxabi.h>

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "platform/DataPaths.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "text/GlyphMap.h"

namespace tandemlark::app {

std::string className(const platform::DisplayObject& o) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; when demangling
    // fails (status not 0 or a null buffer) the raw typeid name is kept.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && name ? name.get() : typeid(o).name();
    // The longer prefix is tried first, so "tandemlark::platform::TextField" becomes "TextField",
    // while "tandemlark::assets::Foo" only loses "tandemlark::" and shows as "assets::Foo".
    for (const char* prefix : {"tandemlark::platform::", "tandemlark::"}) {
        if (n.rfind(prefix, 0) == 0) n = n.substr(std::string(prefix).size());
    }
    return n;
}

const std::string& ClassNames::of(const platform::DisplayObject& o) {
    const std::type_index type(typeid(o));
    auto it = names_.find(type);
    // Only the first sight of a type demangles. The returned reference lasts as long as this
    // ClassNames, because unordered_map rehashing does not move its elements.
    if (it == names_.end()) it = names_.emplace(type, className(o)).first;
    return it->second;
}

bool holdsClass(const platform::DisplayObject& root, std::string_view path, ClassNames& names) {
    const auto slash = path.find('/');
    // With no slash, substr(0, npos) compares against the whole path.
    const bool here = names.of(root) == path.substr(0, slash);
    if (here && slash == std::string_view::npos) return true;
    // Below a match, the rest of the path; elsewhere, the whole of it.
    const std::string_view wanted = here ? path.substr(slash + 1) : path;
    const auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&root);
    for (int i = 0; c && i < c->numChildren(); ++i)
        if (holdsClass(*c->getChildAt(i), wanted, names)) return true;
    return false;
}

namespace {

std::string escaped(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out.push_back(char(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

std::string readable(const std::u16string& npi) {
    // The glyph map is loaded once, on the first call. If loading yields nothing, the text falls
    // back to a plain UTF-16 to UTF-8 conversion.
    static const std::optional<GlyphMap> map =
        GlyphMap::load(platform::assetsDir() + "/fonts/npi-glyphmap.txt");
    return map ? map->toUnicodeUtf8(npi) : platform::utf16ToUtf8(npi);
}

std::string number(double v) {
    char buf[32];
    // One decimal place, so 12.345 prints as "12.3".
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

void dump(const platform::DisplayObject& o, int depth, std::ostream& out) {
    out << std::string(depth * 2, ' ') << (o.name().empty() ? "-" : o.name()) << " " << className(o)
        << " x=" << number(o.x()) << " y=" << number(o.y())
        << " visible=" << (o.visible() && !o.timelineHidden() ? 1 : 0)
        << " alpha=" << number(o.alpha());
    // The frame is shown only for clips with more than one frame.
    if (const auto* clip = dynamic_cast<const platform::MovieClip*>(&o);
        clip && clip->totalFrames() > 1)
        out << " frame=" << clip->currentFrame() << "/" << clip->totalFrames();
    if (const auto* text = dynamic_cast<const platform::TextField*>(&o)) {
        const auto& t = text->text();
        out << " npi=\"" << escaped(t) << "\" text=\"" << readable(t) << "\"";
    }
    out << "\n";
    if (const auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o)) {
        for (int i = 0; i < c->numChildren(); ++i) dump(*c->getChildAt(i), depth + 1, out);
    }
}

}  // namespace

void dumpTree(const platform::DisplayObject& root, std::ostream& out) {
    dump(root, 0, out);
}

}  // namespace tandemlark::app
