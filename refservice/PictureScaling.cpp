/*
 * Checks a picture's header, decodes it, turns it upright and scales and encodes it to a box the
 * caller names. readHeader sniffs JPEG, PNG or WebP from the first bytes and enforces the size
 * limits before any pixels exist. scalePicture then works out the scaled size and decodes under
 * the process-wide lock: JPEG through libjpeg-turbo, possibly at a reduced size, and the others
 * through SDL_image. It applies the EXIF orientation, crops for Cover, stretches in halving steps,
 * boxes for Contain and encodes. probePicture runs only the header step and reports the shown
 * size.
 */
#include "refservice/PictureScaling.h"

#include <SDL.h>
#include <SDL_image.h>
#include <libexif/exif-data.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "refservice/Canvas.h"

namespace tandemlark::refservice {

namespace {

enum class Format { Jpeg, Png, Webp };

// What readHeader learns from the first bytes; width and height are as stored, before the
// orientation is applied.
struct Header {
    Format format = Format::Jpeg;
    int width = 0;        // as stored
    int height = 0;       // as stored
    int orientation = 1;  // EXIF: 1 as stored, 2..8 mirrored and/or turned
    // EXIF orientations 5 to 8 swap the axes, so a turned picture shows as height x width.
    bool turned() const { return orientation >= 5 && orientation <= 8; }
};

// Owns a libjpeg-turbo handle so that each early return in readHeader and decodeJpeg destroys it;
// copying is deleted so it is destroyed once.
struct TurboHandle {
    tjhandle handle;
    explicit TurboHandle(tjhandle h) : handle(h) {}
    ~TurboHandle() {
        if (handle) tjDestroy(handle);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Every surface here is 32-bit RGBA, so oriented and encoded can treat each pixel as four bytes,
// the alpha last; null when SDL cannot allocate it.
Surface blank(int width, int height) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
}

// PNG stores its header numbers most significant byte first.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The EXIF orientation of a JPEG (1 when it has none or an unknown one).
int exifOrientation(std::string_view bytes) {
    // Only the orientation tag of the first IFD is read, and only as a SHORT of at least two
    // bytes, in the byte order the EXIF block declares.
    ExifData* data = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()));
    if (!data) return 1;
    int orientation = 1;
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        e && e->format == EXIF_FORMAT_SHORT && e->size >= 2)
        orientation = exif_get_short(e->data, exif_data_get_byte_order(data));
    exif_data_unref(data);
    // Values outside 1..8 fall back to 1, so oriented and turned() only ever see known
    // orientations.
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::variant<Header, std::string> readHeader(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // The byte count is later passed on as an int or unsigned long, so anything over INT_MAX is
    // refused before any parsing.
    if (n > static_cast<std::size_t>(INT_MAX)) return std::string("the picture file is too large");
    Header h;
    // JPEG gets the larger pixel budget (50 M against 25 M): a 6000 x 5000 picture (30 M) passes
    // as a JPEG but is refused as a PNG or WebP.
    std::size_t pixelLimit = kMaxOtherPixels;
    // The JPEG start-of-image marker followed by the next marker's 0xFF.
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        h.format = Format::Jpeg;
        pixelLimit = kMaxJpegPixels;
        TurboHandle t(tjInitDecompress());
        int subsampling = 0, colourspace = 0;
        if (!t.handle || tjDecompressHeader3(t.handle, b, static_cast<unsigned long>(n), &h.width,
                                             &h.height, &subsampling, &colourspace) != 0)
            return std::string("not a readable JPEG picture");
        h.orientation = exifOrientation(bytes);
    } else if (n >= 24 && std::string_view(bytes.data(), 8) == "\x89PNG\r\n\x1a\n" &&
               std::string_view(bytes.data() + 12, 4) == "IHDR") {
        // The first chunk of every PNG file is IHDR: width, then height.
        h.format = Format::Png;
        // After the 8-byte signature come the chunk length (4) and the type "IHDR" (4), so the
        // width sits at bytes 16..19 and the height at 20..23; n >= 24 guarantees both are there.
        const std::uint32_t w = bigEndian32(b + 16), ht = bigEndian32(b + 20);
        if (w > INT_MAX || ht > INT_MAX) return std::string("not a readable PNG picture");
        h.width = static_cast<int>(w);
        h.height = static_cast<int>(ht);
    } else if (n >= 12 && std::string_view(bytes.data(), 4) == "RIFF" &&
               std::string_view(bytes.data() + 8, 4) == "WEBP") {
        h.format = Format::Webp;
        if (!WebPGetInfo(b, n, &h.width, &h.height))
            return std::string("not a readable WebP picture");
    } else {
        return std::string("not a JPEG, PNG or WebP picture");
    }
    // A zero or negative size from any decoder is refused here, so later divisions by the width or
    // height cannot be by zero.
    if (h.width <= 0 || h.height <= 0) return std::string("a picture without a size");
    // Both sides are at most 30,000 once past the first test, so their product, at most 9e8,
    // cannot overflow size_t.
    if (h.width > kMaxPictureSide || h.height > kMaxPictureSide ||
        static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) > pixelLimit)
        return "refused: " + std::to_string(h.width) + " x " + std::to_string(h.height) +
               " pixels is larger than the limit";
    return h;
}

