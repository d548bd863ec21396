#include "widgets/ScrollSWIPE.h"

#include <algorithm>
#include <cmath>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "platform/Context.h"
#include "platform/RenderContext.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace tandemlark {

using platform::DisplayObject;
using platform::MovieClip;

namespace {

// A holder that shows and takes touches only inside another object's bounds:
// the strip is cut to the window that `mask_mc` marks out.
class MaskedHolder : public platform::Sprite {
  public:
    explicit MaskedHolder(const DisplayObject& mask)
        : Sprite(mask.context()), mask_(&mask), maskLife_(mask) {}

    DisplayObject* hitTest(platform::Point local) override {
        if (maskLife_.alive()) {
            const platform::Point p = mask_->globalToLocal(localToGlobal(local));
            if (!mask_->localBounds().contains(p.x, p.y)) return nullptr;
        }
        return Sprite::hitTest(local);
    }

    void render(platform::RenderContext& ctx, const platform::Matrix& world, double alpha,
                const platform::Tint& tint) const override {
        if (!maskLife_.alive()) return Sprite::render(ctx, world, alpha, tint);
        // The mask's rectangle in the space this holder is drawn in.
        const platform::Matrix maskToHere = worldMatrix().inverted() * mask_->worldMatrix();
        ctx.pushClip((world * maskToHere).transform(mask_->localBounds()));
        Sprite::render(ctx, world, alpha, tint);
        ctx.popClip();
    }

  private:
    const DisplayObject* mask_;
    platform::Liveness maskLife_;
};

}  // namespace

ScrollSWIPE::ScrollSWIPE(assets::Library& library)
    : MovieClip(library.context()), library_(library) {
    library_.build(assets::cls::ScrollSWIPE, *this);
    mask_mc = child<MovieClip>("mask_mc");
    kernel_mc = child<MovieClip>("kernel_mc");
    hit_mc = child<MovieClip>("hit_mc");
    // The window layer only cuts the strip: it is not drawn and takes no
    // touches of its own.
    if (mask_mc) mask_mc->setVisible(false);
}

void ScrollSWIPE::configScroll(double x, double y, double w, double h, double lastIndex,
                               double perPage, std::unique_ptr<DisplayObject> content) {
    if (window_) return;  // configured once
    if (hit_mc) hit_mc->setVisible(false);
    _xScroll = x;
    _yScroll = y;
    _wScroll = w;
    _hScroll = h;
    // The page that holds the last item; -1 when there is none (or the index
    // is not a number). A page size that is not a positive number puts
    // everything on one page.
    if (!(lastIndex >= 0) || !std::isfinite(lastIndex)) {
        _totalPages = -1;
    } else if (!(perPage > 0) || !std::isfinite(perPage)) {
        _totalPages = 0;
    } else {
        _totalPages = std::floor(lastIndex / perPage);
    }
    _currentPage = _xContent;
    _content = content.get();
    pendingContent_ = std::move(content);
    createPagesPoint();
    init();
}

void ScrollSWIPE::createPagesPoint() {
    if (_totalPages < 0) return;  // an empty strip shows no dots
    auto bar = library_.create(assets::cls::PointBar);
    if (!bar) bar = std::make_unique<MovieClip>(context());
    bar->setX(kBarCentreX);
    bar->setY(kBarY);
    _pointBar = &add(std::move(bar));
    for (double i = 0; i <= _totalPages; ++i) {
        auto dot = library_.create(assets::cls::PointPage);
        if (!dot) continue;
        dot->setX(kDotPitch * i);
        dot->setY(0);
        _point = &_pointBar->add(std::move(dot));
        _listPointPage.push_back(_point);
    }
    _pointBar->setX(kBarCentreX - _pointBar->width() / 2);
    selectPage();
}

void ScrollSWIPE::init() {
    // Turns pointer strokes into swipes for the rest of the session.
    context().stage().setGestureMode(true);
    addEventListener(platform::TransformGestureEvent::GESTURE_SWIPE, this,
                     &ScrollSWIPE::fl_SwipeToGoToNextPreviousFrame);
    addEventListener(platform::WheelEvent::MOUSE_WHEEL, this, &ScrollSWIPE::wheelHandler);
    setingScroll();
}

