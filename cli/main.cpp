// qnl: the analyses of Quenlith without windows, for scripts and large batches.
#include "Commands.h"
#include "Pictures.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"qnl: compare gene trees with species trees"};
    app.require_subcommand(1);
    RegisterProjectCommands(app);
    RegisterAnalysisCommands(app);
    RegisterFileCommands(app);
    RegisterSearchCommand(app);
    RegisterTreeCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A wrong command line exits with status 2 and a usage message.
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    ShutdownPictures();
    return LastCommandStatus();
}
