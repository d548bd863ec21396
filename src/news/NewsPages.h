#pragma once

namespace tandemlark {

// Registers the news pages: the news list and the article.
void registerNewsPages();

}  // namespace tandemlark
