/*
 * Drives the desktop shell through a live fixture: a client is started against a reference
 * service, and its clock is advanced by hand. Taps, key releases and screenshots then check splash
 * timing, the back history and its data identifiers, the line menu's tabs, the update window,
 * login failures and the retry after one, and that pages being replaced are destroyed. A fake page
 * class is registered under several page numbers so that a test can ask for any page. Helpers find
 * a child's centre in stage coordinates, measure colour contrast and find an unused loopback port.
 * The last test checks the desktop key mapping without a session.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assets/ClassNames.h"
#include "net/HttpClient.h"
#include "pages/FarsiText.h"
#include "pages/PageTable.h"
#include "pages/Requester.h"
#include "shell/DesktopKeys.h"
#include "shell/LineMenu.h"
#include "support/LiveFixture.h"
#include "support/Pictures.h"

namespace tandemlark {
namespace {

using testing::LiveFixture;

// A stand-in section page that asks for pages when the test says so.
class FakePage : public Requester {
  public:
    // The page is built under the MatchGroups class. ask() calls the protected requestPage, so a
    // test can ask for any page number with any data identifier.
    explicit FakePage(pages::Context& context) : Requester(context, assets::cls::MatchGroups) {}
    void ask(double page, double data = 0) { requestPage(page, data); }
};

// takesData marks a page that is handed a data identifier, and tab names its line-menu tab, with
// nullopt meaning no tab.
pages::PageEntry fakeEntry(bool takesData, std::optional<int> tab) {
    return {"FakePage", pages::make<FakePage>, takesData, tab,
            pages::PageEntry::Listener::NewEvent};
}

// Where to touch a named child of the stage layout (its centre).
platform::Point centreOf(const platform::DisplayObject& o) {
    // The bounds are converted through the parent, so they are taken to be in the parent's
    // coordinates. An object with no parent is used as it is.
    const platform::Rectangle b = o.getBounds(nullptr);
    const platform::Point local{b.x + b.width / 2, b.y + b.height / 2};
    return o.parent() ? o.parent()->localToGlobal(local) : local;
}

using testing::pixelAt;

// The contrast ratio of two colours as readability guidelines measure it.
double contrast(unsigned a, unsigned b) {
    // Relative luminance: each channel is linearised, with a threshold of 0.03928 and a power of
    // 2.4, and weighted 0.2126 for red, 0.7152 for green and 0.0722 for blue.
    auto luminance = [](unsigned rgb) {
        auto channel = [](unsigned c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) +
               0.0722 * channel(rgb & 0xff);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance plus 0.05 over the darker plus 0.05. White on black gives 1.05 / 0.05
    // = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A loopback port that nothing listens on now (bound once, then let go).
int freeLoopbackPort() {
    // Binding with port 0 (sin_port is zeroed) lets the kernel choose a free port, which
    // getsockname then reads back. The socket is closed at once, so the port is free but not
    // reserved. The function returns -1 on any failure.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class ShellTest : public LiveFixture {
  protected:
    void sessionStarted() override {
        auto& table = context().pageTable();
        // Fake pages stand in for numbers 3 to 7, each with its own tab, and for 12, which takes
        // data and has no tab.
        for (int n : {3, 4, 5, 6, 7}) table.add(n, fakeEntry(false, n));
        table.add(12, fakeEntry(true, std::nullopt));
    }

    std::string current() {
        auto* page = shell().currentPage();
        return page ? page->name() : "none";
    }
    // Pages in the page layer (its own backdrop aside).
    int pageCount() {
        int n = 0;
        auto* layer = shell().pagesLayer();
        // Children with no name are not counted, which leaves out the layer's backdrop.
        for (int i = 0; i < layer->numChildren(); ++i) n += !layer->getChildAt(i)->name().empty();
        return n;
    }
    // This needs a current page that is a FakePage; otherwise the reference dynamic_cast throws
    // std::bad_cast.
    FakePage& fake() { return dynamic_cast<FakePage&>(*shell().currentPage()); }

    // From launch to the main menu at rest.
    void reachMainMenu() {
        // After the first page appears, 520 ms brings the second splash page and 1020 ms more
        // brings the main menu. The final 1000 ms lets the menu's entrance finish.
        waitFor([&] { return shell().currentPage() != nullptr; });
        session->advance(520);
        session->advance(1020);
        ASSERT_EQ(current(), assets::cls::MainMenu);
        session->advance(1000);
    }
    void tapChild(platform::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        const platform::Point p = centreOf(*o);
        tap(p.x, p.y);
    }
};

TEST_F(ShellTest, StartUpShowsTwoSplashPagesThenTheMainMenu) {
    startClient();
    EXPECT_EQ(current(), "none");
    EXPECT_TRUE(shell().preloader_mc->visible());
    waitFor([&] { return shell().currentPage() != nullptr; });
    const double answered = now();
    EXPECT_EQ(current(), assets::cls::SorvanFarsiLogo);
    EXPECT_FALSE(shell().preloader_mc->visible());
    EXPECT_NEAR(shell().currentPage()->x(), 640, 1) << "a new page comes in from the right";

    // at() moves to a time measured from when the first page appeared, so the checks do not depend
    // on how long waitFor took.
    auto at = [&](double ms) { session->advance(answered + ms - now()); };
    // 470 and 520 fall either side of the change to the second splash page, and 1470 and 1540
    // either side of the change to the main menu.
    at(470);
    EXPECT_EQ(current(), assets::cls::SorvanFarsiLogo);
    screenshot("shell-splash-1.png");
    at(520);
    EXPECT_EQ(current(), assets::cls::SoftwareLogo);
    at(1470);
    EXPECT_EQ(current(), assets::cls::SoftwareLogo);
    screenshot("shell-splash-2.png");
    at(1540);
    EXPECT_EQ(current(), assets::cls::MainMenu);
    // The history starts with page 2, the main menu, with data 0. The line menu sits above the
    // stage and the back button below it.
    EXPECT_EQ(shell().backList(), (std::vector<double>{2}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0}));
    EXPECT_EQ(shell().lineMenu_mc->y(), -200);
    EXPECT_EQ(shell().back_mc->y(), 1500);

    session->advance(1100);
    screenshot("shell-main-menu.png");
    EXPECT_DOUBLE_EQ(shell().adver_mc->alpha(), 1);
    EXPECT_DOUBLE_EQ(shell().currentPage()->x(), 0);
    EXPECT_EQ(pageCount(), 1) << "the splash pages are gone";
}

TEST_F(ShellTest, BackHistoryFollowsTheWorkedExample) {
    startClient();
    reachMainMenu();
    // Tapping section 6 appends it to the history and brings the line menu and the back button
    // onto the screen.
    tapChild(shell().currentPage()->getChildByName("page6"));
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 6}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0}));
    EXPECT_EQ(shell().lineMenu_mc->y(), 115);
    EXPECT_EQ(shell().back_mc->y(), 865);
    session->advance(1000);

    // A request from the page itself appends page 12 with its data identifier. One frame is enough
    // for the shell to act on it.
    fake().ask(12, 517);
    session->frame();
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 6, 12}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0, 517}));
    EXPECT_EQ(fake()._idData, 517) << "the shell hands the data identifier over";
    session->advance(1000);

    // A second article, then back to the first: the page made anew gets the
    // identifier of its own visit from the history.
    fake().ask(12, 900);
    session->advance(1000);
    EXPECT_EQ(fake()._idData, 900);
    // Back drops the visit with 900, so the history ends with the 517 entry again, and the page
    // made anew is given 517.
    tapChild(shell().back_mc);
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0, 517}));
    EXPECT_EQ(fake()._idData, 517) << "a step back hands over the earlier identifier";
    session->advance(1000);

    tapChild(shell().back_mc);
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 6}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0}));
    EXPECT_LT(shell().currentPage()->x(), -600) << "a step back comes in from the left";
    session->advance(1000);

    // A line-menu tab replaces everything after the main menu with its own section.
    tapChild(&shell().lineMenu_mc->pageTab(4));
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 4}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0}));
    session->advance(1000);

    // Back from a section right after the main menu leaves {2, 2}, not {2}, and sends the back
    // button off screen again.
    tapChild(shell().back_mc);
    EXPECT_EQ(current(), assets::cls::MainMenu);
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 2}));
    EXPECT_EQ(shell().backListData(), (std::vector<double>{0, 0}));
    EXPECT_EQ(shell().back_mc->y(), 1500);
}

TEST_F(ShellTest, LineMenuTabSelectsItselfAndResetsTheHistory) {
    startClient();
    reachMainMenu();
    tapChild(shell().currentPage()->getChildByName("page6"));
    session->advance(1000);
    LineMenu& menu = *shell().lineMenu_mc;
    EXPECT_TRUE(menu.litBar(6).visible()) << "the shell selects the section's tab";

    tapChild(&menu.pageTab(5));
    session->advance(1000);
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 5}));
    // Among tabs 3 to 8, only the chosen tab's lit bar shows.
    for (int i = 3; i <= 8; ++i) EXPECT_EQ(menu.litBar(i).visible(), i == 5) << i;
    EXPECT_DOUBLE_EQ(menu.louk->x(), menu.pageTab(5).x());
    // The chosen tab is tinted fully white, and tab 6, no longer chosen, has tint strength 0.
    EXPECT_EQ(menu.pageTab(5).tint().rgb, 0xffffffu);
    EXPECT_DOUBLE_EQ(menu.pageTab(5).tint().strength, 1);
    EXPECT_DOUBLE_EQ(menu.pageTab(6).tint().strength, 0);
    screenshot("shell-section-tab-5.png");

    // The selected tab is covered: touching it again asks for nothing, so
    // the page on show stays the same object.
    platform::MovieClip* shown = shell().currentPage();
    // alive() reports whether the shown page has been destroyed. Comparing pointers alone could
    // not catch a new page placed at a reused address.
    const platform::Liveness shownLife(*shown);
    // The tap lands on louk's centre, the element that covers the chosen tab.
    const platform::Point p = centreOf(*menu.louk);
    tap(p.x, p.y);
    session->advance(1000);
    EXPECT_TRUE(shownLife.alive());
    EXPECT_EQ(shell().currentPage(), shown);
    EXPECT_EQ(shell().backList(), (std::vector<double>{2, 5}));

    tapChild(shell().back_mc);
    EXPECT_EQ(current(), assets::cls::MainMenu);
}

TEST_F(ShellTest, AServiceThatCannotBeReachedSaysSoOnScreenAndOnStandardError) {
    // Nothing listens on port 1 of the loopback address.
    ::testing::internal::CaptureStderr();
    startClientOn("127.0.0.1:1");
    waitFor([&] { return !shell().error_txt->text().empty(); });
    session->advance(100);
    // Standard error is captured from before the client starts until the message has shown.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell().error_txt->text(),
              testing::farsi(testing::kConnectionMessage, testing::kShellStyle));
    EXPECT_FALSE(shell().preloader_mc->visible()) << "nothing is on its way";
    // The log line must give the full WSDL address built from the host, and the reason it failed.
    EXPECT_NE(err.find("http://127.0.0.1:1/uploads/dorvex/liveservice.asmx?wsdl"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
    // Counting newlines counts the lines written to standard error.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1)
        << "the login and the version check fail together and say it once: " << err;
    // kAccessText is the fixture's access text, and it must not appear anywhere in the log.
    EXPECT_EQ(err.find(testing::kAccessText), std::string::npos) << "the secret stays secret";
}

TEST_F(ShellTest, ARefusedLoginWritesTheServiceFaultNotTheAccessText) {
    ::testing::internal::CaptureStderr();
    // The second argument replaces the access text the client sends, so the reference service
    // refuses the login with a fault, whose string is then logged.
    startClient({}, "not-the-access-text-0123456789");
    waitFor([&] { return !shell().error_txt->text().empty(); });
    session->advance(100);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("login failed: The access text is not valid."), std::string::npos) << err;
    // Only the start of the wrong text is searched for, so even a partial echo fails.
    EXPECT_EQ(err.find("not-the-access-text"), std::string::npos) << err;
}

TEST_F(ShellTest, UpdateWindowComesOnlyForAnotherVersion) {
    std::vector<std::string> opened;
    refservice::ServiceOptions other;
    // The service reports "2.0 ", which differs from the "2.0" the client sends in its arguments
    // only by a trailing space, and the update window is still expected.
    other.currentVersion = "2.0 ";
    startClient(other);
    // The URL opener is replaced, so tapping update records the address instead of opening it.
    // Returning true reports success.
    context().platform().system().setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The wait ends when the window reaches its shown position.
    waitFor([&] { return shell().updateWin_mc->x() == 39.3; });
    EXPECT_DOUBLE_EQ(shell().updateLock_mc->x(), -55.8);
    const auto shown = shell().updateWin_mc->getBounds(nullptr);
    EXPECT_NEAR(shown.x + shown.width / 2, 320, 1) << "the window is centred on the stage";
    session->advance(1000);
    screenshot("shell-update-window.png");
    tapChild(shell().update_btn);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://sorvan.example/"}));
    // After the tap, both the window and its lock are moved off to x 1500.
    EXPECT_EQ(shell().updateWin_mc->x(), 1500);
    EXPECT_EQ(shell().updateLock_mc->x(), 1500);
}

TEST_F(ShellTest, SameVersionShowsNoUpdateWindow) {
    startClient();
    reachMainMenu();
    // Waiting until no request is in flight means the version answer has been handled before the
    // window's position is checked.
    waitFor([&] { return context().http().inFlight() == 0; });
    session->frame();
    EXPECT_EQ(shell().updateWin_mc->x(), 1500);
}

TEST_F(ShellTest, LoginFaultStopsTheSpinnerKeepsTheMessageAndDrawsNothingMore) {
    startClient({}, "a-wrong-access-text-000000000");
    waitFor([&] { return !shell().error_txt->text().empty(); });
    // The 500 ms lets any animation settle, so that no page and no spinner can show up late.
    session->advance(500);
    EXPECT_EQ(current(), "none");
    EXPECT_FALSE(shell().preloader_mc->visible());
    EXPECT_FALSE(shell().preloader_mc->isPlaying());
    EXPECT_EQ(shell().error_txt->text(),
              testing::farsi(testing::kConnectionMessage, testing::kShellStyle));
    // At rest nothing is drawn again.
    EXPECT_EQ(drawsWhileResting(3000), 0u);

    // The message reads at a contrast of at least 4.5:1 against what lies
    // behind it on screen: the box's top and bottom rows, which the letters
    // leave free (the median, so that a letter reaching them does not count).
    screenshot("shell-login-fault.png");
    const auto shot = session->renderer().snapshot();
    const auto box = shell().error_txt->getBounds(nullptr);
    std::vector<double> behind;
    // Two rows are sampled, one just inside the top and one two pixels above the bottom, skipping
    // 12 pixels at each side.
    for (int y : {int(box.y) + 1, int(box.bottom()) - 2})
        for (int x = int(box.x) + 12; x < int(box.right()) - 12; ++x)
            behind.push_back(contrast(pixelAt(*shot, x, y), shell().error_txt->format().color));
    // nth_element puts the median at the middle index without a full sort. With an even count it
    // takes the upper of the two middle values.
    std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end());
    EXPECT_GE(behind[behind.size() / 2], 4.5);
    EXPECT_EQ(shell().error_txt->format().color, 0x214484u) << "the message keeps its colour";
}

TEST_F(ShellTest, ATapOnTheLoginFaultsMessageTriesAgain) {
    // A port nobody listens on yet: the service is down when the client
    // starts, and up when the message is tapped.
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    ::testing::internal::CaptureStderr();
    startClientOn("127.0.0.1:" + std::to_string(port));
    waitFor([&] { return !shell().error_txt->text().empty(); });
    session->advance(100);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(shell().preloader_mc->visible());

    // The reference service is started on that port only now, after the first attempt has failed.
    // start() must return false for the test to go on, and serving then runs in the background.
    refservice::ServiceOptions up;
    up.listenHost = "127.0.0.1";
    up.listenPort = port;
    up.keepAliveSeconds = 1;
    up.accessText = testing::kAccessText;
    service = std::make_unique<refservice::RefService>(up);
    ASSERT_FALSE(service->start());
    service->serveInBackground();

    // A tap beside the message does nothing; one on it asks again, with the
    // spinner turning until the answer.
    tap(320, 700);
    EXPECT_FALSE(shell().preloader_mc->visible());
    tapChild(shell().error_txt);
    // The tap clears the message and shows a turning spinner at once, before any answer arrives.
    EXPECT_TRUE(shell().error_txt->text().empty());
    EXPECT_TRUE(shell().preloader_mc->visible());
    EXPECT_TRUE(shell().preloader_mc->isPlaying());
    // The retry then runs the whole start-up again, splash pages included, and lands with a
    // history of page 2 alone.
    reachMainMenu();
    EXPECT_EQ(shell().backList(), (std::vector<double>{2}));
}

TEST_F(ShellTest, NumbersWithoutAPageLeaveAnEmptyLayer) {
    startClient();
    reachMainMenu();
    tapChild(shell().currentPage()->getChildByName("page3"));
    session->advance(1000);
    // Every whole number the table has no page for (11 and 14 today), one
    // past the last page, a fraction and NaN.
    std::vector<double> numbers{16.0, 3.5, std::numeric_limits<double>::quiet_NaN()};
    // Numbers from 0 to kLastPage with no entry in the table are added, and the assertion after
    // the loop needs at least one of them.
    for (int n = 0; n <= pages::PageTable::kLastPage; ++n)
        if (!context().pageTable().find(n)) numbers.push_back(n);
    ASSERT_GT(numbers.size(), 3u);
    for (double n : numbers) {
        fake().ask(n);
        session->advance(600);
        // A request with no page removes the old page and shows none: the layer holds no named
        // child and there is no current page.
        EXPECT_EQ(pageCount(), 0) << n;
        EXPECT_EQ(shell().currentPage(), nullptr);
        // Back to the section for the next round.
        tapChild(shell().back_mc);
        session->advance(1000);
        EXPECT_EQ(shell().backList(), (std::vector<double>{2, 3}));
    }
}

TEST_F(ShellTest, QuickPageChangesRemoveEachPageOnce) {
    startClient();
    reachMainMenu();
    tapChild(shell().currentPage()->getChildByName("page3"));
    session->advance(1000);
    // The watched pages are section 3 and the pages for 4 and 5, each of which is replaced 200 ms
    // after it arrives, while its entrance is still running.
    std::vector<platform::Liveness> pages{platform::Liveness(*shell().currentPage())};
    fake().ask(4);
    pages.emplace_back(*shell().currentPage());
    session->advance(200);
    fake().ask(5);
    pages.emplace_back(*shell().currentPage());
    session->advance(200);
    fake().ask(6);
    // After 700 ms the last change has ended. Only page 6 may remain in the layer, and every
    // watched page must be gone.
    session->advance(700);
    EXPECT_EQ(pageCount(), 1);
    for (const auto& p : pages) EXPECT_FALSE(p.alive()) << "outgoing pages are destroyed";
}

TEST_F(ShellTest, BackKeyEndsTheApplicationFromAnyState) {
    startClient();
    // Releasing key 65 must not ask to exit. Only the release of BACK does, with exit code 0, even
    // while the client is still starting.
    session->stage().keyUp(65);
    platform::System& system = context().platform().system();
    EXPECT_FALSE(system.exitRequested());
    session->stage().keyUp(platform::Keyboard::BACK);
    EXPECT_TRUE(system.exitRequested());
    EXPECT_EQ(system.exitCode(), 0);
}

// What each desktop key asks of the shell, modifiers included.
TEST(DesktopKeysTest, KeysAndTheirCommands) {
    namespace K = platform::Keyboard;
    struct Case {
        unsigned key;
        platform::KeyModifiers mods;
        KeyCommand command;
    };
    // Escape, Backspace and Alt+Left go back. Ctrl+Q quits, but not with Alt added. The arrows,
    // the page keys, Space and Shift+Space scroll, and Home and End jump. Left and Right alone
    // give Forward and Backward, and Alt or Ctrl with them gives nothing.
    const Case cases[] = {
        {K::ESCAPE, {}, KeyCommand::Back},
        {K::BACKSPACE, {}, KeyCommand::Back},
        {K::LEFT, {.alt = true}, KeyCommand::Back},
        {K::Q, {.ctrl = true}, KeyCommand::Quit},
        {K::Q, {}, KeyCommand::None},
        {K::Q, {.ctrl = true, .alt = true}, KeyCommand::None},
        {K::UP, {}, KeyCommand::LineUp},
        {K::DOWN, {}, KeyCommand::LineDown},
        {K::PAGE_UP, {}, KeyCommand::PageUp},
        {K::PAGE_DOWN, {}, KeyCommand::PageDown},
        {K::SPACE, {}, KeyCommand::PageDown},
        {K::SPACE, {.shift = true}, KeyCommand::PageUp},
        {K::HOME, {}, KeyCommand::ToStart},
        {K::END, {}, KeyCommand::ToEnd},
        {K::LEFT, {}, KeyCommand::Forward},
        {K::RIGHT, {}, KeyCommand::Backward},
        {K::RIGHT, {.alt = true}, KeyCommand::None},
        {K::DOWN, {.ctrl = true}, KeyCommand::None},
        {K::ENTER, {}, KeyCommand::None},
        {K::BACK, {}, KeyCommand::None},  // ends the client on its release
    };
    for (const Case& c : cases) {
        // Every case is built as a KEY_DOWN event carrying its modifiers.
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, c.key, c.mods);
        EXPECT_EQ(commandFor(e), c.command) << c.key << " ctrl " << c.mods.ctrl << " alt "
                                            << c.mods.alt << " shift " << c.mods.shift;
    }
}

}  // namespace
}  // namespace tandemlark
