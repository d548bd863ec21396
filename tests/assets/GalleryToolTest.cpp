// sorvan-gallery on the command line: help and wrong arguments write nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the tool from an empty temporary folder with each argument set, sending both outputs to a
// file named said. Once said is removed the folder must be empty, so nothing else was written.
TEST(GalleryTool, HelpAndBadArgumentsWriteNoPictures) {
    const fs::path dir = fs::temp_directory_path() / ("sorvan-gallery-" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* args;
        int status;
        const char* says;  // on standard output or error
    } cases[] = {
        {"--help", 0, "Usage: sorvan-gallery DIR"},
        {"-h", 0, "Usage: sorvan-gallery DIR"},
        {"", 2, "no folder given"},
        {"--frames", 2, "unknown option --frames"},
        {"out --frames", 2, "unknown option --frames"},
    };
    for (const auto& c : cases) {
        const std::string command =
            "cd '" + dir.string() + "' && '" SORVAN_GALLERY_TOOL "' " + c.args + " > said 2>&1";
        const int raw = std::system(command.c_str());
        std::stringstream said;
        said << std::ifstream(dir / "said").rdbuf();
        // -1 when the tool did not exit normally, so a signal fails the check.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.args;
        EXPECT_NE(said.str().find(c.says), std::string::npos) << c.args << ": " << said.str();
        fs::remove(dir / "said");
        EXPECT_TRUE(fs::is_empty(dir)) << c.args << " wrote files";
    }
    fs::remove_all(dir);
}

}  // namespace
