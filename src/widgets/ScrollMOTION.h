#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/BlitMask.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"

namespace tandemlark {

namespace assets {
class Library;
}

// The vertical list scroller: a column of cells seen through a window. A
// finger drags the column; on release it keeps moving at the release speed,
// slows down and comes to rest inside its limits (a throw). A touch that did
// not drag it is a tap, reported with CLICK_LINK and its position in the
// column's own coordinates in `_idLink`. A mouse wheel or touchpad over the
// window glides the column the same way (see glideBy).
//
// A tap on the column: where it landed, in the column's own coordinates
// (0 = its top).
struct LinkEvent : platform::Event {
    static constexpr platform::EventType<LinkEvent> CLICK_LINK{"click_link"};
    explicit LinkEvent(double idLink) : Event(CLICK_LINK, false, this), idLink(idLink) {}
    double idLink;
};

// Usage: create it, add it to the page, configScroll(x, y, w, h, column),
// listen for CLICK_LINK and read the event's `idLink`.
class ScrollMOTION : public platform::MovieClip {
  public:
    static constexpr const platform::EventType<LinkEvent>& CLICK_LINK = LinkEvent::CLICK_LINK;
    // A content that moved more than this from where it was at touch down
    // was dragged, not tapped.
    static constexpr double kTapSlop = 10;

    // Builds the scroller's own symbol from the library (a 1 x 1 area), in
    // the library's session.
    explicit ScrollMOTION(assets::Library& library);
    ~ScrollMOTION() override;

    // The window (in the scroller's coordinates) and the column it shows;
    // the scroller takes the column. Called once.
    void configScroll(double x, double y, double w, double h,
                      std::unique_ptr<platform::DisplayObject> content);

    // The vertical position of the last tap inside the column (0 = its top);
    // NaN until the first tap. Set just before CLICK_LINK, which carries it.
    double _idLink = std::numeric_limits<double>::quiet_NaN();

    // The moving clip that holds the column (its y is the scroll position),
    // the column, and the blit mask that shows it; null before configScroll.
    platform::MovieClip* movingClip() const { return mc; }
    platform::DisplayObject* content() const { return _content; }
    platform::BlitMask* mask() const { return blitMask; }
    const platform::Rectangle& window() const { return bounds; }
    // Whether the current or an unfinished earlier touch dragged the column.
    bool moving() const { return _moving; }
    // Whether a throw is running.
    bool coasting() const;

    // How far the column is scrolled: 0 at its top, growing as it moves up.
    double scrollPosition() const;
    // Puts the column at a scroll position, kept within its limits (a column
    // shorter than the window stays at its top); a running throw stops. For
    // a list that replaces another and keeps the reader's place.
    void scrollTo(double position);

    // Glides the column `pixels` further down its length (negative: back
    // toward its top) the way a throw moves it, coming to rest within its
    // limits; glides asked for while one runs add up. Nothing while a finger
    // holds the column. False when the column cannot move that way (it is at
    // that end already). The wheel over the window and the keys use it.
    bool glideBy(double pixels);
    // Glides to the column's top or its end.
    bool glideToTop();
    bool glideToEnd();

    void mouseDownHandler(platform::MouseEvent& event);
    void mouseMoveHandler(platform::MouseEvent& event);
    void mouseUpHandler(platform::MouseEvent& event);
    void enterFrameHandler(platform::Event& event);
    void wheelHandler(platform::WheelEvent& event);
    void finishMotion();

  private:
    void init();
    void setMotionObject(platform::MovieClip& target, const platform::Rectangle& rect,
                         double inset = 0);
    void stopListeningForRelease();

    platform::Rectangle bounds;
    platform::MovieClip* mc = nullptr;
    platform::BlitMask* blitMask = nullptr;
    double t1 = 0, t2 = 0;
    double y1 = std::numeric_limits<double>::quiet_NaN();
    double y2 = std::numeric_limits<double>::quiet_NaN();
    double _xScroll = std::numeric_limits<double>::quiet_NaN();
    double _yScroll = std::numeric_limits<double>::quiet_NaN();
    double _wScroll = std::numeric_limits<double>::quiet_NaN();
    double _hScroll = std::numeric_limits<double>::quiet_NaN();
    platform::DisplayObject* _content = nullptr;
    std::unique_ptr<platform::DisplayObject> pendingContent_;
    bool _moving = false;
    bool _lastMove = false;
    double _lastPos = std::numeric_limits<double>::quiet_NaN();

    // The stage whose MOUSE_UP ends the current touch.
    platform::Stage* releaseStage_ = nullptr;
    platform::Liveness releaseStageLife_;
    std::uint64_t throw_ = 0;
    // The glide running (a throw started by glideBy) and where it rests.
    std::uint64_t glide_ = 0;
    double glideTo_ = 0;
};

}  // namespace tandemlark
