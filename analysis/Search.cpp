// The heuristic search's runs: several climbs, each from one starting tree, with the best
// trees of all climbs pooled.
#include "ReconcileProject.h"

#include "LogStream.h"
#include "MessageBoxes.h"
#include "SearchMonitor.h"

#include <cstdio>
#include <string>

void ReconcileProject::DisplayStartSearchInfo(SearchType& st) {
    SearchMonitor monitor;
    monitor.Clear("Trees remaining to rearrange:");
    monitor.Clear("Current cost:");
    monitor.Clear("Trees retained:");
    monitor.Clear("Rearrangements made:");
    monitor.SetText("Steepest ascent:", st.steepest ? "Yes" : "No");
    // Without steepest ascent the climb moves on at the first better tree, so there is no
    // count of trees still waiting to be rearranged.
    if (!st.steepest) monitor.SetText("Trees remaining to rearrange:", "N/A");
    monitor.SetText("Retain all equal solutions:", st.retainEqual ? "Yes" : "No");
    monitor.SetText("Perturbation:", SearchType::TextOf(st.perturbation).name);
}

bool ReconcileProject::canSearch(const SearchType& st) {
    if (!HostProfile || HostProfile->GetNumLabels() < 2) return false;
    if (st.randomStart) return true;
    if (currentHostTree < 0 || currentHostTree >= GetNumHostTrees()) return false;
    BinaryTree start;
    return HostProfile->GetIthTree(currentHostTree, start) == 0 && start.GetLeaves() >= 2;
}

int ReconcileProject::NewSearch(SearchType& st) {
    if (!canSearch(st)) return 0;
    SearchMonitor monitor;
    DisplayStartSearchInfo(st);

    if (st.randomStart) {
        if (st.seed != 0)
            rng.SetSeed(st.seed);
        else
            st.seed = rng.GetSeed();
        st.randomUsed = 1;
        monitor.SetText("Start tree:", "Random tree");
        monitor.SetNumber("Seed for random numbers:", st.seed);
    } else {
        char start[48];
        std::snprintf(start, sizeof start, "Species tree %d", currentHostTree + 1);
        monitor.SetText("Start tree:", start);
    }

    steepest = st.steepest;
    retainEqual = st.retainEqual;
    numSearches = st.numSearches < 1 ? 1 : st.numSearches;
    perturbation = st.perturbation;
    // Nothing can be enforced without a constraint, and the report must not claim it was.
    enforce = st.enforceConstraint && constraint ? 1 : 0;
    improved = 0;
    halted = 0;
    constraintAbandoned = 0;
    globalTrees.clear();
    globalStore.Clear();
    globalBest = 0;
    nSameCost = 0;
    landscape.clear();

    Log() << "\tLandscape information\n\n"
          << (steepest ? "\t        Steepest     \n" : "") << "\tSearch  Climb        \n"
          << "\tNumber  Length   Cost\n"
          << "\t---------------------\n";

    stopWatch.Start();
    for (searchCount = 0; searchCount < numSearches && !halted; ++searchCount) {
        if (numSearches > 1) {
            char number[48];
            std::snprintf(number, sizeof number, "%d of %d", searchCount + 1, numSearches);
            monitor.SetText("Search number:", number);
        }
        NewOneSearch(st);
        char row[64];
        std::snprintf(row, sizeof row, "\t%4d%8d%9d", searchCount + 1, climbLength, bestCost);
        Log() << row << '\n';
        landscape.push_back({searchCount + 1, climbLength, bestCost});
        if (numSearches > 1) {
            GlobalStore();
            monitor.SetNumber("Best cost:", globalBest);
        }
    }
    Log() << "\t---------------------\n";
    stopWatch.Stop();
    monitor.SetText("Time used:", stopWatch.Text());

    // A climb that could not start leaves nothing to keep, and the species trees must
    // not be replaced by nothing.
    bool keep = !(numSearches > 1 ? globalTrees.empty() : localTrees.empty());
    if (keep && halted) {
        if (enforce && constraintAbandoned)
            keep = false;
        else
            keep = AskYesNo("Search has been halted\n Do you want to keep the trees found?") ==
                   kAnswerYes;
    }
    if (!keep) {
        Log() << "*** Search halted, no trees saved ***\n\n";
        return 0;
    }
    NewKeepHostTrees(st);
    return 1;
}

