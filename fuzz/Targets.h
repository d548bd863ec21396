#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tandemlark::fuzz {

// One reader of outside input, fed arbitrary bytes. A target returns
// normally for any input; a crash, a sanitizer report or a hang is a fault.
using Target = void (*)(std::string_view input);

struct NamedTarget {
    const char* name;
    Target run;
};

// Every target, by the name its fuzzer and its regression folder carry.
const NamedTarget* targets(std::size_t& count);
Target findTarget(std::string_view name);

}  // namespace tandemlark::fuzz
