#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace tandemlark::refservice {

// Pictures from outside (photo folders, feeds, an editor's logos) made into
// the sizes the client asks for. JPEG through libjpeg-turbo (read at a
// reduced size when the picture is far larger than wanted, and turned as its
// EXIF orientation says, read with libexif); PNG and WebP through SDL_image;
// scaling through SDL's linear stretch in halving steps.
//
// Limits, checked on the picture's header before any pixel is decoded: at
// most 30,000 pixels a side, JPEG at most 50 megapixels, PNG and WebP at most
// 25 megapixels. One picture is decoded at a time in the process (the rest
// wait), so several large pictures never take their memory at once.
// Thread-safe.

inline constexpr int kMaxPictureSide = 30000;
inline constexpr std::size_t kMaxJpegPixels = 50'000'000;
inline constexpr std::size_t kMaxOtherPixels = 25'000'000;

// A picture's size as shown (after its orientation is applied).
struct PictureShape {
    int width = 0;
    int height = 0;
    bool landscape() const { return width > height; }
};

// What a picture's header says; why not, for anything that is not a JPEG,
// PNG or WebP picture within the limits.
std::variant<PictureShape, std::string> probePicture(std::string_view bytes);

enum class Fit {
    Cover,    // exactly width x height: scaled to fill, the middle kept, the edges cut
    Contain,  // exactly width x height: scaled to fit, centred, the rest transparent
    Inside,   // scaled down (never up) to fit within width x height
};

enum class Encoding { Jpeg, Png };

struct ScaledPicture {
    std::string bytes;  // empty when it could not be made
    std::string error;
    std::string contentType() const;
    Encoding encoding = Encoding::Jpeg;
};

// The picture scaled to a box and encoded (JPEG at quality 85 on white, or
// PNG keeping transparency).
ScaledPicture scalePicture(std::string_view bytes, int width, int height, Fit fit,
                           Encoding encoding);

}  // namespace tandemlark::refservice
