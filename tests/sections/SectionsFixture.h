#pragma once

// A client session against a test service whose answers the test writes, with
// what the tables of this folder need to read the pages: where a page shows
// its first record, named children by path, and waiting until a page has
// shown its answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clubs/FCList.h"
#include "competitions/Chart.h"
#include "competitions/MatchGroups.h"
#include "pages/ListPage.h"
#include "photos/PhotoPlayer.h"
#include "photos/SmallPhotoList.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "scores/MatchTimeBar.h"
#include "scores/ScoreLiveInfo.h"
#include "support/FakeService.h"
#include "support/LiveFixture.h"
#include "widgets/PreloaderPhoto.h"

namespace tandemlark::testing {

// Splits a record text at every "@@" (the test's own reading of a record).
inline std::vector<std::string> splitRecord(const std::string& record) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at = record.find("@@"); at != std::string::npos;
         from = at + 2, at = record.find("@@", from))
        fields.push_back(record.substr(from, at - from));
    fields.push_back(record.substr(from));
    return fields;
}

inline std::string joinRecord(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "@@" : "") + fields[i];
    return out;
}

// A named descendant by its path of names ("a.b"; "" for `from` itself);
// null when missing.
inline platform::DisplayObject* at(platform::DisplayObject* from, const std::string& path) {
    if (path.empty()) return from;
    std::size_t begin = 0;
    while (from && begin <= path.size()) {
        const std::size_t end = std::min(path.find('.', begin), path.size());
        auto* parent = dynamic_cast<platform::DisplayObjectContainer*>(from);
        from = parent ? parent->getChildByName(path.substr(begin, end - begin)) : nullptr;
        begin = end + 1;
    }
    return from;
}

inline std::u16string textAt(platform::DisplayObject* from, const std::string& path) {
    auto* t = dynamic_cast<platform::TextField*>(at(from, path));
    return t ? t->text() : u"<no text field " + std::u16string(path.begin(), path.end()) + u">";
}

// The frame a clip shows; -1 when there is none.
inline int frameAt(platform::DisplayObject* from, const std::string& path) {
    auto* clip = dynamic_cast<platform::MovieClip*>(at(from, path));
    return clip ? clip->currentFrame() : -1;
}

// The downloaded picture a holder shows, if any.
inline const Loader* pictureAt(platform::DisplayObject* from, const std::string& path) {
    auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(at(from, path));
    for (int i = 0; holder && i < holder->numChildren(); ++i)
        if (auto* l = dynamic_cast<const Loader*>(holder->getChildAt(i)); l && l->content())
            return l;
    return nullptr;
}

class SectionsTest : public LiveFixture {
  protected:
    // A record text with "PIC/" standing for the test service's pictures.
    std::string withPictures(std::string record) {
        const std::string token = "PIC/", pictures = fake.picture("");
        for (auto p = record.find(token); p != std::string::npos;
             p = record.find(token, p + pictures.size()))
            record.replace(p, token.size(), pictures);
        return record;
    }

    platform::MovieClip* page() { return shell().currentPage(); }

    // Row `i` of the page's list: the cell that shows record i.
    platform::DisplayObjectContainer* row(std::size_t i) {
        auto* p = page();
        if (auto* list = dynamic_cast<ListPage*>(p)) return list->list().cell(i);
        if (auto* details = dynamic_cast<ScoreLiveInfo*>(p)) return details->list().cell(i);
        if (auto* chart = dynamic_cast<Chart*>(p))
            return chart->kernelCells() ? dynamic_cast<platform::DisplayObjectContainer*>(
                                              chart->kernelCells()->row(i))
                                        : nullptr;
        return nullptr;
    }
    MatchTimeBar* scoreboard() {
        auto* details = dynamic_cast<ScoreLiveInfo*>(page());
        return details ? details->scoreboard() : nullptr;
    }
    PhotoPlayer& viewer() { return dynamic_cast<PhotoPlayer&>(*shell().photoPlayer_mc); }

    // Until the page on show has its answer, its pictures and its fades
    // behind it.
    void waitUntilShown() {
        waitFor([&] { return page() && page()->getChildByName("preloader_mc") == nullptr; });
        quiet();
        session->settle(3000);
        session->advance(1100);
        quiet();
    }
    // The text a page shows for `text` with a class's conversion.
    static std::u16string shown(const std::string& text, const pages::FarsiStyle& style) {
        return farsi(text, style);
    }

    FakeService fake;
};

}  // namespace tandemlark::testing
