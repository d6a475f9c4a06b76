// The search climbs alike however its costs are had: whole neighbourhoods at once on any
// number of threads, or each rearranged tree costed on its own. On random studies (gene
// trees grown inside a species tree with duplications and losses, some species missing,
// now and then a gene found in two species) under random constraints, every criterion
// and every option of the climb, both give the same landscape table, report, number of
// rearrangements and trees.
#include "ProjectTestSupport.h"
#include "analysis/AncestorFunction.h"
#include "analysis/NeighbourhoodTables.h"
#include "analysis/ProjectSearchCosts.h"
#include "analysis/ReconcileProject.h"
#include "analysis/SearchCostSource.h"
#include "analysis/SearchType.h"
#include "analysis/SpeciesTreeSearch.h"
#include "reconcile/AssociateProfile.h"
#include "reconcile/Criterion.h"
#include "reconcile/SpeciesShape.h"
#include "tree/BinaryTree.h"
#include "tree/LogStream.h"
#include "tree/Uniform.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The project's costs, one species tree at a time: no neighbourhood is costed at once.
class TreeByTreeCosts : public SearchCostSource {
public:
    explicit TreeByTreeCosts(ReconcileProject& project) : costs_(project) {}
    void PrepareSearchCosts() override { costs_.PrepareSearchCosts(); }
    SearchCost CostOfSpeciesTree(Tree& species) override {
        return costs_.CostOfSpeciesTree(species);
    }
    bool WeightedCosts() const override { return costs_.WeightedCosts(); }

private:
    ProjectSearchCosts costs_;
};

/// Newick text of node p's subtree, leaves named "S" + leaf number; internal nodes not
/// in keep are dissolved into their parent (keep null keeps every one).
void Write(std::ostream& os, const Node* p, const std::vector<bool>* keep, bool top) {
    if (p->IsLeaf()) {
        os << 'S' << p->GetLeafNumber();
        return;
    }
    if (!top && keep && !(*keep)[static_cast<std::size_t>(p->GetLabelNumber())]) {
        for (const Node* c = p->GetChild(); c; c = c->GetSibling()) {
            if (c != p->GetChild()) os << ',';
            Write(os, c, keep, false);
        }
        return;
    }
    os << '(';
    for (const Node* c = p->GetChild(); c; c = c->GetSibling()) {
        if (c != p->GetChild()) os << ',';
        Write(os, c, keep, false);
    }
    os << ')';
}

/// A gene lineage grown down the species tree from s: duplicated (both copies going on)
/// or lost now and then; the genes' species in leaf order.
std::string Grow(Uniform& u, const Node* s, std::vector<int>& species, bool top, int& budget) {
    if (!top && u.RandomInteger(0, 9) == 0) return "";
    if (budget > 0 && u.RandomInteger(0, 7) == 0) {
        --budget;
        const std::string a = Grow(u, s, species, true, budget);
        const std::string b = Grow(u, s, species, true, budget);
        if (a.empty() || b.empty()) return a + b;
        return "(" + a + "," + b + ")";
    }
    if (s->IsLeaf()) {
        species.push_back(s->GetLeafNumber());
        return "g" + std::to_string(species.size());
    }
    const std::string a = Grow(u, s->GetChild(), species, false, budget);
    const std::string b = Grow(u, s->GetChild()->GetSibling(), species, false, budget);
    if (a.empty() || b.empty()) return a + b;
    return "(" + a + "," + b + ")";
}

