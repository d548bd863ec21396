#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "app/TreeDump.h"

namespace tandemlark::app {

class Session;

// A scripted session: one command a line (see README), looked up in one
// table of commands, run on the session's stage time. The session must
// outlive the runner.
class ScriptRunner {
  public:
    ScriptRunner(Session& session, std::ostream& out, std::ostream& err)
        : session_(session), out_(out), err_(err) {}

    // Runs the script; the application's exit code, or 2 with a message on
    // `err` for a bad line (an unknown command, bad arguments, a file that
    // cannot be written).
    int run(std::istream& script);

  private:
    struct Command;
    static const Command kCommands[];

    // Each command reads its arguments from `args`; false when they are bad
    // (the line is reported with the command's usage, or with `problem_`
    // when that is set).
    bool tap(std::istream& args);
    bool down(std::istream& args);
    bool move(std::istream& args);
    bool up(std::istream& args);
    bool drag(std::istream& args);
    bool swipe(std::istream& args);
    bool key(std::istream& args);
    bool wheel(std::istream& args);
    bool wait(std::istream& args);
    bool idle(std::istream& args);
    bool until(std::istream& args);
    bool section(std::istream& args);
    bool draw(std::istream& args);
    bool screenshot(std::istream& args);
    bool dump(std::istream& args);
    bool state(std::istream& args);
    // Where `dump` and `state` write: the named file, else standard output.
    bool writeTo(std::istream& args, const std::function<void(std::ostream&)>& write);
    bool exitRequested();

    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    int line_ = 0;
    std::string problem_;
    ClassNames classNames_;
};

}  // namespace tandemlark::app
