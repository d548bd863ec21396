#pragma once

namespace tandemlark {

// Registers the club pages with the shell: the club list (page 4) and the
// club details (page 10).
void registerClubPages();

}  // namespace tandemlark
