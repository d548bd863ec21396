// Pictures from the network are hostile until decoded: tiny files that
// announce huge frames are refused before the decoder allocates anything.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/Picture.h"
#include "support/Pictures.h"

using namespace tandemlark::platform;

namespace {

void initMedia() {
    static const bool done = [] {
        SDL_Init(SDL_INIT_VIDEO);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
        return true;
    }();
    (void)done;
}

std::string le16(unsigned v) {
    return {char(v & 0xff), char(v >> 8)};
}

// A 1 x 1 GIF whose single frame says w x h.
std::string gif(unsigned screenW, unsigned screenH, unsigned frameW, unsigned frameH) {
    return "GIF89a" + le16(screenW) + le16(screenH) +
           std::string("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9) +
           std::string("\x21\xf9\x04\x01\x00\x00\x00\x00", 8) + "\x2c" + le16(0) + le16(0) +
           le16(frameW) + le16(frameH) + std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
}

std::string be16(unsigned v) {
    return {char(v >> 8), char(v & 0xff)};
}
std::string be32(std::uint32_t v) {
    return be16(v >> 16) + be16(v & 0xffff);
}
std::string le32(std::uint32_t v) {
    return le16(v & 0xffff) + le16(v >> 16);
}

// A GIF of a 1 x 1 screen with its blocks (extensions and images).
std::string gifWith(const std::string& blocks) {
    return "GIF89a" + le16(1) + le16(1) + std::string("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9) +
           blocks + ";";
}
// An image block of w x h whose data is one pixel.
std::string gifImage(unsigned w, unsigned h) {
    return "\x2c" + le16(0) + le16(0) + le16(w) + le16(h) +
           std::string("\x00\x02\x02\x44\x01\x00", 6);
}

// A JPEG header up to its first scan, without tables or data: the frame
// (marker 0xc0 baseline, 0xc2 progressive) is w x h with `components`
// components at full resolution.
std::string jpegHeader(unsigned char frame, unsigned w, unsigned h, int components) {
    std::string sof = std::string("\xff") + char(frame) + be16(8 + 3 * components) + "\x08" +
                      be16(h) + be16(w) + char(components);
    std::string sos = "\xff\xda" + be16(6 + 2 * components) + char(components);
    for (int c = 1; c <= components; ++c) {
        sof += std::string{char(c), '\x11', '\x00'};
        sos += std::string{char(c), '\x00'};
    }
    sos += std::string("\x00\x3f\x00", 3);
    return "\xff\xd8" + sof + sos + "\xff\xd9";
}

// A progressive 8 x 8 grey JPEG: its DC, then the same AC band again and
// again, `scans` in all.
std::string jpegOfScans(int scans) {
    const std::string dqt = "\xff\xdb" + be16(67) + '\0' + std::string(64, '\x01');
    const std::string sof =
        "\xff\xc2" + be16(11) + "\x08" + be16(8) + be16(8) + std::string("\x01\x01\x11\x00", 4);
    // One code, "0": DC difference 0 / end of band.
    const std::string codes = std::string(1, '\x01') + std::string(15, '\0') + '\0';
    const std::string dht =
        "\xff\xc4" + be16(20) + '\x00' + codes + "\xff\xc4" + be16(20) + '\x10' + codes;
    auto scan = [](char first, char last) {
        return "\xff\xda" + be16(8) + std::string{'\x01', '\x01', '\x00', first, last, '\x00'} +
               '\x7f';
    };
    std::string out = "\xff\xd8" + dqt + sof + dht + scan(0, 0);
    for (int i = 1; i < scans; ++i) out += scan(1, 63);
    return out + "\xff\xd9";
}

// A lossless WebP whose canvas and bitstream both say w x h.
std::string webpLossless(unsigned w, unsigned h) {
    const std::uint32_t bits = (w - 1) | ((h - 1) << 14);
    const std::string vp8x = "VP8X" + le32(10) + std::string(4, '\0') + le16((w - 1) & 0xffff) +
                             char((w - 1) >> 16) + le16((h - 1) & 0xffff) + char((h - 1) >> 16);
    const std::string vp8l = "VP8L" + le32(10) + "\x2f" + le32(bits) + std::string(5, '\0');
    return "RIFF" + le32(4 + vp8x.size() + vp8l.size()) + "WEBP" + vp8x + vp8l;
}

// A PNG's header chunk for w x h (RGBA), then the start of its pixel data.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    const std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + be32(13) + ihdr + be32(SDL_crc32(0, ihdr.data(), ihdr.size())) +
           be32(0) + "IDAT";
}

std::string svg(const std::string& attributes, const std::string& body = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(PictureLimitsTest, SmallBombsAreRefusedBeforeDecoding) {
    initMedia();
    PictureBudget budget;
    const std::string jpegHead("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x11\x08", 13);
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
        int box = 0;  // the box the picture is for (0: none)
    } cases[] = {
        {"gif frame larger than its screen", gif(1, 1, 60000, 60000), "60000 x 60000"},
        {"gif image behind a stray block (43 bytes)", tandemlark::testing::tinyGifOfAHugeFrame(),
         "unknown block 0xff at byte 13"},
        {"gif image after a comment",
         gifWith(std::string("\x21\xfe\x02hi\x00", 6) + gifImage(60000, 30000)), "60000 x 30000"},
        {"gif image after an application block",
         gifWith(std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19) +
                 gifImage(60000, 30000)),
         "60000 x 30000"},
        {"gif second image huge", gifWith(gifImage(1, 1) + gifImage(60000, 30000)),
         "60000 x 30000"},
        {"gif screen huge", gif(60000, 30000, 1, 1), "60000 x 30000"},
        {"gif control block without its fields",
         gifWith(std::string("\x21\xf9\x00", 3) + gifImage(1, 1)), "graphic control"},
        {"gif ending inside an image", gifWith(gifImage(1, 1)).substr(0, 32), "ends in an image"},
        {"gif image whose codes start at 13 bits", gifWith(gifImage(1, 1)).replace(29, 1, "\x0c"),
         "code size"},
        {"gif frame one pixel too wide", gif(1, 1, 4097, 1), "4097 x 1"},
        {"gif with an empty frame", gif(1, 1, 0, 1), "empty size"},
        {"svg of 16000 x 16000", svg("width=\"16000\" height=\"16000\""), "16000 x 16000"},
        {"svg sized by its viewBox", svg("viewBox=\"0 0 20000 10\""), "20000 x 10"},
        {"svg in millimetres", svg("width=\"2000mm\" height=\"10mm\""), "7560 x 38"},
        {"svg height from width and viewBox", svg("width=\"100\" viewBox=\"0 0 1 100\""),
         "100 x 10000"},
        {"svg without a size", svg(""), "gives no size"},
        {"svg with an unclosed quote", svg("width=\"10 height='10'"), "no readable svg"},
        {"ppm mentioning svg", "P6\n16000 16000\n255\n<svg width='1' height='1'>",
         "unknown format"},
        {"jpeg frame of 60000 x 50000 without components",
         jpegHead + "\xc3\x50\xea\x60" + std::string(20, '\0'), "not a picture"},
        {"jpeg frame of 60000 x 50000", jpegHeader(0xc0, 60000, 50000, 1), "60000 x 50000"},
        {"jpeg of 8200 x 8200 for a small box", jpegHeader(0xc0, 8200, 8200, 1), "8200 x 8200",
         110},
        // 1000 x 1000 blocks of 64 two-byte coefficients for each component,
        // and the 1000 x 1000 pixels decoded.
        {"progressive jpeg of 8000 x 8000 for a small box", jpegHeader(0xc2, 8000, 8000, 3),
         "370 MiB", 110},
        {"jpeg of 200 scans", jpegOfScans(200), "scans"},
        {"png of 60000 x 60000", pngHeader(60000, 60000), "60000 x 60000"},
        {"webp of 16384 x 16384", webpLossless(16384, 16384), "16384 x 16384"},
        {"webp canvas small, bitstream huge",
         std::string("RIFF\x30\x00\x00\x00WEBPVP8X\x0a\x00\x00\x00\x00\x00\x00\x00", 24) +
             std::string("\x00\x00\x00\x00\x00\x00", 6) +
             std::string("VP8L\x0a\x00\x00\x00\x2f\xff\xff\xff\x0f\x00\x00\x00\x00\x00", 18),
         "not a picture"},
    };
    const long before = peakKilobytes();
    for (const auto& c : cases) {
        const auto r = decodePicture(budget, c.bytes, c.box, c.box);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
    }
    // Nothing the size of a refused picture was ever allocated, nor counted.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
    EXPECT_EQ(budget.used(), 0u);
}

// The image library behind the decoder reads many more formats than
// pictures come in; those never reach it, however good the picture.
TEST(PictureLimitsTest, OtherFormatsAreRefusedUnread) {
    initMedia();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff3366cc);
    std::string bmp(8 * 8 * 4 + 1024, '\0');
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), int(bmp.size()));
    SDL_SaveBMP_RW(s, rw, 0);
    bmp.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    PictureBudget budget;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bmp", bmp},
        {"tiff", std::string("II*\0\x08\0\0\0", 8) + std::string(64, '\0')},
        {"ico", std::string("\0\0\x01\0\x01\0\x10\x10", 8) + std::string(64, '\0')},
        {"pnm", "P6\n8 8\n255\n" + std::string(192, '\x40')},
        {"qoi", "qoif" + std::string(64, '\0')},
        {"xcf", "gimp xcf v011" + std::string(64, '\0')},
        {"pcx", std::string("\x0a\x05\x01\x08", 4) + std::string(124, '\0')},
        {"avif", std::string("\0\0\0\x1c", 4) + "ftypavif" + std::string(64, '\0')},
        {"xpm", "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n"},
    };
    for (const auto& c : cases) {
        const auto r = decodePicture(budget, c.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find("unknown format"), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(PictureLimitsTest, DrawingsDecodeAtTheSizeTheyGive) {
    initMedia();
    PictureBudget budget;
    const std::string red = "<rect width=\"100%\" height=\"100%\" fill=\"#ff0000\"/>";
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;
    } cases[] = {
        {"width and height", svg("width=\"30\" height=\"20\"", red), 30, 20},
        {"viewBox only", svg("viewBox=\"0 0 40 10\"", red), 40, 10},
        {"width and viewBox", svg("width=\"20\" viewBox=\"0 0 40 10\"", red), 20, 5},
        {"inches", svg("width=\"0.5in\" height=\"0.25in\"", red), 48, 24},
        {"after a declaration", "<?xml version=\"1.0\"?>\n" + svg("width='7' height='9'", red), 7,
         9},
        {"a small gif", gif(1, 1, 1, 1), 1, 1},
    };
    for (const auto& c : cases) {
        const auto r = decodePicture(budget, c.bytes);
        ASSERT_TRUE(r) << c.what << ": " << r.error;
        EXPECT_EQ(r.picture->width(), c.w) << c.what;
        EXPECT_EQ(r.picture->height(), c.h) << c.what;
    }
}

// The raster is never larger than asked whatever the drawing says: a tag
// the drawing library would read differently, or an inner svg element that
// would size the drawing again, is refused.
TEST(PictureLimitsTest, ForcedDrawingSizeHolds) {
    initMedia();
    PictureBudget budget;
    const std::string huge = "<rect width=\"16000\" height=\"16000\"/>";
    for (const std::string& refused : {
             svg("width=\"10\" height=\"10\"",
                 "<svg width=\"16000\" height=\"16000\">" + huge + "</svg>"),
             svg("viewBox=\"0 0 10 10' width='16000'", huge),
             svg("width=\"1\" h\xb5\xb5\"1\"", huge),
             svg("width", huge),
             std::string("P6\n\0\n", 5) + svg("width=\"1\" height=\"1\"", huge),
             "<x a='1' " + svg("width=\"1\" height=\"1\"", huge),
         }) {
        EXPECT_FALSE(decodeSvg(refused, 64, 32)) << refused;
        EXPECT_FALSE(decodePicture(budget, refused)) << refused;
    }
    for (const std::string& drawn : {
             svg("id='a\"b' width=\"3\"", huge),
             svg("viewBox=\"0 0\""),  // the library reads the tag no further
         }) {
        const auto r = decodeSvg(drawn, 8, 8);
        ASSERT_TRUE(r) << drawn << ": " << r.error;
        EXPECT_EQ(r.picture->width(), 8);
        EXPECT_EQ(r.picture->height(), 8);
    }
}

// Decoded pictures share one budget: a picture that would pass it while it
// is decoded is refused, and what a picture held comes back when it goes.
TEST(PictureLimitsTest, DecodedPicturesShareABudget) {
    initMedia();
    const std::string big = svg("width=\"4096\" height=\"4096\"");
    const std::size_t side = 4096u * 4096 * 4;
    PictureBudget budget;
    std::vector<PicturePtr> held;
    while (budget.used() + side <= PictureBudget::kBudgetBytes) {
        auto r = decodePicture(budget, big);
        ASSERT_TRUE(r) << r.error;
        held.push_back(r.picture);
    }
    const auto refused = decodePicture(budget, big);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("already hold"), std::string::npos) << refused.error;
    // With room for it again, fitted into a small box, it takes little.
    held.pop_back();
    const auto small = decodePicture(budget, big, 64, 32);
    ASSERT_TRUE(small) << small.error;
    EXPECT_EQ(small.picture->width(), 32);
    EXPECT_EQ(small.picture->height(), 32);
    held.clear();
    EXPECT_EQ(budget.used(), 32u * 32 * 4);
    EXPECT_TRUE(decodePicture(budget, big));
}

}  // namespace
