#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/Binding.h"
#include "pages/FarsiText.h"
#include "pages/Requester.h"
#include "pages/ServiceRequest.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "soap/WebService.h"

namespace tandemlark {

class LineMenu;

// The document class: owns the screen, logs in, checks the client version,
// runs the splash pages, and from then on is the page container with its
// sliding page changes, back history, line menu, update window and photo
// viewer host. The device Back key ends the application; the desktop's keys
// (see DesktopKeys.h) close the viewer, go back, scroll, turn pages and quit.
class Container : public platform::MovieClip {
  public:
    // The shell of a session; the context must outlive it.
    explicit Container(pages::Context& context);
    ~Container() override;

    // Read-only views for tests, scripted sessions and tree dumps.
    const std::vector<double>& backList() const { return _backList; }
    const std::vector<double>& backListData() const { return _backListData; }
    double idPage() const { return _idPage; }
    double idData() const { return _idData; }
    platform::MovieClip* currentPage() const;
    platform::DisplayObjectContainer* pagesLayer() const { return pages_mc; }

    // Named children of the stage layout (never null: one the layout lacks
    // is reported and stood in for).
    platform::DisplayObject* back_mc;
    platform::MovieClip* photoPlayer_mc;
    platform::DisplayObjectContainer* logo_mc;
    platform::DisplayObject* logo1_mc;
    platform::DisplayObject* logo2_mc;
    LineMenu* lineMenu_mc;
    platform::MovieClip* preloader_mc;
    platform::DisplayObjectContainer* updateWin_mc;
    platform::DisplayObject* update_btn;
    platform::TextField* error_txt;
    platform::DisplayObject* updateLock_mc;
    platform::DisplayObject* adver_mc;
    platform::DisplayObjectContainer* pages_mc;

  private:
    // Start-up and pages.
    void setDefualt();
    void creatNewPage();
    void displayNewPage();
    void hideNewPage();
    void removePage(platform::DisplayObject& page);
    void listenNewEvent(PageRequestEvent& e);
    void listenNewEventLineMenu(PageRequestEvent& e);
    void runBackPage(platform::MouseEvent& e);
    // The back button's step, when the button is there to be pressed.
    void goBack();
    bool backButtonShown() const;
    void hideSorvanFarsi(platform::TimerEvent& e);
    void hideSoftware(platform::TimerEvent& e);
    void showPhotoPlayer(PageRequestEvent& e);
    void closePhotoPlayer(PageRequestEvent& e);
    void optionsMenuHandler(platform::KeyboardEvent& e);
    void keyDownHandler(platform::KeyboardEvent& e);
    void exitApplication();
    std::u16string setFarsiText(std::string_view text) { return _farsi.setFarsiText(text); }
    void startSplashTimer(double ms, void (Container::*handler)(platform::TimerEvent&));

    // Login, version and update link.
    void callServer();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    void callServerUp();
    void BuildServiceRequestUp(soap::LoadEvent& e);
    void DisplayResultUp(soap::ResultEvent& e);
    void DisplayErrorUp(soap::FaultEvent& e);
    void callServerUpdate();
    void BuildServiceRequestUpdate(soap::LoadEvent& e);
    void DisplayResultUpdate(soap::ResultEvent& e);
    void DisplayErrorUpdate(soap::FaultEvent& e);
    void runUpdateWin();
    // A tap on the login fault's message tries again.
    void messageTapped(platform::MouseEvent& e);
    void getNewVer(platform::MouseEvent& e);
    // No browser opened the link: the window comes back saying so, with the
    // address, and its button closes it.
    void showLinkNotOpened(const std::string& address);
    void closeUpdateWin(platform::MouseEvent& e);

    std::string _ver = "2.0";
    std::optional<std::string> _currentVer;
    pages::Context& context_;
    assets::Binding children_;
    double _idPage = 0;
    double _idData = 0;
    pages::FarsiWriter _farsi;
    platform::MovieClip* _currentPage = nullptr;
    platform::Liveness _currentLife;
    std::unique_ptr<platform::Timer> _logosTimer;
    std::vector<double> _backList;
    std::vector<double> _backListData;
    bool _backActive = false;
    // The login failed (its message shows), the version check failed.
    bool loginFailed_ = false;
    bool versionFailed_ = false;

    // The login, the version check and the update link.
    pages::ServiceRequest _login;
    pages::ServiceRequest _version;
    pages::ServiceRequest _updateLink;
};

}  // namespace tandemlark
