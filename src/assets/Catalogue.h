#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Picture.h"
#include "platform/TextField.h"

namespace tandemlark::assets {

// The symbol catalogue as data: every library symbol with the children it
// places, read from the text files in assets/catalogue/.
//
// File format, one statement a line ('#' starts a comment line):
//
//   symbol <ClassName> [frames=N] [play]
//     <kind> <childName or -> key=value ...
//     label <label> <frame>
//     action <frame> gotoAndPlay|gotoAndStop <frame or label>
//     action <frame> stop
//   end
//
// Kinds: area (a filled or transparent rectangle), art (an SVG picture
// rasterized at w x h), text (a text field), use (an instance of another
// symbol). Values with spaces are written in double quotes ("\"" and "\\"
// escape). Keys shared by all kinds: x y sx sy rot alpha visible depth
// frames=first[-last] tint=#rrggbb[@strength]. area: w h color fill radius.
// art: w h src. text: w h font size color align multiline html selectable
// text maxline justify raw background=#rrggbb. use: class.

enum class ElementKind { Area, Art, Text, Use };

struct ElementDef {
    ElementKind kind = ElementKind::Area;
    std::string name;  // empty for an unnamed child
    double x = 0, y = 0, w = 0, h = 0;
    double sx = 1, sy = 1, rot = 0, alpha = 1;
    bool visible = true;
    std::optional<double> depth;
    int firstFrame = 0;  // 0: on every frame
    int lastFrame = 0;
    std::optional<platform::Tint> tint;

    // area
    unsigned color = 0x000000;
    double fill = 0;  // fill opacity; 0 is a transparent (hit) area
    double radius = 0;

    // art
    std::string src;  // relative to assets/art/

    // text
    platform::TextFormat format;
    bool multiline = false;
    bool html = false;
    bool selectable = false;
    std::string text;  // Unicode (UTF-8); Persian text is converted for the NPI font
    bool raw = false;  // shown as written, without NPI conversion
    int maxLine = 0;   // pre-wrap length for the converter; 0 keeps one line
    std::optional<unsigned> background;  // a panel behind the text
    bool justify = false;

    // use
    std::string className;

    std::string where;  // file:line, for messages

    // Filled in on first use and shared by every instance.
    mutable platform::PicturePtr picture;
    mutable bool pictureTried = false;
    mutable std::optional<std::u16string> shownText;
};

struct FrameActionDef {
    enum class Op { GotoAndPlay, GotoAndStop, Stop };
    int frame = 0;
    Op op = Op::Stop;
    std::string target;  // a label or a frame number
};

struct SymbolDef {
    std::string name;
    int frames = 1;
    bool play = false;                 // plays by itself from creation
    std::vector<ElementDef> elements;  // back to front
    std::map<std::string, int> labels;
    std::vector<FrameActionDef> actions;
    std::string where;
};

class Catalogue {
  public:
    // Parses one catalogue text; `origin` names it in messages. On failure
    // returns false, sets `error` (with file and line) and keeps the symbols
    // parsed before the fault out of the catalogue.
    bool parse(std::string_view text, const std::string& origin, std::string& error);
    // Parses every *.sym file of a folder, in name order.
    bool loadFolder(const std::string& folder, std::string& error);
    // Checks that every "use" names a known symbol, without cycles, that
    // frame ranges, labels and actions fit the symbols, and (when artFolder
    // is given) that every picture file exists.
    bool validate(const std::string& artFolder, std::string& error) const;

    // By exact name, or "X" for "com.tandemlark.X".
    const SymbolDef* find(const std::string& className) const;
    std::vector<std::string> names() const;
    std::size_t size() const { return symbols_.size(); }

  private:
    std::map<std::string, std::unique_ptr<SymbolDef>> symbols_;
};

}  // namespace tandemlark::assets
