#ifndef QNL_CLI_SEARCHOPTIONS_H
#define QNL_CLI_SEARCHOPTIONS_H

#include "analysis/SearchType.h"
#include "reconcile/DCOn.h"

#include <string>
#include <vector>

class ReconcileProject;
class TerminalQuestions;
namespace CLI {
class App;
}

/// The options of a heuristic search on the command line, the same for every command that
/// searches (qnl search, and each replicate of qnl support).
struct SearchOptions {
    std::string start = "random";
    int speciesTree = 1;
    int searches = 1;
    long seed = 0;
    std::string perturbation = "alt";
    bool noRetainEqual = false;
    bool noSteepest = false;
    bool enforceConstraint = false;
    std::string criterion = "dl";
    DCOn dcOn = DCOn::full;
    std::vector<std::string> excluded;
    std::string onConstraintFailure = "continue";
    int threads = 0; // every core
};

/// Adds the search options to a command: --start, --species-tree, --searches, --seed,
/// --perturbation, --no-retain-equal, --no-steepest, --enforce-constraint, the cost options,
/// --threads and --on-constraint-failure.
void AddSearchOptions(CLI::App& cmd, SearchOptions& o);

/// Checks the options that need no project and fills st with them. 0, or kExitUsage having
/// said why on standard error.
int SearchTypeOf(const SearchOptions& o, SearchType& st);

/// Sets the project up for the search: the blocks left out, the current species tree, the
/// criterion, where deep coalescences are counted and the threads; and the answer to the
/// constraint question. 0, or the exit status having said why on standard error.
int PrepareSearch(const SearchOptions& o, ReconcileProject& project, TerminalQuestions& questions);

/// What a search run on the command line came to: the number of trees it kept (0 for
/// none), and whether Ctrl-C stopped it.
struct SearchRun {
    int kept = 0;
    bool stopped = false;
};

/// Runs project's search under st, its progress shown on a line headed title.
SearchRun RunSearch(ReconcileProject& project, SearchType& st, const std::string& title);

#endif
