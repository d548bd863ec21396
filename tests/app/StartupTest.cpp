// What the client loads before its first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tandemlark {
namespace {

// The shared libraries the dynamic loader would load to start the client
// (what ldd lists), as its text.
std::string librariesLoadedAtStart() {
    namespace fs = std::filesystem;
    const fs::path out =
        fs::temp_directory_path() / ("sorvan-libraries-" + std::to_string(::getpid()));
    const std::string command =
        "LD_TRACE_LOADED_OBJECTS=1 '" SORVAN_CLIENT "' > '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    fs::remove(out);
    return text.str();
}

TEST(StartupTest, TheNetworkLibrariesAreLoadedOnlyWhenTheNetworkIsFirstUsed) {
    const std::string loaded = librariesLoadedAtStart();
    EXPECT_NE(loaded.find("libSDL2-2.0.so.0"), std::string::npos) << loaded;
    for (const char* later : {"libcurl", "libssl", "libcrypto", "libgnutls", "libldap", "libkrb5"})
        EXPECT_EQ(loaded.find(later), std::string::npos) << later << " in:\n" << loaded;
}

}  // namespace
}  // namespace tandemlark
