// Downloaded pictures come out as 32-bit ARGB whatever their format and
// colour type, and a JPEG larger than its box is decoded at a fraction of
// its size, so that photos beyond the decoded-size limit still show.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// libjpeg's header needs FILE and size_t declared before it.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include "platform/Picture.h"
#include "support/Pictures.h"

using namespace tandemlark::platform;

namespace {

enum class JpegKind { Colour, Progressive, Grey, AdobeCmyk };

// A JPEG of one colour (0xRRGGBB).
std::string jpegOf(int w, int h, std::uint32_t rgb, JpegKind kind = JpegKind::Colour) {
    const unsigned char r = rgb >> 16, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    std::vector<unsigned char> pixel;
    J_COLOR_SPACE space = JCS_RGB;
    switch (kind) {
        case JpegKind::Grey:
            space = JCS_GRAYSCALE, pixel = {g};
            break;
        case JpegKind::AdobeCmyk:  // stored inverted, as Photoshop writes it
            space = JCS_CMYK, pixel = {r, g, b, 255};
            break;
        default:
            pixel = {r, g, b};
    }
    return tandemlark::testing::jpegFromRows(
        w, h, space, int(pixel.size()), 95, kind == JpegKind::Progressive,
        [&](int, unsigned char* row) {
            for (int x = 0; x < w; ++x)
                std::memcpy(row + std::size_t(x) * pixel.size(), pixel.data(), pixel.size());
        });
}

void appendTo(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// A PNG of w x h of one sample row repeated: `row` holds the row's bytes as
// the colour type and depth pack them.
std::string pngOfRows(int w, int h, int colourType, int depth, const std::string& row,
                      bool interlaced = false, const std::vector<png_byte>& alphas = {}) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{0x20, 0x40, 0x60}, {0xff, 0x80, 0x00}};
        png_set_PLTE(png, info, palette, 2);
    }
    if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// A WebP of one colour (0xAARRGGBB).
std::string webpOf(int w, int h, std::uint32_t argb, bool lossless) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8),
                                 std::uint8_t(argb), std::uint8_t(argb >> 24)});
    std::uint8_t* out = nullptr;
    const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                                      : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 95, &out);
    std::string bytes(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return bytes;
}

// A GIF of w x h whose pixel (x, y) has colour index (x + y) % 4 in the table
// red, green, blue, white, index 3 transparent; interlaced rows are written in
// the four passes' order.
std::string gifOf(int w, int h, bool interlaced) {
    std::string out;
    auto write = [](GifFileType* gif, const GifByteType* bytes, int n) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* table = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, table);
    const GifByteType control[4] = {0x01, 0, 0, 3};  // transparent index 3
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    std::vector<int> rows;
    if (interlaced) {
        for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = first; y < h; y += step) rows.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) rows.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y : rows) {
        for (int x = 0; x < w; ++x) line[std::size_t(x)] = GifPixelType((x + y) % 4);
        EGifPutLine(gif, line.data(), w);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(table);
    return out;
}

std::uint32_t argbAt(const Picture& p, int x, int y) {
    std::uint32_t v;
    const auto* row =
        static_cast<const std::uint8_t*>(p.surface()->pixels) + y * p.surface()->pitch;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

// Whether two ARGB colours are within `tolerance` on every channel.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    }
    return true;
}

::testing::AssertionResult nearColour(std::uint32_t got, std::uint32_t want, int tolerance) {
    if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "%08x, not %08x (+-%d)", got, want, tolerance);
    return ::testing::AssertionFailure() << text;
}

