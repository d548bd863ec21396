#pragma once

namespace tandemlark {

// Registers the live scores: the live matches (page 9), the match details
// (page 15) and the scoreboard class the details page's symbol places.
void registerScorePages();

}  // namespace tandemlark
