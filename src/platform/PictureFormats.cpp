#include "platform/PictureFormats.h"

#include <SDL.h>
#include <gif_lib.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace tandemlark::platform {

namespace {

using Refusal = RasterResult::Refusal;

constexpr std::uint64_t kArgbBytes = 4;

// A progressive JPEG is decoded again over its whole area for every scan;
// encoders write a dozen or so.
constexpr int kMaxJpegScans = 100;
// A JPEG decoded at a fraction of its size still has every block of its own
// size read: this bounds the work a small file can ask for.
constexpr std::uint64_t kMaxJpegPixels = 8192ull * 8192;
// What libjpeg may hold beyond the coefficient buffers worked out from the
// header: its tables and the buffers of a few rows.
constexpr std::uint64_t kJpegOwnBytes = 4u << 20;

std::uint64_t pixelBytes(PixelSize s) {
    return std::uint64_t(s.w) * s.h * kArgbBytes;
}

SDL_Surface* newArgbSurface(PixelSize s) {
    return SDL_CreateRGBSurfaceWithFormat(0, int(s.w), int(s.h), 32, SDL_PIXELFORMAT_ARGB8888);
}

// What a header's sizes allow, decided before anything is decoded. Plain
// data, so that it can live where a decoder library may jump back.
struct Verdict {
    Refusal refusal = Refusal::None;
    const char* unreadable = nullptr;
    std::uint64_t needs = 0;
};

// `decoded` pixels, holding `peak` bytes while they are made.
Verdict judge(const RasterLimits& limits, PixelSize decoded, std::uint64_t peak) {
    if (decoded.w == 0 || decoded.h == 0) return {Refusal::Unreadable, "empty size", 0};
    const auto side = std::uint32_t(std::max(limits.maxSide, 0));
    if (decoded.w > side || decoded.h > side) return {Refusal::TooLarge, nullptr, 0};
    if (peak > limits.room) return {Refusal::NoRoom, nullptr, peak};
    return {};
}

RasterResult unreadable(std::string why) {
    RasterResult r;
    r.refusal = Refusal::Unreadable;
    r.error = std::move(why);
    return r;
}

RasterResult fromVerdict(const Verdict& v, PixelSize own) {
    RasterResult r;
    r.refusal = v.refusal;
    r.width = own.w, r.height = own.h;
    r.needs = v.needs;
    if (v.unreadable)
        r.error = std::string(v.unreadable) + " (" + std::to_string(own.w) + " x " +
                  std::to_string(own.h) + ")";
    return r;
}

RasterResult decoded(SDL_Surface* surface, PixelSize own) {
    RasterResult r;
    r.surface = surface;
    r.width = own.w, r.height = own.h;
    return r;
}

// --- JPEG ---------------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr c) {
    auto* errors = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (damaged entropy data and the like) leave gaps in the pixels;
// the picture is still shown, and nothing is printed.
void jpegIgnore(j_common_ptr, int) {}

void jpegCountScans(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number <= kMaxJpegScans) return;
    auto* errors = reinterpret_cast<JpegErrors*>(c->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
}

std::uint64_t roundUp(std::uint64_t v, std::uint64_t step) {
    return step == 0 ? v : (v + step - 1) / step * step;
}

// The whole-picture coefficient buffers libjpeg keeps for a picture sent
// in more than one scan (progressive, or its components one by one).
std::uint64_t jpegCoefficientBytes(j_decompress_ptr d) {
    if (!jpeg_has_multiple_scans(d)) return 0;
    std::uint64_t bytes = 0;
    for (int c = 0; c < d->num_components; ++c) {
        const jpeg_component_info& comp = d->comp_info[c];
        bytes += roundUp(comp.width_in_blocks, std::uint64_t(comp.h_samp_factor)) *
                 roundUp(comp.height_in_blocks, std::uint64_t(comp.v_samp_factor)) * sizeof(JBLOCK);
    }
    return bytes;
}

// Adobe's CMYK (stored inverted, as Photoshop writes it) or plain CMYK, to
// opaque ARGB in place.
void cmykToArgb(JSAMPROW row, std::uint32_t width, bool inverted) {
    for (std::uint32_t x = 0; x < width; ++x) {
        unsigned char* p = row + x * 4;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        const std::uint32_t argb =
            0xff000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
        std::memcpy(p, &argb, 4);
    }
}

struct JpegOutcome {
    Verdict verdict;
    PixelSize own;
    SDL_Surface* surface = nullptr;
    bool failed = false;  // the message is in the error manager
};

// Every libjpeg call happens here, among plain locals only: a failing call
// jumps back to the setjmp below.
void runJpeg(std::string_view bytes, const RasterLimits& limits, JpegErrors& errors,
             JpegOutcome& out) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegIgnore;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = jpegCountScans;
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) SDL_FreeSurface(surface);
        out.failed = true;
        return;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);

    out.own = {cinfo.image_width, cinfo.image_height};
    const bool cmyk = cinfo.num_components == 4;
    if (cmyk) {
        cinfo.out_color_space = JCS_CMYK;
    } else {
        cinfo.out_color_space = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    }
    // The smallest scale libjpeg decodes at directly that still covers the
    // box the picture is kept for.
    const PixelSize kept = fitted(out.own, limits.fitWidth, limits.fitHeight);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    for (unsigned d : {8u, 4u, 2u}) {
        if ((out.own.w + d - 1) / d >= kept.w && (out.own.h + d - 1) / d >= kept.h) {
            cinfo.scale_denom = d;
            break;
        }
    }
    jpeg_calc_output_dimensions(&cinfo);
    const PixelSize size{cinfo.output_width, cinfo.output_height};
    const std::uint64_t coefficients = jpegCoefficientBytes(&cinfo);
    out.verdict = judge(limits, size, pixelBytes(size) + coefficients);
    if (out.verdict.refusal == Refusal::None &&
        std::uint64_t(out.own.w) * out.own.h > kMaxJpegPixels)
        out.verdict = {Refusal::TooLarge, nullptr, 0};
    if (out.verdict.refusal != Refusal::None) {
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    // libjpeg itself refuses to hold more than the header led us to expect.
    cinfo.mem->max_memory_to_use =
        static_cast<long>(std::min<std::uint64_t>(coefficients + kJpegOwnBytes, LONG_MAX));

    jpeg_start_decompress(&cinfo);
    surface = newArgbSurface(size);
    if (!surface) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        out.failed = true;
        return;
    }
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    const int pitch = surface->pitch;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + std::size_t(cinfo.output_scanline) * pitch;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        if (cmyk) cmykToArgb(row, size.w, cinfo.saw_Adobe_marker);
    }
    jpeg_destroy_decompress(&cinfo);
    out.surface = surface;
}

