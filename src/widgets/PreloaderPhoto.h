#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/HttpClient.h"
#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/Picture.h"
#include "platform/PictureDecoder.h"
#include "platform/Runtime.h"

namespace tandemlark {

// The display object that carries a downloaded picture: the picture sits at
// its origin at natural size (its pixels may be fewer: see setShownSize). It
// is what a loader puts into its holder.
class Loader : public platform::Sprite {
  public:
    using Sprite::Sprite;

    // The picture shown; null until the load has completed.
    platform::Bitmap* content() const { return content_; }
    // Shows a picture at width x height (0: the picture's own size).
    void setContent(platform::PicturePtr picture, double width = 0, double height = 0);

  private:
    platform::Bitmap* content_ = nullptr;
};

// Loads one picture from an http(s) address into a holder clip the caller
// supplies, showing the caller's indicator while the transfer runs. The
// picture shows at its own size; its pixels are kept only as many as the
// screen can show (see setShownSize). One
// instance serves one picture; it is an event source only, never displayed.
//
// Success: LOADED_FILE is dispatched while the picture is reachable through
// `loader` but not yet in the holder; then the picture goes into the holder
// and the indicator is hidden. Failure of any kind (address, connection,
// HTTP status, timeout, not a picture, too large): LOAD_FAILED is dispatched,
// the indicator is hidden and the holder is left as it was, so that a page
// loading pictures one after another can go on with the next.
//
// Destroying the object cancels its transfer and its decoding; nothing is
// delivered after.
class PreloaderPhoto : public platform::MovieClip {
  public:
    static constexpr platform::EventType<platform::Event> LOADED_FILE{"loadedFile"};
    static constexpr platform::EventType<platform::Event> LOAD_FAILED{"loadFailed"};
    // Answers above this many bytes are refused (the decoder's own limit).
    static constexpr std::size_t kMaxPictureBytes = platform::Picture::kMaxBytes;

    // The largest a picture is shown, in stage pixels, unless told otherwise:
    // the stage's longer side each way (a picture may be turned).
    static constexpr double kStageSide = 960;

    // Downloads through the session's HTTP client; both must outlive it.
    PreloaderPhoto(platform::Context& context, net::HttpClient& http);
    ~PreloaderPhoto() override;

    // The largest box (stage pixels) the caller will show the picture in,
    // whatever it does to it: a larger picture keeps only the pixels that
    // box needs at the screen's scale, and still measures its own size.
    void setShownSize(double width, double height);

    // Decodes the picture off the UI thread (a large photo): it arrives on a
    // frame after its answer, with its turned copy made when `turnClockwise`
    // says which way it will be shown turned. Kept for the next load.
    void setDecodeOffUiThread(bool on, std::optional<bool> turnClockwise = std::nullopt);

    // The download's place in the HTTP client's queue (Visible unless told):
    // kept for the next load, and moves the current one while it waits for a
    // connection (a row scrolled into or out of view).
    void setPriority(net::Priority priority);

    // Starts loading `url` (a complete http or https address). The holder and
    // the indicator may be destroyed at any time with their cell: the loader
    // checks before it touches them. One load per instance; starting another
    // drops the first.
    void startLoadFile(const std::string& url, platform::DisplayObjectContainer& pathLoader,
                       platform::DisplayObject& preloader);

    // Takes the loaded picture out of the holder again (kept by the loader).
    void removeLoadedObject();

    // Stops the load under way, if any: nothing is delivered after, so a
    // loader that is overtaken but destroyed only at the end of the frame
    // cannot put its picture into the holder first. A picture already in
    // the holder stays there.
    void cancel();

    // The transfer has opened: shows the indicator.
    void startPreloader(platform::Event& event);
    // Progress of the transfer: nothing is shown.
    void progresPreloader(platform::ProgressEvent& event);
    // The picture is in: announces it, puts it into the holder, hides the
    // indicator.
    void stopPreloader(platform::Event& event);

    // The object that shows the picture (null before startLoadFile). Lives in
    // the holder once the load is done, here before and after.
    Loader* loader() const;
    // Why the last load failed ("" when it did not).
    const std::string& failure() const { return failure_; }
    // Downloading or decoding.
    bool loading() const { return request_.active() || decoding(); }
    // Decoding off the UI thread (the answer is in).
    bool decoding() const { return decoding_.pending(); }

  private:
    void onAnswer(const net::Response& response);
    void onDecoded(platform::DecodeResult decoded);
    void fail(std::string why);
    void stopOpenWatch();
    void setIndicatorVisible(bool v);

    net::HttpClient& http_;
    platform::DisplayObjectContainer* _pathLoader;
    platform::DisplayObject* _preloader;
    platform::Liveness pathLoaderLife_;
    platform::Liveness preloaderLife_;
    // The placeholders used until startLoadFile names the caller's clips.
    std::unique_ptr<platform::MovieClip> placeholderHolder_;
    std::unique_ptr<platform::MovieClip> placeholderIndicator_;

    // The loader while it is not in the holder (owned here), and a view of it
    // while it is.
    std::unique_ptr<Loader> ownedLoader_;
    Loader* loader_ = nullptr;
    platform::Liveness loaderLife_;

    net::RequestHandle request_;
    platform::PictureDecoder::Ticket decoding_;
    bool decodeOffUiThread_ = false;
    std::optional<bool> turnClockwise_;
    platform::Runtime::TickerId openWatch_ = 0;
    bool opened_ = false;
    std::string failure_;
    double shownWidth_ = kStageSide, shownHeight_ = kStageSide;
    net::Priority priority_ = net::Priority::Visible;
};

}  // namespace tandemlark
