// Every input kept from fuzzing (crashers, hangs and hostile inputs found by
// hand) is fed again to its target in every build: each must return.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/Targets.h"

namespace tandemlark::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> targetNames() {
    std::size_t count = 0;
    const NamedTarget* all = targets(count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.emplace_back(all[i].name);
    return names;
}

class ReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, KeptInputsReturn) {
    const Target target = findTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const fs::path folder = fs::path(SORVAN_FUZZ_REGRESSIONS) / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << folder << ": every target keeps its inputs";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        target(bytes.str());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplayTest, ::testing::ValuesIn(targetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tandemlark::fuzz