/// A random study of n species: a few gene families, a constraint whose groups are some
/// clusters of a random tree, and a random species tree.
std::string Study(Uniform& u, int n) {
    std::ostringstream text;
    text << "#NEXUS\nBEGIN TAXA; DIMENSIONS NTAX = " << n << "; TAXLABELS";
    for (int s = 1; s <= n; ++s)
        text << " S" << s;
    text << "; END;\n";
    BinaryTree truth;
    EXPECT_EQ(truth.Random(true, u, n), 0);
    truth.Update();
    for (int family = u.RandomInteger(1, 4); family > 0; --family) {
        std::vector<int> species;
        std::string tree;
        for (int tries = 0; tries < 100 && species.size() < 2; ++tries) {
            species.clear();
            int budget = 3;
            tree = Grow(u, truth.GetRoot(), species, true, budget);
        }
        text << "BEGIN DISTRIBUTION; NTAX = " << species.size() << "; RANGE";
        for (std::size_t g = 0; g < species.size(); ++g) {
            text << (g ? ", " : " ") << 'g' << g + 1 << ": S" << species[g];
            // Now and then a gene found in a second species, for the tree map.
            if (g == 0 && u.RandomInteger(0, 4) == 0) text << " S" << u.RandomInteger(1, n);
        }
        text << "; TREE t = " << tree << "; ENDBLOCK;\n";
    }
    BinaryTree groups;
    EXPECT_EQ(groups.Random(true, u, n), 0);
    groups.Update();
    std::vector<bool> keep(static_cast<std::size_t>(groups.GetNodes()) + 1, false);
    for (std::size_t i = 0; i < keep.size(); ++i)
        keep[i] = u.RandomInteger(0, 1) == 1;
    text << "BEGIN ASSUMPTIONS; CONSTRAINT c = ";
    Write(text, groups.GetRoot(), &keep, true);
    text << "; ENDBLOCK;\nBEGIN TREES; TREE s = ";
    BinaryTree start;
    EXPECT_EQ(start.Random(true, u, n), 0);
    start.Update();
    Write(text, start.GetRoot(), nullptr, true);
    text << "; ENDBLOCK;\n";
    return text.str();
}

/// What a run showed: its log (time masked), its counts and the trees it kept.
std::string Outcome(const std::string& log, const SpeciesTreeSearch& search, int kept) {
    std::ostringstream out;
    out << std::regex_replace(log, std::regex("Time used = \\d+ h \\d+ m \\d+ s"), "#") << "kept "
        << kept << " rearrangements " << search.GetNumRearrangements() << "\n";
    for (const auto* trees : {&search.GetLocalTrees(), &search.GetGlobalTrees()}) {
        for (const AncestorFunction& e : *trees) {
            for (int i = 0; i < e.GetNodes(); ++i)
                out << e.GetAnc(i) << ' ';
            out << '\n';
        }
    }
    return out.str();
}

/// Searches text's project under st twice, the project's own search costing whole
/// neighbourhoods at once and a search costing each tree on its own, and expects both to
/// show the same outcome; seen(search) is shown the project's search when it is done.
template <class Seen>
void ExpectBothClimbAlike(const std::string& text, const SearchType& st, DCOn dcOn, int threads,
                          Seen seen) {
    std::string outcomes[2];
    for (int engine = 0; engine < 2; ++engine) {
        StringLogSink log;
        ScopedLogSink guard(&log);
        ReconcileProject project;
        ASSERT_EQ(readText(project, text), 0);
        project.SetOptimalityCriterion(st.criterion);
        project.SetDCOn(dcOn);
        project.Runs().SetThreads(threads);
        log.Clear();
        SearchType options = st;
        if (engine == 0) {
            const int kept = project.NewSearch(options);
            outcomes[0] = Outcome(log.Text(), project.Search(), kept);
            seen(project.Search());
        } else {
            TreeByTreeCosts costs(project);
            SpeciesTreeSearch search(costs);
            const int kept = search.NewSearch(options, project.GetSearchSubject());
            outcomes[1] = Outcome(log.Text(), search, kept);
        }
    }
    ASSERT_EQ(outcomes[0], outcomes[1]);
}

} // namespace

TEST(SearchEnginesTest, NeighbourhoodsAndSingleTreesClimbAlike) {
    // Yes to going on without the constraint when a start lacks a group.
    ScriptedMessageBoxes boxes(kAnswerYes);
    ScopedMessageBoxes boxesGuard(&boxes);
    const Criterion criteria[] = {duplication, duplication_only, deep_coalescence};
    int runs = 0, enforced = 0, climbs = 0;
    for (long seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 104729);
        const std::string text = Study(u, u.RandomInteger(4, 11));
        for (int run = 0; run < 10; ++run) {
            SearchType st;
            st.perturbation = u.RandomInteger(0, 2);
            st.steepest = u.RandomInteger(0, 1);
            st.retainEqual = u.RandomInteger(0, 1);
            st.enforceConstraint = u.RandomInteger(0, 2) > 0;
            st.randomStart = u.RandomInteger(0, 1);
            st.numSearches = u.RandomInteger(1, 2);
            st.seed = u.RandomInteger(1, 100000);
            st.criterion = criteria[u.RandomInteger(0, 2)];
            const DCOn dcOn = u.RandomInteger(0, 1) ? DCOn::sampled : DCOn::full;
            const int threads = u.RandomInteger(1, 3);
            SCOPED_TRACE(::testing::Message()
                         << "perturbation " << st.perturbation << " steepest " << st.steepest
                         << " retain " << st.retainEqual << " constraint " << st.enforceConstraint
                         << " random " << st.randomStart << " criterion " << st.criterion
                         << " dc on " << static_cast<int>(dcOn) << " threads " << threads);
            ASSERT_NO_FATAL_FAILURE(
                ExpectBothClimbAlike(text, st, dcOn, threads, [&](const SpeciesTreeSearch& s) {
                    enforced += s.GetEnforce();
                    climbs += s.GetClimbLength() > 0;
                }));
            ++runs;
        }
    }
    EXPECT_EQ(runs, 100);
    EXPECT_GT(enforced, 20);
    EXPECT_GT(climbs, 30);
}