RasterResult decodeJpeg(std::string_view bytes, const RasterLimits& limits) {
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    JpegOutcome out;
    runJpeg(bytes, limits, errors, out);
    if (out.failed) return unreadable(std::string("damaged JPEG: ") + errors.message);
    if (!out.surface) return fromVerdict(out.verdict, out.own);
    return decoded(out.surface, out.own);
}

// --- PNG ----------------------------------------------------------------

struct PngInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    char message[256];
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->size - in->at) png_error(png, "the data ends early");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->message, sizeof in->message, "%s", message);
    png_longjmp(png, 1);
}

void pngIgnore(png_structp, png_const_charp) {}

struct PngOutcome {
    Verdict verdict;
    PixelSize own;
    SDL_Surface* surface = nullptr;
    bool failed = false;  // the message is in the input
};

// Every libpng call happens here, among plain locals only.
void runPng(PngInput& in, const RasterLimits& limits, PngOutcome& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, pngFail, pngIgnore);
    if (!png) {
        std::snprintf(in.message, sizeof in.message, "out of memory");
        out.failed = true;
        return;
    }
    png_infop info = png_create_info_struct(png);
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (surface) SDL_FreeSurface(surface);
        std::free(rows);
        out.failed = true;
        return;
    }
    if (!info) png_error(png, "out of memory");
    png_set_read_fn(png, &in, pngRead);
    // Only the chunks that make the pixels are read; text, profiles and
    // the like are skipped unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    out.own = {width, height};
    // libpng's own buffers are a few rows.
    out.verdict = judge(limits, out.own, pixelBytes(out.own));
    if (out.verdict.refusal != Refusal::None) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    // Whatever the colour type and depth: 8-bit ARGB.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * kArgbBytes)
        png_error(png, "unexpected row size");

    surface = newArgbSurface(out.own);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!surface || !rows) png_error(png, "out of memory");
    auto* pixels = static_cast<png_bytep>(surface->pixels);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + std::size_t(y) * surface->pitch;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    out.surface = surface;
}

