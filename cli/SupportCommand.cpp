// qnl support: how firmly the gene families hold each clade of the best species tree,
// by searching again on families drawn with replacement.
#include "analysis/ProcessGroup.h"
#include "analysis/ReconcileProject.h"
#include "analysis/SearchType.h"
#include "analysis/SpeciesTreeConsensus.h"
#include "analysis/SupportReplicates.h"
#include "analysis/SupportTrees.h"
#include "cli/CliSupport.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ConsensusJson.h"
#include "cli/PrintableText.h"
#include "cli/SearchOptions.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalQuestions.h"
#include "reconcile/FamilyWeight.h"
#include "tree/Uniform.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxReplicates = 10000;

struct SupportOptions {
    std::string path;
    SearchOptions search;
    int replicates = 100;
    std::string output;
    std::string newick;
    bool replace = false;
    bool json = false;
};

int Usage(const std::string& message) {
    std::cerr << "qnl: " << message << "\n";
    return kExitUsage;
}

// A weighted total (millionths) as a decimal number, a plain one as it is.
nlohmann::json CostJson(SearchCost cost, bool weighted) {
    return weighted ? nlohmann::json(static_cast<double>(cost) / familyweight::kWhole)
                    : nlohmann::json(cost);
}

nlohmann::json SupportJson(const SupportReportInput& in, const std::vector<SupportReplicate>& all,
                           Tree& best, const Consensus& consensus, const Profile& species) {
    nlohmann::json clades = nlohmann::json::array();
    for (const ConsensusClade& clade : in.clades)
        clades.push_back(CladeJson(clade, species, "support"));
    nlohmann::json replicates = nlohmann::json::array();
    for (const SupportReplicate& r : all) {
        if (!r.complete) continue;
        replicates.push_back({{"replicate", r.index + 1},
                              {"seed", r.seed},
                              {"cost", CostJson(r.cost, in.weighted)},
                              {"trees", r.trees.size()}});
    }
    return {
        {"replicates", in.requested},
        {"replicates_done", in.done},
        {"stopped", in.done < in.requested},
        {"seed", in.seed},
        {"best_cost", CostJson(in.bestCost, in.weighted)},
        {"support", {{"name", kSupportTreeName}, {"newick", NewickOf(best)}, {"clades", clades}}},
        {"consensus", ConsensusJson(consensus, ConsensusRule::kMajority, species)},
        {"replicate_results", replicates}};
}

int Support(const SupportOptions& o) {
    SearchType st;
    if (const int status = SearchTypeOf(o.search, st); status != 0) return status;
    if (o.replicates < 1 || o.replicates > kMaxReplicates)
        return Usage("--replicates must lie between 1 and 10,000");

    StdStreamLogSink sink(o.json ? std::cerr : std::cout);
    ScopedLogSink logTo(&sink);
    CommandFiles files;
    files.Input(o.path, "the project");
    files.Output(o.output, "-o");
    files.Output(o.newick, "--newick");
    if (!files.Check(o.replace)) return kExitFailure;
    ReconcileProject project;
    if (!LoadProject(o.path, project)) return kExitFailure;
    TerminalQuestions questions;
    if (const int status = PrepareSearch(o.search, project, questions); status != 0) return status;
    // The same seed draws the full data's random starts and every replicate's families.
    if (st.seed == 0) st.seed = Processes().FromFirst(Uniform::ClockSeed()); // the first's clock
    const long seed = st.seed;
    Profile& species = *project.GetHostProfile();
    Tree start; // a fixed start, read before the search replaces the species trees
    if (!st.randomStart && species.GetIthTree(project.GetHostTree(), start) != 0)
        return kExitFailure;

    // The best tree of all the families, whose clades the replicates support.
    questions.Preset("Search has been halted", kAnswerNo);
    const SearchRun all = RunSearch(project, st, "Search of all the families");
    if (!all.kept || all.stopped) {
        std::cerr << "qnl: "
                  << (all.stopped ? "stopped during the search of all the families"
                                  : "the search of all the families kept no tree")
                  << "; no replicate was run and nothing written\n";
        return kExitFailure;
    }
    const SearchCost bestCost =
        st.numSearches > 1 ? project.Search().GetGlobalBest() : project.Search().GetBestCost();
    Tree best;
    if (species.GetIthTree(0, best) != 0) return kExitFailure;
    // A constraint the search went on without is not enforced in the replicates either.
    if (st.enforceConstraint && !project.Search().GetEnforce()) st.enforceConstraint = 0;

    const SupportReplicates replicates(project, st, seed, st.randomStart ? nullptr : &start);
    std::vector<SupportReplicate> results;
    {
        TerminalProgress progress("Replicates done");
        results = replicates.RunAll(o.replicates, o.search.threads);
    }
    SupportReportInput in;
    in.requested = o.replicates;
    in.seed = seed;
    in.bestCost = bestCost;
    in.weighted = project.Search().WeightedCosts();
    for (const SupportReplicate& r : results)
        in.done += r.complete ? 1 : 0;
    if (in.done == 0) {
        std::cerr << "qnl: stopped before any replicate was done; nothing written\n";
        return kExitFailure;
    }
    const CladeFrequencies counts = ReplicateCladeFrequencies(results, species.GetNumLabels());
    counts.LabelWithShares(best);
    best.LabelLeaves(species.GetLabels());
    in.clades = CladesWithShares(best, counts);
    const Consensus consensus = counts.Build(ConsensusRule::kMajority);
    in.consensus = &consensus;
    const std::string report = SupportReport(in, species);
    Log() << '\n' << report;
    if (in.done < in.requested)
        std::cerr << "qnl: stopped: " << in.done << " of " << in.requested
                  << " replicates done; the support is over those\n";

    if (o.json) std::cout << SupportJson(in, results, best, consensus, species).dump(2) << "\n";
    const std::string supportNewick = NewickOf(best);
    KeepSupportTrees(species, best, consensus, report);
    project.SetHostTree(0);
    if (!o.output.empty() && !SaveProject(project, o.output)) return kExitFailure;
    // A Newick file holds the consensus also when it is kept as no species tree.
    if (!o.newick.empty() &&
        !WriteTextOutput(o.newick,
                         supportNewick + "\n" + ConsensusNewick(consensus, species) + "\n"))
        return kExitFailure;
    return 0;
}

} // namespace

void RegisterSupportCommand(CLI::App& app) {
    auto o = std::make_shared<SupportOptions>();
    auto* cmd = app.add_subcommand(
        "support", "Support of the best species tree's clades by resampling the gene families");
    AddProjectArgument(*cmd, o->path);
    IntOption(
        cmd->add_option("--replicates", o->replicates,
                        "Number of replicates: each draws as many families as there are, with "
                        "replacement, and searches them"));
    AddSearchOptions(*cmd, o->search);
    cmd->add_option("-o,--output", o->output,
                    "Write the project with the species trees \"support\" (the best tree, its "
                    "clades labelled with their support) and \"consensus\" (of the replicates, "
                    "when fully resolved)");
    cmd->add_option("--newick", o->newick,
                    "Write the supported tree and the consensus as Newick, one a line");
    AddReplaceOption(*cmd, o->replace);
    cmd->add_flag("--json", o->json,
                  "Print the support of every clade, the consensus and each replicate's cost "
                  "as one JSON object; the report goes to standard error");
    cmd->callback([o] { SetCommandStatus(Support(*o)); });
}
