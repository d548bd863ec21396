#pragma once

namespace tandemlark {

// Registers the shell's own pages: the two splash pages, the main menu and
// the about page.
void registerShellPages();

}  // namespace tandemlark
