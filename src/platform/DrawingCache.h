#pragma once

#include <string>
#include <string_view>

#include "platform/Picture.h"

namespace tandemlark::platform {

// Rasterized drawings kept on disk between runs, so that a start does not
// rasterize again the art it drew last time.
//
// A kept drawing is a file named by a checksum of what it was made from; it
// holds the drawing's SVG text, its size and the rasterizer's version, which
// must equal what is asked for byte for byte, and its pixels with their
// checksum. A file that is missing, short, damaged or made from anything
// else is never used: the drawing is rasterized again and the file
// replaced. Files are written whole under a temporary name and then renamed,
// so readers in other threads or processes never see half of one. Failing
// to keep a drawing (no folder, a full disk) costs only the next start's
// time. Safe to use from several threads at once.
class DrawingCache {
  public:
    // Drawings kept in `folder` (made when first written); an empty folder
    // keeps nothing.
    explicit DrawingCache(std::string folder);

    // $XDG_CACHE_HOME/sorvan/drawings, else ~/.cache/sorvan/drawings; empty
    // when neither variable is set.
    static std::string defaultFolder();

    // decodeSvg(svg, width, height), from the kept copy when it checks out,
    // else rasterized and kept.
    DecodeResult rasterize(std::string_view svg, int width, int height) const;

    // rasterize() without writing anything: the kept copy when it checks out,
    // else the drawing rasterized, with a copy of its pixels (`toKeep`) for
    // keep() to write. Lets a caller hand the picture over before the disk is
    // touched, and write the copy while the picture is in use.
    struct Found {
        DecodeResult result;
        PicturePtr toKeep;
    };
    Found find(std::string_view svg, int width, int height) const;

    // Keeps `picture`, rasterized from `svg` at its own size, for the next
    // run. Its pixels are only read.
    void keep(std::string_view svg, const Picture& picture) const;

    // Where the drawing of (svg, width, height) is kept (for tests).
    std::string pathFor(std::string_view svg, int width, int height) const;

  private:
    PicturePtr load(const std::string& path, std::string_view svg, int width, int height) const;
    void keep(const std::string& path, std::string_view svg, const Picture& picture) const;

    std::string folder_;
};

}  // namespace tandemlark::platform
