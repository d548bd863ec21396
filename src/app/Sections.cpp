#include "app/Sections.h"

#include "clubs/ClubPages.h"
#include "competitions/CompetitionPages.h"
#include "news/NewsPages.h"
#include "photos/PhotoPages.h"
#include "scores/ScorePages.h"
#include "shell/ShellPages.h"

namespace tandemlark::app {

void registerSections() {
    // Once per process: tests may replace a page after the first session.
    static const bool registered = [] {
        registerShellPages();
        registerNewsPages();
        registerPhotoPages();
        registerScorePages();
        registerCompetitionPages();
        registerClubPages();
        return true;
    }();
    (void)registered;
}

}  // namespace tandemlark::app
