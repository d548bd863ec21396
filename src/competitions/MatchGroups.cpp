#include "competitions/MatchGroups.h"

#include <cmath>

#include "assets/ClassNames.h"
#include "pages/Answers.h"
#include "pages/Context.h"
#include "platform/Tween.h"
#include "service/Fields.h"
#include "service/Operations.h"

namespace tandemlark {

namespace {
// Space between two group cells.
constexpr double kCellGap = 20;
// Cell n is named "cel" followed by n; a tap reads n back from the name.
constexpr const char* kCellPrefix = "cel";
}  // namespace

MatchGroups::MatchGroups(pages::Context& context)
    : Page(context, assets::cls::MatchGroups, pages::kTitleStyle), _iconChain(context) {
    listLoader_mc = child<platform::MovieClip>("listLoader_mc");
    init();
}

void MatchGroups::init() {
    auto holder = std::make_unique<platform::MovieClip>(context());
    holder->setAlpha(0);
    _kernelCells = listLoader_mc ? &listLoader_mc->add(std::move(holder)) : nullptr;
    openService(this, &MatchGroups::BuildServiceRequest, &MatchGroups::DisplayError);
}

void MatchGroups::BuildServiceRequest(soap::LoadEvent&) {
    sendOperation(service::op::GET_MATCH_GROUPS, 0, this, &MatchGroups::DisplayResult,
                  &MatchGroups::DisplayError);
}

void MatchGroups::DisplayResult(soap::ResultEvent& e) {
    if (!_kernelCells || !_listBoxPhoto.empty()) return;
    removePreloader();
    namespace group = service::field::group;
    const auto records = pages::listRecords(e.result);
    std::vector<pages::Photo> icons;
    auto& library = pageContext().library();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto cell = library.create(assets::cls::MatchGroupsCell);
        if (!cell) continue;
        cell->setX(0);
        cell->setY(double(i) * (cell->height() + kCellGap));
        cell->setName(kCellPrefix + std::to_string(i));
        cell->addEventListener(platform::MouseEvent::MOUSE_UP, this, &MatchGroups::goToGroup);
        _listBoxPhoto.push_back(cell.get());
        _listId.push_back(records[i].text(group::ID));
        if (auto* title = cell->child<platform::TextField>("title_txt"))
            title->setText(setFarsiText(records[i].text(group::TITLE)));
        icons.push_back(pages::photoIn(cell->child<platform::MovieClip>("iconLoader_mc"),
                                       records[i].text(group::ICON)));
        _kernelCells->addChild(std::move(cell));
    }
    platform::Tween::to(*_kernelCells, 1, platform::TweenVars{.alpha = 1});
    loadPhotosGroup(std::move(icons));
}

void MatchGroups::loadPhotosGroup(std::vector<pages::Photo> icons) {
    // One at a time in list order; an icon that fails moves the chain on.
    _iconChain.start(std::move(icons), [] {});
}

void MatchGroups::goToGroup(platform::MouseEvent& e) {
    const auto* cell = dynamic_cast<const platform::DisplayObject*>(e.currentTarget);
    if (!cell || cell->name().rfind(kCellPrefix, 0) != 0) return;
    const double index = service::toNumber(cell->name().substr(std::string(kCellPrefix).size()));
    if (!(index >= 0 && index < double(_listId.size()))) return;
    // A group whose identifier is not a number names no live matches.
    const double id = service::toNumber(_listId[std::size_t(index)]);
    if (!std::isfinite(id)) return;
    requestPage(service::page::LIVE_MATCHES, id);
}

void MatchGroups::DisplayError(soap::FaultEvent&) {
    showConnectionError();
}

}  // namespace tandemlark
