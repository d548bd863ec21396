#pragma once

#include "service/Settings.h"

namespace tandemlark::pages {

// The settings every page and the shell talk to the service with. Set once by
// the application before the first page exists.
service::Settings& settings();

// The one message every page shows when its request fails.
inline constexpr const char* CONNECTION_ERROR = "ارتباط با سرور امکان پذیر نمی باشد";

}  // namespace tandemlark::pages
