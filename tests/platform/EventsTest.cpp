/*
 * Tests the event system: listeners given as owner and member function or held by Listening
 * handles, bubbling of mouse events, click rules, listener changes during dispatch, and lifetimes
 * of owners, handles, dispatchers and targets. Recorder logs each event it hears as
 * name@currentTarget, with local coordinates for mouse events, so a test reads the order of
 * delivery from one list. SetUp names the stage "stage" so that it shows in those logs. Input
 * comes from the stage's pointer and key methods, and time from runFrames and runFor.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Stage.h"
#include "support/StageFixture.h"

using namespace tandemlark::platform;

namespace {

// An event type of the tests' own, dispatched directly on bare dispatchers.
constexpr EventType<Event> PING{"ping"};

class Recorder : public Sprite {
  public:
    using Sprite::Sprite;
    std::vector<std::string> log;
    // The cast takes currentTarget to be a display object, so Recorder's handlers go only on
    // display objects.
    void onEvent(Event& e) {
        log.push_back(std::string(e.name()) + "@" +
                      static_cast<DisplayObject*>(e.currentTarget)->name());
    }
    void onMouse(MouseEvent& e) {
        log.push_back(std::string(e.name()) + "@" +
                      static_cast<DisplayObject*>(e.currentTarget)->name() + ":" +
                      std::to_string(int(e.localX)) + "," + std::to_string(int(e.localY)));
    }
};

class EventsTest : public tandemlark::testing::StageTest {
  protected:
    void SetUp() override { stage->setName("stage"); }
    std::unique_ptr<Shape> box(double w, double h, std::string name) {
        auto s = std::make_unique<Shape>(ctx);
        s->addRect({0, 0, w, h}, 0, 1);
        s->setName(std::move(name));
        return s;
    }
};

TEST_F(EventsTest, MouseEventsBubbleWithCurrentTargetAndLocalCoordinates) {
    auto& rec = stage->add(std::make_unique<Recorder>(ctx));
    auto& outer = stage->add(std::make_unique<Sprite>(ctx));
    outer.setName("outer");
    outer.setX(100);
    auto& inner = outer.add(box(50, 50, "inner"));
    for (EventDispatcher* d : std::initializer_list<EventDispatcher*>{&inner, &outer, stage}) {
        d->addEventListener(MouseEvent::MOUSE_DOWN, &rec, &Recorder::onMouse);
    }
    // Traced: outer sits at x 100, so (110, 20) is (10, 20) for both outer and inner, which lies
    // at outer's origin. Delivery runs from the target inner up through outer to the stage.
    stage->pointerDown(110, 20);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"mouseDown@inner:10,20", "mouseDown@outer:10,20",
                                                 "mouseDown@stage:110,20"}));
}

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameObjectAndStageHearsEveryRelease) {
    auto& rec = stage->add(std::make_unique<Recorder>(ctx));
    auto& a = stage->add(box(50, 50, "a"));
    auto& b = stage->add(box(50, 50, "b"));
    b.setX(100);
    a.addEventListener(MouseEvent::CLICK, &rec, &Recorder::onEvent);
    b.addEventListener(MouseEvent::CLICK, &rec, &Recorder::onEvent);
    stage->addEventListener(MouseEvent::MOUSE_UP, &rec, &Recorder::onEvent);

    stage->pointerDown(10, 10);
    stage->pointerUp(120, 10);  // released over b
    stage->pointerDown(10, 10);
    stage->pointerUp(20, 20);
    stage->pointerDown(400, 400);
    stage->pointerUp(400, 400);  // over nothing: the stage itself
    // First pair: a down on a released over b gives only the stage's mouseUp. Second pair: mouseUp
    // bubbles to the stage before a's click. Third pair: empty space makes the stage the target,
    // and nobody listens for its click.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"mouseUp@stage", "mouseUp@stage", "click@a",
                                                 "mouseUp@stage"}));
}

TEST_F(EventsTest, DuplicateRegistrationRunsOnceAndRemovalDuringDispatchIsImmediate) {
    struct Listener : Tracked {
        std::vector<std::string> log;
        EventDispatcher* source = nullptr;
        void first(Event&) {
            log.push_back("first");
            source->removeEventListener(PING, this, &Listener::second);
            source->addEventListener(PING, this, &Listener::third);
        }
        void second(Event&) { log.push_back("second"); }
        void third(Event&) { log.push_back("third"); }
    } l;
    EventDispatcher d;
    l.source = &d;
    d.addEventListener(PING, &l, &Listener::first);
    // The same owner and method added twice counts as one registration.
    d.addEventListener(PING, &l, &Listener::first);
    d.addEventListener(PING, &l, &Listener::second);
    d.dispatchEvent(PING);
    EXPECT_EQ(l.log, (std::vector<std::string>{"first"}))
        << "removed at once; added runs from the next event";
    l.log.clear();
    d.dispatchEvent(PING);
    // On the second ping, first runs again: its remove finds nothing, and its add of third is a
    // duplicate, so third runs once.
    EXPECT_EQ(l.log, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventsTest, ListenersOfDestroyedOwnersNeverRun) {
    EventDispatcher d;
    struct Owner : Tracked {
        int calls = 0;
        void ping(Event&) { ++calls; }
    };
    auto owner = std::make_unique<Owner>();
    int* calls = &owner->calls;
    d.addEventListener(PING, owner.get(), &Owner::ping);
    d.dispatchEvent(PING);
    EXPECT_EQ(*calls, 1);
    owner.reset();
    d.dispatchEvent(PING);  // must not reach the freed owner (run under the sanitizers)
    // Once the owner is gone, no PING listener remains registered on the dispatcher.
    EXPECT_FALSE(d.hasEventListener(PING));
}

TEST_F(EventsTest, AListeningLastsAsLongAsItsHandle) {
    EventDispatcher d;
    int calls = 0;
    Listening kept = d.listen(PING, [&](Event&) { ++calls; });
    {
        Listening dropped = d.listen(PING, [&](Event&) { calls += 100; });
        d.dispatchEvent(PING);
    }
    // Both ran while both handles lived: 1 + 100.
    EXPECT_EQ(calls, 101);
    d.dispatchEvent(PING);
    EXPECT_EQ(calls, 102) << "a dropped handle ends its listening";
    // Told to end during a dispatch, it runs no more, also in that dispatch.
    Listening ender = d.listen(PING, [&](Event&) { kept.end(); });
    Listening afterEnder = d.listen(PING, [&](Event&) { calls += 1000; });
    // Listeners run in the order they were added. kept adds 1 (103), ender ends it, then
    // afterEnder adds 1000 (1103). From the next ping only afterEnder adds, reaching 2103.
    d.dispatchEvent(PING);
    EXPECT_FALSE(kept.active());
    EXPECT_EQ(calls, 1103) << "the first listener ran, then was ended for good";
    d.dispatchEvent(PING);
    EXPECT_EQ(calls, 2103);
    // Assigning a new listening over a handle ends the old one.
    afterEnder = d.listen(PING, [&](Event&) { calls += 10000; });
    d.dispatchEvent(PING);
    // Only the new listener adds: 2103 + 10000. The old one, had it stayed live, would have added
    // 1000 more.
    EXPECT_EQ(calls, 12103);
}

TEST_F(EventsTest, AListeningOutlivesItsDispatcherHarmlessly) {
    Listening handle;
    {
        EventDispatcher d;
        handle = d.listen(PING, [](Event&) {});
        EXPECT_TRUE(handle.active());
    }
    // Destroying the dispatcher ends the handle's listening, so the handle must not point into the
    // freed dispatcher.
    EXPECT_FALSE(handle.active());
    handle.end();  // nothing left to end
}

TEST_F(EventsTest, HandlersOfABaseClassHearDerivedEvents) {
    auto& rec = stage->add(std::make_unique<Recorder>(ctx));
    auto& a = stage->add(box(50, 50, "a"));
    // A handler written for Event takes a MouseEvent name too.
    a.addEventListener(MouseEvent::MOUSE_DOWN, &rec, &Recorder::onEvent);
    stage->pointerDown(10, 10);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"mouseDown@a"}));
}

TEST_F(EventsTest, HandlerMayDestroyTheTargetMidDispatch) {
    auto& holder = stage->add(std::make_unique<Sprite>(ctx));
    auto& target = holder.add(box(50, 50, "t"));
    int later = 0;
    // Removing holder destroys target while target's own mouseDown is being dispatched.
    Listening down =
        target.listen(MouseEvent::MOUSE_DOWN, [&](MouseEvent&) { stage->removeChild(holder); });
    Listening heard = stage->listen(MouseEvent::MOUSE_DOWN, [&](MouseEvent&) { ++later; });
    stage->pointerDown(10, 10);  // must not touch freed memory (run under the sanitizers)
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_EQ(later, 0) << "bubbling stops when the path is destroyed";
}

TEST_F(EventsTest, BackKeyEnterFrameAndSwipes) {
    Recorder& rec = stage->add(std::make_unique<Recorder>(ctx));
    std::vector<unsigned> keys;
    Listening up =
        stage->listen(KeyboardEvent::KEY_UP, [&](KeyboardEvent& e) { keys.push_back(e.keyCode); });
    stage->keyUp(Keyboard::BACK);
    // The key code that Keyboard::BACK carries reaches the listener unchanged.
    EXPECT_EQ(keys, (std::vector<unsigned>{16777238u}));

    int frames = 0;
    Listening frame = rec.listen(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    runFrames(ctx, 60);
    EXPECT_EQ(frames, 60);
    // A listener removed and added again within a frame still hears one
    // frame a frame.
    frame.end();
    // Ending and re-adding within the same frame must not make the listener hear that frame twice
    // or miss it.
    frame = rec.listen(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    runFrames(ctx, 2);
    EXPECT_EQ(frames, 62);

    std::vector<int> swipes;
    auto& pad = stage->add(box(640, 960, "pad"));
    Listening swipe = pad.listen(TransformGestureEvent::GESTURE_SWIPE,
                                 [&](TransformGestureEvent& e) { swipes.push_back(e.offsetX); });
    // Gesture mode is switched on before the strokes. pad, added last and covering the stage,
    // receives the swipes.
    stage->setGestureMode(true);
    stage->pointerDown(400, 300);
    runFor(ctx, 100);
    stage->pointerUp(200, 310);  // quick stroke to the left
    stage->pointerDown(100, 300);
    stage->pointerUp(110, 300);  // too short
    stage->swipe(10, 10, 5);     // clamped to a direction
    // The stroke moves 200 left and 10 down within 100 ms and gives -1. swipe(10, 10, 5) gives 1,
    // so offsets come out as direction signs rather than distances.
    EXPECT_EQ(swipes, (std::vector<int>{-1, 1}));
}

}  // namespace
