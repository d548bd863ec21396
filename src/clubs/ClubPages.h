#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the club pages with the shell: the club list (page 4) and the
// club details (page 10).
void registerClubPages(pages::Context& context);

}  // namespace tandemlark
