#pragma once

namespace tandemlark::app {

// Registers the pages (and the library classes) of the shell and of every
// section, once per process; later calls change nothing, so a test that has
// replaced a page keeps its replacement. Every session calls it before it
// builds the shell.
void registerSections();

}  // namespace tandemlark::app