TEST(PictureFormatsTest, EveryColourTypeComesOutAsArgb) {
    struct Case {
        const char* what;
        std::string bytes;
        int w, h;
        std::uint32_t argb;  // every pixel
        int tolerance;       // per channel: lossy formats drift a little
    } cases[] = {
        {"jpeg", jpegOf(40, 30, 0x3366cc), 40, 30, 0xff3366cc, 4},
        {"progressive jpeg", jpegOf(40, 30, 0x3366cc, JpegKind::Progressive), 40, 30, 0xff3366cc,
         4},
        {"grey jpeg", jpegOf(41, 29, 0x808080, JpegKind::Grey), 41, 29, 0xff808080, 2},
        {"adobe cmyk jpeg", jpegOf(16, 16, 0xff0000, JpegKind::AdobeCmyk), 16, 16, 0xffff0000, 4},
        {"png rgba", pngOfRows(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, repeated("\x10\x20\x30\x80", 3)),
         3, 2, 0x80102030, 0},
        {"png 16-bit rgb",
         pngOfRows(1, 2, PNG_COLOR_TYPE_RGB, 16, std::string("\x12\x34\x56\x78\x9a\xbc", 6)), 1, 2,
         0xff12569a, 0},
        {"png 1-bit grey", pngOfRows(8, 2, PNG_COLOR_TYPE_GRAY, 1, std::string("\xff", 1)), 8, 2,
         0xffffffff, 0},
        {"png grey and alpha", pngOfRows(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, "\x40\x20"), 1, 1,
         0x20404040, 0},
        {"png palette with transparency",
         pngOfRows(2, 2, PNG_COLOR_TYPE_PALETTE, 8, std::string("\x01\x01", 2), false,
                   {0xff, 0x60}),
         2, 2, 0x60ff8000, 0},
        {"interlaced png",
         pngOfRows(9, 9, PNG_COLOR_TYPE_RGB, 8, repeated("\x0a\x0b\x0c", 9), true), 9, 9,
         0xff0a0b0c, 0},
        {"lossy webp", webpOf(20, 10, 0xff3366cc, false), 20, 10, 0xff3366cc, 6},
        {"lossless webp", webpOf(20, 10, 0xff3366cc, true), 20, 10, 0xff3366cc, 0},
        {"lossless webp with alpha", webpOf(20, 10, 0x803366cc, true), 20, 10, 0x803366cc, 0},
    };
    PictureBudget budget;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = decodePicture(budget, c.bytes);
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.picture->width(), c.w);
        ASSERT_EQ(r.picture->height(), c.h);
        for (const auto& [x, y] : {std::pair{0, 0}, {c.w - 1, c.h - 1}, {c.w / 2, c.h / 2}})
            EXPECT_TRUE(nearColour(argbAt(*r.picture, x, y), c.argb, c.tolerance)) << x << "," << y;
    }
}

// Every pixel of a GIF's first image, plain and interlaced: its colour from
// the table, the transparent index clear.
TEST(PictureFormatsTest, AGifComesOutPixelForPixel) {
    const std::uint32_t expected[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0x00000000};
    PictureBudget budget;
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const auto r = decodePicture(budget, gifOf(7, 11, interlaced));
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.picture->width(), 7);
        ASSERT_EQ(r.picture->height(), 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 7; ++x) {
                const std::uint32_t got = argbAt(*r.picture, x, y);
                const std::uint32_t want = expected[(x + y) % 4];
                if (want >> 24 == 0) {
                    EXPECT_EQ(got >> 24, 0u) << x << "," << y;
                } else {
                    EXPECT_EQ(got, want) << x << "," << y;
                }
            }
    }
}

// A JPEG wider than the decoded-size limit is decoded at 1/2, 1/4 or 1/8 of
// its size, never below what its box needs; where even 1/8 would be over
// the limit, or no box is given, it is refused.
TEST(PictureFormatsTest, ALargeJpegIsDecodedAtAFractionOfItsSizeForItsBox) {
    const std::string photo = jpegOf(6000, 1000, 0x3366cc);
    struct Case {
        int box;
        int keptW, keptH;  // 0: refused
    } cases[] = {
        {110, 110, 18},     // from 750 x 125
        {3000, 3000, 500},  // from 3000 x 500
        {4500, 0, 0},       // 1/2 would be narrower than the box, 1/1 too wide
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        PictureBudget budget;
        const auto r = decodePicture(budget, photo, c.box, c.box);
        if (c.keptW == 0) {
            EXPECT_FALSE(r);
            EXPECT_NE(r.error.find("6000 x 1000"), std::string::npos) << r.error;
            continue;
        }
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.width, 6000);
        EXPECT_EQ(r.height, 1000);
        EXPECT_EQ(r.picture->width(), c.keptW);
        EXPECT_EQ(r.picture->height(), c.keptH);
        EXPECT_EQ(budget.used(), std::size_t(c.keptW) * c.keptH * 4);
        EXPECT_TRUE(nearColour(argbAt(*r.picture, c.keptW / 2, c.keptH / 2), 0xff3366cc, 4));
    }
}

}  // namespace
