// sorvan-refservice: the reference live football service.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "refservice/Options.h"
#include "refservice/Server.h"

namespace {

tandemlark::refservice::RefService* running = nullptr;

extern "C" void onSignal(int) {
    if (running) running->stop();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tandemlark::refservice;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The parser is given a lookup for environment variables, and the lambda reports an unset
    // variable as nullopt.
    const ParseResult parsed = parseCommandLine(args, [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    // Exit codes: help exits 0, a parse error 2 and a start failure 1.
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::cout << helpText();
        return 0;
    }
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "sorvan-refservice: " << *error << " (see --help)\n";
        return 2;
    }
    RefService service(std::get<ServiceOptions>(parsed));
    if (const auto error = service.start()) {
        std::cerr << "sorvan-refservice: " << *error << "\n";
        return 1;
    }
    const std::string& host = service.host();
    // A host containing a colon is an IPv6 literal and is printed in brackets, as in [::1], so the
    // port after it stays readable.
    const bool v6 = host.find(':') != std::string::npos;
    std::cout << "listening on " << (v6 ? "[" + host + "]" : host) << ":" << service.port()
              << std::endl;
    // The pointer is set before the handlers are installed and cleared after serve returns; the
    // handler only calls stop on it while it is set.
    running = &service;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    service.serve();
    running = nullptr;
    return 0;
}
