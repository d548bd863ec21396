#pragma once

#include <memory>
#include <string>

#include "pages/FarsiText.h"
#include "pages/PhotoFeed.h"
#include "pages/Requester.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {

// The full-screen photo viewer: one instance for the whole run, hosted by the
// shell, drawn for a device held sideways. It shows the photo `_currentId` of
// the album's arrays with its title and counter; next goes to the photo
// before (from the first to the last), previous to the photo after (from the
// last to the first); close dispatches "click_btn" for the shell to hide it.
//
// Each photo loads into a new clip of kernel_mc, invisible until the picture
// is in. Stepping or closing drops the clip and cancels its download, so a
// late picture never reaches the photo shown after it. The viewer's spinner
// turns while a photo loads and stops and goes once it shows; a photo that
// cannot be loaded replaces the spinner with a sign; the buttons keep working.
class PhotoPlayer : public Requester, public PhotoViewer {
  public:
    // The photo band of kernel_mc: a portrait photo stands in it from x 35, a
    // landscape photo lies across it, turned a quarter turn clockwise, ending
    // at x 515. A photo larger than the band is scaled down to fit it.
    static constexpr double kPortraitX = 35;
    static constexpr double kLandscapeX = 515;
    static constexpr double kBandWidth = kLandscapeX - kPortraitX;
    static constexpr double kBandLength = 800;

    explicit PhotoPlayer(pages::Context& context);

    void playPhoto() override;
    void stepPhoto(int direction) override;
    void closeViewer() override;

    // Named children of the symbol.
    platform::MovieClip* kernel_mc;
    platform::MovieClip* close_mc;
    platform::MovieClip* next_btn;
    platform::MovieClip* pre_btn;
    platform::MovieClip* count_mc;
    platform::MovieClip* bar_mc;
    // The viewer's own spinner, and the sign of a photo that failed.
    platform::MovieClip* loading_mc;
    platform::MovieClip* failed_mc;

    // The index of the last photo.
    double _totalPages = 0;
    // The clip of the photo shown (a child of kernel_mc), null when closed.
    platform::MovieClip* _photoLargeLoader = nullptr;

    // The loader of the photo shown (null when closed).
    const PreloaderPhoto* preloader() const { return _preloader.get(); }

  private:
    void createSpritPhoto();
    void loadPhoto(double index);
    void setPhoto(platform::Event& e);
    void photoFailed(platform::Event& e);
    void nextPhoto(platform::MouseEvent& e);
    void prePhoto(platform::MouseEvent& e);
    void closeThis(platform::MouseEvent& e);
    // Drops the photo clip and its download.
    void removePhoto();
    // The viewer's spinner turns (while a photo loads) or is stopped and gone.
    void showLoading(bool on);
    std::u16string setFarsiText(std::string_view text) { return _farsi.setFarsiText(text); }
    // The entry of one of the album's arrays for a photo ("" when the array
    // has none).
    const std::string& entry(const std::shared_ptr<std::vector<std::string>>& list,
                             double index) const;
    // Whether a photo is shown lying across the band (turned).
    bool landscape(double index) const;

    pages::FarsiWriter _farsi;
    std::unique_ptr<PreloaderPhoto> _preloader;
};

}  // namespace tandemlark