// Families of several weights and unrooted ones: the tables, a weight at a time with the
// unrooted families costed neighbour by neighbour, climb as costing each tree does.
TEST(SearchEnginesTest, WeightedAndUnrootedFamiliesClimbAlike) {
    ScriptedMessageBoxes boxes(kAnswerYes);
    ScopedMessageBoxes boxesGuard(&boxes);
    const char* const marks[] = {"WEIGHT = 0.5; UNROOTED;", "", "UNROOTED;", "WEIGHT = 0.333333;",
                                 "WEIGHT = 0.25;"};
    int runs = 0, weighted = 0;
    for (long seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 7727);
        std::string text = Study(u, u.RandomInteger(4, 10));
        // Each family its marks, in turn.
        std::size_t at = 0;
        for (int family = 0; (at = text.find("BEGIN DISTRIBUTION; ", at)) != std::string::npos;
             ++family) {
            at += 20;
            text.insert(at, std::string(marks[family % 5]) + " ");
        }
        for (int run = 0; run < 4; ++run) {
            SearchType st;
            st.perturbation = u.RandomInteger(0, 2);
            st.steepest = u.RandomInteger(0, 1);
            st.retainEqual = u.RandomInteger(0, 1);
            st.randomStart = u.RandomInteger(0, 1);
            st.numSearches = u.RandomInteger(1, 2);
            st.seed = u.RandomInteger(1, 100000);
            st.criterion = u.RandomInteger(0, 1) ? duplication : deep_coalescence;
            SCOPED_TRACE(::testing::Message()
                         << "perturbation " << st.perturbation << " criterion " << st.criterion);
            // Deep coalescences counted on the whole species tree, as a project has them.
            ASSERT_NO_FATAL_FAILURE(
                ExpectBothClimbAlike(text, st, DCOn::full, 2, [&](const SpeciesTreeSearch& s) {
                    weighted += s.WeightedCosts();
                }));
            ++runs;
        }
    }
    EXPECT_EQ(runs, 32);
    EXPECT_GT(weighted, 10);
}

namespace {

/// tree (a Newick description) with one of its inner clades, chosen at random, dissolved
/// into its parent: a polytomy. Unchanged when it has none below its root.
std::string WithPolytomy(Uniform& u, std::string tree) {
    std::vector<std::size_t> opens;
    for (std::size_t i = 1; i < tree.size(); ++i)
        if (tree[i] == '(') opens.push_back(i);
    if (opens.empty()) return tree;
    const std::size_t open =
        opens[static_cast<std::size_t>(u.RandomInteger(0, static_cast<int>(opens.size()) - 1))];
    int depth = 0;
    for (std::size_t i = open; i < tree.size(); ++i) {
        depth += tree[i] == '(' ? 1 : tree[i] == ')' ? -1 : 0;
        if (depth == 0) {
            tree.erase(i, 1);
            tree.erase(open, 1);
            break;
        }
    }
    return tree;
}

/// What the reports count for species over the project's active blocks, each at its best
/// rooting and resolution under the project's criterion, times its weight in millionths
/// (the plain sum without weights).
SearchCost Recount(ReconcileProject& project, Tree& species, bool weighted) {
    SearchCost total = 0;
    for (int b = 0; b < project.GetNumBlocks(); ++b) {
        AssociateProfile& block = *project.GetIthBlock(b);
        if (!block.IsActive()) continue;
        const auto k =
            block.CountPreparedTree(species, project.GetDCOn(), project.GetOptimalityCriterion());
        if (!k) continue;
        const int cost = CriterionCost(project.GetOptimalityCriterion(), k->duplications, k->losses,
                                       k->deepCoalescences);
        total += weighted ? cost * block.WeightOrWhole() : cost;
    }
    return total;
}

} // namespace

