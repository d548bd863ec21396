/*
 * Finds the asset and font folders. A set environment variable wins, then, for assets only, an
 * installed layout found beside the executable, then a path fixed at build time. assetsDir works
 * its answer out once per process; fontsDir reads the environment on every call.
 */
#include "platform/DataPaths.h"

#include <cstdlib>
#include <filesystem>

namespace tandemlark::platform {

namespace {

// An unset variable and an empty one both give "", so both fall through to the next choice.
std::string fromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// PREFIX/share/sorvan/assets beside PREFIX/bin, when the program runs from
// an installed place.
std::string installedAssets() {
    // The error_code overloads turn filesystem failures into an empty result instead of throwing.
    std::error_code ec;
    // The executable's folder.
    const std::filesystem::path bin =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || bin.empty()) return "";
    const auto assets = (bin / SORVAN_INSTALLED_ASSETS).lexically_normal();
    // The folder counts only if it has catalogue/ inside it; otherwise the build-time path is
    // used.
    if (!std::filesystem::is_directory(assets / "catalogue", ec)) return "";
    return assets.string();
}

}  // namespace

std::string assetsDir() {
    // A function-local static is initialized once, so later changes to SORVAN_ASSETS_DIR are not
    // seen.
    static const std::string dir = [] {
        if (auto env = fromEnvironment("SORVAN_ASSETS_DIR"); !env.empty()) return env;
        if (auto installed = installedAssets(); !installed.empty()) return installed;
        return std::string(SORVAN_ASSETS_DIR);
    }();
    return dir;
}

std::string fontsDir() {
    if (auto env = fromEnvironment("SORVAN_FONTS_DIR"); !env.empty()) return env;
    return SORVAN_FONTS_DIR;
}

}  // namespace tandemlark::platform