RasterResult decodePng(std::string_view bytes, const RasterLimits& limits) {
    PngInput in{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
    PngOutcome out;
    runPng(in, limits, out);
    if (out.failed) return unreadable(std::string("damaged PNG: ") + in.message);
    if (!out.surface) return fromVerdict(out.verdict, out.own);
    return decoded(out.surface, out.own);
}

// --- WebP ---------------------------------------------------------------

RasterResult decodeWebp(std::string_view bytes, const RasterLimits& limits) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        return unreadable("damaged WebP: its header cannot be read");
    if (features.has_animation) return unreadable("animated WebP is not supported");
    const PixelSize own{std::uint32_t(features.width), std::uint32_t(features.height)};
    // A lossless bitstream (and an alpha plane) is decoded into a buffer of
    // the whole picture before it is copied out.
    const bool wholeBuffer = features.format != 1 || features.has_alpha;
    const Verdict v = judge(limits, own, pixelBytes(own) * (wholeBuffer ? 2 : 1));
    if (v.refusal != Refusal::None) return fromVerdict(v, own);
    SDL_Surface* surface = newArgbSurface(own);
    if (!surface) return unreadable("out of memory");
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t size = std::size_t(surface->pitch) * own.h;
    const bool ok = SDL_BYTEORDER == SDL_LIL_ENDIAN
                        ? WebPDecodeBGRAInto(data, bytes.size(), pixels, size, surface->pitch)
                        : WebPDecodeARGBInto(data, bytes.size(), pixels, size, surface->pitch);
    if (!ok) {
        SDL_FreeSurface(surface);
        return unreadable("damaged WebP: its pixels cannot be decoded");
    }
    return decoded(surface, own);
}

// --- GIF ----------------------------------------------------------------

std::uint32_t le16(const unsigned char* p) {
    return p[0] | (std::uint32_t(p[1]) << 8);
}

// What a GIF asks the decoder for, found by walking its blocks.
struct GifLayout {
    PixelSize first;                  // the first image: the one decoded
    std::uint64_t largestPixels = 0;  // of the screen and every image
};

// The bytes giflib reads, and how far it has read.
struct GifSource {
    std::string_view bytes;
    std::size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t n =
        std::min(std::size_t(std::max(wanted, 0)), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Walks a GIF's blocks as its grammar has them: a byte where no block may
// begin, a block that runs past the end, or a size beyond the limits ends
// the walk with a refusal, so that the decoder only ever reads GIFs whose
// every block and size has been checked.
RasterResult walkGif(std::string_view bytes, const RasterLimits& limits, GifLayout& layout) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 13) return unreadable("damaged GIF: no screen descriptor");
    const auto side = std::uint32_t(std::max(limits.maxSide, 0));
    // An image (or the screen) the decoder would allocate: refused when
    // empty or too large.
    auto admit = [&](PixelSize s, RasterResult& refusal) {
        if (s.w == 0 || s.h == 0 || s.w > side || s.h > side) {
            refusal = fromVerdict(judge(limits, s, 0), s);
            return false;
        }
        layout.largestPixels = std::max(layout.largestPixels, std::uint64_t(s.w) * s.h);
        return true;
    };
    RasterResult refusal;
    if (!admit({le16(u + 6), le16(u + 8)}, refusal)) return refusal;
    std::size_t i = 13;
    if (u[10] & 0x80) i += 3u << ((u[10] & 7) + 1);
    // Data sub-blocks from a size byte at i to the empty one; false when
    // they run past the end.
    auto skipSubBlocks = [&] {
        while (i < n) {
            const std::size_t length = u[i++];
            if (length == 0) return true;
            if (length > n - i) return false;
            i += length;
        }
        return false;
    };
    const auto at = [&](std::size_t where) { return " at byte " + std::to_string(where); };
    int images = 0;
    while (i < n && u[i] != 0x3b) {  // up to the trailer (or a whole last block)
        const std::size_t start = i;
        if (u[i] == 0x21) {  // extension: a label, then sub-blocks
            if (n - i < 3) return unreadable("damaged GIF: ends in an extension" + at(start));
            const unsigned char label = u[i + 1];
            i += 2;
            // A graphic control extension's first sub-block is its four
            // fields (flags, delay, transparent index).
            if (label == 0xf9 && u[i] != 4)
                return unreadable("damaged GIF: graphic control of the wrong size" + at(start));
            if (!skipSubBlocks()) return unreadable("damaged GIF: ends in a block" + at(start));
        } else if (u[i] == 0x2c) {  // image: descriptor, colours, code size, sub-blocks
            if (n - i < 11) return unreadable("damaged GIF: ends in an image" + at(start));
            const PixelSize image{le16(u + i + 5), le16(u + i + 7)};
            if (!admit(image, refusal)) return refusal;
            if (images++ == 0) layout.first = image;
            const unsigned char flags = u[i + 9];
            i += 10;
            if (flags & 0x80) i += 3u << ((flags & 7) + 1);
            // The decoder's codes are at most 12 bits wide.
            if (i >= n || u[i] > 11)
                return unreadable("damaged GIF: no usable code size" + at(start));
            ++i;
            if (!skipSubBlocks()) return unreadable("damaged GIF: ends in an image" + at(start));
        } else {
            char what[8];
            std::snprintf(what, sizeof what, "0x%02x", u[i]);
            return unreadable(std::string("damaged GIF: unknown block ") + what + at(start));
        }
    }
    if (i > n) return unreadable("damaged GIF: ends in a colour table");
    if (images == 0) return unreadable("damaged GIF: no image");
    return {};
}

