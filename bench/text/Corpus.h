#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tandemlark::bench {

// News-like Persian paragraphs (3 to 6 sentences each, with club and player
// names, scores, dates, a few Latin names, commas, question marks and
// parentheses), generated deterministically until their UTF-8 size reaches
// `targetBytes`.
std::vector<std::string> persianNewsCorpus(std::size_t targetBytes);

}  // namespace tandemlark::bench
