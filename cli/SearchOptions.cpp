#include "cli/SearchOptions.h"

#include "analysis/ReconcileProject.h"
#include "cli/CliSupport.h"
#include "cli/PrintableText.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalQuestions.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace {

int Usage(const std::string& message) {
    std::cerr << "qnl: " << message << "\n";
    return kExitUsage;
}

} // namespace

void AddSearchOptions(CLI::App& cmd, SearchOptions& o) {
    cmd.add_option("--start", o.start, "Start from the current species tree or random trees")
        ->type_name("current|random");
    IntOption(cmd.add_option("--species-tree", o.speciesTree,
                             "The current species tree (from 1), the start of --start current"));
    IntOption(
        cmd.add_option("--searches", o.searches, "Number of searches from random starting trees"));
    SeedOption(cmd.add_option("--seed", o.seed,
                              "Seed of the random starting trees; 0 continues the generator "
                              "(from the clock)"));
    cmd.add_option("--perturbation", o.perturbation, "nni, spr or alt (nni and spr by turns)")
        ->type_name("nni|spr|alt");
    cmd.add_flag("--no-retain-equal", o.noRetainEqual, "Keep only better trees, not equal ones");
    cmd.add_flag("--no-steepest", o.noSteepest,
                 "Take the first better rearrangement rather than the best");
    cmd.add_flag("--enforce-constraint", o.enforceConstraint,
                 "Keep every group of the project's constraint");
    AddCostOptions(cmd, o.criterion, o.excluded, o.dcOn);
    AddThreadsOption(cmd, o.threads);
    cmd.add_option("--on-constraint-failure", o.onConstraintFailure,
                   "When a tree lacks a constraint group and no terminal can be asked: "
                   "continue without the constraint, or stop")
        ->type_name("continue|stop");
}

int SearchTypeOf(const SearchOptions& o, SearchType& st) {
    if (o.start != "random" && o.start != "current")
        return Usage("--start is current or random, not \"" + Printable(o.start) + "\"");
    if (o.perturbation == "nni")
        st.perturbation = SearchType::kNNI;
    else if (o.perturbation == "spr")
        st.perturbation = SearchType::kSPR;
    else if (o.perturbation == "alt")
        st.perturbation = SearchType::kAlternate;
    else
        return Usage("--perturbation is nni, spr or alt, not \"" + Printable(o.perturbation) +
                     "\"");
    if (o.searches < 1) return Usage("--searches must be 1 or more");
    if (!CheckSeed(o.seed)) return kExitUsage;
    if (o.onConstraintFailure != "continue" && o.onConstraintFailure != "stop")
        return Usage("--on-constraint-failure is continue or stop");
    const auto criterion = CriterionOption(o.criterion);
    if (!criterion) return kExitUsage;

    st.retainEqual = o.noRetainEqual ? 0 : 1;
    st.steepest = o.noSteepest ? 0 : 1;
    st.randomStart = o.start == "random" ? 1 : 0;
    st.numSearches = o.searches;
    st.seed = o.seed;
    st.criterion = *criterion;
    st.enforceConstraint = o.enforceConstraint ? 1 : 0;
    return 0;
}

int PrepareSearch(const SearchOptions& o, ReconcileProject& project, TerminalQuestions& questions) {
    if (const int status = ExcludeBlocks(project, o.excluded); status != 0) return status;
    const int species = CheckSpeciesTree(project, o.speciesTree);
    if (species < 0) return kExitUsage;
    if (o.enforceConstraint && project.GetConstraint() == nullptr) {
        std::cerr << "qnl: the project has no constraint to enforce\n";
        return kExitFailure;
    }
    project.SetHostTree(species);
    project.SetOptimalityCriterion(*ParseCriterion(o.criterion));
    project.SetDCOn(o.dcOn);
    project.Runs().SetThreads(o.threads);
    questions.Preset("Unable to satisfy constraint",
                     o.onConstraintFailure == "continue" ? kAnswerYes : kAnswerNo);
    return 0;
}

SearchRun RunSearch(ReconcileProject& project, SearchType& st, const std::string& title) {
    TerminalProgress progress(title);
    SearchRun run;
    run.kept = project.NewSearch(st);
    run.stopped = progress.Stopped();
    return run;
}
