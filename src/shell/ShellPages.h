#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the shell's own pages: the two splash pages, the main menu and
// the about page.
void registerShellPages(pages::Context& context);

}  // namespace tandemlark
