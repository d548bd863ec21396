#include "pages/DraggableText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pages/RowColumn.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark::pages {

using platform::TextField;

ScrollMOTION* showDraggableText(TextField& field, std::u16string text) {
    field.setText(std::move(text));
    field.setVisible(true);
    platform::DisplayObjectContainer* parent = field.parent();
    const double gutter = TextField::kGutter;
    if (!parent || field.numLines() == 0) return nullptr;
    const double lineHeight = field.textHeight() / double(field.numLines());
    // Blank lines at the end carry nothing: the text ends with its last words.
    const auto lines = std::make_shared<std::vector<std::u16string>>(field.lines());
    while (!lines->empty() && lines->back().find_first_not_of(u' ') == std::u16string::npos)
        lines->pop_back();
    if (double(lines->size()) * lineHeight + 2 * gutter <= field.boxHeight()) return nullptr;
    // A piece holds about a box of lines: few pieces exist at a time.
    const std::size_t perPiece =
        std::size_t(std::max(1.0, std::floor((field.boxHeight() - 2 * gutter) / lineHeight)));
    const std::size_t pieces = (lines->size() + perPiece - 1) / perPiece;
    const double width = field.boxWidth();
    const platform::TextFormat format = field.format();
    // Each piece lays its lines out as the field would: line k of the text
    // lands at gutter + k * lineHeight in the column.
    auto makePiece = [lines, perPiece, lineHeight, width, format,
                      gutter](std::size_t i) -> std::unique_ptr<platform::DisplayObject> {
        const std::size_t from = i * perPiece;
        const std::size_t to = std::min(lines->size(), from + perPiece);
        std::u16string joined;
        for (std::size_t k = from; k < to; ++k) {
            if (k > from) joined += u'\n';
            joined += (*lines)[k];
        }
        auto piece =
            std::make_unique<TextField>(width, double(to - from) * lineHeight + 2 * gutter);
        piece->setFormat(format);
        piece->setMultiline(true);
        piece->setText(std::move(joined));
        piece->mouseEnabled = false;
        return piece;
    };
    auto column =
        std::make_unique<RowColumn>(pieces, double(perPiece) * lineHeight, width, makePiece,
                                    double(lines->size()) * lineHeight + 2 * gutter);
    RowColumn& rows = *column;
    rows.showBand(0, field.boxHeight());

    auto made = std::make_unique<ScrollMOTION>();
    ScrollMOTION& scroller = static_cast<ScrollMOTION&>(
        parent->addChildAt(std::move(made), parent->getChildIndex(field) + 1));
    scroller.configScroll(field.x(), field.y(), field.boxWidth(), field.boxHeight(),
                          std::move(column));
    rows.follow(scroller);
    field.setVisible(false);
    return &scroller;
}

}  // namespace tandemlark::pages
