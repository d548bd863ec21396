// sorvan-npi: converts UTF-8 Persian text from stdin into NPI codes on stdout.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "FontMeasure.h"
#include "platform/DataPaths.h"
#include "text/GlyphMap.h"
#include "text/NPI.h"
#include "text/Utf.h"

namespace {

constexpr const char* kUsage =
    R"(Usage: sorvan-npi [options] < text

Reads UTF-8 text from standard input and writes its NPI conversion (the glyph
codes of the NPINazanin font, lines in visual order) as UTF-8 to standard
output. A line feed that ends the input ends the output too; it does not start
an empty last line.

Options:
  --max-line-char N   line length for --wrap, in characters of the input: a
                      whole number from 1 up (anything else is an error)
  --wrap              wrap the text at --max-line-char (which it needs)
  --justify           stretch every line but the last with kashidas, measured
                      with the NPINazanin font (Nazli through the glyph map)
                      at a text field's default size, 12 px
  --seed N            fix the random choice of kashida positions
  --to-unicode        print the result as Unicode presentation forms (via the
                      glyph map) so that it can be read in a terminal; it is
                      still in visual order, left to right
  --glyph-map PATH    glyph map to use (default: the client's, in its assets)
  --font PATH         face to measure with (default: the system's Nazli)
  --help              show this text

Exit status: 0 done, 1 the glyph map or the font cannot be read, 2 a bad
option or input that is not valid UTF-8.
)";

// These return 2 and 1, the exit codes that the usage text gives for bad options and unreadable
// files.
int usageError(const std::string& message) {
    std::cerr << "sorvan-npi: " << message << " (see sorvan-npi --help)\n";
    return 2;
}

int readError(const std::string& message) {
    std::cerr << "sorvan-npi: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool wrap = false;
    bool justify = false;
    bool toUnicode = false;
    // NaN stands for "not given" and is tested with isnan further down.
    double maxLineChar = std::nan("");
    std::optional<unsigned long long> seed;
    std::string glyphMapPath = tandemlark::platform::assetsDir() + "/fonts/npi-glyphmap.txt";
    std::string fontPath = tandemlark::platform::fontsDir() + "/farsiweb/nazli.ttf";

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // value() consumes the next argument by advancing i, and gives nullopt when the option
        // comes last.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--wrap") {
            wrap = true;
        } else if (arg == "--justify") {
            justify = true;
        } else if (arg == "--to-unicode") {
            toUnicode = true;
        } else if (arg == "--max-line-char") {
            const auto v = value();
            if (!v) return usageError("--max-line-char needs a number");
            char* end = nullptr;
            errno = 0;
            const unsigned long n = std::strtoul(v->c_str(), &end, 10);
            // strtoul accepts a sign and would turn "-3" into a huge value, so '-' is rejected
            // explicitly. *end catches trailing text such as "12x", errno catches overflow, and n
            // == 0 rejects "0".
            if (v->empty() || *end != '\0' || errno != 0 || (*v)[0] == '-' || n == 0)
                return usageError("--max-line-char: not a whole number from 1 up: " + *v);
            maxLineChar = static_cast<double>(n);
        } else if (arg == "--seed") {
            const auto v = value();
            if (!v) return usageError("--seed needs a number");
            char* end = nullptr;
            errno = 0;
            const unsigned long long s = std::strtoull(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0' || errno != 0 || (*v)[0] == '-')
                return usageError("--seed: not a whole number: " + *v);
            seed = s;
        } else if (arg == "--glyph-map") {
            const auto v = value();
            if (!v) return usageError("--glyph-map needs a path");
            glyphMapPath = *v;
        } else if (arg == "--font") {
            const auto v = value();
            if (!v) return usageError("--font needs a path");
            fontPath = *v;
        } else {
            return usageError("unknown option " + std::string(arg));
        }
    }

    // --justify alone is accepted. Only --wrap needs a line length.
    if (wrap && std::isnan(maxLineChar)) return usageError("--wrap needs --max-line-char N");

    // The whole input in large reads.
    std::string input;
    {
        char buffer[1 << 16];
        // Reading stops when fread returns 0. ferror then tells a read failure apart from the end
        // of input.
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin))
            input.append(buffer, n);
        if (std::ferror(stdin)) {
            std::cerr << "sorvan-npi: cannot read the input\n";
            return 1;
        }
    }
    // The line feed that ends a file or an echo ends the text: converted, it
    // would be an empty last line, and justifying would stretch the real one.
    std::string ending;
    // "\r\n" is tested first so that both bytes are removed. Only one final ending is removed, so
    // "a\n\n" is still converted as "a\n".
    if (input.ends_with("\r\n"))
        ending = "\r\n";
    else if (input.ends_with("\n"))
        ending = "\n";
    input.resize(input.size() - ending.size());
    std::string decodeError;
    const auto text = tandemlark::text::utf8ToUtf16(input, &decodeError);
    if (!text) {
        std::cerr << "sorvan-npi: the input is not valid UTF-8 (" << decodeError << ")\n";
        return 2;
    }

    std::optional<tandemlark::GlyphMap> glyphs;
    // The glyph map is loaded only when --to-unicode or --justify will use it.
    if (toUnicode || justify) {
        std::string error;
        glyphs = tandemlark::GlyphMap::load(glyphMapPath, &error);
        if (!glyphs) return readError(error);
    }

    std::unique_ptr<tandemlark::FontMeasure> font;
    tandemlark::NPI::WidthMeasure measure;
    if (justify) {
        std::string error;
        // glyphs is always loaded here, because justify triggered its loading. The lambda refers
        // to font, which lives until main returns.
        font = tandemlark::FontMeasure::open(fontPath, *glyphs,
                                             tandemlark::FontMeasure::kDefaultSize, &error);
        if (!font) return readError(error);
        measure = [&font](const std::u16string& s) { return font->width(s); };
    }

    tandemlark::NPI::RandomSource random;
    // The engine is always built, but it is used only through random, which stays empty without
    // --seed.
    std::mt19937_64 engine(seed.value_or(0));
    if (seed) {
        random = [&engine] {
            const double r = std::generate_canonical<double, 53>(engine);
            // This keeps every value below 1.0 by mapping an exact 1.0 to 0.0.
            return r < 1.0 ? r : 0.0;
        };
    }

    tandemlark::NPI npi(measure, random);
    npi.MaxLineChar = maxLineChar;
    // The second argument is true when not wrapping, and the third turns on justification.
    const auto converted = npi.ConvertToNPI2(*text, !wrap, justify);
    const std::string out =
        toUnicode ? glyphs->toUnicodeUtf8(*converted) : tandemlark::text::utf16ToUtf8(*converted);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Text of several lines comes back ending in a line feed already.
    if (!out.ends_with('\n')) std::fwrite(ending.data(), 1, ending.size(), stdout);
    // A failed flush of standard output makes the exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
