#pragma once

#include "pages/Requester.h"
#include "platform/Event.h"

namespace tandemlark {

// Page 2: six large buttons, page3 to page8, each asking for its section.
class MainMenu : public Requester {
  public:
    explicit MainMenu(pages::Context& context);

  private:
    void init();
    void runNewPage(platform::MouseEvent& e);
};

}  // namespace tandemlark
