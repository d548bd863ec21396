/*
 * Queues one background job that decodes against the shared budget and settles opaqueness and any
 * turned copy there. The job returns a finisher that hands the result to the callback.
 */
#include "platform/PictureDecoder.h"

#include <memory>
#include <utility>

namespace tandemlark::platform {

PictureDecoder::Ticket PictureDecoder::decode(std::string bytes, int fitWidth, int fitHeight,
                                              std::optional<bool> turnClockwise, Done done) {
    PictureBudget& budget = budget_;
    return background_.run([&budget, bytes = std::move(bytes), fitWidth, fitHeight, turnClockwise,
                            done = std::move(done)]() mutable -> Background::Finish {
        auto r = std::make_shared<DecodeResult>(decodePicture(budget, bytes, fitWidth, fitHeight));
        // Drops the encoded bytes before the finisher waits to be delivered.
        bytes = std::string();
        if (r->picture) {
            // Learnt here, not in the frame that first draws it.
            r->picture->opaque();
            if (turnClockwise) r->picture->prepareTurned(*turnClockwise);
        }
        return [r, done = std::move(done)] { done(std::move(*r)); };
    });
}

}  // namespace tandemlark::platform
