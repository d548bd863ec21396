/*
 * Runs the top level of the application's stage. It builds the layout and shows pages one at a
 * time in a page holder with sliding tweens. It keeps a history of page numbers and their data for
 * going back, and routes keys, taps and page requests. Start-up shows two splash pages on timers
 * before the main menu. Login, the version check and the update link each use their own request
 * object, which is opened first and sends from its load handler. A failed login leaves a message
 * that can be tapped to retry, and a version mismatch opens the update window behind a lock clip.
 */
#include "shell/Container.h"

#include "platform/Log.h"

#include <cstdio>

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "pages/PhotoFeed.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"
#include "shell/DesktopKeys.h"
#include "shell/LineMenu.h"
#include "widgets/ScrollMOTION.h"
#include "widgets/ScrollSWIPE.h"

namespace tandemlark {

using platform::Tween;
using platform::TweenVars;

namespace {
// Clips are hidden by moving them to this x or y. Several tests compare positions to it exactly,
// so it must be the very value written.
constexpr double kOffStage = 1500;
constexpr double kLineMenuY = 115;
// backButtonShown counts the back clip as shown only when its y equals this exactly.
constexpr double kBackY = 865;
constexpr double kLockX = -55.8;
constexpr double kUpdateWinX = 39.3;
// "The link did not open in a browser. Its address:", "Close".
constexpr const char* kLinkNotOpened = "پیوند در مرورگر باز نشد. نشانی:";
constexpr const char* kClose = "بستن";
}  // namespace

// The LineMenu factory is registered before build so the layout can create the header as that
// type. Children are looked up after build, and the start-up calls come last because they use
// those clips.
Container::Container(pages::Context& context)
    : MovieClip(context.platform()),
      context_(context),
      children_(context.library(), *this, assets::cls::Container),
      _farsi(context.platform(), pages::kTitleStyle),
      _login(context),
      _version(context),
      _updateLink(context) {
    auto& library = context.library();
    library.registerClass(assets::cls::LineMenu,
                          [&context] { return std::make_unique<LineMenu>(context); });
    std::string error;
    if (!library.build(assets::cls::Container, *this, &error)) {
        platform::logLine("stage layout: " + error);
    }
    back_mc = &children_.get<platform::MovieClip>("back_mc");
    photoPlayer_mc = &children_.get<platform::MovieClip>("photoPlayer_mc");
    logo_mc = &children_.get<platform::MovieClip>("logo_mc");
    logo1_mc = &children_.get<platform::MovieClip>("logo_mc.logo1_mc");
    logo2_mc = &children_.get<platform::MovieClip>("logo_mc.logo2_mc");
    lineMenu_mc = &children_.get<LineMenu>(
        "lineMenu_mc", [&context] { return std::make_unique<LineMenu>(context); });
    preloader_mc = &children_.get<platform::MovieClip>("preloader_mc");
    updateWin_mc = &children_.get<platform::MovieClip>("updateWin_mc");
    update_btn = &children_.get<platform::MovieClip>("updateWin_mc.update_btn");
    error_txt = &children_.get<platform::TextField>("error_txt");
    updateLock_mc = &children_.get<platform::MovieClip>("updateLock_mc");
    adver_mc = &children_.get<platform::MovieClip>("adver_mc");
    // The pages go here; without it in the layout they would not show.
    pages_mc = &children_.get<platform::MovieClip>("pages_mc");

    setDefualt();
    callServer();
    callServerUp();
}

// Undoes the registration made in the constructor, whose factory holds the context by reference.
Container::~Container() {
    context_.library().unregisterClass(assets::cls::LineMenu);
}

// _currentPage is a raw pointer into pages_mc. The liveness token turns it into null once that
// page has been disposed, so callers test this rather than the pointer.
platform::MovieClip* Container::currentPage() const {
    return _currentLife.alive() ? _currentPage : nullptr;
}

// ---------------------------------------------------------------------------
// Start-up and the page container.

void Container::setDefualt() {
    // Key up handles only the platform back key, which quits; other keys go through keyDownHandler
    // on key down.
    context().stage().addEventListener(platform::KeyboardEvent::KEY_UP, this,
                                       &Container::optionsMenuHandler);
    context().stage().addEventListener(platform::KeyboardEvent::KEY_DOWN, this,
                                       &Container::keyDownHandler);
    updateLock_mc->setX(kOffStage);
    updateWin_mc->setX(kOffStage);
    photoPlayer_mc->setVisible(false);
    photoPlayer_mc->setX(kOffStage);
    logo1_mc->setAlpha(1);
    logo2_mc->setAlpha(0);
    adver_mc->setAlpha(0);
    lineMenu_mc->addEventListener(Requester::CLICK_BTN, this, &Container::listenNewEventLineMenu);
    lineMenu_mc->setY(-200);
    lineMenu_mc->setAlpha(0);
    back_mc->addEventListener(platform::MouseEvent::MOUSE_UP, this, &Container::runBackPage);
    addEventListener(platform::MouseEvent::CLICK, this, &Container::messageTapped);
    back_mc->setY(kOffStage);
    back_mc->setAlpha(0);
}

// Shows page _idPage with _idData. Section pages get the header, the back button and the second
// logo, and earlier pages get the first logo only. A number without a table entry, or a factory
// that gives nothing, changes only that header state.
void Container::creatNewPage() {
    // 1. Header and back button.
    if (_idPage >= service::page::FIRST_SECTION_PAGE) {
        lineMenu_mc->setY(kLineMenuY);
        Tween::to(*lineMenu_mc, 1, TweenVars{.alpha = 1});
        back_mc->setY(kBackY);
        Tween::to(*back_mc, 1, TweenVars{.alpha = 1});
        Tween::to(*logo1_mc, 1, TweenVars{.alpha = 0});
        Tween::to(*logo2_mc, 1, TweenVars{.alpha = 1});
    } else {
        // Tweens are killed before the snap so that a fade-in still running cannot bring the
        // header or back button back.
        platform::Tween::killTweensOf(*lineMenu_mc);
        lineMenu_mc->setY(-200);
        lineMenu_mc->setAlpha(0);
        platform::Tween::killTweensOf(*back_mc);
        back_mc->setY(kOffStage);
        back_mc->setAlpha(0);
        Tween::to(*logo1_mc, 1, TweenVars{.alpha = 1});
        Tween::to(*logo2_mc, 1, TweenVars{.alpha = 0});
    }

    // 2. The page of the number, if it has one.
    const pages::PageEntry* entry = context_.pageTable().find(_idPage);
    if (!entry) return;
    auto page = entry->make(context_);
    if (!page) return;
    page->setName(entry->symbol);
    // Only entries marked as taking data get it, and only through the Requester base.
    if (entry->takesData) {
        if (auto* requester = dynamic_cast<Requester*>(page.get())) requester->_idData = _idData;
    }
    // The raw pointer is kept before the page moves into pages_mc, which then owns it.
    _currentPage = page.get();
    _currentLife = platform::Liveness(*page);
    if (entry->tab) lineMenu_mc->selectBar(*entry->tab);
    displayNewPage();
    using L = pages::PageEntry::Listener;
    if (entry->listener == L::NewEvent) {
        page->addEventListener(Requester::CLICK_BTN, this, &Container::listenNewEvent);
    } else if (entry->listener == L::ShowPhotoPlayer) {
        page->addEventListener(Requester::CLICK_BTN, this, &Container::showPhotoPlayer);
    }
    pages_mc->addChild(std::move(page));

    if (_idPage == service::page::SPLASH_FARSI) startSplashTimer(500, &Container::hideSorvanFarsi);
    if (_idPage == service::page::SPLASH_SOFTWARE) startSplashTimer(1000, &Container::hideSoftware);
    // The main menu is reached from the splash by a timer, which pushes nothing, so it is pushed
    // onto the history here.
    if (_idPage == service::page::MAIN_MENU) {
        _backList.push_back(_idPage);
        _backListData.push_back(_idData);
        Tween::to(*adver_mc, 1, TweenVars{.alpha = 1});
    }
}

void Container::startSplashTimer(double ms, void (Container::*handler)(platform::TimerEvent&)) {
    // The old timer may be the one dispatching right now: it goes at the end
    // of the frame.
    context_.runtime().disposeLater(_logosTimer);
    _logosTimer = std::make_unique<platform::Timer>(context_.runtime(), ms);
    _logosTimer->addEventListener(platform::TimerEvent::TIMER, this, handler);
    _logosTimer->start();
}

void Container::displayNewPage() {
    const double w = platform::Stage::kWidth;
    // Forward pages come in from the right and pages reached by going back come from the left;
    // hideNewPage sends the old page the opposite way.
    _currentPage->setX(_backActive ? -w : w);
    _currentPage->setY(0);
    _currentPage->setAlpha(0);
    Tween::to(*_currentPage, 1, TweenVars{.x = 0, .alpha = 1});
}

void Container::hideNewPage() {
    // A page that has already gone (its exit ended) has nothing to hide.
    if (!currentPage()) return;
    const double w = platform::Stage::kWidth;
    // Each exit removes its own page, so two quick changes remove each page
    // once.
    platform::DisplayObject* leaving = _currentPage;
    // The token lets the completion callback tell whether the page has already been disposed, for
    // example by an earlier exit.
    const platform::Liveness leavingLife(*leaving);
    Tween::to(
        *leaving, 0.5,
        TweenVars{
            .x = _backActive ? w : -w, .alpha = 0, .onComplete = [this, leaving, leavingLife] {
                if (leavingLife.alive()) removePage(*leaving);
            }});
}

// A page that is no longer a child is left alone, so a repeated call does nothing.
void Container::removePage(platform::DisplayObject& page) {
    // The page and everything it owns end at the close of this frame.
    if (pages_mc->getChildIndex(page) >= 0) pages_mc->disposeChild(page);
}

void Container::listenNewEvent(PageRequestEvent& e) {
    // Only the page on show asks for pages; one on its way out is not heard.
    if (!currentPage() || e.currentTarget != currentPage()) return;
    _backActive = false;
    _idPage = e.idPage;
    _idData = e.idData;
    // Page and data are pushed together, so the two history lists stay the same length.
    _backList.push_back(_idPage);
    _backListData.push_back(_idData);
    // The old page is hidden before creatNewPage overwrites _currentPage.
    hideNewPage();
    creatNewPage();
}

void Container::listenNewEventLineMenu(PageRequestEvent& e) {
    _backActive = false;
    _idPage = e.idPage;
    _idData = e.idData;
    // A header choice resets the page history to page 2 then the chosen page, so going back from
    // it lands on page 2.
    _backList = {2, _idPage};
    hideNewPage();
    creatNewPage();
}

void Container::runBackPage(platform::MouseEvent&) {
    goBack();
}

bool Container::backButtonShown() const {
    // On pages 3 and above, and not under the cover of the update window or
    // the photo viewer.
    return back_mc->y() == kBackY && updateLock_mc->x() == kOffStage;
}

void Container::goBack() {
    // The button can only be pressed on pages 3 and above, where the history
    // holds at least two entries; a shorter one has nowhere to go back to.
    if (_backList.size() < 2 || _backListData.size() < 2) return;
    _backActive = true;
    // Popping the current entry leaves the previous one at the back: from the history [2, 5, 9]
    // this shows page 5 with its data.
    _backList.pop_back();
    _backListData.pop_back();
    _idPage = _backList.back();
    _idData = _backListData.back();
    hideNewPage();
    creatNewPage();
}

// The timer is stopped and unhooked first so it cannot fire again while the next splash takes
// over.
void Container::hideSorvanFarsi(platform::TimerEvent&) {
    _logosTimer->stop();
    _logosTimer->removeEventListener(platform::TimerEvent::TIMER, this,
                                     &Container::hideSorvanFarsi);
    hideNewPage();
    _idPage = service::page::SPLASH_SOFTWARE;
    creatNewPage();
}

void Container::hideSoftware(platform::TimerEvent&) {
    _logosTimer->stop();
    _logosTimer->removeEventListener(platform::TimerEvent::TIMER, this, &Container::hideSoftware);
    hideNewPage();
    _idPage = service::page::MAIN_MENU;
    creatNewPage();
}

// Acts only when the page on show is a photo source and the viewer clip is a photo viewer. It
// moves the header away, puts up the lock, and hands the viewer the selected photo and the list
// before playing.
void Container::showPhotoPlayer(PageRequestEvent& e) {
    auto* source = dynamic_cast<PhotoSource*>(currentPage());
    auto* viewer = dynamic_cast<PhotoViewer*>(photoPlayer_mc);
    if (!source || !viewer || e.currentTarget != currentPage()) return;
    lineMenu_mc->setY(-500);
    updateLock_mc->setX(kLockX);
    photoPlayer_mc->setVisible(true);
    photoPlayer_mc->setX(-35);
    photoPlayer_mc->setY(0);
    photoPlayer_mc->addEventListener(Requester::CLICK_BTN, this, &Container::closePhotoPlayer);
    viewer->_currentId = source->currentPhotoSelected();
    viewer->feed = source->photos();
    viewer->playPhoto();
}

void Container::closePhotoPlayer(PageRequestEvent&) {
    lineMenu_mc->setY(kLineMenuY);
    photoPlayer_mc->setVisible(false);
    photoPlayer_mc->setX(kOffStage);
    // The lock stays while the update window still needs it.
    const bool updateShowing = updateWin_mc->x() != kOffStage;
    if (!updateShowing) updateLock_mc->setX(kOffStage);
}

void Container::optionsMenuHandler(platform::KeyboardEvent& e) {
    if (e.keyCode == platform::Keyboard::BACK) exitApplication();
}

// Keys go to the first layer that can take them: quit always, then the open viewer, then nothing
// while the lock shows, then back, paging or scrolling on the current page.
void Container::keyDownHandler(platform::KeyboardEvent& e) {
    const KeyCommand command = commandFor(e);
    if (command == KeyCommand::None) return;
    if (command == KeyCommand::Quit) return exitApplication();
    // The viewer lies over everything: its keys are its buttons'.
    auto* viewer = dynamic_cast<PhotoViewer*>(photoPlayer_mc);
    if (viewer && photoPlayer_mc->visible()) {
        if (command == KeyCommand::Back) viewer->closeViewer();
        if (command == KeyCommand::Forward) viewer->stepPhoto(1);
        if (command == KeyCommand::Backward) viewer->stepPhoto(-1);
        return;
    }
    // Under the update window's cover nothing else can be reached.
    if (updateLock_mc->x() != kOffStage) return;
    if (command == KeyCommand::Back) {
        if (backButtonShown()) goBack();
        return;
    }
    platform::MovieClip* page = currentPage();
    if (!page) return;
    if (command == KeyCommand::Forward || command == KeyCommand::Backward) {
        if (ScrollSWIPE* pager = keyPager(*page))
            pager->turnPage(command == KeyCommand::Forward ? 1 : -1);
        return;
    }
    if (ScrollMOTION* scroller = keyScroller(*page, context().stage().pointer()))
        scrollFor(command, *scroller);
}

void Container::exitApplication() {
    context().system().exitApplication(0);
}

// ---------------------------------------------------------------------------
// Login, version check and update link: three requests of their own, the
// first two running at the same time.

void Container::callServer() {
    // Opening loads the description; its load handler sends the login, and a failure of either
    // step reaches DisplayError.
    _login.open(this, &Container::BuildServiceRequest, &Container::DisplayError);
}

void Container::BuildServiceRequest(soap::LoadEvent&) {
    _login.send(service::op::LOGIN_USER_BY_VER, 0, this, &Container::DisplayResult,
                &Container::DisplayError);
}

void Container::DisplayResult(soap::ResultEvent&) {
    preloader_mc->setVisible(false);
    creatNewPage();
}

void Container::DisplayError(soap::FaultEvent& e) {
    // The fault's texts never carry the access text. A description that
    // could not be loaded has been reported by the request already.
    if (e.faultCode != soap::faultcode::DESCRIPTION)
        platform::logLine("login failed: " + e.faultString);
    error_txt->setText(setFarsiText(pages::CONNECTION_ERROR));
    // Nothing is on its way: the spinner stops and goes, the message stays,
    // and a tap on it tries again.
    preloader_mc->stop();
    preloader_mc->setVisible(false);
    // This flag arms messageTapped for one retry.
    loginFailed_ = true;
}

void Container::messageTapped(platform::MouseEvent& e) {
    // Taps are ignored while the update lock covers the stage, or when they fall outside the
    // message's stage bounds.
    if (!loginFailed_ || updateLock_mc->x() != kOffStage) return;
    const platform::Rectangle message = error_txt->getBounds(&context().stage());
    if (!message.contains(e.stageX, e.stageY)) return;
    loginFailed_ = false;
    error_txt->setText(std::u16string());
    preloader_mc->setVisible(true);
    preloader_mc->play();
    callServer();
    // The version check is retried together with the login only if it had failed.
    if (versionFailed_) {
        versionFailed_ = false;
        callServerUp();
    }
}

void Container::callServerUp() {
    _version.open(this, &Container::BuildServiceRequestUp, &Container::DisplayErrorUp);
}

void Container::BuildServiceRequestUp(soap::LoadEvent&) {
    _version.send(service::op::CURRENT_VERSION, 0, this, &Container::DisplayResultUp,
                  &Container::DisplayErrorUp);
}

void Container::DisplayResultUp(soap::ResultEvent& e) {
    const std::string* text = e.result.text();
    // A missing text and any text that differs from _ver both lead to the update link request.
    _currentVer = text ? std::optional<std::string>(*text) : std::nullopt;
    // Exact, character by character; no text is never equal.
    if (!_currentVer || *_currentVer != _ver) callServerUpdate();
}

void Container::DisplayErrorUp(soap::FaultEvent& e) {
    // The failure is only remembered, so the next retry tap repeats the check too.
    versionFailed_ = true;
    if (e.faultCode != soap::faultcode::DESCRIPTION)
        platform::logLine("Error ! the version check failed: " + e.faultString);
}

void Container::callServerUpdate() {
    _updateLink.open(this, &Container::BuildServiceRequestUpdate, &Container::DisplayErrorUpdate);
}

void Container::BuildServiceRequestUpdate(soap::LoadEvent&) {
    _updateLink.send(service::op::GET_UPDATE_LINK, 0, this, &Container::DisplayResultUpdate,
                     &Container::DisplayErrorUpdate);
}

void Container::DisplayResultUpdate(soap::ResultEvent&) {
    // The window opens the maker's site from the settings, whatever link the
    // service names.
    runUpdateWin();
}

void Container::DisplayErrorUpdate(soap::FaultEvent&) {}

void Container::runUpdateWin() {
    // The lock's x is what the key and tap handlers test to know that the window is up.
    updateLock_mc->setX(kLockX);
    updateWin_mc->setX(kUpdateWinX);
    update_btn->addEventListener(platform::MouseEvent::CLICK, this, &Container::getNewVer);
}

void Container::getNewVer(platform::MouseEvent&) {
    const std::string site = context_.settings().makerSite;
    // The site is captured by value. The callback reports a failed open only while this container
    // is alive.
    context().system().navigateToURL(site, [this, life = platform::Liveness(*this), site](bool ok) {
        if (life.alive() && !ok) showLinkNotOpened(site);
    });
    // The listener comes off so that showLinkNotOpened can give the same button closeUpdateWin.
    update_btn->removeEventListener(platform::MouseEvent::CLICK, this, &Container::getNewVer);
    updateLock_mc->setX(kOffStage);
    updateWin_mc->setX(kOffStage);
}

namespace {
// An address in lines that fit the window's address field, at most three.
std::string addressLines(const std::string& address) {
    // Cuts the address every 44 characters; on reaching a fourth line it overwrites the last three
    // characters with "..." and stops. A 100-character address gives lines of 44, 44 and 12, and a
    // 140-character one gives three full lines, the last ending in "...".
    constexpr std::size_t kPerLine = 44, kLines = 3;
    std::string out;
    for (std::size_t at = 0, line = 0; at < address.size(); at += kPerLine, ++line) {
        if (line == kLines) {
            out.replace(out.size() - 3, 3, "...");
            break;
        }
        if (!out.empty()) out += '\n';
        out += address.substr(at, kPerLine);
    }
    return out;
}
}  // namespace

void Container::showLinkNotOpened(const std::string& address) {
    children_.get<platform::TextField>("updateWin_mc.message_txt")
        .setText(setFarsiText(kLinkNotOpened));
    children_.get<platform::TextField>("updateWin_mc.address_txt")
        .setText(address.empty() ? std::string("(maker_site is not set)") : addressLines(address));
    children_.get<platform::TextField>("updateWin_mc.update_btn.label_txt")
        .setText(setFarsiText(kClose));
    update_btn->addEventListener(platform::MouseEvent::CLICK, this, &Container::closeUpdateWin);
    updateLock_mc->setX(kLockX);
    updateWin_mc->setX(kUpdateWinX);
}

void Container::closeUpdateWin(platform::MouseEvent&) {
    update_btn->removeEventListener(platform::MouseEvent::CLICK, this, &Container::closeUpdateWin);
    updateLock_mc->setX(kOffStage);
    updateWin_mc->setX(kOffStage);
}

}  // namespace tandemlark
