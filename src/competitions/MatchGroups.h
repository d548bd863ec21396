#pragma once

#include <string>
#include <vector>

#include "pages/Page.h"
#include "pages/PhotoChain.h"

namespace tandemlark {

// Page 3: the competition groups, one cell each with its title and icon, 20
// pixels apart in the page's panel. The cells fade in, then the icons load
// one after another (a failed icon does not stop the others). Lifting the
// finger over a cell asks for the group's live matches (page 9).
class MatchGroups : public Page {
  public:
    explicit MatchGroups(pages::Context& context);

    // Read-only views for tests.
    platform::MovieClip* kernelCells() const { return _kernelCells; }
    const std::vector<platform::MovieClip*>& cells() const { return _listBoxPhoto; }
    bool iconsLoaded() const { return _iconChain.ended(); }
    std::size_t iconsInChain() const { return _iconChain.current(); }

  private:
    void init();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    void loadPhotosGroup(std::vector<pages::Photo> icons);
    void goToGroup(platform::MouseEvent& e);

    platform::MovieClip* _kernelCells = nullptr;
    pages::PhotoChain _iconChain;
    std::vector<std::string> _listId;
    std::vector<platform::MovieClip*> _listBoxPhoto;
    platform::MovieClip* listLoader_mc = nullptr;
};

}  // namespace tandemlark
