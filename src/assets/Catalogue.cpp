/*
 * Parses symbol catalogues into SymbolDefs keyed by name, then checks them as a whole. The format
 * is line based: symbol blocks hold elements, frame labels and frame actions. parse() tokenizes
 * each line into the open symbol and commits a text's symbols only if all of it parsed, so a
 * failing file adds nothing. loadFolder() parses every .sym file of a folder, in name order, into
 * the same map. validate() then checks frame ranges, label and symbol references and picture
 * files, and rejects any symbol that uses itself through a chain of uses.
 */
#include "assets/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tandemlark::assets {

namespace {

namespace fs = std::filesystem;

struct Token {
    std::string key;  // empty for a bare word
    std::string value;
};

// Splits a statement into words and key=value pairs; values may be quoted.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        Token t;
        std::string word;
        bool quoted = false;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            // Only the first '=' of an unquoted word that already has text splits key from value.
            // "a=b=c" gives key a and value "b=c", while "=x" and "\"a\"=b" stay bare words.
            if (line[i] == '=' && t.key.empty() && !quoted && !word.empty()) {
                t.key = word;
                word.clear();
                ++i;
                continue;
            }
            // Quotes can open mid-token and join with unquoted text, and a backslash takes the
            // next character literally except that \n becomes a newline. A backslash at the very
            // end of the line is kept as is.
            if (line[i] == '"') {
                quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == '\\' && i + 1 < n) {
                        word.push_back(line[i + 1] == 'n' ? '\n' : line[i + 1]);
                        i += 2;
                    } else if (line[i] == '"') {
                        ++i;
                        closed = true;
                        break;
                    } else {
                        word.push_back(line[i++]);
                    }
                }
                // An unclosed quote fails the whole line.
                if (!closed) {
                    error = "unclosed quote";
                    return false;
                }
                continue;
            }
            word.push_back(line[i++]);
        }
        t.value = word;
        out.push_back(std::move(t));
    }
    return true;
}

bool toNumber(const std::string& s, double& v) {
    // from_chars takes no leading '+' or whitespace, and the full-length check rejects trailing
    // text. isfinite then rejects parsed "inf" and "nan", so only finite values get through.
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e && std::isfinite(v);
}

bool toInt(const std::string& s, int& v) {
    double d = 0;
    // Accepts whole numbers up to 1e6 in size, so "3.0" gives 3 while "2.5" and "1e7" fail. The
    // bound keeps the cast within int.
    if (!toNumber(s, d) || d != std::floor(d) || std::abs(d) > 1e6) return false;
    v = static_cast<int>(d);
    return true;
}

bool toColor(const std::string& s, unsigned& rgb) {
    // Exactly '#' followed by six hex digits, so "#FF8800" gives 0xFF8800 and "#F80" fails.
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    rgb = v;
    return true;
}

bool toBool(const std::string& s, bool& b) {
    // Only "1", "true", "0" and "false" are accepted.
    if (s == "1" || s == "true") return b = true, true;
    if (s == "0" || s == "false") return b = false, true;
    return false;
}

struct ParseState {
    std::string origin;
    int line = 0;
    // Positions read like "ui.sym:12".
    std::string where() const { return origin + ":" + std::to_string(line); }
};

