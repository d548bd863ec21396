/*
 * Registers the pages of the shell and of every content section in the given context, in one fixed
 * order, before the session builds its shell.
 */
#include "app/Sections.h"

#include "clubs/ClubPages.h"
#include "competitions/CompetitionPages.h"
#include "news/NewsPages.h"
#include "photos/PhotoPages.h"
#include "scores/ScorePages.h"
#include "shell/ShellPages.h"

namespace tandemlark::app {

void registerSections(pages::Context& context) {
    registerShellPages(context);
    registerNewsPages(context);
    registerPhotoPages(context);
    registerScorePages(context);
    registerCompetitionPages(context);
    registerClubPages(context);
}

}  // namespace tandemlark::app
