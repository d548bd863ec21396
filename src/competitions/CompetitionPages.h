#pragma once

namespace tandemlark {

// Registers the competition pages with the shell: the match groups (page 3)
// and the league table (page 5).
void registerCompetitionPages();

}  // namespace tandemlark
