#pragma once

namespace tandemlark {

namespace pages {
class Context;
}

// Registers the news pages: the news list and the article.
void registerNewsPages(pages::Context& context);

}  // namespace tandemlark
