#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/PictureDecoder.h"
#include "support/Pictures.h"
#include "support/StageFixture.h"

using namespace tandemlark::platform;

namespace {

class PictureDecoderTest : public tandemlark::testing::StageTest {
  protected:
    // Runs frames of UI work (stage time standing still) until `done` holds,
    // at most 15 s of real time for the decoding thread.
    bool tickUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ctx.runtime().tick();
            std::this_thread::yield();
        }
        return true;
    }
    PictureDecoder& decoder() { return ctx.pictureDecoder(); }
};

// What arrives: on the UI thread, never inside decode, fitted to its box,
// with its opacity known and, when asked, its turned copy made (it counts
// against the budget as much as the picture), or why there is no picture.
TEST_F(PictureDecoderTest, ResultsArriveOnTheUiThreadOnALaterFrame) {
    struct Case {
        std::string bytes;
        int fitWidth, fitHeight;
        std::optional<bool> turn;
        int width, height;  // 0: no picture
        std::size_t budgetBytes;
    };
    const Case cases[] = {
        {tandemlark::testing::pngOf(300, 200, 0xff336699), 0, 0, std::nullopt, 300, 200,
         300 * 200 * 4},
        {tandemlark::testing::pngOf(300, 200, 0xff336699), 150, 150, true, 150, 100,
         2 * 150 * 100 * 4},
        {"not a picture", 0, 0, std::nullopt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto ui = std::this_thread::get_id();
        std::optional<DecodeResult> got;
        std::thread::id deliveredOn;
        auto ticket =
            decoder().decode(c.bytes, c.fitWidth, c.fitHeight, c.turn, [&](DecodeResult r) {
                got = std::move(r);
                deliveredOn = std::this_thread::get_id();
            });
        EXPECT_FALSE(got) << "never inside decode";
        EXPECT_TRUE(ticket.pending());
        EXPECT_TRUE(ctx.runtime().busy()) << "a session waiting for work waits for it";
        ASSERT_TRUE(tickUntil([&] { return got.has_value(); }));
        EXPECT_EQ(deliveredOn, ui);
        EXPECT_FALSE(ticket.pending());
        EXPECT_EQ(decoder().pending(), 0u);
        if (c.width == 0) {
            EXPECT_FALSE(*got);
            EXPECT_NE(got->error, "");
            continue;
        }
        ASSERT_TRUE(*got) << got->error;
        EXPECT_EQ(got->picture->width(), c.width);
        EXPECT_EQ(got->picture->height(), c.height);
        EXPECT_TRUE(got->picture->opaque());
        EXPECT_EQ(ctx.pictures().used(), c.budgetBytes);
        got.reset();
        EXPECT_EQ(ctx.pictures().used(), 0u) << "all of it is given back";
    }
}

// A job whose ticket is dropped (its page closed) is never delivered, whether
// it was waiting, being decoded or done; its picture is let go; the jobs
// after it still arrive.
TEST_F(PictureDecoderTest, ADroppedTicketIsNeverDelivered) {
    const std::string photo = tandemlark::testing::pngOf(800, 600, 0xff808080);
    int dropped = 0;
    bool kept = false;
    {
        auto first = decoder().decode(photo, 0, 0, true, [&](DecodeResult) { ++dropped; });
        auto second = decoder().decode(photo, 0, 0, std::nullopt, [&](DecodeResult) { ++dropped; });
    }
    auto third = decoder().decode(photo, 0, 0, std::nullopt, [&](DecodeResult) { kept = true; });
    ASSERT_TRUE(tickUntil([&] { return kept; }));
    third.cancel();
    // One decoded (its pixels counted) but not yet delivered: no frame ran.
    auto fourth = decoder().decode(photo, 0, 0, std::nullopt, [&](DecodeResult) { ++dropped; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (ctx.pictures().used() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_GT(ctx.pictures().used(), 0u);
    fourth.cancel();
    EXPECT_FALSE(fourth.pending());
    EXPECT_TRUE(tickUntil([&] { return ctx.pictures().used() == 0 && decoder().pending() == 0; }));
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(ctx.runtime().busy());
}

// A session that ends with jobs still to decode ends at once: nothing is
// delivered, nothing is left running.
TEST(PictureDecoderEndTest, ADecoderGoingWithJobsLeftDeliversNothing) {
    int delivered = 0;
    std::vector<PictureDecoder::Ticket> tickets;
    {
        Context ctx;
        const std::string photo = tandemlark::testing::pngOf(1000, 1000, 0xff808080);
        for (int i = 0; i < 5; ++i)
            tickets.push_back(ctx.pictureDecoder().decode(photo, 0, 0, std::nullopt,
                                                          [&](DecodeResult) { ++delivered; }));
    }
    tickets.clear();  // outliving the decoder is harmless
    EXPECT_EQ(delivered, 0);
}

}  // namespace
