#pragma once

#include <memory>
#include <string>

#include "assets/Binding.h"
#include "pages/FarsiText.h"
#include "pages/Refresh.h"
#include "pages/ServiceRequest.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "soap/WebService.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {

// The scoreboard at the top of the match details page: both sides with their
// names and logos, the goals, the status and the time of one match. It has a
// request of its own and asks nothing until the details page writes the match
// into `_idData` and calls `init`; from then on it asks again every minute
// for as long as it exists. Only the newest request is ever answered, and
// everything it started ends with it.
class MatchTimeBar : public platform::MovieClip {
  public:
    explicit MatchTimeBar(pages::Context& context);

    // Asks for the match now and keeps the minute refresh running (a
    // running refresh keeps its rhythm).
    void init();

    double _idData = 0;

    // Read-only views for tests: the download of a logo under way, if any.
    const PreloaderPhoto* hostDownload() const { return host_.loading.get(); }
    const PreloaderPhoto* guestDownload() const { return guest_.loading.get(); }

    // Named children of the symbol.
    platform::TextField* time_txt;
    platform::TextField* guest_txt;
    platform::TextField* host_txt;
    platform::TextField* status_txt;
    platform::TextField* guestRe_txt;
    platform::MovieClip* photoHost_mc;
    platform::TextField* hostRe_txt;
    platform::MovieClip* photoGuest_mc;

  private:
    void timerListener();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    std::u16string setFarsiText(std::string_view text) { return _farsi.setFarsiText(text); }
    // One logo holder: the downloaded picture it shows (if any) and the
    // download that will replace it. A holder shows one picture at most, so
    // a logo downloaded again every minute does not pile up.
    struct LogoSlot {
        platform::MovieClip* holder = nullptr;
        std::unique_ptr<PreloaderPhoto> shown;
        std::unique_ptr<PreloaderPhoto> loading;
        // Hears the end of `loading` only.
        platform::Listening arrival;
    };
    // A built-in logo at once (dropping a downloaded one), else a download
    // that replaces the shown picture when it is in.
    void showLogo(LogoSlot& slot, const std::string& reference);
    void logoArrived(LogoSlot& slot);

    pages::Context& context_;
    assets::Binding children_;
    pages::ServiceRequest _request;
    LogoSlot host_;
    LogoSlot guest_;
    pages::FarsiWriter _farsi;
    std::string _statusGame;
    pages::MinuteRefresh _update;
};

}  // namespace tandemlark
