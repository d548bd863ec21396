#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Background.h"
#include "platform/Picture.h"

namespace tandemlark::platform {

// Decodes downloaded pictures in the background, so that a large photo never
// holds up a frame: exactly as decodePicture does (against the session's
// budget); a decoded picture also learns there whether it is opaque and, when
// asked, makes its turned copy (Picture::prepareTurned). Each result is
// handed to its callback on the UI thread, in the network phase of a later
// frame (never inside decode). Dropping a job's ticket, or the decoder's
// background, means its callback never runs; a picture decoded for nobody is
// let go.
class PictureDecoder {
  public:
    using Done = std::function<void(DecodeResult)>;
    using Ticket = Background::Ticket;

    // Works on `background` against `budget`; both must outlive the decoder.
    PictureDecoder(Background& background, PictureBudget& budget)
        : background_(background), budget_(budget) {}

    // Decodes `bytes` fitted to fitWidth x fitHeight pixels (0: its own
    // size); `turnClockwise`, when given, makes its turned copy that way.
    Ticket decode(std::string bytes, int fitWidth, int fitHeight, std::optional<bool> turnClockwise,
                  Done done);

    // Jobs of the background not delivered yet (pictures and others).
    std::size_t pending() const { return background_.pending(); }

  private:
    Background& background_;
    PictureBudget& budget_;
};

}  // namespace tandemlark::platform
