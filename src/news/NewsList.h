#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/Page.h"
#include "pages/PhotoChain.h"
#include "platform/Timer.h"
#include "widgets/ScrollMOTION.h"

namespace tandemlark {

// Page 6: the latest news as a column of cells (photo, title, summary, date,
// count). Photos arrive one after another; 500 ms after the last one the
// list fades to full opacity and can be dragged, thrown and tapped. A tap
// asks for the article (page 12).
class NewsList : public Page {
  public:
    NewsList();

    // Read-only views for tests.
    platform::DisplayObjectContainer* scoreLoaderBox() const { return _scoreLoaderBox; }
    platform::DisplayObjectContainer* kernelCells() const { return _kernelCells; }
    ScrollMOTION* scrollMotion() const { return _scrollMotion; }
    const std::vector<std::string>& listId() const { return _listId; }
    bool photosLoaded() const { return _photoChain.ended(); }
    std::size_t photosInChain() const { return _photoChain.current(); }

  private:
    void init();
    void BuildServiceRequest(soap::LoadEvent& e);
    void DisplayResult(soap::ResultEvent& e);
    void DisplayError(soap::FaultEvent& e);
    void loadPhotosNews();
    void watchDog(platform::TimerEvent& e);
    void createScrollMotion();
    void runMainMenuFunction(platform::Event& e);

    double _totalCell = 0;
    double _hCell = 0;
    pages::PhotoChain _photoChain;
    platform::MovieClip* _kernelCells = nullptr;
    ScrollMOTION* _scrollMotion = nullptr;
    std::vector<std::string> _listId;
    std::vector<std::string> _listBoxPhotoNews;
    std::vector<platform::MovieClip*> _listBoxPhoto;
    std::unique_ptr<platform::Timer> _watchDog;
    bool _firstLoad = true;
    platform::MovieClip* _scoreLoaderBox = nullptr;
    double _idPageNews = 0;

    platform::MovieClip* extraNote_mc = nullptr;
    platform::MovieClip* preloaderBar_mc = nullptr;
};

}  // namespace tandemlark
