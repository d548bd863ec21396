/*
 * Builds photo albums for the store from a folder: the folder itself and each visible subfolder
 * become an album of their sorted picture files, titled by the folder's name and captioned from an
 * optional caption file. Each picture's header is probed for its shape. The result is cached per
 * path until the file's modification time or size changes, so a rescan probes only changed files
 * again. scan() builds a signature text over all albums, titles and photos, and replaces the
 * store's albums only when it differs from the last accepted scan; changed_ records whether that
 * happened. Folders and files are resolved and checked against the root, so links cannot bring in
 * files from elsewhere.
 */
#include "refservice/PhotoFolders.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>

#include "refservice/Fetch.h"
#include "refservice/PlainText.h"

namespace tandemlark::refservice {

namespace fs = std::filesystem;

namespace {

// Headers sit near the start of a file; a file whose header is further in
// is read whole (up to the largest photo taken).
constexpr std::size_t kHeaderBytes = 1u << 20;
constexpr std::size_t kMaxPhotoFileBytes = 64u << 20;
constexpr std::size_t kMaxCaptionFileBytes = 1u << 20;

// Names starting with a dot, and empty names, are skipped from both the folder and the picture
// lists.
bool hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.empty() || name.front() == '.';
}

// Compared in lower case: "A.JPG" and "b.Webp" count, a file with no extension does not.
bool pictureName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".webp";
}

// Whether a path's real place is `root` itself or inside it.
bool within(const fs::path& path, const fs::path& root) {
    // Unlike the feed check, the root itself counts as within it. canonical needs the path to
    // exist, so a dangling link fails. The comparison is element by element, which keeps
    // "/photos2" out of "/photos".
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) return false;
    const auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}

// Returns fewer bytes for a short file, and an empty string for one that cannot be opened; gcount
// is clamped at zero.
std::string prefixOf(const fs::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string out(bytes, '\0');
    in.read(out.data(), static_cast<std::streamsize>(bytes));
    out.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return out;
}

std::string trimmed(std::string text) {
    const auto from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos) return {};
    const auto to = text.find_last_not_of(" \t\r");
    return text.substr(from, to - from + 1);
}

// The titles a caption file gives, by file name.
std::map<std::string, std::string> captionsIn(const fs::path& folder) {
    // Blank lines, lines starting with "#" and lines without "=" are skipped. The name before the
    // first "=" is trimmed, so "goal.jpg = The winner" maps goal.jpg to "The winner". A later line
    // for the same name replaces an earlier one, and a title that comes out empty is dropped.
    std::map<std::string, std::string> titles;
    const fs::path file = folder / PhotoFolders::kCaptionFile;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return titles;
    FetchOutcome read = readFileBounded(file.string(), kMaxCaptionFileBytes);
    if (!std::holds_alternative<Fetched>(read)) return titles;
    const std::string& text = std::get<Fetched>(read).bytes;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = trimmed(text.substr(from, end - from));
        from = end + 1;
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) continue;
        const std::string name = trimmed(line.substr(0, equals));
        const std::string title = plain::line(line.substr(equals + 1));
        if (!name.empty() && !title.empty()) titles[name] = title;
    }
    return titles;
}

std::vector<fs::path> sortedEntries(const fs::path& folder, bool folders) {
    std::vector<fs::path> out;
    std::error_code error;
    // A listing error ends the walk with what was gathered so far; an error on a single entry only
    // leaves that entry out.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& p = it->path();
        if (hidden(p)) continue;
        std::error_code kind;
        if (folders ? it->is_directory(kind) : (it->is_regular_file(kind) && pictureName(p)))
            out.push_back(p);
    }
    // Sorted, so the order of albums and photos, and with it the signature, does not depend on the
    // order the file system lists entries in.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

PhotoFolders::PhotoFolders(Store& store, OnceLog& log, std::string folder)
    : store_(store), log_(log) {
    std::error_code error;
    // If the folder cannot be made canonical it is kept as given; scan then reports it if it is
    // not a folder.
    folder_ = fs::weakly_canonical(fs::path(folder), error);
    if (error) folder_ = fs::path(folder);
}