// The smallest reduced size libjpeg-turbo reads at that is still at least
// `needW` x `needH` (as stored).
tjscalingfactor jpegScale(const Header& h, int needW, int needH) {
    // Every factor libjpeg-turbo offers is tried, keeping the one with the fewest pixels that
    // still covers the need; when none does, the full size (1/1) stays.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    long long bestPixels = static_cast<long long>(h.width) * h.height;
    for (int i = 0; factors && i < count; ++i) {
        const int w = TJSCALED(h.width, factors[i]), ht = TJSCALED(h.height, factors[i]);
        const long long pixels = static_cast<long long>(w) * ht;
        // Example: a 4000 x 3000 JPEG needed at 147 x 110 gets 1/8, read as 500 x 375, far fewer
        // pixels than at full size.
        if (w >= needW && ht >= needH && pixels < bestPixels) {
            best = factors[i];
            bestPixels = pixels;
        }
    }
    return best;
}

// needW and needH are in stored orientation; scalePicture swaps them for turned pictures before
// calling.
Surface decodeJpeg(std::string_view bytes, const Header& h, int needW, int needH) {
    TurboHandle t(tjInitDecompress());
    if (!t.handle) return nullptr;
    const tjscalingfactor scale = jpegScale(h, needW, needH);
    // TJSCALED rounds up, so the surface matches exactly what tjDecompress2 writes at that factor.
    const int w = TJSCALED(h.width, scale), ht = TJSCALED(h.height, scale);
    Surface s = blank(w, ht);
    if (!s) return nullptr;
    // A warning (a picture cut short, as some servers send them) still
    // leaves a picture; an error does not.
    if (tjDecompress2(t.handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<unsigned long>(bytes.size()),
                      static_cast<unsigned char*>(s->pixels), w, s->pitch, ht, TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(t.handle) != TJERR_WARNING)
        return nullptr;
    return s;
}

Surface decodeOther(std::string_view bytes) {
    static std::once_flag ready;
    // SDL_image is initialised once per process, whichever thread decodes first.
    std::call_once(ready, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); });
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The second argument hands rw to IMG_Load_RW, which closes it whether or not loading
    // succeeds.
    Surface loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return nullptr;
    // Converting to RGBA32 gives PNG and WebP the same pixel layout as decodeJpeg's output, which
    // oriented and encoded rely on.
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// The stored pixels turned and mirrored as the EXIF orientation says.
Surface oriented(Surface s, int orientation) {
    // Orientation 1 needs no copy; the surface is handed back as it came.
    if (orientation == 1) return s;
    const int sw = s->w, sh = s->h;
    // Orientations 5 to 8 swap width and height. Example with 6 on a 4 x 3 stored picture: the
    // output is 3 x 4, and output (0, 0) takes stored (0, 2), the bottom-left, which turns the
    // picture a quarter clockwise.
    const bool turned = orientation >= 5;
    Surface out = blank(turned ? sh : sw, turned ? sw : sh);
    if (!out) return nullptr;
    const auto at = [](SDL_Surface* surface, int x, int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                y * surface->pitch) +
               x;
    };
    for (int y = 0; y < out->h; ++y) {
        for (int x = 0; x < out->w; ++x) {
            int fx = x, fy = y;  // the stored pixel shown at (x, y)
            switch (orientation) {
                case 2:
                    fx = sw - 1 - x;
                    break;
                case 3:
                    fx = sw - 1 - x, fy = sh - 1 - y;
                    break;
                case 4:
                    fy = sh - 1 - y;
                    break;
                case 5:
                    fx = y, fy = x;
                    break;
                case 6:
                    fx = y, fy = sh - 1 - x;
                    break;
                case 7:
                    fx = sw - 1 - y, fy = sh - 1 - x;
                    break;
                case 8:
                    fx = sw - 1 - y, fy = x;
                    break;
                default:
                    break;
            }
            *at(out.get(), x, y) = *at(s.get(), fx, fy);
        }
    }
    return out;
}

