// A libFuzzer entry for the target named at build time (SORVAN_FUZZ_TARGET).
#include <cstdlib>
#include <string_view>

#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tandemlark::fuzz::Target target = [] {
        auto t = tandemlark::fuzz::findTarget(SORVAN_FUZZ_TARGET);
        if (!t) std::abort();
        return t;
    }();
    target(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