void ScrollSWIPE::setingScroll() {
    if (mask_mc) {
        mask_mc->setX(_xScroll);
        mask_mc->setY(_yScroll);
        mask_mc->setWidth(_wScroll);
        mask_mc->setHeight(_hScroll);
    }
    if (kernel_mc) {
        kernel_mc->setX(_xScroll);
        kernel_mc->setY(_yScroll);
    }
    // The shield must lie over the whole window, or touches during a slide
    // reach the cells of its lower or right part.
    if (hit_mc) {
        const platform::Rectangle shield = hit_mc->getBounds(this).united(
            {_xScroll, _yScroll, std::max(0.0, _wScroll), std::max(0.0, _hScroll)});
        hit_mc->setX(shield.x);
        hit_mc->setY(shield.y);
        hit_mc->setWidth(shield.width);
        hit_mc->setHeight(shield.height);
    }
    // The strip sits in a holder cut to the window, inside kernel_mc.
    std::unique_ptr<platform::Sprite> clipped;
    if (mask_mc)
        clipped = std::make_unique<MaskedHolder>(*mask_mc);
    else
        clipped = std::make_unique<platform::Sprite>(context());
    if (pendingContent_) clipped->addChild(std::move(pendingContent_));
    platform::DisplayObjectContainer& into = kernel_mc ? *kernel_mc : *this;
    window_ = &into.add(std::move(clipped));
    slideToCurrentPage();
}

std::function<void()> ScrollSWIPE::hideHideLater() {
    return [this, life = platform::Liveness(*this)] {
        if (life.alive()) hideHide();
    };
}

void ScrollSWIPE::slideToCurrentPage() {
    if (!_content) return;
    platform::TweenVars vars;
    vars.x = -_currentPage * (_wScroll + kPageGap);
    vars.ease = platform::ease::quartOut;
    vars.onComplete = hideHideLater();
    platform::Tween::to(*_content, kSlideSeconds, std::move(vars));
}

// Nothing moves; the shield comes down when the same time has passed.
void ScrollSWIPE::stayPut() {
    if (!_content) return;
    platform::TweenVars vars;
    vars.alpha = 1;
    vars.onComplete = hideHideLater();
    platform::Tween::to(*_content, kSlideSeconds, std::move(vars));
}

void ScrollSWIPE::turnPage(int direction) {
    platform::TransformGestureEvent swipe(platform::TransformGestureEvent::GESTURE_SWIPE,
                                          direction > 0   ? -1
                                          : direction < 0 ? 1
                                                          : 0,
                                          0);
    fl_SwipeToGoToNextPreviousFrame(swipe);
}

void ScrollSWIPE::wheelHandler(platform::WheelEvent& e) {
    if (e.handled || e.deltaX == 0 || !window_) return;
    e.handled = true;
    // A touchpad's stroke goes on arriving while the page slides.
    if (sliding_) return;
    wheelSum_ += e.deltaX;
    if (std::abs(wheelSum_) < platform::WheelEvent::kNotch) return;
    const int direction = wheelSum_ < 0 ? 1 : -1;
    wheelSum_ = 0;
    turnPage(direction);
}

void ScrollSWIPE::fl_SwipeToGoToNextPreviousFrame(platform::TransformGestureEvent& event) {
    if (hit_mc) hit_mc->setVisible(true);
    sliding_ = true;
    if (event.offsetX == 1 && _currentPage > 0) {
        _currentPage -= 1;
        slideRight();
    } else if (event.offsetX == -1 && _currentPage < _totalPages) {
        _currentPage += 1;
        slideLeft();
    } else {
        stayPut();
    }
    selectPage();
}

void ScrollSWIPE::slideRight() {
    slideToCurrentPage();
}

void ScrollSWIPE::slideLeft() {
    slideToCurrentPage();
}

void ScrollSWIPE::selectPage() {
    for (MovieClip* dot : _listPointPage) (void)dot->gotoAndStop(1);
    const double page = _currentPage;
    if (page >= 0 && page < double(_listPointPage.size()))
        (void)_listPointPage[std::size_t(page)]->gotoAndStop(2);
}

void ScrollSWIPE::hideHide() {
    sliding_ = false;
    if (hit_mc) hit_mc->setVisible(false);
}

}  // namespace tandemlark