// `crop` of `s` stretched to w x h: halving first while the picture is more
// than twice the size, so that every source pixel counts.
Surface stretched(Surface s, SDL_Rect crop, int w, int h) {
    // Linear stretching samples few source pixels when shrinking a lot, so the picture is halved
    // until at most twice the target. Example: a 375 x 375 crop to 110 x 110 first becomes 187 x
    // 187, then goes straight to 110 x 110.
    while (crop.w > 2 * w || crop.h > 2 * h) {
        // Never halving below the target keeps a step from undershooting when only one side is
        // still too large.
        const int nw = std::max(w, crop.w / 2), nh = std::max(h, crop.h / 2);
        Surface next = blank(nw, nh);
        if (!next || SDL_SoftStretchLinear(s.get(), &crop, next.get(), nullptr) != 0)
            return nullptr;
        s = std::move(next);
        crop = {0, 0, nw, nh};
    }
    // A crop that already is the whole surface at the target size needs no extra copy.
    if (crop.x == 0 && crop.y == 0 && crop.w == w && crop.h == h && s->w == w && s->h == h)
        return s;
    Surface out = blank(w, h);
    if (!out || SDL_SoftStretchLinear(s.get(), &crop, out.get(), nullptr) != 0) return nullptr;
    return out;
}

// The surface is changed in place for JPEG (flattened onto white), so it must not be used again
// afterwards.
std::string encoded(const Surface& s, Encoding encoding) {
    if (encoding == Encoding::Png)
        return encodeRgba(static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch, true,
                          0);
    // JPEG has no transparency: what shows through is white.
    for (int y = 0; y < s->h; ++y) {
        // Each row starts at its pitch, which may be wider than 4 x width.
        auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) {
            // Composites over white: a pixel with alpha 128 and red 0 becomes (0 + 255 x 127) /
            // 255 = 127.
            const int a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a)) / 255);
            p[3] = 255;
        }
    }
    return encodeRgba(static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch, false, 85);
}

// One picture decoded at a time in the whole process.
std::mutex decoding;

}  // namespace

std::string ScaledPicture::contentType() const {
    return encoding == Encoding::Png ? "image/png" : "image/jpeg";
}

// Only the header is read, so this is cheap enough for scanning many files.
std::variant<PictureShape, std::string> probePicture(std::string_view bytes) {
    auto header = readHeader(bytes);
    if (auto* why = std::get_if<std::string>(&header)) return *why;
    const Header& h = std::get<Header>(header);
    return h.turned() ? PictureShape{h.height, h.width} : PictureShape{h.width, h.height};
}