bool applyKey(ElementDef& e, const Token& t, std::string& why) {
    const std::string& k = t.key;
    const std::string& v = t.value;
    double d = 0;
    auto num = [&](double& field) {
        // On failure the comma expression sets `why` and returns false in one statement.
        if (!toNumber(v, d)) return why = "'" + k + "' needs a number", false;
        field = d;
        return true;
    };
    auto flag = [&](bool& field) {
        if (!toBool(v, field)) return why = "'" + k + "' needs 0 or 1", false;
        return true;
    };
    if (k == "x") return num(e.x);
    if (k == "y") return num(e.y);
    if (k == "w") return num(e.w);
    if (k == "h") return num(e.h);
    if (k == "sx") return num(e.sx);
    if (k == "sy") return num(e.sy);
    if (k == "rot") return num(e.rot);
    if (k == "alpha") return num(e.alpha);
    if (k == "fill") return num(e.fill);
    if (k == "radius") return num(e.radius);
    if (k == "visible") return flag(e.visible);
    if (k == "multiline") return flag(e.multiline);
    if (k == "html") return flag(e.html);
    if (k == "selectable") return flag(e.selectable);
    if (k == "raw") return flag(e.raw);
    if (k == "justify") return flag(e.justify);
    if (k == "depth") {
        if (!toNumber(v, d)) return why = "'depth' needs a number", false;
        // Depth is stored as given. An element without depth sorts as depth 0 when the symbol
        // ends.
        e.depth = d;
        return true;
    }
    if (k == "maxline") {
        // A maxline of 0 is accepted; only negative values fail.
        if (!toInt(v, e.maxLine) || e.maxLine < 0) return why = "bad maxline", false;
        return true;
    }
    if (k == "size") {
        if (!toInt(v, e.format.size) || e.format.size <= 0) return why = "bad text size", false;
        return true;
    }
    if (k == "color") {
        // The colour goes both to the element and to its text format.
        if (!toColor(v, e.color)) return why = "colour must be #rrggbb", false;
        e.format.color = e.color;
        return true;
    }
    if (k == "background") {
        unsigned rgb = 0;
        if (!toColor(v, rgb)) return why = "background must be #rrggbb", false;
        e.background = rgb;
        return true;
    }
    if (k == "font") {
        // Only these three font names are accepted.
        if (v != "NPINazanin" && v != "Tahoma" && v != "Arial")
            return why = "unknown font " + v, false;
        e.format.font = v;
        return true;
    }
    if (k == "align") {
        if (v == "left")
            e.format.align = platform::TextAlign::Left;
        else if (v == "right")
            e.format.align = platform::TextAlign::Right;
        else if (v == "center")
            e.format.align = platform::TextAlign::Center;
        else
            return why = "align must be left, right or center", false;
        return true;
    }
    if (k == "text") return e.text = v, true;
    if (k == "src") {
        // Pictures stay inside the art folder.
        if (v.empty() || v.front() == '/' || v.find("..") != std::string::npos)
            return why = "bad picture path " + v, false;
        e.src = v;
        return true;
    }
    // An empty class is stored and fails with "empty class"; any other value succeeds.
    if (k == "class") return e.className = v, !v.empty() || (why = "empty class", false);
    if (k == "frames") {
        // "5" gives frames 5 to 5 and "2-7" gives 2 to 7. "7-2" fails the order check, and "-3"
        // fails because the text before the dash is empty.
        const auto dash = v.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!toInt(v, a)) return why = "bad frames", false;
            b = a;
        } else if (!toInt(v.substr(0, dash), a) || !toInt(v.substr(dash + 1), b)) {
            return why = "bad frames", false;
        }
        if (a < 1 || b < a) return why = "bad frame range " + v, false;
        e.firstFrame = a;
        e.lastFrame = b;
        return true;
    }
    if (k == "tint") {
        const auto at = v.find('@');
        platform::Tint tint;
        tint.strength = 1;
        if (!toColor(v.substr(0, at), tint.rgb))
            return why = "tint must be #rrggbb[@strength]", false;
        if (at != std::string::npos && !toNumber(v.substr(at + 1), tint.strength))
            return why = "bad tint strength", false;
        e.tint = tint;
        return true;
    }
    // Any other key fails, so a misspelt key is never silently ignored.
    why = "unknown key '" + k + "'";
    return false;
}

}  // namespace