const PhotoFolders::Known& PhotoFolders::shapeOf(const fs::path& file) {
    std::error_code error;
    // The stamp of modification time and size decides whether the cached probe still holds; a
    // change in either means the file is probed again.
    const auto modified = fs::last_write_time(file, error).time_since_epoch().count();
    const auto size = fs::file_size(file, error);
    const Stamp stamp{static_cast<std::int64_t>(modified), size};
    Known& k = known_[file.string()];
    if (k.probed && k.stamp == stamp) return k;
    k.stamp = stamp;
    k.probed = true;
    // Example: a 3 MiB photo whose header is not within its first 1 MiB fails the first probe, so
    // it is read whole, up to 64 MiB, for a second try. A 500 KiB file that fails is not read
    // again.
    auto shape = probePicture(prefixOf(file, kHeaderBytes));
    if (std::holds_alternative<std::string>(shape) && size > kHeaderBytes) {
        FetchOutcome whole = readFileBounded(file.string(), kMaxPhotoFileBytes);
        if (auto* got = std::get_if<Fetched>(&whole)) shape = probePicture(got->bytes);
    }
    if (auto* why = std::get_if<std::string>(&shape)) {
        k.usable = false;
        // Logged once per file path, even across rescans.
        log_.note("photo-file:" + file.string(),
                  "photos: " + file.string() + " is left out (" + *why + ")");
    } else {
        k.usable = true;
        k.landscape = std::get<PictureShape>(shape).landscape();
    }
    return k;
}

bool PhotoFolders::scan() {
    std::lock_guard lock(scanning_);
    changed_ = false;
    std::error_code error;
    if (!fs::is_directory(folder_, error)) {
        log_.note(
            "photos-folder:" + folder_.string(),
            "photos: " + folder_.string() + " is not a folder; the albums already served stay");
        return false;
    }
    // The root comes first, so pictures lying directly in it form an album titled by the root's
    // own name.
    std::vector<fs::path> folders{folder_};
    for (const fs::path& sub : sortedEntries(folder_, true)) {
        // A subfolder that resolves outside the root, such as a link, is dropped.
        if (within(sub, folder_)) folders.push_back(sub);
    }

    std::vector<FolderAlbum> albums;
    std::string signature;
    std::size_t photos = 0;
    for (const fs::path& dir : folders) {
        // Only albums that end up with photos count toward the limit, since empty ones are skipped
        // below.
        if (albums.size() >= kMaxAlbums) break;
        const auto captions = captionsIn(dir);
        FolderAlbum album;
        album.folder = dir.string();
        album.title = plain::line(dir.filename().string());
        if (album.title.empty()) album.title = "-";
        for (const fs::path& file : sortedEntries(dir, false)) {
            if (album.photos.size() >= kMaxPhotosPerAlbum) break;
            // Each picture is checked as well, so a link inside an album that points elsewhere is
            // left out.
            if (!within(file, folder_)) continue;
            const Known& k = shapeOf(file);
            if (!k.usable) continue;
            const auto caption = captions.find(file.filename().string());
            album.photos.push_back({file.string(),
                                    caption == captions.end() ? std::string("-") : caption->second,
                                    k.landscape});
        }
        if (album.photos.empty()) continue;
        // The signature covers every field handed to the store, so any change in folders, titles,
        // captions or orientation forces a replacement.
        signature += album.folder + '\n' + album.title + '\n';
        for (const auto& p : album.photos)
            signature += p.file + '\t' + p.title + (p.landscape ? "\tl\n" : "\tp\n");
        photos += album.photos.size();
        albums.push_back(std::move(album));
    }
    // Nothing changed: returns true without touching the store, and changed_ stays false from the
    // reset above.
    if (lastSignature_ && *lastSignature_ == signature) return true;
    if (!store_.replaceAlbums(albums)) {
        log_.always("photos: the store refused the albums of " + folder_.string());
        return false;
    }
    // Recorded only after the store accepted the albums, so a refused replacement is tried again
    // on the next scan.
    lastSignature_ = signature;
    changed_ = true;
    log_.always("photos: " + folder_.string() + ": " + std::to_string(albums.size()) + " albums, " +
                std::to_string(photos) + " photos");
    return true;
}

}  // namespace tandemlark::refservice
