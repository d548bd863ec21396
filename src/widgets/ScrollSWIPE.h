#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/MovieClip.h"

namespace tandemlark {

namespace assets {
class Library;
}

// The swipe pager: a wide strip of content seen one page at a time through a
// window, moved to the next or previous page by a horizontal swipe, with a row
// of page dots under the window. Page p shows when the strip's x is
// -p * (window width + 45).
//
// Built from the library symbol of the same name: `mask_mc` (the window),
// `kernel_mc` (holder of the strip) and `hit_mc` (a touch shield, shown while
// a page change animates). An empty strip (last index -1) gets no dot bar
// and never changes page.
class ScrollSWIPE : public platform::MovieClip {
  public:
    // The gap between two pages of the strip.
    static constexpr double kPageGap = 45;
    static constexpr double kSlideSeconds = 0.5;
    // Where the dot bar is centred, in the pager's coordinates.
    static constexpr double kBarCentreX = 320;
    static constexpr double kBarY = 820;
    static constexpr double kDotPitch = 12;

    // Built from the library, in the library's session.
    explicit ScrollSWIPE(assets::Library& library);

    // The window (x, y, w, h), the index of the last item on the strip, the
    // items per page, and the strip itself (the pager takes it).
    void configScroll(double x, double y, double w, double h, double lastIndex, double perPage,
                      std::unique_ptr<platform::DisplayObject> content);

    // Named children of the symbol (null if the library lacks them).
    platform::MovieClip* mask_mc = nullptr;
    platform::MovieClip* kernel_mc = nullptr;
    platform::MovieClip* hit_mc = nullptr;

    platform::DisplayObject* _content = nullptr;
    // The page showing, 0 ... _totalPages.
    double _currentPage = 0;
    // The index of the last page (-1 for an empty strip).
    double _totalPages = std::numeric_limits<double>::quiet_NaN();
    platform::MovieClip* _pointBar = nullptr;
    platform::MovieClip* _point = nullptr;
    std::vector<platform::MovieClip*> _listPointPage;

    // The swipe handler.
    void fl_SwipeToGoToNextPreviousFrame(platform::TransformGestureEvent& event);

    // Turns one page as a swipe does: +1 the next page (a swipe to the
    // left), -1 the previous one. Keys use it.
    void turnPage(int direction);
    // A sideways wheel (or Shift and the wheel) over the pager: a notch's
    // worth of sideways motion turns one page, the content's way (moving it
    // left shows the next page); nothing more until that slide has ended.
    void wheelHandler(platform::WheelEvent& event);

  private:
    void createPagesPoint();
    void init();
    void setingScroll();
    void slideRight();
    void slideLeft();
    void slideToCurrentPage();
    void stayPut();
    void selectPage();
    void hideHide();
    std::function<void()> hideHideLater();

    assets::Library& library_;
    double _xScroll = std::numeric_limits<double>::quiet_NaN();
    double _yScroll = std::numeric_limits<double>::quiet_NaN();
    double _wScroll = std::numeric_limits<double>::quiet_NaN();
    double _hScroll = std::numeric_limits<double>::quiet_NaN();
    double _xContent = 0;
    std::unique_ptr<platform::DisplayObject> pendingContent_;
    // The clipped holder inside kernel_mc that carries the strip.
    platform::DisplayObjectContainer* window_ = nullptr;
    // Sideways wheel motion not yet turned into a page.
    double wheelSum_ = 0;
    bool sliding_ = false;
};

}  // namespace tandemlark
