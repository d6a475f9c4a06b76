// qnl search: the heuristic search for the species trees of least cost.
#include "analysis/ReconcileProject.h"
#include "analysis/SearchType.h"
#include "analysis/SpeciesTreeConsensus.h"
#include "cli/CliSupport.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ConsensusJson.h"
#include "cli/JsonOutput.h"
#include "cli/PrintableText.h"
#include "cli/SearchOptions.h"
#include "cli/TerminalQuestions.h"
#include "reconcile/FamilyWeight.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SearchCommandOptions {
    std::string path;
    SearchOptions search;
    std::string output;
    std::string speciesTreesOutput;
    std::string onStop = "keep";
    std::string consensus; // empty: none
    bool replace = false;
    bool json = false;
};

int Usage(const std::string& message) {
    std::cerr << "qnl: " << message << "\n";
    return kExitUsage;
}

// The run's results as numbers: the best trees (the species trees once kept) as Newick
// with their costs, the landscape table and the counts of the report.
nlohmann::json SearchJson(ReconcileProject& project, const SearchType& st, bool kept,
                          const std::optional<Consensus>& consensus) {
    nlohmann::json trees = nlohmann::json::array();
    if (kept) {
        Profile& species = *project.GetHostProfile();
        project.PrepareAssociateTrees();
        for (int i = 0; i < species.GetNumTrees(); i++) {
            Tree tree;
            if (species.GetIthTree(i, tree) != 0) continue;
            const std::string newick = NewickOf(tree);
            trees.push_back({{"name", species.GetIthTreeName(i)},
                             {"newick", newick},
                             {"cost", project.CostOfHostTree(tree)}});
        }
    }
    const SpeciesTreeSearch& search = project.Search();
    // Weighted totals are held in millionths and shown as decimals.
    const bool weighted = search.WeightedCosts();
    auto costValue = [weighted](SearchCost c) {
        return weighted ? nlohmann::json(static_cast<double>(c) / familyweight::kWhole)
                        : nlohmann::json(c);
    };
    nlohmann::json landscape = nlohmann::json::array();
    for (const SpeciesTreeSearch::LandscapeRow& row : search.GetLandscape())
        landscape.push_back({{"search", row.search},
                             {"climb_length", row.climbLength},
                             {"cost", costValue(row.cost)}});
    const bool several = st.numSearches > 1;
    nlohmann::json out = {
        {"criterion", CriterionName(st.criterion)},
        {"dc_on", DCOnName(project.GetDCOn())},
        {"start", st.randomStart ? "random" : "current"},
        {"searches", st.numSearches},
        {"best_cost", costValue(several ? search.GetGlobalBest() : search.GetBestCost())},
        {"searches_with_best_cost",
         several ? search.GetSameCostSearches() : (landscape.empty() ? 0 : 1)},
        {"trees_retained",
         several ? search.GetGlobalTrees().size() : search.GetLocalTrees().size()},
        {"halted", search.IsHalted() != 0},
        {"kept", kept},
        {"landscape", landscape},
        {"trees", trees}};
    if (st.randomStart) out["seed"] = st.seed;
    if (weighted) out["weighted"] = true;
    if (!several) out["rearrangements"] = search.GetNumRearrangements();
    if (consensus && st.consensus)
        out["consensus"] = ConsensusJson(*consensus, *st.consensus, *project.GetHostProfile());
    return out;
}

int Search(const SearchCommandOptions& o) {
    SearchType st;
    if (const int status = SearchTypeOf(o.search, st); status != 0) return status;
    if (o.onStop != "keep" && o.onStop != "discard") return Usage("--on-stop is keep or discard");
    if (!o.consensus.empty()) {
        ConsensusRule rule = ConsensusRule::kMajority;
        if (!ParseConsensusRule(o.consensus, rule))
            return Usage("--consensus is majority or strict, not \"" + Printable(o.consensus) +
                         "\"");
        st.consensus = rule;
    }

    StdStreamLogSink sink(o.json ? std::cerr : std::cout);
    ScopedLogSink logTo(&sink);
    // -o naming the project read replaces its species trees with the trees found: qnl says
    // so, and asks on a terminal.
    CommandFiles files;
    files.Input(o.path, "the project");
    files.Output(o.output, "-o");
    files.Output(o.speciesTreesOutput, "--save-species-trees");
    if (!files.Check(o.replace)) return kExitFailure;
    ReconcileProject project;
    if (!LoadProject(o.path, project)) return kExitFailure;
    TerminalQuestions questions;
    if (const int status = PrepareSearch(o.search, project, questions); status != 0) return status;
    questions.Preset("Search has been halted", o.onStop == "keep" ? kAnswerYes : kAnswerNo);
    const auto [kept, stopped] = RunSearch(project, st, "Search");
    std::optional<Consensus> consensus;
    if (kept && st.consensus)
        consensus = AddConsensusTree(*project.GetHostProfile(), *st.consensus);
    if (o.json && !PrintJson(SearchJson(project, st, kept != 0, consensus))) return kExitFailure;
    if (!kept) {
        if (!o.output.empty() || !o.speciesTreesOutput.empty())
            std::cerr << "qnl: no trees were kept; nothing written\n";
        return stopped ? kExitStopped : kExitFailure;
    }
    project.SetHostTree(0);

    if (!o.output.empty() && !SaveProject(project, o.output)) return kExitFailure;
    if (!o.speciesTreesOutput.empty() &&
        !WriteOutput(o.speciesTreesOutput,
                     [&project](std::ostream& os) { return project.SaveHostTrees(os); }))
        return kExitFailure;
    return stopped ? kExitStopped : 0;
}

} // namespace

void RegisterSearchCommand(CLI::App& app) {
    auto o = std::make_shared<SearchCommandOptions>();
    auto* cmd =
        app.add_subcommand("search", "Heuristic search for the species trees of least cost");
    AddProjectArgument(*cmd, o->path);
    AddSearchOptions(*cmd, o->search);
    cmd->add_option("--consensus", o->consensus,
                    "Add the majority-rule or strict consensus of the trees found, named "
                    "\"consensus\", each clade labelled with its share of the trees")
        ->type_name("majority|strict");
    cmd->add_option("-o,--output", o->output, "Write the project with the trees found");
    AddReplaceOption(*cmd, o->replace);
    cmd->add_option("--save-species-trees", o->speciesTreesOutput,
                    "Write the trees found as a NEXUS tree file");
    cmd->add_option("--on-stop", o->onStop,
                    "After Ctrl-C, when no terminal can be asked: keep or discard the trees")
        ->type_name("keep|discard");
    cmd->add_flag("--json", o->json,
                  "Print the best trees (Newick, with their costs), the landscape table, the "
                  "counts and the consensus as one JSON object; the report goes to standard "
                  "error");
    cmd->callback([o] { SetCommandStatus(Search(*o)); });
}
