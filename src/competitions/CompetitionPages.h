#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the competition pages with the shell: the match groups (page 3)
// and the league table (page 5).
void registerCompetitionPages(pages::Context& context);

}  // namespace tandemlark
