/*
 * Keeps rasterized SVG drawings on disk between runs. pathFor turns the SVG text, the size and the
 * linked SDL_image version into a file name. find reads that file through load, and otherwise
 * decodes the SVG and duplicates its pixels. rasterize is find followed by keep. load accepts a
 * file only when its header, exact length, embedded SVG text and pixel checksum all match. keep
 * writes the header, the SVG text and the rows to a temporary file, then renames it over the path.
 */
#include "platform/DrawingCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace tandemlark::platform {

namespace {

namespace fs = std::filesystem;

// The file's layout; a change of it gets a new magic, so old files are
// rasterized again instead of misread.
constexpr char kMagic[8] = {'S', 'V', 'D', 'R', 'A', 'W', '1', '\n'};

// Read and written as raw bytes in the machine's own layout and byte order: 32 bytes, followed by
// the SVG text and then the pixel rows.
struct Header {
    char magic[8];
    std::uint32_t rasterizer;  // the SDL_image version that rasterized it
    std::uint32_t width, height;
    std::uint32_t svgBytes;
    std::uint32_t pixelsCrc;  // crc32 of the rows, top to bottom, 4 bytes a pixel
    std::uint32_t unused;
};

// Packs the version into one number, e.g. 2.6.3 becomes 0x020603. Linking another SDL_image
// version changes both the file name and the header check, so files it did not make are never
// used.
std::uint32_t rasterizerVersion() {
    const SDL_version* v = IMG_Linked_Version();
    return std::uint32_t(v->major) << 16 | std::uint32_t(v->minor) << 8 | v->patch;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// A name no other writer picks at the same time: a thread writes one file at
// a time, so its process and its own id tell it apart.
std::string temporaryName(const std::string& path) {
    return path + ".tmp." + std::to_string(getpid()) + "." +
           std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

}  // namespace

DrawingCache::DrawingCache(std::string folder) : folder_(std::move(folder)) {}

// A variable that is set but empty counts as unset.
std::string DrawingCache::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/sorvan/drawings";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/sorvan/drawings";
    return "";
}

// The name is two checksums of the same text, crc32 then adler32, each as 8 hex digits. A clash
// between two drawings is harmless, because load compares the stored SVG text and size byte for
// byte.
std::string DrawingCache::pathFor(std::string_view svg, int width, int height) const {
    const std::string what = std::string(svg) + "\n" + std::to_string(width) + "x" +
                             std::to_string(height) + "@" + std::to_string(rasterizerVersion());
    const auto* bytes = reinterpret_cast<const Bytef*>(what.data());
    const auto crc = crc32(crc32(0, nullptr, 0), bytes, uInt(what.size()));
    const auto adler = adler32(adler32(0, nullptr, 0), bytes, uInt(what.size()));
    char name[32];
    std::snprintf(name, sizeof name, "%08lx%08lx.drawing", static_cast<unsigned long>(crc),
                  static_cast<unsigned long>(adler));
    return folder_ + "/" + name;
}

DecodeResult DrawingCache::rasterize(std::string_view svg, int width, int height) const {
    Found found = find(svg, width, height);
    if (found.toKeep) keep(svg, *found.toKeep);
    return std::move(found.result);
}

DrawingCache::Found DrawingCache::find(std::string_view svg, int width, int height) const {
    // Sizes out of range, or an SVG too long, skip the disk entirely: the drawing is only decoded,
    // and toKeep stays null.
    if (folder_.empty() || width <= 0 || height <= 0 || width > Picture::kMaxSide ||
        height > Picture::kMaxSide || svg.size() > Picture::kMaxBytes)
        return {decodeSvg(svg, width, height), nullptr};
    if (PicturePtr kept = load(pathFor(svg, width, height), svg, width, height))
        return {{std::move(kept), {}}, nullptr};
    DecodeResult made = decodeSvg(svg, width, height);
    PicturePtr copy;
    // Only a picture of exactly the asked size is copied. keep names the file by the picture's own
    // size, so this is the file a later find with the same arguments reads. The duplicate lets the
    // caller use made.picture while the copy is written.
    if (made && made.picture->width() == width && made.picture->height() == height)
        if (SDL_Surface* pixels = SDL_DuplicateSurface(made.picture->surface()))
            copy = std::make_shared<Picture>(pixels);
    return {std::move(made), std::move(copy)};
}

void DrawingCache::keep(std::string_view svg, const Picture& picture) const {
    if (folder_.empty() || !picture.surface()) return;
    keep(pathFor(svg, picture.width(), picture.height()), svg, picture);
}

PicturePtr DrawingCache::load(const std::string& path, std::string_view svg, int width,
                              int height) const {
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) return nullptr;
    Header h{};
    if (std::fread(&h, sizeof h, 1, in.get()) != 1) return nullptr;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.rasterizer != rasterizerVersion() ||
        h.width != std::uint32_t(width) || h.height != std::uint32_t(height) ||
        h.svgBytes != svg.size())
        return nullptr;
    // Exactly as long as the header says: nothing missing, nothing after.
    const auto rowBytes = std::size_t(width) * 4;
    // For example, a 10×2 picture from a 100-byte SVG must be 32 + 100 + 40·2 = 212 bytes long.
    const auto expected = sizeof h + svg.size() + rowBytes * std::size_t(height);
    std::error_code ec;
    if (fs::file_size(path, ec) != expected || ec) return nullptr;
    std::string madeFrom(svg.size(), '\0');
    // An empty SVG has nothing to read; its comparison below still holds.
    if (!svg.empty() && std::fread(madeFrom.data(), 1, madeFrom.size(), in.get()) != svg.size())
        return nullptr;
    if (madeFrom != svg) return nullptr;
    std::unique_ptr<SDL_Surface, SurfaceFreer> s(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return nullptr;
    uLong crc = crc32(0, nullptr, 0);
    for (int y = 0; y < height; ++y) {
        // Rows land in the surface at its pitch, which may exceed width·4. Only width·4 bytes per
        // row are read and checksummed, matching what keep wrote.
        auto* row = static_cast<Bytef*>(s->pixels) + std::size_t(y) * s->pitch;
        if (std::fread(row, 1, rowBytes, in.get()) != rowBytes) return nullptr;
        crc = crc32(crc, row, uInt(rowBytes));
    }
    if (crc != h.pixelsCrc) return nullptr;
    return std::make_shared<Picture>(s.release());
}

