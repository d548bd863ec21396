#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "refservice/OnceLog.h"
#include "refservice/PictureScaling.h"
#include "refservice/Store.h"

namespace tandemlark::refservice {

// Photo albums from a folder: each folder of pictures inside it (and the
// folder itself, when it holds pictures) is an album titled by the folder's
// name, its photos the JPEG, PNG and WebP files in it in the order of their
// names. An optional "captions.txt" in an album's folder titles its photos,
// one line each: "FILE = TITLE" (lines starting with "#" are comments).
// A photo is marked landscape when it is wider than tall as shown (its
// EXIF orientation applied). Hidden files and folders, and anything whose
// real path leads out of the folder, are left out.
//
// Only headers are read while scanning (a file once, until it changes); the
// thumbnails and large photos are made when asked for (PictureMaker).
// scan() may be called from any thread, one at a time per instance.
class PhotoFolders {
  public:
    static constexpr const char* kCaptionFile = "captions.txt";
    static constexpr std::size_t kMaxPhotosPerAlbum = 1000;
    static constexpr std::size_t kMaxAlbums = 500;

    PhotoFolders(Store& store, OnceLog& log, std::string folder);

    // Reads the folder and, when what it holds differs from the last scan,
    // replaces the albums with it. False when the folder cannot be read (the
    // albums already served stay).
    bool scan();
    // Whether the last scan changed the albums.
    bool changed() const { return changed_; }

  private:
    using Stamp = std::tuple<std::int64_t, std::uintmax_t>;  // modified time, size
    struct Known {
        Stamp stamp;
        bool probed = false;
        bool landscape = true;
        bool usable = false;
    };
    // What a file is, from its header (kept until the file changes).
    const Known& shapeOf(const std::filesystem::path& file);

    Store& store_;
    OnceLog& log_;
    std::filesystem::path folder_;
    std::map<std::string, Known> known_;
    std::optional<std::string> lastSignature_;  // what the albums served were made from
    bool changed_ = false;
    std::mutex scanning_;
};

}  // namespace tandemlark::refservice
