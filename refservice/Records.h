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
class LiveService {
  public:
    LiveService(Store& store, LivePlay& live, const ServiceOptions& options);

    std::variant<Answer, Fault> call(const OperationContract& op, const CallArguments& args,
                                     const std::string& baseUrl);

  private:
    std::string logoReference(const Club& club, const std::string& baseUrl, int size) const;

    Store& store_;
    LivePlay& live_;
    const ServiceOptions& options_;
};

// Compares two texts in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace tandemlark::refservice
