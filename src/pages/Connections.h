#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "soap/WebService.h"

namespace tandemlark::pages {

// The service connections of one owner (a page or the shell). Each new one
// starts fetching the description at once; earlier ones stay alive until
// the owner goes, so their answers still arrive.
class Connections {
  public:
    soap::WebService* open();

  private:
    std::vector<std::unique_ptr<soap::WebService>> services_;
};

// Sends an operation with the arguments of the contract: the access text, the
// number (for the operations that take one) and the client version (for
// those that take it). Unknown names send nothing.
void sendOperation(soap::Operation& operation, std::string_view name, double number = 0);

}  // namespace tandemlark::pages