RasterResult decodeGif(std::string_view bytes, const RasterLimits& limits) {
    GifLayout layout;
    RasterResult walked = walkGif(bytes, limits, layout);
    if (walked.refusal != Refusal::None) return walked;
    // The first image is decoded a line at a time into its ARGB pixels; the
    // larger of the screen and any image is counted (a byte and an ARGB pixel
    // each), so that a GIF is judged by all it announces.
    const Verdict v = judge(limits, layout.first, layout.largestPixels * (1 + kArgbBytes));
    if (v.refusal != Refusal::None) return fromVerdict(v, layout.first);
    // giflib reads the bytes the walk accepted; its first image is the picture.
    GifSource source{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGif, &error));
    if (!gif) return unreadable(std::string("damaged GIF: ") + GifErrorString(error));
    const auto failed = [&] {
        return unreadable(std::string("damaged GIF: ") + GifErrorString(gif->Error));
    };
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return failed();
        if (type == TERMINATE_RECORD_TYPE) return unreadable("damaged GIF: no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return failed();
            // A graphic control block: its flags, delay and transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return failed();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return unreadable("damaged GIF: unknown record");
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return failed();
        break;
    }
    const GifImageDesc& image = gif->Image;
    if (std::uint32_t(image.Width) != layout.first.w ||
        std::uint32_t(image.Height) != layout.first.h)
        return unreadable("damaged GIF: the decoder read another image");
    const ColorMapObject* colours = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!colours) return unreadable("damaged GIF: no colour table");
    const int w = image.Width, h = image.Height;
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!argb) return unreadable("out of memory");
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1.
    static constexpr int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int first = image.Interlace ? kFirst[pass] : 0,
                  step = image.Interlace ? kStep[pass] : 1;
        for (int y = first; y < h; y += step) {
            if (DGifGetLine(gif.get(), line.data(), w) == GIF_ERROR) {
                SDL_FreeSurface(argb);
                return failed();
            }
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(argb->pixels) +
                                                         std::ptrdiff_t(y) * argb->pitch);
            for (int x = 0; x < w; ++x) {
                const int index = line[std::size_t(x)];
                if (index == transparent) {
                    row[x] = 0;
                } else if (index < colours->ColorCount) {
                    const GifColorType& c = colours->Colors[index];
                    row[x] = 0xff000000u | std::uint32_t(c.Red) << 16 |
                             std::uint32_t(c.Green) << 8 | c.Blue;
                } else {
                    row[x] = 0xff000000u;  // an index past the table: black
                }
            }
        }
    }
    return decoded(argb, layout.first);
}

}  // namespace

PixelSize fitted(PixelSize s, int boxWidth, int boxHeight) {
    double scale = 1;
    if (boxWidth > 0 && s.w > 0) scale = std::min(scale, double(boxWidth) / s.w);
    if (boxHeight > 0 && s.h > 0) scale = std::min(scale, double(boxHeight) / s.h);
    if (scale >= 1) return s;
    return {std::max<std::uint32_t>(1, std::uint32_t(std::lround(s.w * scale))),
            std::max<std::uint32_t>(1, std::uint32_t(std::lround(s.h * scale)))};
}

RasterResult decodeRaster(RasterFormat format, std::string_view bytes, const RasterLimits& limits) {
    switch (format) {
        case RasterFormat::Jpeg:
            return decodeJpeg(bytes, limits);
        case RasterFormat::Png:
            return decodePng(bytes, limits);
        case RasterFormat::Webp:
            return decodeWebp(bytes, limits);
        case RasterFormat::Gif:
            return decodeGif(bytes, limits);
    }
    return unreadable("unknown format");
}

}  // namespace tandemlark::platform
