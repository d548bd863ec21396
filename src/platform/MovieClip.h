#pragma once

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "platform/DisplayObject.h"
#include "platform/Runtime.h"

namespace tandemlark::platform {

// A container with a timeline of numbered frames (from 1). Children placed on
// the timeline show on a range of frames; children added by code show on all.
// A playing clip advances one frame per tick in which stage time moved on (a
// tick that only delivers network answers while time stands still moves no
// clip) and wraps at its end; a frame action may jump elsewhere (a looping
// spinner jumps back to its label). A playing clip that does not show (off
// the stage, or hidden by itself or an ancestor) holds its frame and costs
// nothing per frame; it goes on from there when it shows again.
class MovieClip : public Sprite {
  public:
    explicit MovieClip(Context& context, int totalFrames = 1);
    ~MovieClip() override;

    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    bool isPlaying() const { return playing_; }

    // Places a child on frames first..last (inclusive).
    DisplayObject& addTimelineChild(std::unique_ptr<DisplayObject> child, int first, int last);
    void addFrameLabel(const std::string& label, int frame);
    // Runs when the playhead enters the frame while playing.
    void setFrameAction(int frame, std::function<void(MovieClip&)> action);

    void play();
    void stop();
    // A frame number (fractions drop, out-of-range values are clamped) or a
    // label. False, with nothing changed, when the value is not a number.
    [[nodiscard]] bool gotoAndStop(double frame);
    [[nodiscard]] bool gotoAndStop(const std::string& frameOrLabel);
    [[nodiscard]] bool gotoAndPlay(double frame);
    [[nodiscard]] bool gotoAndPlay(const std::string& frameOrLabel);
    void nextFrame();

    void showingMayHaveChanged() override;

  private:
    // Frames are heard while the clip plays and shows.
    void followFrames();
    std::optional<int> resolve(double frame) const;
    std::optional<int> resolve(const std::string& frameOrLabel) const;
    // Shows the frame, then stops or plays; false when there is none.
    bool jump(std::optional<int> frame, bool andPlay);
    void show(int frame);
    void advance();

    struct Placement {
        DisplayObject* child;
        Liveness life;
        int first;
        int last;
    };

    int totalFrames_;
    int currentFrame_ = 1;
    bool playing_ = false;
    std::vector<Placement> timeline_;
    std::map<std::string, int> labels_;
    std::map<int, std::function<void(MovieClip&)>> actions_;
    Runtime::TickerId ticker_ = 0;
    // The stage time of the last step (NaN: none since play()).
    double steppedAt_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace tandemlark::platform
