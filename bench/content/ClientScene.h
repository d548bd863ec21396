#pragma once

// The real client, headless, as a benchmark drives it: frames on the real
// clock paced at 60 a second (or on a manual clock), the main menu reached,
// pages asked for as the menu asks for them, fingers on the stage, and the
// process's descriptors watched after every frame.

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/Session.h"
#include "assets/ClassNames.h"
#include "pages/Requester.h"
#include "platform/DisplayObject.h"
#include "platform/Geometry.h"
#include "shell/Container.h"
#include "support/Forked.h"

namespace tandemlark::bench {

// This process's peak resident memory so far, in MiB.
inline double peakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

// How opaque an object shows on the stage: the product of its and its
// ancestors' opacities, 0 when it does not show.
inline double shownAlpha(const platform::DisplayObject& o) {
    if (!o.onDisplay()) return 0;
    double alpha = 1;
    for (const platform::DisplayObject* at = &o; at; at = at->parent()) alpha *= at->alpha();
    return alpha;
}

class ClientScene {
  public:
    // A desktop session's limit on open files, which a client must live
    // within.
    static constexpr rlim_t kDesktopFileLimit = 1024;

    ClientScene(const std::string& hostPort, bool manualClock) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = std::min<rlim_t>(kDesktopFileLimit, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        app::Options options;
        options.headless = true;
        options.manualClock = manualClock;
        options.frameTiming = !manualClock;
        options.settings.host = hostPort;
        options.settings.accessText = "bench-access-text-0123456789a";
        session_ = std::make_unique<app::Session>(options);
        if (manualClock) session_->setDrawing(true);
    }

    app::Session& session() { return *session_; }
    Container& shell() { return session_->shell(); }
    platform::Stage& stage() { return session_->stage(); }

    // One frame, then the descriptors are counted.
    void frame() {
        session_->frame();
        peakDescriptors_ = std::max(peakDescriptors_, openDescriptors());
    }
    // Frames until `done` holds, for at most `ms` on the session's clock
    // (real time, or stage time on a manual clock).
    bool framesUntil(const std::function<bool()>& done, double ms) {
        platform::Runtime& runtime = session_->context().runtime();
        const double end = runtime.now() + ms;
        while (!done()) {
            if (runtime.now() >= end) return false;
            frame();
        }
        return true;
    }
    void framesFor(double ms) {
        framesUntil([] { return false; }, ms);
    }

    // The main menu, its entrance over.
    bool toMainMenu() {
        const bool there = framesUntil(
            [&] {
                auto* page = shell().currentPage();
                return page && page->name() == assets::cls::MainMenu;
            },
            20000);
        if (there) framesFor(1200);
        return there;
    }
    // Asks for a page the way a button of the page on show does.
    bool requestPage(int page, double data) {
        auto* from = dynamic_cast<Requester*>(shell().currentPage());
        if (!from) return false;
        PageRequestEvent e(page, data);
        from->dispatchEvent(e);
        return true;
    }

    // A finger put down at `from`, moved to `to` over `frames` frames and
    // lifted: a drag that, quick enough, throws.
    void stroke(platform::Point from, platform::Point to, int frames) {
        stage().pointerDown(from.x, from.y);
        frame();
        for (int i = 1; i <= frames; ++i) {
            const double t = double(i) / frames;
            stage().pointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            frame();
        }
        stage().pointerUp(to.x, to.y);
        frame();
    }
    void tap(platform::Point at) {
        stage().pointerDown(at.x, at.y);
        frame();
        stage().pointerUp(at.x, at.y);
    }

    int peakDescriptors() const { return peakDescriptors_; }

  private:
    std::unique_ptr<app::Session> session_;
    int peakDescriptors_ = 0;
};

// The centre of an object on the stage.
inline platform::Point centreOf(const platform::DisplayObject& o) {
    const platform::Rectangle b = o.getBounds(nullptr);
    const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
    return o.parent() ? o.parent()->localToGlobal(local) : local;
}

}  // namespace tandemlark::bench
