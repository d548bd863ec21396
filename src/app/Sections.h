#pragma once

namespace tandemlark::pages {
class Context;
}

namespace tandemlark::app {

// Registers the pages (and the library classes) of the shell and of every
// section in a session. Every session calls it before it builds the shell; a
// test may replace a page afterwards.
void registerSections(pages::Context& context);

}  // namespace tandemlark::app