// The search's neighbourhood tables for a study of unrooted, polytomous and weighted
// families (unrooted ones with polytomies among them): every regraft and interchange costs
// what the reports count on that neighbour built for real, each family at its best
// rooting and resolution, times its weight.
TEST(SearchEnginesTest, NeighbourhoodCostsOfUnrootedPolytomousWeightedFamilies) {
    const char* const marks[] = {"UNROOTED;", "WEIGHT = 0.5;", "WEIGHT = 0.25; UNROOTED;", "",
                                 "WEIGHT = 0.333333;"};
    const Criterion criteria[] = {duplication, duplication_only, deep_coalescence};
    long neighbours = 0, unrootedPolytomous = 0, weighted = 0;
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 6151);
        std::string text = Study(u, u.RandomInteger(4, 9));
        // Each family its marks in turn, and a polytomy or two in every unrooted gene
        // tree and every other rooted one.
        std::size_t at = 0;
        for (int family = 0; (at = text.find("BEGIN DISTRIBUTION; ", at)) != std::string::npos;
             ++family) {
            at += 20;
            text.insert(at, std::string(marks[(family + seed) % 5]) + " ");
            const std::size_t tree = text.find("TREE t = ", at) + 9;
            const std::size_t end = text.find(';', tree);
            std::string description = text.substr(tree, end - tree);
            const bool unrooted =
                std::string(marks[(family + seed) % 5]).find("UNROOTED") != std::string::npos;
            if (unrooted || u.RandomInteger(0, 1) == 1) {
                const std::string binary = description;
                for (int k = u.RandomInteger(1, 2); k > 0; --k)
                    description = WithPolytomy(u, description);
                unrootedPolytomous += unrooted && description != binary;
            }
            text.replace(tree, end - tree, description);
        }
        for (const Criterion c : criteria) {
            SCOPED_TRACE(::testing::Message() << "criterion " << c);
            StringLogSink log;
            ScopedLogSink guard(&log);
            ReconcileProject project;
            ASSERT_EQ(readText(project, text), 0) << text;
            project.SetOptimalityCriterion(c);
            ProjectSearchCosts costs(project);
            costs.PrepareSearchCosts();
            const bool isWeighted = costs.WeightedCosts();
            weighted += isWeighted;
            Tree species;
            ASSERT_EQ(project.GetHostProfile()->GetIthTree(0, species), 0);
            species.Update();
            NeighbourhoodTables tables;
            ASSERT_TRUE(tables.Begin(costs.NeighbourhoodCosting(), species, nullptr));
            const SpeciesShape& shape = tables.Shape();
            auto expectNeighbour = [&](int v, int y, SearchCost cost) {
                AncestorFunction encoding;
                tables.Encode(v, y, encoding);
                Tree neighbour;
                ASSERT_EQ(encoding.Decode(neighbour), 0);
                neighbour.Update();
                ASSERT_EQ(cost, Recount(project, neighbour, isWeighted))
                    << "v " << v << ", y " << y;
                ++neighbours;
            };
            const std::vector<SearchCost> interchanges = tables.Interchanges();
            for (int x = 0; x < shape.Nodes(); ++x) {
                const int a = shape.Parent(x);
                if (a == SpeciesShape::kNone || shape.Parent(a) == SpeciesShape::kNone) continue;
                expectNeighbour(x, shape.Parent(a), interchanges[static_cast<std::size_t>(x)]);
            }
            for (int v = 0; v < shape.Nodes(); ++v) {
                if (v == shape.Root()) continue;
                const std::vector<SearchCost> regrafts = tables.For(v);
                for (int y = 0; y < shape.Nodes(); ++y) {
                    if (y == shape.Parent(v) || shape.InSubtree(y, v)) continue;
                    expectNeighbour(v, y, regrafts[static_cast<std::size_t>(y)]);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
    EXPECT_GT(neighbours, 2000);
    EXPECT_GT(unrootedPolytomous, 5);
    EXPECT_GT(weighted, 10);
}
