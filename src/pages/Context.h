#pragma once

#include <memory>
#include <string>

#include "assets/Library.h"
#include "net/HttpClient.h"
#include "pages/PageTable.h"
#include "platform/Context.h"
#include "platform/DataPaths.h"
#include "service/Settings.h"

namespace tandemlark::pages {

// The one line written when the service cannot be reached: requests that fail
// together on the same address (the login and the version check, a page and
// its scoreboard) say it once; a description that loads in between lets it be
// said again.
class UnreachableReport {
  public:
    void report(const std::string& url, const std::string& why);
    void reachable() { last_.clear(); }

  private:
    std::string last_;
};

// Everything one session of the client owns: the display platform's context
// (clock, scheduler, tweens, fonts, pictures, stage), the HTTP client, the
// asset library, the page table, the settings and the report of an
// unreachable service. Pages, the shell and widgets reach it through their
// owner; two sessions can live in one process side by side.
//
// Made in this order and destroyed in the reverse; before any of it goes,
// the stage is emptied, so nothing on it outlives what it was made with.
class Context {
  public:
    // A session on the given clock (a fresh manual one when none is given),
    // with the assets of a folder.
    explicit Context(service::Settings settings, std::shared_ptr<platform::Clock> clock = nullptr,
                     const std::string& assetsFolder = platform::assetsDir());
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    platform::Context& platform() { return platform_; }
    platform::Stage& stage() { return platform_.stage(); }
    platform::Runtime& runtime() { return platform_.runtime(); }
    net::HttpClient& http() { return http_; }
    assets::Library& library() { return library_; }
    PageTable& pageTable() { return pages_; }
    const service::Settings& settings() const { return settings_; }
    UnreachableReport& unreachable() { return unreachable_; }

  private:
    platform::Context platform_;
    net::HttpClient http_;
    assets::Library library_;
    PageTable pages_;
    service::Settings settings_;
    UnreachableReport unreachable_;
};

// The one message every page shows when its request fails.
inline constexpr const char* CONNECTION_ERROR = "ارتباط با سرور امکان پذیر نمی باشد";

}  // namespace tandemlark::pages