void DrawingCache::keep(const std::string& path, std::string_view svg,
                        const Picture& picture) const {
    std::error_code ec;
    // The folder is made on the first write. If it cannot be made, nothing is kept and nothing
    // else fails.
    fs::create_directories(folder_, ec);
    if (ec) return;
    const SDL_Surface* s = picture.surface();
    const auto rowBytes = std::size_t(s->w) * 4;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.rasterizer = rasterizerVersion();
    h.width = std::uint32_t(s->w);
    h.height = std::uint32_t(s->h);
    h.svgBytes = std::uint32_t(svg.size());
    uLong crc = crc32(0, nullptr, 0);
    for (int y = 0; y < s->h; ++y)
        crc = crc32(crc, static_cast<const Bytef*>(s->pixels) + std::size_t(y) * s->pitch,
                    uInt(rowBytes));
    h.pixelsCrc = std::uint32_t(crc);
    const std::string temporary = temporaryName(path);
    bool written = false;
    // The file closes when `out` leaves this block, before the rename below.
    if (File out{std::fopen(temporary.c_str(), "wb")}) {
        written = std::fwrite(&h, sizeof h, 1, out.get()) == 1 &&
                  std::fwrite(svg.data(), 1, svg.size(), out.get()) == svg.size();
        for (int y = 0; written && y < s->h; ++y)
            written = std::fwrite(static_cast<const char*>(s->pixels) + std::size_t(y) * s->pitch,
                                  1, rowBytes, out.get()) == rowBytes;
        // A failed flush counts as a failed write, so a short file is never renamed into place.
        written = std::fflush(out.get()) == 0 && written;
    }
    if (written) fs::rename(temporary, path, ec);
    // On any failure only the temporary file is removed; a file already at `path` stays as it was.
    if (!written || ec) fs::remove(temporary, ec);
}

}  // namespace tandemlark::platform
