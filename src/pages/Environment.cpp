#include "pages/Environment.h"

namespace tandemlark::pages {

service::Settings& settings() {
    // The process-wide settings, a function-local static made on the first call.
    static service::Settings s;
    return s;
}

}  // namespace tandemlark::pages