bool Catalogue::parse(std::string_view text, const std::string& origin, std::string& error) {
    // Lines are counted from 1 within each text, so error positions are per file.
    ParseState st{origin, 0};
    std::vector<std::unique_ptr<SymbolDef>> parsed;
    std::set<std::string, std::less<>> parsedNames;
    std::unique_ptr<SymbolDef> current;
    auto fail = [&](const std::string& why) {
        error = st.where() + ": " + why;
        return false;
    };

    std::size_t pos = 0;
    // Looping while pos <= size also reads a last line with no newline; setting pos to size + 1
    // ends the loop. A trailing newline adds one empty line, which is skipped.
    while (pos <= text.size()) {
        const auto nl = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++st.line;

        const auto first = line.find_first_not_of(" \t\r");
        // '#' starts a comment only as the first non-blank character of a line.
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::vector<Token> tok;
        std::string why;
        if (!tokenize(line, tok, why)) return fail(why);
        // The token list is not empty here, because the line has a non-blank character. A
        // statement must open with a bare word, so a line starting "x=1" fails.
        if (!tok[0].key.empty()) return fail("a statement starts with a word");
        const std::string& word = tok[0].value;

        if (word == "symbol") {
            // Symbols do not nest.
            if (current) return fail("symbol inside symbol " + current->name);
            if (tok.size() < 2 || !tok[1].key.empty()) return fail("symbol needs a name");
            current = std::make_unique<SymbolDef>();
            current->name = tok[1].value;
            current->where = st.where();
            // Symbol options are frames=N, with N from 1 to 10000, and the bare word play;
            // anything else fails.
            for (std::size_t i = 2; i < tok.size(); ++i) {
                if (tok[i].key == "frames") {
                    if (!toInt(tok[i].value, current->frames) || current->frames < 1 ||
                        current->frames > 10000)
                        return fail("bad frame count");
                } else if (tok[i].key.empty() && tok[i].value == "play") {
                    current->play = true;
                } else {
                    return fail("unknown symbol option '" + tok[i].value + "'");
                }
            }
            continue;
        }
        // Every other statement needs an open symbol.
        if (!current) return fail("'" + word + "' outside a symbol");
        if (word == "end") {
            if (tok.size() != 1) return fail("'end' takes nothing");
            // Duplicates are checked against this text's symbols and against those already loaded.
            if (parsedNames.count(current->name) || symbols_.count(current->name))
                return fail("symbol defined twice: " + current->name);
            // Children with a depth are placed in depth order; the rest keep
            // their written order.
            std::stable_sort(current->elements.begin(), current->elements.end(),
                             [](const ElementDef& a, const ElementDef& b) {
                                 // Unset depths sort as 0, so elements with depths -1, none and 2
                                 // keep that order, and undepthed elements keep their written
                                 // order among themselves.
                                 return a.depth.value_or(0) < b.depth.value_or(0);
                             });
            parsedNames.insert(current->name);
            parsed.push_back(std::move(current));
            continue;
        }
        if (word == "label") {
            int f = 0;
            if (tok.size() != 3 || !toInt(tok[2].value, f)) return fail("label <name> <frame>");
            // A repeated label name overwrites the earlier frame. Label frames are range-checked
            // only in validate().
            current->labels[tok[1].value] = f;
            continue;
        }
        if (word == "action") {
            FrameActionDef a;
            // Accepted forms: "action N stop" and "action N gotoAndPlay|gotoAndStop TARGET"; the
            // target is resolved in validate().
            if (tok.size() < 3 || !toInt(tok[1].value, a.frame)) return fail("action <frame> ...");
            if (tok[2].value == "stop" && tok.size() == 3) {
                a.op = FrameActionDef::Op::Stop;
            } else if (tok.size() == 4 &&
                       (tok[2].value == "gotoAndPlay" || tok[2].value == "gotoAndStop")) {
                a.op = tok[2].value == "gotoAndPlay" ? FrameActionDef::Op::GotoAndPlay
                                                     : FrameActionDef::Op::GotoAndStop;
                a.target = tok[3].value;
            } else {
                return fail("action <frame> gotoAndPlay|gotoAndStop <target> | stop");
            }
            current->actions.push_back(a);
            continue;
        }

        ElementDef e;
        if (word == "area")
            e.kind = ElementKind::Area;
        else if (word == "art")
            e.kind = ElementKind::Art;
        else if (word == "text")
            e.kind = ElementKind::Text;
        else if (word == "use")
            e.kind = ElementKind::Use;
        else
            return fail("unknown statement '" + word + "'");
        if (tok.size() < 2 || !tok[1].key.empty()) return fail(word + " needs a name or -");
        // A name of "-" leaves the element unnamed.
        if (tok[1].value != "-") e.name = tok[1].value;
        e.where = st.where();
        for (std::size_t i = 2; i < tok.size(); ++i) {
            if (tok[i].key.empty()) return fail("expected key=value, got '" + tok[i].value + "'");
            if (!applyKey(e, tok[i], why)) return fail(why);
        }
        if (e.kind == ElementKind::Art && e.src.empty()) return fail("art needs src");
        if (e.kind == ElementKind::Use && e.className.empty()) return fail("use needs class");
        // Written as !(w > 0) so that any value not above zero fails. Use elements are exempt.
        if ((e.kind == ElementKind::Art || e.kind == ElementKind::Area ||
             e.kind == ElementKind::Text) &&
            (!(e.w > 0) || !(e.h > 0)))
            return fail(word + " needs a positive w and h");
        current->elements.push_back(std::move(e));
    }
    // A text that ends inside a symbol fails.
    if (current) return fail("symbol " + current->name + " has no 'end'");
    // Symbols are committed only here, so any earlier failure leaves symbols_ as it was.
    for (auto& s : parsed) symbols_[s->name] = std::move(s);
    return true;
}

