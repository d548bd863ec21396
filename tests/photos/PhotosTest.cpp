/*
 * Drives the photos section of the client end to end, mostly against a FakeService that answers
 * each service call by name and serves pictures whose file names set how they behave (ok, held
 * until released, missing, not a picture, size-WxH). PhotosTest builds album and image records,
 * walks from launch through the main menu to the album list (PhotoList), then the album page
 * (SmallPhotoList), then the photo viewer (PhotoPlayer), and gives probes on the viewer's clips,
 * counter and spinner. Answers must be set on the fake before the client asks: askForAlbumPage
 * sets GetAlbums itself, so tests set GetAlbumImages before calling openAlbumPage. The last test
 * uses startClient without the fake and checks the same path against the reference service.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "assets/ClassNames.h"
#include "pages/FarsiText.h"
#include "photos/PhotoList.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "shell/LineMenu.h"
#include "support/FakeService.h"
#include "support/LiveFixture.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark {
namespace {

using testing::FakeService;
using testing::LiveFixture;

// Bound to a local constant so the record helpers and tests can build records without qualifying
// the name each time.
constexpr auto record = FakeService::record;

// The process's peak resident size so far.
long peakKilobytes() {
    // Zero-initialised so any field getrusage leaves untouched reads as zero.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size and never goes down, so the difference between two
    // readings bounds how far the peak grew in between.
    return usage.ru_maxrss;
}

// Rows sit at whole multiples of this, so row 4 is at 480.6; the value has no exact binary form,
// which is why row positions are compared within 1e-9.
constexpr double kRowHeight = 120.15;
// A tap at kListTop + offset lands in row floor(offset / 120.15): +60 in row 0, +kRowHeight+60 in
// row 1, +250 in row 2 (rows span 240.3 to 360.45).
constexpr double kListTop = 287;
// Style that the album page's header and its error message are laid out with; the list page uses
// {43, false, false} instead.
constexpr pages::FarsiStyle kAlbumStyle{95, false, false};
// 40 characters: one line of an album row, two at another line length.
constexpr const char* kLongTitle = "جشن قهرمانی جام حذفی در ورزشگاه بزرگ شهر";
// 71 characters: one line of the album page and the viewer.
constexpr const char* kLongerTitle =
    "آلبوم عکس‌های جشن قهرمانی جام حذفی در ورزشگاه بزرگ "
    "شهر "
    "با "
    "حضور "
    "هواداران";

// A short line over a line longer than the viewer's line length: the
// viewer's title neither wraps it nor leaves the short line unstretched.
std::string viewerTitle(int i) {
    // A fixed word, the index and a newline, then kLongerTitle twice joined by a space: 71 + 1 +
    // 71 = 143 characters on the second line.
    return "عکس " + std::to_string(i) + "\n" + kLongerTitle + " " + kLongerTitle;
}

// Each test gets its own FakeService; LiveFixture supplies the session, the shell, taps, waits and
// screenshots.
class PhotosTest : public LiveFixture {
  protected:
    std::string album(const std::string& id, const std::string& thumb) {
        // Fields in order: identifier, a title built from it, thumbnail address, and the photo
        // count "12".
        return record({id, "آلبوم " + id, thumb, "12"});
    }
    std::string image(const std::string& orientation, const std::string& large,
                      const std::string& thumb = "", const std::string& title = "عنوان عکس",
                      const std::string& albumTitle = "آلبوم") {
        // Fields in order: orientation, title, thumbnail, large photo, album title; an empty
        // thumbnail becomes a good picture so only the large photo can fail unless the test names
        // a bad thumbnail.
        return record({orientation, title, thumb.empty() ? fake.picture("ok.png") : thumb, large,
                       albumTitle});
    }
    std::string large(int w, int h) {
        // large(720, 480) names "size-720x480.png"; the placement test reads these sizes back as
        // the picture's scale.
        return fake.picture("size-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }

    void openAlbums() {
        reachMainMenu();
        // The main menu entry named "page7" opens the album list; the page name is checked against
        // the class name before any test casts to PhotoList.
        tapCentre(shell().currentPage()->getChildByName("page7"));
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::PhotoList);
    }
    // A reference dynamic_cast throws std::bad_cast when the current page is of another type, so a
    // test on the wrong page stops with an exception instead of using a bad pointer.
    PhotoList& albums() { return dynamic_cast<PhotoList&>(*shell().currentPage()); }
    SmallPhotoList& albumPage() { return dynamic_cast<SmallPhotoList&>(*shell().currentPage()); }
    PhotoPlayer& viewer() { return dynamic_cast<PhotoPlayer&>(*shell().photoPlayer_mc); }

    void waitForRows() {
        // The list's cells exist only once the album answer has been laid out.
        waitFor([&] { return albums().kernelCells() != nullptr; });
    }
    // The rows, their thumbnails and the wait after them.
    void waitForReadyList() {
        waitForRows();
        // Thumbnails done, then 1100 ms: scrolling starts about 500 ms after the last thumbnail
        // and the score box reaches full alpha about 500 ms later, so 1100 covers both (the first
        // test sees them at 520 and 1020).
        waitFor([&] { return albums().list().picturesDone(); });
        session->advance(1100);
        ASSERT_TRUE(albums().list().ready());
    }
    // From launch to the thumbnails of the album of a one-album list, at rest.
    void openAlbumPage() {
        // Thumbnails may still be loading when this returns; tests that need them wait on
        // picturesDone themselves.
        askForAlbumPage();
        // The swipe controller is made only after the photos are laid out, so it marks the album
        // page as built.
        waitFor([&] { return albumPage().scrollSwipe() != nullptr; });
        session->advance(1100);
    }
    // From launch to the album page, asked for.
    void askForAlbumPage() {
        // A single album with identifier 7, so the tap at kListTop + 60 falls inside its only row
        // (0 to 120.15).
        fake.answer("GetAlbums", FakeService::list({album("7", fake.picture("ok.png"))}));
        startClientOn(fake.hostPort());
        openAlbums();
        waitForReadyList();
        tap(320, kListTop + 60);
        ASSERT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    }
    void openViewerOn(std::size_t box) {
        // Checks the cell exists before tapping, so a missing box fails here with its own message.
        ASSERT_NE(albumPage().list().cell(box), nullptr);
        tapCentre(albumPage().list().cell(box));
        ASSERT_TRUE(viewer().visible());
    }
    bool photoShown() {
        // The clip is kept at alpha 0 while the photo loads, so alpha 1 means the picture is in
        // and showing.
        return viewer()._photoLargeLoader && viewer()._photoLargeLoader->alpha() == 1;
    }
    void waitForPhoto() {
        waitFor([&] { return photoShown(); });
    }
    std::u16string counter() {
        // Reads the "current / total" counter; the current number is the photo index plus one.
        return viewer().count_mc->child<platform::TextField>("count_txt")->text();
    }
    // The picture of the photo shown, in the clip.
    platform::DisplayObject* picture() {
        // Returns the first Loader among the clip's children; null when there is no clip or no
        // Loader in it, as after a failed load.
        auto* clip = viewer()._photoLargeLoader;
        for (int i = 0; clip && i < clip->numChildren(); ++i)
            if (auto* l = dynamic_cast<Loader*>(clip->getChildAt(i))) return l;
        return nullptr;
    }
    // The photo clips in the photo area.
    int photoClips() {
        // Counts children of the photo area that hold a "preloader_mc" child, which only photo
        // clips have; other children of the area are skipped.
        int n = 0;
        auto* area = viewer().kernel_mc;
        for (int i = 0; i < area->numChildren(); ++i) {
            auto* c = dynamic_cast<platform::DisplayObjectContainer*>(area->getChildAt(i));
            n += c && c->getChildByName("preloader_mc") ? 1 : 0;
        }
        return n;
    }
    void step(platform::DisplayObject* button) {
        // One frame after the tap lets the viewer apply the step before the next check reads it.
        tapCentre(button);
        session->frame();
    }

    // Answers persist across session.reset(), so a loop over cases replaces them before each new
    // client starts.
    FakeService fake;
};

// ---------------------------------------------------------------------------
// The album list.

TEST_F(PhotosTest, FiveAlbumsWaitForTheLastThumbnailThenATapOpensTheThirdAlbum) {
    // The fifth thumbnail is held, so the list stays not ready until the test releases it; the
    // third record is written out to give it the 40-character title.
    fake.answer(
        "GetAlbums",
        FakeService::list(
            {album("31", fake.picture("ok1.png")), album("32", fake.picture("ok2.png")),
             record({"33", kLongTitle, fake.picture("ok3.png"), "12"}),
             album("34", fake.picture("ok4.png")), album("35", fake.picture("held5.png"))}));
    fake.answer("GetAlbumImages", FakeService::list({image("p", fake.picture("ok.png"))}));
    startClientOn(fake.hostPort());
    openAlbums();
    waitForRows();
    const auto rows = testing::rowCells(albums().list());
    ASSERT_EQ(rows.size(), 5u);
    // Rows are stacked by index: row i at i * 120.15.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(rows[i]->y(), kRowHeight * double(i), 1e-9);
    const pages::FarsiStyle listStyle{43, false, false};
    auto* third = rows[2];
    EXPECT_EQ(third->child<platform::TextField>("title_txt")->text(),
              testing::farsi(kLongTitle, listStyle));
    EXPECT_EQ(third->child<platform::TextField>("count_txt")->text(),
              testing::farsi("12", listStyle));
    // The score box stays at half alpha until the list is ready.
    EXPECT_DOUBLE_EQ(albums().scoreLoaderBox()->alpha(), 0.5);
    EXPECT_TRUE(albums().getChildByName("extraNote_mc")->visible());
    EXPECT_TRUE(shell().lineMenu_mc->getChildByName("lit7")->visible()) << "the gallery tab";

    // The request body must hold the access text, then the page number 0, then the version 2.0, in
    // that order.
    const std::string call = fake.calls("GetAlbums").at(0);
    const auto access = call.find(testing::kAccessText), page = call.find(">0<"),
               version = call.find(">2.0<");
    ASSERT_NE(page, std::string::npos) << "the request always asks for the first page";
    EXPECT_LT(access, page);
    EXPECT_LT(page, version);

    // Four of the five thumbnails settle; the held fifth keeps picturesDone false.
    waitFor([&] { return albums().list().picturesSettled() == 4; });
    session->advance(1100);
    EXPECT_EQ(albums().scrollMotion(), nullptr) << "the fifth thumbnail is still coming";
    EXPECT_TRUE(albums().getChildByName("preloaderBar_mc")->visible());
    // This y falls in the third row (250 past the top), but taps are ignored until the list is
    // ready.
    tap(320, kListTop + 250);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::PhotoList) << "no taps before ready";

    fake.releaseHeldPictures();
    waitFor([&] { return albums().list().picturesDone(); });
    // 480 ms after the last thumbnail the list still has no scroller; 40 ms more, at 520, it has
    // one, pinning the delay between them.
    session->advance(480);
    EXPECT_EQ(albums().scrollMotion(), nullptr);
    session->advance(40);
    ASSERT_NE(albums().scrollMotion(), nullptr) << "scrollable 500 ms after the fifth thumbnail";
    EXPECT_FALSE(albums().getChildByName("preloaderBar_mc")->visible());
    // A further 500 ms brings the score box from 0.5 to full alpha.
    session->advance(500);
    EXPECT_DOUBLE_EQ(albums().scoreLoaderBox()->alpha(), 1);

    tap(320, kListTop + 250);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    // Opening the album pushes its identifier onto the back list and sends it in the
    // GetAlbumImages request.
    EXPECT_EQ(shell().backListData().back(), 33);
    EXPECT_EQ(albumPage()._idData, 33);
    waitFor([&] { return !fake.calls("GetAlbumImages").empty(); });
    EXPECT_NE(fake.calls("GetAlbumImages").front().find(">33<"), std::string::npos);
}

TEST_F(PhotosTest, BadThumbnailsMoveTheChainOnAndOddRecordsShowWhatTheyCan) {
    // Row 0 has a non-numeric identifier, row 1 is a bare one-field record, and rows 2 to 6 have
    // thumbnails that fail in different ways: missing, a non-HTTP scheme, not a picture, an
    // oversize 5000 x 10 picture, and text that is no address.
    fake.answer("GetAlbums",
                FakeService::list(
                    {record({"abc", "نام", fake.picture("ok1.png"), "3"}), "42",
                     album("2", fake.picture("missing.png")), album("3", "ftp://nowhere/x.png"),
                     album("4", fake.picture("notpicture.png")),
                     album("5", fake.picture("size-5000x10.png")), album("6", "not an address"),
                     album("7", fake.picture("ok2.png"))}));
    fake.answer("GetAlbumImages", FakeService::list({}));
    startClientOn(fake.hostPort());
    openAlbums();
    // Reaching ready here shows a failed thumbnail still lets the chain go on to the next one and
    // the last.
    waitForReadyList();
    ASSERT_EQ(testing::rowCells(albums().list()).size(), 8u);
    tap(320, kListTop + 60);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::PhotoList)
        << "an identifier that is not a number opens nothing";
    // kListTop + kRowHeight + 60 is inside row 1, the "42" record.
    tap(320, kListTop + kRowHeight + 60);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    EXPECT_EQ(shell().backListData().back(), 42) << "a record of one field still opens its album";
    waitFor([&] { return albumPage().scrollSwipe() != nullptr; });
}

TEST_F(PhotosTest, AnEmptyAlbumListBecomesReadyAndTapsBelowTheLastRowDoNothing) {
    struct Case {
        std::vector<std::string> albums;
        double tapY;  // in the list
    };
    // The first case has no albums; the second has one album written as a raw record, and its tap
    // at 200 falls below the only row, which ends at 120.15.
    for (const Case& c :
         {Case{{}, 100}, Case{{"9@@آلبوم@@" + fake.picture("ok.png") + "@@2"}, 200}}) {
        fake.answer("GetAlbums", FakeService::list(c.albums));
        startClientOn(fake.hostPort());
        openAlbums();
        waitForReadyList();
        EXPECT_NE(albums().scrollMotion(), nullptr);
        EXPECT_FALSE(albums().getChildByName("preloaderBar_mc")->visible()) << "no spinner";
        tap(320, kListTop + c.tapY);
        EXPECT_EQ(shell().currentPage()->name(), assets::cls::PhotoList);
        // Ends the client so the next case starts a new session from launch.
        session.reset();
    }
}

TEST_F(PhotosTest, FaultsShowTheConnectionMessage) {
    // A fault answer for the album list leaves only the error text to show.
    fake.answer("GetAlbums", FakeService::fault());
    startClientOn(fake.hostPort());
    openAlbums();
    auto* message = albums().child<platform::TextField>("error_txt");
    waitFor([&] { return !message->text().empty(); });
    EXPECT_EQ(message->text(), testing::farsi(testing::kConnectionMessage, {43, false, false}));
    EXPECT_FALSE(albums().getChildByName("extraNote_mc")->visible());
    session.reset();

    // Only the album images fail this time; askForAlbumPage still sets a good album list itself.
    fake.answer("GetAlbumImages", FakeService::fault());
    askForAlbumPage();
    auto* pageMessage = albumPage().child<platform::TextField>("error_txt");
    waitFor([&] { return !pageMessage->text().empty(); });
    // The album page's message uses kAlbumStyle, not the list's style 43.
    EXPECT_EQ(pageMessage->text(), testing::farsi(testing::kConnectionMessage, kAlbumStyle));
}

// ---------------------------------------------------------------------------
// The album's thumbnails.

TEST_F(PhotosTest, SevenPhotosFillColumnsOfThreeUnderTheFirstAlbumTitle) {
    std::vector<std::string> images;
    // Only the first record carries the long album title, and the header shows that one; the
    // others carry a different title.
    for (int i = 0; i < 7; ++i)
        images.push_back(image("p", large(480, 720), "", "-", i ? "دیگر" : kLongerTitle));
    fake.answer("GetAlbumImages", FakeService::list(images));
    openAlbumPage();
    // Boxes fill columns of three from top to bottom: box i sits at x = 155 * (i / 3), y = 140 *
    // (i % 3), so box 5 is at (155, 280) and box 6 starts a third column at (310, 0).
    const double expected[7][2] = {{0, 0},     {0, 140},   {0, 280}, {155, 0},
                                   {155, 140}, {155, 280}, {310, 0}};
    const auto boxes = testing::rowCells(albumPage().list());
    ASSERT_EQ(boxes.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(boxes[i]->x(), expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(boxes[i]->y(), expected[i][1]) << i;
        EXPECT_EQ(boxes[i]->name(), "box" + std::to_string(i));
    }
    EXPECT_EQ(albumPage()
                  .child<platform::MovieClip>("extraNote_mc")
                  ->child<platform::TextField>("groupName_txt")
                  ->text(),
              testing::farsi(kLongerTitle, kAlbumStyle));
    // _totalPages is the index of the last page: 7 photos on one page give 0, 20 photos give 2,
    // and an empty album gives -1.
    EXPECT_EQ(albumPage().scrollSwipe()->_totalPages, 0);
    const std::string call = fake.calls("GetAlbumImages").at(0);
    EXPECT_NE(call.find(">7<"), std::string::npos) << "asked with the album's identifier";
}

TEST_F(PhotosTest, TwentyPhotosPageByNineAndBox12OpensTheViewerOnIt) {
    std::vector<std::string> images;
    // Even indices are landscape 720 x 480, odd ones portrait 480 x 720.
    for (int i = 0; i < 20; ++i)
        images.push_back(image(i % 2 ? "p" : "l", i % 2 ? large(480, 720) : large(720, 480), "",
                               viewerTitle(i)));
    fake.answer("GetAlbumImages", FakeService::list(images));
    openAlbumPage();
    EXPECT_EQ(albumPage().lastIndex(), 19);
    // Nine per page puts 20 photos on three pages: boxes 0 to 8, 9 to 17, 18 and 19.
    EXPECT_EQ(albumPage().photosPerPage(), 9);
    EXPECT_EQ(albumPage().scrollSwipe()->_totalPages, 2);
    EXPECT_EQ(albumPage().scrollSwipe()->_listPointPage.size(), 3u);

    // A sideways stroke that starts and ends on thumbnails turns the page and
    // opens nothing.
    session->stage().pointerDown(470, 400);
    // A frame after each pointer event lets the swipe read every position; the stroke runs 150 px
    // leftwards from 470 to 320.
    session->frame();
    session->stage().pointerMove(400, 402);
    session->frame();
    session->stage().pointerUp(320, 405);
    session->frame();
    EXPECT_FALSE(viewer().visible());
    // After 600 ms the content rests one page over, at -465, on page 1, where box 12 is.
    session->advance(600);
    EXPECT_DOUBLE_EQ(albumPage().scrollSwipe()->_content->x(), -465);
    EXPECT_EQ(albumPage().scrollSwipe()->_currentPage, 1);
    openViewerOn(12);
    EXPECT_EQ(albumPage()._currentPhotoSelected, 12);
    // Opening slides the viewer in to -35, the update lock to -55.8, and moves the line menu off
    // to -500; closing returns them to 1500, 1500 and 115.
    EXPECT_DOUBLE_EQ(shell().photoPlayer_mc->x(), -35);
    EXPECT_DOUBLE_EQ(shell().updateLock_mc->x(), -55.8);
    EXPECT_DOUBLE_EQ(shell().lineMenu_mc->y(), -500);
    EXPECT_EQ(viewer()._currentId, 12);
    // Box 12 shows as 13 of 20, the index plus one.
    EXPECT_EQ(counter(), u"13 / 20");
    EXPECT_EQ(viewer().bar_mc->child<platform::TextField>("bar_txt")->text(),
              testing::farsi(viewerTitle(12), testing::kViewerStyle));
    EXPECT_EQ(viewer().feed._imageUrl, albumPage().photos()._imageUrl) << "shared, not copied";
    waitForPhoto();

    // The next button lowers the counter (13 to 12) and the previous button raises it (12 to 14
    // after two).
    step(viewer().next_btn);
    EXPECT_EQ(counter(), u"12 / 20");
    step(viewer().pre_btn);
    step(viewer().pre_btn);
    EXPECT_EQ(counter(), u"14 / 20");
    // Opening the viewer adds nothing to the back list.
    EXPECT_EQ(shell().backListData().size(), 3u) << "the viewer is not a page";
}

TEST_F(PhotosTest, TheViewersSpinnerStopsOnceThePhotoShowsAndNothingIsDrawnAfter) {
    fake.answer("GetAlbumImages",
                FakeService::list({image("p", large(480, 720)), image("p", large(480, 720))}));
    openAlbumPage();
    openViewerOn(0);
    // The spinner shows and plays from the moment the viewer opens until the photo is in.
    EXPECT_TRUE(viewer().loading_mc->visible());
    EXPECT_TRUE(viewer().loading_mc->isPlaying());
    waitForPhoto();
    EXPECT_FALSE(viewer().loading_mc->visible());
    EXPECT_FALSE(viewer().loading_mc->isPlaying());
    session->advance(100);
    // Counts draws over 5000 ms of rest; none means nothing on the stage still animates.
    EXPECT_EQ(drawsWhileResting(5000), 0u) << "a viewer at rest draws nothing";
    // The next photo turns it again until it shows.
    step(viewer().pre_btn);
    EXPECT_TRUE(viewer().loading_mc->visible());
    EXPECT_TRUE(viewer().loading_mc->isPlaying());
}

TEST_F(PhotosTest, KeysStepTheViewerAndEscapeClosesItThenGoesBack) {
    fake.answer("GetAlbumImages",
                FakeService::list({image("p", large(480, 720)), image("p", large(480, 720)),
                                   image("p", large(480, 720))}));
    openAlbumPage();
    openViewerOn(1);
    // Each key is pressed and released, then one frame runs so the viewer reacts before the check.
    auto key = [&](unsigned code, platform::KeyModifiers mods = {}) {
        session->stage().keyDown(code, mods);
        session->stage().keyUp(code, mods);
        session->frame();
    };
    // Left goes on as a right-to-left reader does (the next button), Right
    // back (the previous button).
    key(platform::Keyboard::LEFT);
    // From box 1 (2 of 3), Left goes to 1 of 3 as the next button does; Right twice from there
    // reaches 3 of 3.
    EXPECT_EQ(counter(), u"1 / 3");
    key(platform::Keyboard::RIGHT);
    key(platform::Keyboard::RIGHT);
    EXPECT_EQ(counter(), u"3 / 3");
    key(platform::Keyboard::ESCAPE);
    EXPECT_FALSE(viewer().visible());
    EXPECT_FALSE(viewer().loading_mc->isPlaying());
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList) << "the album stays";
    // Escape on an open viewer closes only the viewer and never asks the system to exit.
    EXPECT_FALSE(context().platform().system().exitRequested());
    // Backspace and Alt+Left close it too; with it closed they go back.
    openViewerOn(0);
    key(platform::Keyboard::BACKSPACE);
    EXPECT_FALSE(viewer().visible());
    openViewerOn(0);
    key(platform::Keyboard::LEFT, {.alt = true});
    EXPECT_FALSE(viewer().visible());
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    key(platform::Keyboard::ESCAPE);
    // With the viewer closed, Escape goes back a page, here to the album list.
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::PhotoList);
    EXPECT_FALSE(context().platform().system().exitRequested());
}

TEST_F(PhotosTest, NextAndPreviousWrapAroundTheAlbum) {
    fake.answer("GetAlbumImages",
                FakeService::list({image("p", large(480, 720), "", "-"),
                                   image("p", large(480, 720)), image("p", large(480, 720))}));
    openAlbumPage();
    openViewerOn(0);
    // The first record's title "-" is shown as empty text.
    EXPECT_TRUE(viewer().bar_mc->child<platform::TextField>("bar_txt")->text().empty())
        << "a title of \"-\" shows nothing";
    step(viewer().next_btn);
    // Stepping past either end wraps: next on 1 gives 3, previous on 3 gives 1.
    EXPECT_EQ(counter(), u"3 / 3") << "next on the first photo shows the last";
    step(viewer().pre_btn);
    EXPECT_EQ(counter(), u"1 / 3") << "previous on the last photo shows the first";
    step(viewer().pre_btn);
    EXPECT_EQ(counter(), u"2 / 3");
    waitForPhoto();
    // The photo clip lives in the photo area, and only one clip is there after several steps.
    EXPECT_EQ(viewer()._photoLargeLoader->parent(), viewer().kernel_mc);
    EXPECT_EQ(photoClips(), 1) << "one photo clip at a time";
}

TEST_F(PhotosTest, AnAlbumOfOnePhotoReloadsItOnEitherArrow) {
    fake.answer("GetAlbumImages", FakeService::list({image("l", large(720, 480))}));
    openAlbumPage();
    openViewerOn(0);
    waitForPhoto();
    // With one photo, both buttons tear down the clip and build it again; Liveness reports whether
    // the old clip still exists.
    for (auto* button : {viewer().next_btn, viewer().pre_btn}) {
        const platform::Liveness before(*viewer()._photoLargeLoader);
        step(button);
        EXPECT_FALSE(before.alive()) << "the clip is rebuilt";
        EXPECT_EQ(counter(), u"1 / 1");
        waitForPhoto();
    }
}

// The photo area and each photo's clip take touches but are never drawn: the
// viewer's black around a landscape photo is the black of its background,
// untouched (a see-through shape drawn over it would still lower the
// frame's alpha there).
TEST_F(PhotosTest, AroundAPhotoTheViewerDrawsOnlyItsBlack) {
    fake.answer("GetAlbumImages", FakeService::list({image("l", large(720, 480))}));
    openAlbumPage();
    openViewerOn(0);
    waitForPhoto();
    // Draws the stage once so the snapshot holds the current frame.
    session->renderer().draw(session->stage());
    const auto shot = session->renderer().snapshot();
    // Stage points in the photo area beside the photo: one also under the
    // turned clip of the photo, one under the photo area only.
    for (const auto& [x, y] : {std::pair{75, 300}, std::pair{300, 800}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // memcpy reads the four bytes whatever their alignment; the offset is y rows of pitch
        // bytes plus four bytes per pixel, so (75, 300) starts at 300 * pitch + 300.
        std::uint32_t argb;
        std::memcpy(&argb,
                    static_cast<const std::uint8_t*>(shot->surface()->pixels) +
                        y * shot->surface()->pitch + x * 4,
                    4);
        // Opaque black, 0xff000000 in ARGB: nothing see-through was drawn over the background.
        EXPECT_EQ(argb, 0xff000000u);
    }
    // A touch on the photo area is the viewer's: it stays, on the same photo.
    tap(300, 800);
    EXPECT_TRUE(viewer().visible());
    EXPECT_EQ(counter(), u"1 / 1");
    EXPECT_TRUE(photoShown());
}

TEST_F(PhotosTest, PhotosArePlacedTurnedAndScaledToTheBand) {
    struct Case {
        const char* orientation;
        int w, h;
        double x, rotation, scale;
    };
    // The band is 480 wide (x 35 to 515) and 800 tall; a landscape photo is turned 90 degrees
    // about x = 515, so 1440 x 960 becomes 960 x 1440 and is halved to 480 x 720, while portrait
    // 400 x 1600 is halved to 200 x 800 to fit the height.
    const Case cases[] = {
        {"l", 720, 480, 515, 90, 1},     // landscape, turned
        {"p", 480, 720, 35, 0, 1},       // portrait
        {"L", 480, 720, 35, 0, 1},       // only the lower-case l is landscape
        {"l", 1440, 960, 515, 90, 0.5},  // too large: scaled down to fit
        {"p", 960, 1440, 35, 0, 0.5},    // too wide
        {"p", 400, 1600, 35, 0, 0.5},    // too long
        {"p", 200, 100, 35, 0, 1},       // small ones stay as they are
    };
    std::vector<std::string> images;
    for (const Case& c : cases) images.push_back(image(c.orientation, large(c.w, c.h)));
    fake.answer("GetAlbumImages", FakeService::list(images));
    openAlbumPage();
    openViewerOn(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // The previous button raises the index, so pass i shows case i.
        waitForPhoto();
        auto* clip = viewer()._photoLargeLoader;
        EXPECT_DOUBLE_EQ(clip->x(), c.x);
        EXPECT_DOUBLE_EQ(clip->y(), 0);
        EXPECT_DOUBLE_EQ(clip->rotation(), c.rotation);
        ASSERT_NE(picture(), nullptr);
        EXPECT_DOUBLE_EQ(picture()->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(picture()->scaleY(), c.scale);
        // Bounds in the photo area's space, with a small tolerance, must stay inside the band
        // whatever the turn and scale.
        const platform::Rectangle b = picture()->getBounds(viewer().kernel_mc);
        EXPECT_GE(b.x, 35 - 1e-6);
        EXPECT_LE(b.x + b.width, 515 + 1e-6);
        EXPECT_GE(b.y, -1e-6);
        EXPECT_LE(b.y + b.height, 800 + 1e-6);
        if (i == 0) screenshot("photos-viewer-fake-landscape.png");
        step(viewer().pre_btn);
    }
}

TEST_F(PhotosTest, SteppingOnCancelsTheEarlierPhotosDownload) {
    // The first photo is held so it is still downloading when the test steps away from it.
    fake.answer("GetAlbumImages", FakeService::list({image("l", fake.picture("held1.png")),
                                                     image("p", large(480, 720))}));
    openAlbumPage();
    openViewerOn(0);
    session->advance(100);
    ASSERT_TRUE(viewer().preloader()->loading());
    const platform::Liveness firstLoader(*viewer().preloader());
    step(viewer().pre_btn);
    // Stepping destroys the first photo's preloader, and its download with it.
    EXPECT_FALSE(firstLoader.alive()) << "its download went with it";
    waitForPhoto();
    fake.releaseHeldPictures();
    // Releasing the held picture afterwards must not move or turn the portrait clip shown now, nor
    // add a second clip.
    session->advance(500);
    auto* clip = viewer()._photoLargeLoader;
    EXPECT_DOUBLE_EQ(clip->x(), 35) << "the portrait photo keeps its own place";
    EXPECT_DOUBLE_EQ(clip->rotation(), 0);
    EXPECT_EQ(photoClips(), 1);
    EXPECT_EQ(counter(), u"2 / 2");
}

TEST_F(PhotosTest, ClosingWhileAPhotoLoadsRemovesItAtOnce) {
    fake.answer("GetAlbumImages", FakeService::list({image("p", fake.picture("held1.png"))}));
    openAlbumPage();
    openViewerOn(0);
    session->advance(100);
    ASSERT_NE(viewer()._photoLargeLoader, nullptr);
    // The clip exists but stays invisible until its picture arrives.
    EXPECT_DOUBLE_EQ(viewer()._photoLargeLoader->alpha(), 0) << "invisible while it loads";
    const auto history = shell().backListData();
    const platform::Liveness loader(*viewer().preloader());
    // Closing mid-download removes the clip and its preloader at once and leaves the back list
    // unchanged.
    tapCentre(viewer().close_mc);
    EXPECT_FALSE(loader.alive()) << "its download is cancelled";
    EXPECT_EQ(photoClips(), 0);
    EXPECT_EQ(viewer()._photoLargeLoader, nullptr);
    EXPECT_FALSE(viewer().visible());
    EXPECT_DOUBLE_EQ(viewer().x(), 1500);
    EXPECT_DOUBLE_EQ(shell().updateLock_mc->x(), 1500);
    EXPECT_DOUBLE_EQ(shell().lineMenu_mc->y(), 115);
    EXPECT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    EXPECT_EQ(shell().backListData(), history);
    fake.releaseHeldPictures();
    session->advance(500);
    // The released picture arrives after the viewer closed and adds no clip.
    EXPECT_EQ(photoClips(), 0) << "the load finishes unseen";

    openViewerOn(0);
    EXPECT_EQ(photoClips(), 1) << "opens again";
    waitForPhoto();
}

// The photo is decoded off the UI thread; a viewer closed meanwhile drops it:
// nothing arrives later, its pixels are let go, and it opens again.
TEST_F(PhotosTest, ClosingWhileAPhotoIsDecodedDropsIt) {
    fake.answer("GetAlbumImages", FakeService::list({image("l", large(1440, 960))}));
    openAlbumPage();
    waitFor([&] { return albumPage().list().picturesDone(); });  // every thumbnail in
    // Taken after every thumbnail is in, so only the viewer's picture can change this count.
    const std::size_t held = context().platform().pictures().used();
    openViewerOn(0);
    // Waits until the download is done and decoding has started, so the close lands during the
    // decode.
    waitFor([&] { return viewer().preloader() && viewer().preloader()->decoding(); });
    const platform::Liveness loader(*viewer().preloader());
    viewer().closeViewer();
    EXPECT_FALSE(loader.alive());
    EXPECT_FALSE(viewer().visible());
    // The decoder's queue empties and the picture count returns to the baseline: the dropped
    // decode leaves no pixels behind.
    waitFor([&] {
        return context().platform().pictureDecoder().pending() == 0 &&
               context().platform().pictures().used() == held;
    });
    session->advance(500);
    EXPECT_EQ(photoClips(), 0);
    EXPECT_EQ(viewer()._photoLargeLoader, nullptr);
    EXPECT_EQ(context().platform().pictures().used(), held);

    // Opening again after the dropped decode loads and shows the photo normally.
    openViewerOn(0);
    waitForPhoto();
    EXPECT_EQ(photoClips(), 1);
}

TEST_F(PhotosTest, AFailingThumbnailLeavesOnlyItsOwnBoxEmpty) {
    std::vector<std::string> images;
    for (int i = 0; i < 9; ++i) {
        // Only boxes 4 and 5 get failing thumbnails, one missing and one not a picture.
        const std::string thumb = i == 4   ? fake.picture("missing.png")
                                  : i == 5 ? fake.picture("notpicture.png")
                                           : fake.picture("ok.png");
        images.push_back(image("p", large(480, 720), thumb));
    }
    fake.answer("GetAlbumImages", FakeService::list(images));
    openAlbumPage();
    waitFor([&] { return albumPage().list().picturesDone(); });
    session->frame();
    for (int i = 0; i < 9; ++i) {
        auto* holder = albumPage().list().cell(i)->child<platform::MovieClip>("newsPhoto_mc");
        bool hasPicture = false;
        // A box has its picture when its holder has a Loader child.
        for (int k = 0; k < holder->numChildren(); ++k)
            hasPicture = hasPicture || dynamic_cast<Loader*>(holder->getChildAt(k));
        EXPECT_EQ(hasPicture, i != 4 && i != 5) << i;
        // Every box's spinner is hidden, including the two that failed.
        EXPECT_FALSE(holder->getChildByName("preloader_mc")->visible()) << i;
    }
}

TEST_F(PhotosTest, AFailingLargePhotoShowsTheSignAndTheButtonsStillWork) {
    fake.answer("GetAlbumImages",
                FakeService::list({image("p", fake.picture("missing.png"), "", "عکس گم شده"),
                                   image("l", large(720, 480))}));
    openAlbumPage();
    openViewerOn(0);
    // A missing large photo shows the failed sign and stops the spinner.
    waitFor([&] { return viewer().failed_mc->visible(); });
    EXPECT_FALSE(viewer().loading_mc->visible()) << "the spinner stops";
    screenshot("photos-viewer-fake-failed.png");
    // Stepping on hides the failed sign and starts the spinner for the next photo; stepping back
    // shows the sign again.
    step(viewer().pre_btn);
    EXPECT_FALSE(viewer().failed_mc->visible());
    EXPECT_TRUE(viewer().loading_mc->visible());
    waitForPhoto();
    step(viewer().next_btn);
    waitFor([&] { return viewer().failed_mc->visible(); });
    tapCentre(viewer().close_mc);
    EXPECT_FALSE(viewer().visible());
}

// A GIF of 43 bytes announcing a 65,328 x 30,000 frame, as a thumbnail and
// as the large photo: its box stays empty, the viewer shows its failed sign,
// and nothing of it is kept.
TEST_F(PhotosTest, ATinyGifAnnouncingAHugeFrameShowsAsAFailedPhoto) {
    // A local HTTP server made with httplib serves the GIF; its address is used both as the
    // thumbnail and as the large photo of the first record.
    testing::LoopbackServer bombs([](httplib::Server& s) {
        s.Get("/bomb.gif", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(testing::tinyGifOfAHugeFrame(), "image/gif");
        });
    });
    const std::string bomb = bombs.url("/bomb.gif");
    // Peak resident size before the album opens, so the later difference covers both loads of the
    // GIF.
    const long before = peakKilobytes();
    fake.answer("GetAlbumImages",
                FakeService::list({image("p", bomb, bomb), image("l", large(720, 480))}));
    openAlbumPage();
    waitFor([&] { return albumPage().list().picturesDone(); });
    session->frame();
    auto* box = albumPage().list().cell(0)->child<platform::MovieClip>("newsPhoto_mc");
    // The first box has no picture and no spinner, while the second, normal record's box still
    // gets its picture.
    EXPECT_FALSE(testing::hasPicture(box));
    EXPECT_FALSE(box->getChildByName("preloader_mc")->visible());
    EXPECT_TRUE(testing::hasPicture(
        albumPage().list().cell(1)->child<platform::MovieClip>("newsPhoto_mc")));

    openViewerOn(0);
    waitFor([&] { return viewer().failed_mc->visible(); });
    EXPECT_FALSE(viewer().loading_mc->visible());
    EXPECT_EQ(picture(), nullptr);
    // Decoding it would have taken about 2 GB.
    EXPECT_LT(peakKilobytes() - before, 256 * 1024);
}

TEST_F(PhotosTest, AnAlbumWithoutPhotosShowsAnEmptyHeaderAndNothingToTap) {
    fake.answer("GetAlbumImages", FakeService::list({}));
    openAlbumPage();
    auto* header = albumPage().child<platform::MovieClip>("extraNote_mc");
    EXPECT_TRUE(header->visible());
    EXPECT_TRUE(header->child<platform::TextField>("groupName_txt")->text().empty());
    // No rows, and a _totalPages of -1, so no box exists to tap.
    EXPECT_EQ(albumPage().list().rows(), 0u);
    EXPECT_EQ(albumPage().scrollSwipe()->_totalPages, -1);
    // Taps over where boxes would be open nothing.
    for (double y : {400.0, 500.0, 700.0}) tap(320, y);
    EXPECT_FALSE(viewer().visible());
}

TEST_F(PhotosTest, OddPhotoRecordsShowWhatTheyCan) {
    // A bare orientation, an orientation with a title only, bad addresses for both pictures, a
    // file that is not a picture, and an oversize 5000 x 10 picture: all five still get a box.
    fake.answer("GetAlbumImages",
                FakeService::list({"l", "p@@عنوان", image("p", "not an address", "ftp://x/y.png"),
                                   image("p", fake.picture("notpicture.png")),
                                   image("p", large(5000, 10))}));
    openAlbumPage();
    ASSERT_EQ(testing::rowCells(albumPage().list()).size(), 5u);
    for (std::size_t box = 0; box < 5; ++box) {
        SCOPED_TRACE(box);
        openViewerOn(box);
        // char16_t(u'1' + box) gives the one-based digit, box 3 giving "4 / 5"; this holds for
        // boxes under 9.
        EXPECT_EQ(counter(), std::u16string(u"") + char16_t(u'1' + box) + u" / 5");
        // Every one of these records ends on the failed sign, and closing works from there.
        waitFor([&] { return viewer().failed_mc->visible(); });
        tapCentre(viewer().close_mc);
        ASSERT_FALSE(viewer().visible());
    }
}

// ---------------------------------------------------------------------------
// The viewer and the update window.

TEST_F(PhotosTest, ClosingTheViewerLeavesTheUpdateWindowsLock) {
    // The version answer is held so the update window only appears after the viewer is open.
    fake.answer("CurrentVersion", FakeService::held(FakeService::text("3.0")));
    fake.answer("GetUpdateLink", FakeService::text("https://sorvan.example/new"));
    fake.answer("GetAlbumImages", FakeService::list({image("p", large(480, 720))}));
    openAlbumPage();
    openViewerOn(0);
    fake.releaseHeldAnswers();
    // The update window leaves its parked x of 1500 once the held answers are released.
    waitFor([&] { return shell().updateWin_mc->x() != 1500; });
    EXPECT_DOUBLE_EQ(shell().updateLock_mc->x(), -55.8);
    tapCentre(viewer().close_mc);
    EXPECT_FALSE(viewer().visible());
    // Viewer and update window both use the lock at -55.8, and closing the viewer leaves it while
    // the update window is up.
    EXPECT_DOUBLE_EQ(shell().updateLock_mc->x(), -55.8) << "the update window still needs it";
}

// ---------------------------------------------------------------------------
// Against the reference service.

TEST_F(PhotosTest, ReferenceAlbumsFromTheMenuToTheViewer) {
    // Connects to the reference service instead of the fake, so counts and pictures come from its
    // data.
    startClient();
    openAlbums();
    waitForReadyList();
    session->advance(600);
    EXPECT_EQ(testing::rowCells(albums().list()).size(), 8u);
    screenshot("photos-albums.png");

    // The second row is the album with odd pictures.
    tap(320, kListTop + kRowHeight + 60);
    ASSERT_EQ(shell().currentPage()->name(), assets::cls::SmallPhotoList);
    waitFor([&] { return albumPage().scrollSwipe() != nullptr; });
    waitFor([&] { return albumPage().list().picturesDone(); });
    session->advance(1100);
    // The second album holds ten pictures, and box 3's thumbnail is missing, so its holder has no
    // Loader.
    ASSERT_EQ(testing::rowCells(albumPage().list()).size(), 10u);
    screenshot("photos-album.png");
    auto* missingThumb = albumPage().list().cell(3)->child<platform::MovieClip>("newsPhoto_mc");
    for (int k = 0; k < missingThumb->numChildren(); ++k)
        EXPECT_EQ(dynamic_cast<Loader*>(missingThumb->getChildAt(k)), nullptr);

    openViewerOn(0);
    waitForPhoto();
    session->advance(100);
    // The first photo is landscape and turned 90 degrees; the next is portrait and not turned.
    EXPECT_DOUBLE_EQ(viewer()._photoLargeLoader->rotation(), 90);
    screenshot("photos-viewer-landscape.png");
    step(viewer().pre_btn);
    waitForPhoto();
    session->advance(100);
    EXPECT_DOUBLE_EQ(viewer()._photoLargeLoader->rotation(), 0);
    screenshot("photos-viewer-portrait.png");
    step(viewer().pre_btn);
    waitForPhoto();
    // The third photo is oversize and drawn at half scale to fit the band.
    EXPECT_DOUBLE_EQ(picture()->scaleX(), 0.5) << "an oversize photo fits the band";
    // Three more steps from 3 of 10 reach 6 of 10, whose large photo fails.
    for (int i = 0; i < 3; ++i) step(viewer().pre_btn);
    EXPECT_EQ(counter(), u"6 / 10");
    waitFor([&] { return viewer().failed_mc->visible(); });
    session->advance(100);
    screenshot("photos-viewer-failed.png");
}

}  // namespace
}  // namespace tandemlark
