#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "refservice/LivePlay.h"
#include "refservice/Options.h"
#include "refservice/Store.h"
#include "service/Operations.h"

namespace tandemlark::refservice {

enum class ParamType { Text, Int };

struct ParamDef {
    std::string_view name;
    ParamType type;
};

// An operation as this service publishes it: the client contract plus the
// parameter names and schema types of its request element.
struct OperationContract {
    const service::OperationDef* def;
    std::vector<ParamDef> params;
    bool returnsList() const { return def->answer == service::AnswerShape::Records; }
};

const std::vector<OperationContract>& contract();
const OperationContract* findContract(std::string_view name);

// The decoded arguments of one call; `values[i]` belongs to `params[i]`.
struct CallArguments {
    std::vector<std::optional<std::string>> texts;
    std::vector<std::optional<int>> numbers;
};

struct Fault {
    bool clientsFault = true;  // soap:Client (the request) or soap:Server
    std::string message;
};

using Answer = std::variant<std::string, std::vector<std::string>>;

// Pages of "GetNews" and "GetAlbums".
inline constexpr int kPageSize = 30;

// Answers the fourteen operations from the store and the live play, as "@@"
// records. Picture addresses are built on `baseUrl` ("http://host:port").
// Each operation of service::OPERATIONS has one handler, found by the
// operation's place in that table. Safe to call from several threads.
class LiveService {
  public:
    LiveService(Store& store, LivePlay& live, const ServiceOptions& options);

    std::variant<Answer, Fault> call(const OperationContract& op, const CallArguments& args,
                                     const std::string& baseUrl);

    // What a handler gets: the identifier or page index (0 for operations
    // that take none) and the service's own address.
    struct Request {
        int number = 0;
        const std::string& baseUrl;
        std::string pictures;  // baseUrl + "/pictures"
    };
    using Outcome = std::variant<Answer, Fault>;
    using Handler = Outcome (LiveService::*)(const Request&);

  private:
    struct Entry {
        std::string_view operation;
        Handler handler;
    };
    static const Entry& handlerOf(const service::OperationDef& operation);

    Outcome login(const Request&);
    Outcome currentVersion(const Request&);
    Outcome updateLink(const Request&);
    Outcome newsPage(const Request&);
    Outcome newsArticle(const Request&);
    Outcome albumPage(const Request&);
    Outcome albumPhotos(const Request&);
    Outcome liveMatches(const Request&);
    Outcome matchReport(const Request&);
    Outcome scoreboard(const Request&);
    Outcome matchGroups(const Request&);
    Outcome leagueTable(const Request&);
    Outcome clubList(const Request&);
    Outcome clubDetail(const Request&);

    std::string logoReference(const Club& club, const std::string& baseUrl, int size) const;

    Store& store_;
    LivePlay& live_;
    const ServiceOptions& options_;
};

// Compares two texts in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace tandemlark::refservice
