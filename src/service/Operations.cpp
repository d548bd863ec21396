/*
 * Looks up an operation by name with a linear scan of the fixed table and builds its positional
 * arguments: the access text first, then the number and the client version as the operation's
 * flags ask.
 */
#include "service/Operations.h"

namespace tandemlark::service {

const OperationDef* findOperation(std::string_view name) {
    for (const auto& o : OPERATIONS) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

std::vector<Argument> argumentsFor(const OperationDef& operation, const Settings& settings,
                                   double number) {
    std::vector<Argument> args;
    args.reserve(operation.argumentCount());
    args.emplace_back(settings.accessText);
    if (operation.takesNumber) args.emplace_back(number);
    if (operation.takesVersion) args.emplace_back(std::string(Settings::CLIENT_VERSION));
    return args;
}

}  // namespace tandemlark::service