bool Catalogue::loadFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code overloads report unreadable folders through ec rather than by throwing. Only
    // the folder itself is listed, not its subfolders.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".sym") files.push_back(it->path());
    if (ec) return error = "cannot read catalogue folder " + folder + ": " + ec.message(), false;
    if (files.empty()) return error = "no catalogue files in " + folder, false;
    // Sorting gives a fixed load order, which decides which file reports a symbol defined twice.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        // The stream state is checked after the whole file has been read into the buffer.
        if (!in) return error = "cannot read " + f.string(), false;
        // Error positions name only the file, not its folder.
        if (!parse(ss.str(), f.filename().string(), error)) return false;
    }
    return true;
}

const SymbolDef* Catalogue::find(const std::string& className) const {
    // The exact name is tried first, then the name with "com.tandemlark." in front, so "Foo" also
    // finds "com.tandemlark.Foo".
    if (auto it = symbols_.find(className); it != symbols_.end()) return it->second.get();
    if (auto it = symbols_.find("com.tandemlark." + className); it != symbols_.end())
        return it->second.get();
    return nullptr;
}

std::vector<std::string> Catalogue::names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : symbols_) out.push_back(name);
    return out;
}

bool Catalogue::validate(const std::string& artFolder, std::string& error) const {
    for (const auto& [name, sym] : symbols_) {
        // Label frames must lie from 1 to the symbol's frame count.
        for (const auto& [label, frame] : sym->labels)
            if (frame < 1 || frame > sym->frames)
                return error = sym->where + ": label " + label + " outside the frames", false;
        for (const auto& a : sym->actions) {
            if (a.frame < 1 || a.frame > sym->frames)
                return error = sym->where + ": action outside the frames", false;
            // A goto target must be a known label or parse as a number.
            if (a.op != FrameActionDef::Op::Stop && !sym->labels.count(a.target)) {
                double d = 0;
                if (!toNumber(a.target, d))
                    return error = sym->where + ": action goes to unknown label " + a.target, false;
            }
        }
        for (const auto& e : sym->elements) {
            if (e.lastFrame > sym->frames)
                return error =
                           e.where + ": frames past the symbol's " + std::to_string(sym->frames),
                       false;
            // Every use must name a known symbol. Because this returns before the cycle walk,
            // find() never gives null inside the walk.
            if (e.kind == ElementKind::Use && !find(e.className))
                return error = e.where + ": unknown symbol " + e.className, false;
            // Pictures are checked on disk only when an art folder is given.
            if (e.kind == ElementKind::Art && !artFolder.empty() &&
                !fs::is_regular_file(fs::path(artFolder) / e.src))
                return error = e.where + ": missing picture " + e.src, false;
        }
    }
    // No symbol may contain itself. A depth-first walk with its own stack:
    // a chain of uses as long as the file allows must not exhaust ours.
    std::map<const SymbolDef*, int> state;  // 1 on the current path, 2 done
    struct Step {
        const SymbolDef* symbol;
        std::size_t next;  // the next element to look at
    };
    for (const auto& [name, sym] : symbols_) {
        // Symbols already finished by an earlier walk are skipped.
        if (state[sym.get()] == 2) continue;
        std::vector<Step> path{{sym.get(), 0}};
        state[sym.get()] = 1;
        while (!path.empty()) {
            Step& top = path.back();
            // When all of a symbol's elements are visited, it is marked done and popped.
            if (top.next == top.symbol->elements.size()) {
                state[top.symbol] = 2;
                path.pop_back();
                continue;
            }
            const ElementDef& e = top.symbol->elements[top.next++];
            if (e.kind != ElementKind::Use) continue;
            const SymbolDef* used = find(e.className);
            // Reaching a symbol still on the path is a cycle. If A uses B and B uses A, walking A
            // pushes B, and B's use finds A marked 1, giving "symbol A contains itself".
            if (state[used] == 1) return error = "symbol " + used->name + " contains itself", false;
            // Finished symbols are not walked again, so each symbol's elements are visited once
            // overall.
            if (state[used] == 2) continue;
            state[used] = 1;
            path.push_back({used, 0});
        }
    }
    return true;
}

}  // namespace tandemlark::assets