bool ReconcileProject::makeStartingTree(const SearchType& st) {
    workTree = std::make_unique<BinaryTree>();
    const int species = HostProfile ? HostProfile->GetNumLabels() : 0;
    if (!st.randomStart) {
        if (!HostProfile || HostProfile->GetIthTree(currentHostTree, *workTree) != 0) return false;
    } else if (enforce && constraint && constraint->GetLeaves() == species) {
        // The constraint with its unresolved nodes resolved at random contains every group.
        workTree = std::make_unique<BinaryTree>(*constraint);
        workTree->RandomlyResolve(rng);
        if (workTree->GetError() != 0) return false;
    } else if (workTree->Random(true, rng, species) != 0) {
        return false;
    }
    workTree->Update();
    return workTree->GetLeaves() >= 2;
}

void ReconcileProject::NewOneSearch(SearchType& st) {
    SearchMonitor monitor;
    PrepareAssociateTrees();
    localTrees.clear();
    localStore.Clear();
    nextToExplore = -1;
    climbLength = 0;
    nRearrangements = 0;
    if (!makeStartingTree(st)) {
        workTree.reset();
        halted = 1; // no tree to climb from: nothing sensible can follow
        return;
    }

    currentEncoding.Encode(*workTree);
    localStore.Put(currentEncoding);
    localTrees.push_back(currentEncoding);
    nextToExplore = 0;
    bestCost = CostOfHostTree(*workTree);
    workTree.reset();
    monitor.SetNumber("Trees remaining to rearrange:", 1);
    monitor.SetNumber("Current cost:", bestCost);
    monitor.SetNumber("Trees retained:", 1);

    while (nextToExplore >= 0 && !halted) {
        monitor.SetNumber("Trees remaining to rearrange:", nextToExplore + 1);
        // The trees still to climb from are the last nextToExplore + 1 of localTrees; they
        // are taken in the order found, so that every retained tree is climbed from once.
        // Taking localTrees[nextToExplore] instead would go wrong on a plateau: the equal
        // trees a climb finds are appended at the end while the index moves back up, so
        // some trees would be climbed from twice and others never.
        const std::size_t next = localTrees.size() - 1 - static_cast<std::size_t>(nextToExplore);
        workTree = std::make_unique<BinaryTree>();
        const int error = localTrees[next].Decode(*workTree);
        nextToExplore--;
        if (error == 0) {
            EnforceConstraint(*workTree);
            if (!halted) {
                switch (perturbation) {
                case SearchType::kNNI:
                    DoNNI();
                    break;
                case SearchType::kSPR:
                    DoSPR();
                    break;
                default: {
                    const int before = bestCost;
                    monitor.SetText("Perturbation:", "alt (nni)");
                    DoNNI();
                    if (bestCost == before) {
                        monitor.SetText("Perturbation:", "alt (spr)");
                        DoSPR();
                    }
                    break;
                }
                }
                if (!steepest) improved = 0;
            }
        }
        workTree.reset();
        refreshMonitor();
    }
}

void ReconcileProject::refreshMonitor() {
    SearchMonitor monitor;
    monitor.SetNumber("Rearrangements made:", nRearrangements);
    // A run already halted has been answered; asking again would only wait for input.
    if (!halted && monitor.StopRequested()) halted = 1;
}

void ReconcileProject::GlobalStore() {
    if (searchCount == 0 || bestCost < globalBest) {
        globalStore.Clear();
        globalTrees.clear();
        if (searchCount == 0) {
            globalBest = bestCost;
            nSameCost = 0;
        }
    }
    if (bestCost <= globalBest) {
        for (const AncestorFunction& tree : localTrees) {
            if (static_cast<int>(globalTrees.size()) < kMaxStoredTrees && globalStore.Put(tree))
                globalTrees.push_back(tree);
        }
        nSameCost = bestCost < globalBest ? 1 : nSameCost + 1;
        globalBest = bestCost;
    }
    SearchMonitor monitor;
    monitor.SetNumber("Trees with this cost:", static_cast<long>(globalTrees.size()));
    monitor.SetNumber("Best cost:", globalBest);
    monitor.SetNumber("Searches with this cost:", nSameCost);
    localStore.Clear();
}
