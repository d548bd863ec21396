#pragma once

// A client session on the manual clock against the reference service running
// in the same process on a loopback port.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "pages/FarsiText.h"
#include "pages/ListBox.h"
#include "pages/Requester.h"
#include "refservice/Server.h"
#include "shell/Container.h"
#include "support/SystemTexts.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark::testing {

inline constexpr const char* kAccessText = "test-access-text-0123456789ab";

// Whether a holder shows a downloaded picture.
inline bool hasPicture(const platform::DisplayObjectContainer* holder) {
    if (!holder) return false;
    for (int i = 0; i < holder->numChildren(); ++i)
        if (auto* l = dynamic_cast<const Loader*>(holder->getChildAt(i)); l && l->content())
            return true;
    return false;
}

// The cells of a list's rows, in order, as far as they exist (all of them
// for a list no longer than its window and the reach around it).
inline std::vector<platform::MovieClip*> rowCells(const pages::ListBox& list) {
    std::vector<platform::MovieClip*> cells;
    for (std::size_t i = 0; i < list.rows() && list.cell(i); ++i) cells.push_back(list.cell(i));
    return cells;
}

// A text as a page whose texts have this style shows it.
inline std::u16string farsi(const std::string& text,
                            const pages::FarsiStyle& style = kOneLineStyle) {
    platform::Context ctx;
    return pages::FarsiWriter(ctx, style).setFarsiText(text);
}

class LiveFixture : public ::testing::Test {
  protected:
    // Starts the service, then the client on it. The live matches play on
    // `clock` when one is given, else on wall time.
    void startClient(refservice::ServiceOptions serviceOptions = {},
                     std::string clientAccess = kAccessText,
                     std::shared_ptr<refservice::ServiceClock> clock = nullptr) {
        serviceOptions.listenHost = "127.0.0.1";
        serviceOptions.listenPort = 0;
        serviceOptions.keepAliveSeconds = 1;
        if (serviceOptions.accessText.empty()) serviceOptions.accessText = kAccessText;
        service = std::make_unique<refservice::RefService>(serviceOptions, std::move(clock));
        const auto error = service->start();
        ASSERT_FALSE(error) << *error;
        service->serveInBackground();
        startClientOn("127.0.0.1:" + std::to_string(service->port()), clientAccess);
    }

    // The client alone, on a service at host:port.
    void startClientOn(const std::string& hostPort, std::string clientAccess = kAccessText) {
        app::Options options;
        options.headless = true;
        options.manualClock = true;
        options.settings.host = hostPort;
        options.settings.accessText = clientAccess;
        options.settings.makerSite = "https://sorvan.example/";
        session = std::make_unique<app::Session>(options);
        ASSERT_TRUE(session->ok());
        sessionStarted();
    }
    // Runs once the session (and its shell) is made, before its first frame:
    // where a test replaces pages of the session's table.
    virtual void sessionStarted() {}

    void TearDown() override {
        session.reset();
        if (service) service->stop();
    }

    Container& shell() { return session->shell(); }
    pages::Context& context() { return session->context(); }
    double now() { return context().platform().now(); }
    // Stage time moves on, but never while a transfer is in flight (see
    // Session::elapse): for spans long enough to time out a transfer.
    void elapse(double ms) { session->elapse(ms); }
    // Waits (in real time, stage time standing still) until no transfer is
    // in flight: every request sent so far has reached the service and been
    // answered.
    void quiet() {
        waitFor([&] { return context().http().inFlight() == 0; });
    }
    // Runs frames until `done` holds (stage time moves on while the network
    // is idle, stands still while it is busy), at most `stageMs` of it.
    void runUntil(const std::function<bool()>& done, double stageMs = 10000) {
        ASSERT_TRUE(session->runUntil(done, stageMs));
    }
    // How many frames draw something in `ms` of stage time, counted from the
    // frame after the next (the next may still draw what just changed).
    std::uint64_t drawsWhileResting(double ms) {
        session->setDrawing(true);
        session->frame();
        const auto before = session->stage().draws();
        session->advance(ms);
        session->setDrawing(false);
        return session->stage().draws() - before;
    }
    // Waits (in real time, stage time standing still) until `done` holds.
    void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(session->waitForNetwork(done)); }
    // From launch to the main menu at rest (splash pages included).
    void reachMainMenu() {
        waitFor([&] { return shell().currentPage() != nullptr; });
        session->advance(520);
        session->advance(1020);
        ASSERT_NE(shell().currentPage(), nullptr);
        ASSERT_EQ(shell().currentPage()->name(), "com.tandemlark.MainMenu");
        session->advance(1000);
    }
    // Asks the shell for a page from the page on show (the main menu), the
    // way a section page does.
    void requestPage(double page, double data = 0) {
        auto* from = dynamic_cast<Requester*>(shell().currentPage());
        ASSERT_NE(from, nullptr);
        from->_idPage = page;
        from->_idData = data;
        PageRequestEvent request(page, data);
        from->dispatchEvent(request);
    }
    // From launch to any page by its number (and data identifier), asked for
    // from the main menu.
    void openPage(double page, double data = 0) {
        reachMainMenu();
        requestPage(page, data);
    }
    // A tap at the centre of a display object.
    void tapCentre(const platform::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        const platform::Rectangle b = o->getBounds(nullptr);
        const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
        const platform::Point p = o->parent() ? o->parent()->localToGlobal(local) : local;
        tap(p.x, p.y);
    }
    // Draws the stage and writes it under build/screenshots for review.
    void screenshot(const std::string& name) {
        const std::string dir = std::string(SORVAN_BUILD_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        session->renderer().draw(session->stage());
        ASSERT_TRUE(session->renderer().screenshot(dir + "/" + name));
    }
    // A tap at a stage point.
    void tap(double x, double y) {
        session->stage().pointerDown(x, y);
        session->frame();
        session->stage().pointerUp(x, y);
        session->frame();
    }

    std::unique_ptr<refservice::RefService> service;
    std::unique_ptr<app::Session> session;
};

}  // namespace tandemlark::testing
