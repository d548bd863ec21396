// Pictures from outside made into the client's sizes: headers read before any
// pixel, EXIF orientation applied, boxes filled, fitted or kept within.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "refservice/Canvas.h"
#include "refservice/PictureScaling.h"

namespace tandemlark::refservice {
namespace {

// SORVAN_CONTENT_FIXTURES is a macro naming the fixture folder. The trailing slash lets file names
// be appended directly.
const std::string kContent = std::string(SORVAN_CONTENT_FIXTURES) + "/";
const std::string kAlbum = kContent + "photos/جشن قهرمانی جام حذفی/";

// Reads the whole file as binary. A file that cannot be opened yields an empty string rather than
// an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixels are stored row-major, one 32-bit word each, indexed as y * w + x. With R in the low byte,
// blue is bits 16 to 23 and alpha is the top byte.
struct Decoded {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgba;  // R in the low byte
    std::uint32_t at(int x, int y) const { return rgba[static_cast<std::size_t>(y * w + x)]; }
    int red(int x, int y) const { return static_cast<int>(at(x, y) & 0xFF); }
    int blue(int x, int y) const { return static_cast<int>((at(x, y) >> 16) & 0xFF); }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
};

// Decodes any format SDL_image reads from memory and converts it to RGBA32, so the accessors see
// one layout. The 1 passed to IMG_Load_RW makes it close the RWops. When decoding fails, the
// result is 0 x 0 with no pixels, and the size checks then report it.
Decoded decode(const std::string& bytes) {
    Decoded out;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    out.w = s->w, out.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        // Rows are copied one at a time because pitch may be larger than w * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        out.rgba.insert(out.rgba.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

// Turns a probe error into a test failure and returns a default shape, so a loop over cases keeps
// checking the others.
PictureShape shapeOf(const std::string& bytes) {
    auto shape = probePicture(bytes);
    if (auto* why = std::get_if<std::string>(&shape)) {
        ADD_FAILURE() << *why;
        return {};
    }
    return std::get<PictureShape>(shape);
}

// A JPEG, `w` x `h`, red on its left half and blue on its right, stored with
// an EXIF orientation.
std::string halvesWithOrientation(int w, int h, int orientation) {
    Canvas c(w, h);
    c.rect(0, 0, w / 2.f, static_cast<float>(h), {1, 0, 0, 1});
    c.rect(w / 2.f, 0, static_cast<float>(w), static_cast<float>(h), {0, 0, 1, 1});
    // Quality 95 keeps the halves close to pure red and blue, which keeps the later > 200 checks
    // clear of compression noise.
    const std::string jpeg = c.jpeg(95);
    // An APP1 segment: "Exif", a big-endian TIFF header and IFD0 holding one
    // entry, Orientation (0x0112), a SHORT.
    const std::string tiff = std::string("MM\0\x2A\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0", 9) +
                             static_cast<char>(orientation) + std::string("\0\0", 2) +
                             std::string("\0\0\0\0", 4);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two length bytes but not the FF E1 marker. Here the
    // payload is 6 + 26 = 32 bytes, giving 34, written high byte first.
    const std::size_t length = payload.size() + 2;
    const std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                             static_cast<char>(length & 0xFF) + payload;
    // The APP1 segment is spliced in right after the two-byte start-of-image marker, so a reader
    // meets the orientation before the image data.
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

// The third case is stored landscape but must be reported portrait, so the probe has to apply the
// EXIF turn to width and height. The square PNG counts as not landscape, so landscape means
// strictly wider than tall.
TEST(PictureScaling, HeadersSayTheShapeAsShown) {
    const struct {
        std::string file;
        int w, h;
        bool landscape;
    } cases[] = {
        {kAlbum + "01-jam.jpg", 720, 480, true},
        {kAlbum + "02-kapitan.jpg", 480, 720, false},
        {kAlbum + "03-charkhide.jpg", 480, 720, false},  // stored 720 x 480, turned by EXIF
        {kAlbum + "04-sakoo.jpg", 1440, 960, true},
        {kContent + "fixtures/logos/shahin.png", 80, 80, false},
    };
    for (const auto& c : cases) {
        const PictureShape s = shapeOf(fileBytes(c.file));
        EXPECT_EQ(s.width, c.w) << c.file;
        EXPECT_EQ(s.height, c.h) << c.file;
        EXPECT_EQ(s.landscape(), c.landscape) << c.file;
    }
    // This file has a picture's extension but not a picture's content. The refusal text is matched
    // exactly.
    const auto notAPicture = probePicture(fileBytes(kAlbum + "khalii.jpg"));
    ASSERT_TRUE(std::holds_alternative<std::string>(notAPicture));
    EXPECT_EQ(std::get<std::string>(notAPicture), "not a JPEG, PNG or WebP picture");
}

TEST(PictureScaling, AHugePictureIsRefusedOnItsHeaderBeforeAPixelIsDecoded) {
    // A PNG that claims 40000 x 40000 pixels (6.4 GB decoded); nothing after
    // its header.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR", 16);
    // Writes each side as four big-endian bytes, most significant first; for 40000 that is 0, 0,
    // 0x9C, 0x40.
    for (std::uint32_t side : {40000u, 40000u})
        for (int shift : {24, 16, 8, 0}) png += static_cast<char>((side >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    // The data ends right after the header, so an answer here shows the size is checked before any
    // pixel is decoded. 40000 x 40000 x 4 bytes is 6.4 GB.
    const auto probed = probePicture(png);
    ASSERT_TRUE(std::holds_alternative<std::string>(probed));
    EXPECT_EQ(std::get<std::string>(probed),
              "refused: 40000 x 40000 pixels is larger than the limit");
    // scalePicture reports the same refusal through its error field and returns no bytes.
    const ScaledPicture scaled = scalePicture(png, 110, 110, Fit::Cover, Encoding::Jpeg);
    EXPECT_TRUE(scaled.bytes.empty());
    EXPECT_EQ(scaled.error, "refused: 40000 x 40000 pixels is larger than the limit");
}

TEST(PictureScaling, BoxesAreFilledFittedOrKeptWithin) {
    const std::string cup = fileBytes(kAlbum + "01-jam.jpg");           // 720 x 480
    const std::string stands = fileBytes(kAlbum + "04-sakoo.jpg");      // 1440 x 960
    const std::string turned = fileBytes(kAlbum + "03-charkhide.jpg");  // 480 x 720 as shown
    // Cover fills the box exactly by cropping. Inside scales down to fit within the box, keeping
    // the aspect ratio, so 1440 x 960 in 960 x 960 gives 960 x 640, and it never enlarges. Contain
    // yields a box-sized output with the whole picture inside it.
    const struct {
        const std::string* bytes;
        int w, h;
        Fit fit;
        int outW, outH;
    } cases[] = {
        {&cup, 110, 110, Fit::Cover, 110, 110},     {&cup, 220, 110, Fit::Cover, 220, 110},
        {&stands, 110, 110, Fit::Cover, 110, 110},  {&stands, 960, 960, Fit::Inside, 960, 640},
        {&cup, 960, 960, Fit::Inside, 720, 480},  // never enlarged
        {&turned, 960, 960, Fit::Inside, 480, 720}, {&cup, 128, 128, Fit::Contain, 128, 128},
    };
    for (const auto& c : cases) {
        const ScaledPicture made = scalePicture(*c.bytes, c.w, c.h, c.fit, Encoding::Jpeg);
        ASSERT_FALSE(made.bytes.empty()) << made.error;
        EXPECT_EQ(made.contentType(), "image/jpeg");
        const Decoded d = decode(made.bytes);
        EXPECT_EQ(d.w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(d.h, c.outH) << c.w << "x" << c.h;
    }
    // A contained picture keeps transparency around it in a PNG.
    const ScaledPicture icon = scalePicture(cup, 128, 128, Fit::Contain, Encoding::Png);
    ASSERT_EQ(icon.contentType(), "image/png");
    const Decoded d = decode(icon.bytes);
    ASSERT_EQ(d.w, 128);
    // Contain puts 720 x 480 into 128 x 128 as 128 x 85, leaving about 21 rows above it. Row 2
    // falls in that band and must be fully transparent, while the centre must be opaque.
    EXPECT_EQ(d.alpha(64, 2), 0) << "above the 128 x 85 picture";
    EXPECT_EQ(d.alpha(64, 64), 255);
}

TEST(PictureScaling, APictureCutShortStillShowsWhatCame) {
    const std::string cup = fileBytes(kAlbum + "01-jam.jpg");
    // Keeping 70 percent of the file cuts the JPEG partway through its data. The scaler must still
    // produce a 110-wide picture from what arrived instead of an error.
    const ScaledPicture cut =
        scalePicture(cup.substr(0, cup.size() * 7 / 10), 110, 110, Fit::Cover, Encoding::Jpeg);
    ASSERT_FALSE(cut.bytes.empty()) << cut.error;
    EXPECT_EQ(decode(cut.bytes).w, 110);
}

TEST(PictureScaling, TheExifOrientationTurnsThePicture) {
    // Red left, blue right as stored. Orientation 6 shows it turned a
    // quarter clockwise (red on top), 8 a quarter anticlockwise (blue on
    // top), 3 half a turn (blue left), 2 mirrored (blue left).
    const struct {
        int orientation;
        int w, h;
        bool redFirst;  // red at the top (turned) or at the left
    } cases[] = {{1, 64, 32, true},
                 {6, 32, 64, true},
                 {8, 32, 64, false},
                 {3, 64, 32, false},
                 {2, 64, 32, false}};
    // Each orientation is checked three ways: the probed width, the output size (the 64 x 64
    // Inside box never enlarges, so sizes stay 64 x 32 or 32 x 64), and which colour lies at the
    // first and last sample point.
    for (const auto& c : cases) {
        const std::string jpeg = halvesWithOrientation(64, 32, c.orientation);
        const PictureShape shape = shapeOf(jpeg);
        EXPECT_EQ(shape.width, c.w) << c.orientation;
        const ScaledPicture made = scalePicture(jpeg, 64, 64, Fit::Inside, Encoding::Png);
        const Decoded d = decode(made.bytes);
        ASSERT_EQ(d.w, c.w) << c.orientation;
        ASSERT_EQ(d.h, c.h) << c.orientation;
        const bool turned = c.w < c.h;
        // For a turned (portrait) result the samples lie on the vertical centre line, 4 pixels
        // from the top and bottom. Otherwise they lie on the horizontal centre line, 4 pixels in
        // from the left and right edges (d.w - 5 is the fifth pixel from the right).
        const int fx = turned ? d.w / 2 : 4, fy = turned ? 4 : d.h / 2;
        const int lx = turned ? d.w / 2 : d.w - 5, ly = turned ? d.h - 5 : d.h / 2;
        // Both samples must match redFirst. Either red comes first and blue last, or neither is
        // strongly present at its point.
        EXPECT_EQ(d.red(fx, fy) > 200, c.redFirst) << c.orientation;
        EXPECT_EQ(d.blue(lx, ly) > 200, c.redFirst) << c.orientation;
    }
}

}  // namespace
}  // namespace tandemlark::refservice
