/*
 * Tests a cache that keeps rasterized SVG drawings as files, comparing its pictures pixel for
 * pixel with decodeSvg's. Each test gets its own folder under the temp directory, named by process
 * id and test name and removed before and after the test, so runs never see each other's files.
 * The tests read and rewrite cache files by hand, following the layout described below. They show
 * that a file is used only when every part checks out and that a bad file is replaced. They also
 * show that pictures still come out without a usable folder, and where the default folder lies.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/DrawingCache.h"
#include "platform/Font.h"
#include "platform/Picture.h"

namespace tandemlark::platform {
namespace {

namespace fs = std::filesystem;

// Two colours side by side and a half-transparent circle: every pixel
// counts when pictures are compared.
const std::string kDrawing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20">)"
    R"(<rect width="20" height="20" fill="#c02030"/><rect x="20" width="20" height="20" )"
    R"(fill="#2040c0"/><circle cx="20" cy="10" r="8" fill="#ffffff" fill-opacity="0.5"/></svg>)";
// A second drawing of the same size whose text and pixels both differ from kDrawing's. It is used
// for path checks and as a well-formed file for the wrong drawing.
const std::string kOther = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20">)"
                           R"(<rect width="40" height="20" fill="#10a040"/></svg>)";

// A file's layout, as the cache writes it: 8 bytes of magic, five 32-bit
// numbers (rasterizer, width, height, SVG length, pixels' crc32), one unused,
// then the SVG text and the rows of pixels.
constexpr std::size_t kHeader = 32;
// Offsets follow from the layout: magic 0 to 7, rasterizer 8, width 12, height 16, SVG length 20,
// crc32 24, the unused field 28, so the header ends at 32.
constexpr std::size_t kCrcAt = 24;

class DrawingCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initMedia();
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's folders.
        folder = (fs::temp_directory_path() /
                  ("sorvan-drawings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
        // Cleared first so that files left by an earlier run of the same test cannot be read back
        // as cached drawings.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Where the pixel (x, y) of a 40 x 20 drawing's file starts.
    static std::size_t pixelAt(const std::string& svg, int x, int y) {
        // Rows are taken as packed 40 * 4 bytes after the SVG text. For example, (3, 4) lies at 32
        // + svg.size() + (4 * 40 + 3) * 4 = svg.size() + 684.
        return kHeader + svg.size() + (std::size_t(y) * 40 + std::size_t(x)) * 4;
    }

    std::string folder;
};

// Compares row by row through each surface's pitch, and only width * 4 bytes per row, so any
// padding at row ends never counts. An ASSERT failing here returns from this helper only.
void expectSamePixels(const Picture& a, const Picture& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        ASSERT_EQ(
            std::memcmp(static_cast<const char*>(a.surface()->pixels) + y * a.surface()->pitch,
                        static_cast<const char*>(b.surface()->pixels) + y * b.surface()->pitch,
                        std::size_t(a.width()) * 4),
            0)
            << "row " << y;
}

// The bytes with the bits of one of them flipped.
std::string flipped(std::string bytes, std::size_t at, char bits) {
    // XOR flips just the chosen bits. at() throws if the offset lies past the end of a file cut
    // short.
    bytes.at(at) = char(bytes.at(at) ^ bits);
    return bytes;
}

std::uint32_t pixel(const Picture& p, int x, int y) {
    std::uint32_t v;
    // Reads the 4 bytes of one pixel in native byte order, matching how the test writes green with
    // memcpy.
    std::memcpy(&v, static_cast<const char*>(p.surface()->pixels) + y * p.surface()->pitch + x * 4,
                4);
    return v;
}

TEST_F(DrawingCacheTest, AKeptDrawingIsTheRasterizedOneAndIsReadBackNextTime) {
    const auto fresh = decodeSvg(kDrawing, 40, 20);
    ASSERT_TRUE(fresh);
    const DrawingCache cache(folder);
    const std::string path = cache.pathFor(kDrawing, 40, 20);
    // The path depends only on the drawing and size, and no file exists until a rasterization
    // writes it.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    EXPECT_FALSE(fs::exists(path));
    const auto first = cache.rasterize(kDrawing, 40, 20);
    ASSERT_TRUE(first);
    expectSamePixels(*fresh.picture, *first.picture);
    ASSERT_TRUE(fs::exists(path));
    // The file is exactly header plus SVG text plus 40 * 20 * 4 = 3200 pixel bytes.
    EXPECT_EQ(fs::file_size(path), kHeader + kDrawing.size() + 40u * 20 * 4);

    // Another start reads the file: a pixel changed in it, with its
    // checksum, shows changed.
    std::string bytes = bytesOf(path);
    const std::size_t at = pixelAt(kDrawing, 3, 4);
    const std::uint32_t green = 0xff00ff00u;
    std::memcpy(bytes.data() + at, &green, 4);
    const auto* rows = reinterpret_cast<const Bytef*>(bytes.data() + kHeader + kDrawing.size());
    // crc32(0, nullptr, 0) is zlib's starting value. The checksum covers just the 3200 pixel
    // bytes, so writing it back makes the edited file check out again.
    const auto crc = std::uint32_t(crc32(crc32(0, nullptr, 0), rows, 40u * 20 * 4));
    std::memcpy(bytes.data() + kCrcAt, &crc, 4);
    write(path, bytes);
    // A new DrawingCache stands for another start. Getting green back shows the pixels were read
    // from the file, not rasterized anew.
    const auto read = DrawingCache(folder).rasterize(kDrawing, 40, 20);
    ASSERT_TRUE(read);
    EXPECT_EQ(pixel(*read.picture, 3, 4), green);
    EXPECT_EQ(pixel(*read.picture, 4, 4), pixel(*fresh.picture, 4, 4));

    // Each size and each drawing is a file of its own.
    EXPECT_NE(cache.pathFor(kDrawing, 41, 20), path);
    EXPECT_NE(cache.pathFor(kDrawing, 40, 21), path);
    EXPECT_NE(cache.pathFor(kOther, 40, 20), path);
}

TEST_F(DrawingCacheTest, AFileThatDoesNotCheckOutIsRasterizedAgainAndReplaced) {
    const auto fresh = decodeSvg(kDrawing, 40, 20);
    ASSERT_TRUE(fresh);
    const DrawingCache cache(folder);
    const std::string path = cache.pathFor(kDrawing, 40, 20);
    ASSERT_TRUE(cache.rasterize(kDrawing, 40, 20));
    const std::string good = bytesOf(path);
    ASSERT_EQ(good.size(), kHeader + kDrawing.size() + 40u * 20 * 4);
    // The other drawing's file, made at the same size.
    ASSERT_TRUE(cache.rasterize(kOther, 40, 20));
    const std::string other = bytesOf(cache.pathFor(kOther, 40, 20));

    // Each case damages the good file in one way the cache must notice: its length, a header
    // field, the SVG text, a pixel against the checksum, or a well-formed file that belongs to
    // kOther.
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short in the pixels", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"cut short in the header", [](std::string b) { return b.substr(0, 20); }},
        {"a byte more", [](std::string b) { return b + "x"; }},
        {"a pixel changed",
         [](std::string b) { return flipped(std::move(b), pixelAt(kDrawing, 30, 10), 0x40); }},
        {"the drawing's text changed",
         [](std::string b) { return flipped(std::move(b), kHeader + 5, 0x01); }},
        {"another magic", [](std::string b) { return flipped(std::move(b), 0, 0x01); }},
        {"another rasterizer", [](std::string b) { return flipped(std::move(b), 8, 0x01); }},
        {"another width", [](std::string b) { return flipped(std::move(b), 12, 40 ^ 39); }},
        {"another drawing's file", [&](std::string) { return other; }},
        {"not a drawing's file at all",
         [](std::string b) { return std::string(b.size(), '\x7f'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the good bytes, and a new cache reads the damaged file.
        write(path, c.damage(good));
        const auto shown = DrawingCache(folder).rasterize(kDrawing, 40, 20);
        ASSERT_TRUE(shown);
        expectSamePixels(*fresh.picture, *shown.picture);
        // Whole-file equality shows the replacement is byte for byte what a first rasterization
        // wrote.
        EXPECT_EQ(bytesOf(path), good) << "replaced by a good file";
    }
}

TEST_F(DrawingCacheTest, WithoutAPlaceToKeepThemDrawingsAreRasterizedAsEver) {
    const auto fresh = decodeSvg(kDrawing, 40, 20);
    ASSERT_TRUE(fresh);
    // No folder: rasterized every time.
    const DrawingCache none("");
    const auto a = none.rasterize(kDrawing, 40, 20);
    ASSERT_TRUE(a);
    expectSamePixels(*fresh.picture, *a.picture);
    // A file where the folder should be: nothing can be kept.
    fs::create_directories(fs::path(folder).parent_path());
    // A regular file now sits at the folder's path, so no folder can be created there.
    write(folder, "in the way");
    const DrawingCache blocked(folder);
    const auto b = blocked.rasterize(kDrawing, 40, 20);
    ASSERT_TRUE(b);
    expectSamePixels(*fresh.picture, *b.picture);
    // The blocking file is left as it was; the cache does not remove it.
    EXPECT_TRUE(fs::is_regular_file(folder));
    fs::remove(folder);
    // What cannot be rasterized says why and leaves nothing behind.
    const DrawingCache cache(folder);
    const auto bad = cache.rasterize("not a drawing", 40, 20);
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.error.empty());
    // Zero width and a height of 5000 are both refused, like text that is not SVG.
    EXPECT_FALSE(cache.rasterize(kDrawing, 0, 20));
    EXPECT_FALSE(cache.rasterize(kDrawing, 40, 5000));
    // Failed rasterizations write nothing, so the folder either was never made or is empty.
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
}

TEST_F(DrawingCacheTest, DrawingsAreKeptInTheUsersCacheFolder) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Both variables are saved so the test can put the environment back after changing it.
    const auto xdg = saved("XDG_CACHE_HOME"), home = saved("HOME");
    setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DrawingCache::defaultFolder(), "/tmp/xdg-cache/sorvan/drawings");
    // An empty XDG_CACHE_HOME is treated like an unset one and falls back to HOME/.cache.
    setenv("XDG_CACHE_HOME", "", 1);
    EXPECT_EQ(DrawingCache::defaultFolder(), "/home/someone/.cache/sorvan/drawings");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(DrawingCache::defaultFolder(), "/home/someone/.cache/sorvan/drawings");
    unsetenv("HOME");
    // With neither variable the result is the empty name, which, as shown above, means no folder.
    EXPECT_EQ(DrawingCache::defaultFolder(), "");
    // Both variables are unset at this point, so restoring only those that were set returns the
    // environment to its first state.
    if (xdg) setenv("XDG_CACHE_HOME", xdg->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
}

}  // namespace
}  // namespace tandemlark::platform
