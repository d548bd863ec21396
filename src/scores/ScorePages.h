#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the live scores: the live matches (page 9), the match details
// (page 15) and the scoreboard class the details page's symbol places.
void registerScorePages(pages::Context& context);

}  // namespace tandemlark
