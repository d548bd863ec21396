#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Stage.h"

using namespace tandemlark::platform;

namespace {

class Recorder : public Sprite {
  public:
    std::vector<std::string> log;
    void onEvent(Event& e) {
        log.push_back(e.type + "@" + static_cast<DisplayObject*>(e.currentTarget)->name());
    }
    void onMouse(MouseEvent& e) {
        log.push_back(e.type + "@" + static_cast<DisplayObject*>(e.currentTarget)->name() + ":" +
                      std::to_string(int(e.localX)) + "," + std::to_string(int(e.localY)));
    }
};

std::unique_ptr<Shape> box(double w, double h, std::string name) {
    auto s = std::make_unique<Shape>();
    s->addRect({0, 0, w, h}, 0, 1);
    s->setName(std::move(name));
    return s;
}

class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = std::make_shared<ManualClock>();
        Runtime::get().reset(clock);
        stage = std::make_unique<Stage>();
        stage->setName("stage");
    }
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Stage> stage;
};

TEST_F(EventsTest, MouseEventsBubbleWithCurrentTargetAndLocalCoordinates) {
    auto& rec = stage->add(std::make_unique<Recorder>());
    auto& outer = stage->add(std::make_unique<Sprite>());
    outer.setName("outer");
    outer.setX(100);
    auto& inner = outer.add(box(50, 50, "inner"));
    for (EventDispatcher* d :
         std::initializer_list<EventDispatcher*>{&inner, &outer, stage.get()}) {
        d->addEventListener(MouseEvent::MOUSE_DOWN, &rec, &Recorder::onMouse);
    }
    stage->pointerDown(110, 20);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"mouseDown@inner:10,20", "mouseDown@outer:10,20",
                                                 "mouseDown@stage:110,20"}));
}

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameObjectAndStageHearsEveryRelease) {
    auto& rec = stage->add(std::make_unique<Recorder>());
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
    EXPECT_EQ(rec.log, (std::vector<std::string>{"mouseUp@stage", "mouseUp@stage", "click@a",
                                                 "mouseUp@stage"}));
}

TEST_F(EventsTest, DuplicateRegistrationRunsOnceAndRemovalDuringDispatchIsImmediate) {
    struct Listener : Tracked {
        std::vector<std::string> log;
        EventDispatcher* source = nullptr;
        void first(Event&) {
            log.push_back("first");
            source->removeEventListener("ping", this, &Listener::second);
            source->addEventListener("ping", this, &Listener::third);
        }
        void second(Event&) { log.push_back("second"); }
        void third(Event&) { log.push_back("third"); }
    } l;
    EventDispatcher d;
    l.source = &d;
    d.addEventListener("ping", &l, &Listener::first);
    d.addEventListener("ping", &l, &Listener::first);
    d.addEventListener("ping", &l, &Listener::second);
    d.dispatchEvent("ping");
    EXPECT_EQ(l.log, (std::vector<std::string>{"first"}))
        << "removed at once; added runs from the next event";
    l.log.clear();
    d.dispatchEvent("ping");
    EXPECT_EQ(l.log, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventsTest, ListenersOfDestroyedOwnersNeverRun) {
    EventDispatcher d;
    int calls = 0;
    {
        struct Owner : Tracked {
        } owner;
        d.addEventListener("ping", owner, [&](Event&) { ++calls; });
        d.dispatchEvent("ping");
    }
    d.dispatchEvent("ping");
    EXPECT_EQ(calls, 1);
}

TEST_F(EventsTest, HandlerMayDestroyTheTargetMidDispatch) {
    auto& holder = stage->add(std::make_unique<Sprite>());
    auto& target = holder.add(box(50, 50, "t"));
    int later = 0;
    target.addEventListener(MouseEvent::MOUSE_DOWN, *stage,
                            [&](Event&) { stage->removeChild(holder); });
    stage->addEventListener(MouseEvent::MOUSE_DOWN, *stage, [&](Event&) { ++later; });
    stage->pointerDown(10, 10);  // must not touch freed memory (run under the sanitizers)
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_EQ(later, 0) << "bubbling stops when the path is destroyed";
}

TEST_F(EventsTest, BackKeyEnterFrameAndSwipes) {
    Recorder& rec = stage->add(std::make_unique<Recorder>());
    std::vector<unsigned> keys;
    stage->addEventListener(KeyboardEvent::KEY_UP, rec, [&](Event& e) {
        keys.push_back(static_cast<KeyboardEvent&>(e).keyCode);
    });
    stage->keyUp(Keyboard::BACK);
    EXPECT_EQ(keys, (std::vector<unsigned>{16777238u}));

    int frames = 0;
    rec.addEventListener(Event::ENTER_FRAME, rec, [&](Event&) { ++frames; });
    runFrames(*clock, 60);
    EXPECT_EQ(frames, 60);

    std::vector<int> swipes;
    auto& pad = stage->add(box(640, 960, "pad"));
    pad.addEventListener(TransformGestureEvent::GESTURE_SWIPE, rec, [&](Event& e) {
        swipes.push_back(static_cast<TransformGestureEvent&>(e).offsetX);
    });
    Stage::setGestureMode(true);
    stage->pointerDown(400, 300);
    runFor(*clock, 100);
    stage->pointerUp(200, 310);  // quick stroke to the left
    stage->pointerDown(100, 300);
    stage->pointerUp(110, 300);  // too short
    stage->swipe(10, 10, 5);     // clamped to a direction
    EXPECT_EQ(swipes, (std::vector<int>{-1, 1}));
    Stage::setGestureMode(false);
}

}  // namespace
