#pragma once

#include "pages/Requester.h"
#include "platform/Event.h"

namespace tandemlark {

// The bar of six section tabs under the header. The selected tab is tinted
// white, its highlight bar shows, and the transparent `louk` bar sits over
// it so that touching the section already shown mostly reaches no tab.
class LineMenu : public Requester {
  public:
    explicit LineMenu(pages::Context& context);

    // Shows tab n as selected, without a page request.
    void selectBar(double n);

    platform::DisplayObject* louk;
    platform::DisplayObject& pageTab(int i);
    platform::DisplayObject& litBar(int i);

  private:
    void init();
    void runNewPage(platform::MouseEvent& e);
    void select(double n);
};

}  // namespace tandemlark