ScaledPicture scalePicture(std::string_view bytes, int width, int height, Fit fit,
                           Encoding encoding) {
    ScaledPicture out;
    out.encoding = encoding;
    // The box is limited to 1..4096 on each side before any bytes are inspected.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        out.error = "bad size asked for";
        return out;
    }
    auto header = readHeader(bytes);
    if (auto* why = std::get_if<std::string>(&header)) {
        out.error = *why;
        return out;
    }
    const Header& h = std::get<Header>(header);
    const double shownW = h.turned() ? h.height : h.width;
    const double shownH = h.turned() ? h.width : h.height;

    // The whole picture's size once scaled, and what of it is kept.
    double k = fit == Fit::Cover ? std::max(width / shownW, height / shownH)
                                 : std::min(width / shownW, height / shownH);
    // Inside only shrinks: an 800 x 600 picture asked for in 1000 x 1000 gets k = 1.25, cut to 1,
    // and stays 800 x 600.
    if (fit == Fit::Inside) k = std::min(k, 1.0);
    // Sizes are at least 1, so an extreme aspect ratio cannot scale a side to zero.
    const int fullW = std::max(1, static_cast<int>(std::lround(shownW * k)));
    const int fullH = std::max(1, static_cast<int>(std::lround(shownH * k)));

    // The lock is held until the encoded bytes are returned, so decoding, scaling and encoding of
    // one picture finish before the next starts.
    std::lock_guard lock(decoding);
    // Example: a 4000 x 3000 JPEG for a 110 x 110 Cover box gets k = 110/3000, fullW = 147 and
    // fullH = 110, and is read at 1/8 as 500 x 375.
    Surface s = h.format == Format::Jpeg
                    ? decodeJpeg(bytes, h, h.turned() ? fullH : fullW, h.turned() ? fullW : fullH)
                    : decodeOther(bytes);
    if (s) s = oriented(std::move(s), h.orientation);
    if (!s) {
        out.error = "the picture could not be decoded";
        return out;
    }
    // Crop and scale are worked out from the decoded surface, which may be smaller than the
    // header's size after a reduced JPEG read.
    SDL_Rect crop{0, 0, s->w, s->h};
    int w = fullW, ht = fullH;
    if (fit == Fit::Cover) {
        // The middle of the picture with the box's proportions.
        const double kd =
            std::max(static_cast<double>(width) / s->w, static_cast<double>(height) / s->h);
        // Continuing the example: kd = max(110/500, 110/375) = 0.2933, giving a 375 x 375 crop at
        // x = 62, y = 0, the middle of the 500 x 375 surface.
        crop.w = std::clamp(static_cast<int>(std::lround(width / kd)), 1, s->w);
        crop.h = std::clamp(static_cast<int>(std::lround(height / kd)), 1, s->h);
        crop.x = (s->w - crop.w) / 2;
        crop.y = (s->h - crop.h) / 2;
        w = width, ht = height;
    }
    Surface scaled = stretched(std::move(s), crop, w, ht);
    // Example: a 200 x 100 logo for a 128 x 128 Contain box scales to 128 x 64 and is placed at
    // (0, 32) on a fully transparent box.
    if (scaled && fit == Fit::Contain && (w != width || ht != height)) {
        Surface box = blank(width, height);
        if (box) {
            SDL_FillRect(box.get(), nullptr, 0);
            // Without blending, transparent pixels of the picture are copied as they are rather
            // than mixed onto the empty box.
            SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{(width - w) / 2, (height - ht) / 2, w, ht};
            SDL_BlitSurface(scaled.get(), nullptr, box.get(), &at);
        }
        // When the box could not be made, scaled becomes null here and the result reports a
        // scaling error.
        scaled = std::move(box);
    }
    if (!scaled) {
        out.error = "the picture could not be scaled";
        return out;
    }
    // encodeRgba is taken to return empty bytes on failure, which becomes the error below.
    out.bytes = encoded(scaled, encoding);
    if (out.bytes.empty()) out.error = "the picture could not be encoded";
    return out;
}

}  // namespace tandemlark::refservice
