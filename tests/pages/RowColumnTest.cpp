#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pages/RowColumn.h"
#include "platform/Font.h"
#include "support/WidgetFixture.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {
namespace {

using pages::RowColumn;

constexpr double kRow = 101, kWindow = 500;

class RowColumnTest : public testing::WidgetTest {
  protected:
    // A scroller at the stage's origin with a 500 x 500 window over a
    // column of `count` rows, each a shape named after its index.
    RowColumn& makeList(std::size_t count) {
        list = std::make_unique<RowColumn>(ctx, count, kRow, 500, [this](std::size_t i) {
            ++made;
            auto row = std::make_unique<platform::Shape>(ctx);
            row->addRect({0, 0, 500, kRow}, i % 2 ? 0xdddddd : 0x3333cc);
            row->setName(std::to_string(i));
            return row;
        });
        list->showBand(0, kWindow);
        scroller = &stage->add(std::make_unique<ScrollMOTION>(library));
        scroller->configScroll(0, 0, 500, kWindow, list->takeColumn());
        list->follow(*scroller->mask());
        return *list;
    }
    // Every row that exists sits at its index times the row height.
    static void expectRowsInPlace(const RowColumn& rows) {
        for (std::size_t i = 0; i < rows.count(); ++i)
            if (auto* r = rows.row(i)) {
                EXPECT_EQ(r->name(), std::to_string(i));
                EXPECT_DOUBLE_EQ(r->y(), double(i) * kRow);
            }
    }
    // A fast flick upwards, then the throw runs out.
    void flickUp() {
        stage->pointerDown(250, 450);
        for (int i = 1; i <= 4; ++i) {
            frames(1);
            stage->pointerMove(250, 450 - 100 * i);
        }
        stage->pointerUp(250, 50);
        runMs(3000);
    }

    std::unique_ptr<RowColumn> list;
    ScrollMOTION* scroller = nullptr;
    int made = 0;
};

TEST_F(RowColumnTest, AShortColumnIsMadeWholeAndMeasuresItsRows) {
    RowColumn& rows = makeList(16);
    EXPECT_EQ(rows.rowsMade(), 16u);
    EXPECT_DOUBLE_EQ(rows.column()->height(), 16 * kRow);
    expectRowsInPlace(rows);
    RowColumn none(ctx, 0, kRow, 500, nullptr);
    none.showBand(0, kWindow);
    EXPECT_EQ(none.rowsMade(), 0u);
    EXPECT_DOUBLE_EQ(none.column()->height(), 0);
}

TEST_F(RowColumnTest, ALongColumnKeepsOnlyTheRowsNearTheWindow) {
    RowColumn& rows = makeList(10000);
    const std::size_t bound =
        std::size_t((kWindow * (1 + 2 * RowColumn::kReachInWindows)) / kRow) + 2;
    EXPECT_LE(rows.rowsMade(), bound);
    EXPECT_DOUBLE_EQ(rows.column()->height(), 10000 * kRow) << "the scroller sees the whole column";

    // The owner moves the column far down: only rows around the window
    // there exist, the first ones are gone.
    scroller->movingClip()->setY(-500000);
    frames(1);
    EXPECT_EQ(rows.row(0), nullptr);
    ASSERT_NE(rows.row(std::size_t(500000 / kRow)), nullptr);
    EXPECT_LE(rows.rowsMade(), bound);
    expectRowsInPlace(rows);

    // Flicks bring the column's end into the window; the last row is there.
    scroller->movingClip()->setY(-(10000 * kRow - 2000));
    frames(1);
    flickUp();
    EXPECT_DOUBLE_EQ(scroller->movingClip()->y(), kWindow - 10000 * kRow);
    ASSERT_NE(rows.row(9999), nullptr);
    EXPECT_LE(rows.rowsMade(), bound);
    EXPECT_LT(made, 200) << "rows are made as they come near, not all at once";
}

}  // namespace
}  // namespace tandemlark
