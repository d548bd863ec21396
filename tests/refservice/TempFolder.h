#pragma once

// A folder of a test's own under the system's temporary folder, named after
// the process and the test (so tests running side by side never share one),
// removed with everything in it when the test ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandemlark::refservice {

class TempFolder {
  public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("sorvan-" + std::to_string(::getpid()) + "-" +
                 (test ? std::string(test->test_suite_name()) + "-" + test->name() : "folder"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes a file and moves its time on by a second from the last write of
    // this folder: a change that the file system's time shows, whatever its
    // resolution.
    std::string write(const std::string& name, const std::string& text) {
        const auto path = path_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1) +
                                                   std::chrono::seconds(++writes_));
        return path.string();
    }

  private:
    std::filesystem::path path_;
    int writes_ = 0;
};

}  // namespace tandemlark::refservice
