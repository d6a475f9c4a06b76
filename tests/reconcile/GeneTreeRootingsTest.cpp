// Unrooted gene trees costed at their best rooting: the cost of every rooting from the
// one-pass computation against the tree map counting that rooting built for real (the gene
// tree rerooted as a tree), for random species trees and gene trees of every kind, with
// missing species, under every criterion; and a family counted by hand.
#include "GenePairs.h"

#include "reconcile/GeneTreeRootings.h"
#include "reconcile/LinkedPreorder.h"
#include "reconcile/PreparedGeneTree.h"
#include "reconcile/SpeciesShape.h"
#include "reconcile/SpeciesTreeCosting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using genepairs::ByCriterion;
using genepairs::Costs;
using genepairs::GenePair;
using genepairs::kVariants;
using genepairs::Variant;

/// The leaves below each gene node, in the preorder the prepared tree numbers them.
std::vector<Bitset> LeavesBelow(const AssociateTree& gene) {
    std::vector<const Node*> nodes;
    std::vector<int> parent;
    LinkedPreorder(gene.GetRoot(), std::numeric_limits<std::size_t>::max(), nodes, parent);
    std::vector<Bitset> below(nodes.size());
    for (std::size_t g = nodes.size(); g-- > 0;) {
        if (nodes[g]->GetChild() == nullptr) below[g].AddToSet(nodes[g]->GetLeafNumber());
        if (parent[g] >= 0) below[static_cast<std::size_t>(parent[g])].AddSetToSet(below[g]);
    }
    return below;
}

/// The tree map's counts of pair's gene tree rooted on the edge above the node whose
/// leaves are below, the tree rerooted for real.
Costs RootedCosts(GenePair& pair, const Bitset& below, bool restricted, DCOn dcOn) {
    TreeRecord record;
    pair.gene->TreeToRecord(record);
    AssociateTree rooted;
    EXPECT_EQ(rooted.TreeFromRecord(record), 0);
    rooted.Update();
    for (int i = 0; i < rooted.GetNodes(); ++i) {
        Node* n = rooted.GetIthNode(i);
        Bitset cluster;
        n->GetCluster(cluster);
        if (cluster == below) {
            rooted.ReRoot(n);
            break;
        }
    }
    rooted.Update();
    rooted.SetHostRanges(pair.range);
    rooted.BuildHostRanges();
    return genepairs::TreeMapCosts(*pair.species, rooted, restricted, dcOn);
}

/// species becomes a random species tree of n species, and pair's species tree a copy of it.
void RandomSpeciesForPair(Tree& species, GenePair& pair, Uniform& u, int n) {
    genepairs::RandomSpecies(species, u, n);
    species.Update();
    TreeRecord record;
    species.TreeToRecord(record);
    ASSERT_EQ(pair.species->TreeFromRecord(record), 0);
    pair.species->Update();
}

/// The species tree as the one-pass costings take it, restricted to a gene tree's species
/// or not, and the working arrays they share.
struct Costing {
    SpeciesShape shape;
    SpeciesLca lca;
    SpeciesRestriction restriction;
    fastmap::Work w;
};

/// Sets setup up for species and gene, restricted to the gene tree's species or not.
void PrepareCosting(const Tree& species, const PreparedGeneTree& gene, bool restricted,
                    Costing& setup) {
    ASSERT_TRUE(setup.shape.Assign(species));
    setup.lca = SpeciesLca(setup.shape);
    RestrictSpecies(setup.shape, restricted ? &gene.Species() : nullptr, setup.restriction);
}

/// The least cost of gene rooted at each of its inner nodes in turn, each rooting costed on
/// its own, and the first node of that cost.
struct LeastRooting {
    int cost = std::numeric_limits<int>::max();
    int at = -1;
};
LeastRooting LeastAtInnerNodes(const PreparedGeneTree& gene, Costing& setup, const Variant& v) {
    LeastRooting least;
    for (int x = 0; x < gene.Nodes(); ++x) {
        if (!gene.InnerNodeUnrooted(x)) continue;
        PreparedGeneTree at;
        gene.RootAt(x, at);
        const int cost = FastCost(setup.shape, setup.restriction, at, v.criterion, v.dcOn, setup.w);
        if (cost < least.cost) {
            least.cost = cost;
            least.at = x;
        }
    }
    return least;
}

/// A gene tree of a random kind on species of n species.
void MakeGene(GenePair& pair, Uniform& u, int n) {
    const int kind = u.RandomInteger(0, 4);
    if (kind <= 1 && genepairs::GrowGene(pair, u, u.RandomInteger(0, 30) / 100.0,
                                         u.RandomInteger(0, 40) / 100.0, 30))
        return;
    if (kind == 4) { // some genes in several species or none: costed rooting by rooting
        genepairs::RandomGene(pair, u, u.RandomInteger(2, 10), [&](int i) {
            Bitset s;
            const int count = i == 0 ? 2 : u.RandomInteger(0, 2);
            for (int k = 0; k < count; ++k)
                s.AddToSet(u.RandomInteger(1, n));
            return s;
        });
        return;
    }
    const int drawn = u.RandomInteger(1, n); // species from part of the tree
    genepairs::RandomGene(pair, u, u.RandomInteger(2, 25), [&](int) {
        Bitset s;
        s.AddToSet(u.RandomInteger(1, drawn));
        return s;
    });
}

/// A random gene tree of m genes whose nodes join 2 to 4 subtrees (so the root may be a
/// polytomy as well), gene i in the species hosts(i).
template <class Hosts> void PolytomousGene(GenePair& pair, Uniform& u, int m, Hosts hosts) {
    std::vector<std::string> items;
    for (int i = 0; i < m; ++i)
        items.push_back(genepairs::LeafName(i));
    while (items.size() > 1) {
        const int most = std::min(4, static_cast<int>(items.size()));
        const int degree = u.RandomInteger(2, most);
        std::string joined;
        for (int k = 0; k < degree; ++k) {
            const int at = u.RandomInteger(0, static_cast<int>(items.size()) - 1);
            joined += (k == 0 ? "(" : ",") + items[static_cast<std::size_t>(at)];
            items.erase(items.begin() + at);
        }
        items.push_back(joined + ")");
    }
    pair.gene = std::make_unique<AssociateTree>();
    ASSERT_EQ(pair.gene->Parse((items[0] + ";").c_str()), 0) << items[0];
    pair.gene->Update();
    std::map<std::string, int> indexOf;
    for (int i = 0; i < m; ++i)
        indexOf[genepairs::LeafName(i)] = i;
    std::vector<Bitset> ranges(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        ranges[static_cast<std::size_t>(i)] = hosts(indexOf[pair.gene->GetIthNode(i)->GetLabel()]);
    genepairs::ApplyHosts(pair, ranges);
}

/// The least cost under each variant of every rooted binary tree that refines pair's gene
/// tree taken as unrooted, by brute force: the trees are built gene by gene, each gene
/// added on every edge and above the root, a partial tree kept only while each split of
/// the gene tree (the genes below a node against the others), on the genes placed so
/// far, is a split of it; each whole tree is costed by the tree map.
class RefinementsByBruteForce {
public:
    RefinementsByBruteForce(GenePair& pair, bool restricted)
        : pair_(pair), restricted_(restricted), m_(pair.gene->GetLeaves()) {
        // Genes as bits 0 ... m - 1 (leaf number - 1).
        std::vector<const Node*> nodes;
        std::vector<int> parent;
        LinkedPreorder(pair.gene->GetRoot(), std::numeric_limits<std::size_t>::max(), nodes,
                       parent);
        std::vector<std::uint32_t> below(nodes.size(), 0);
        for (std::size_t g = nodes.size(); g-- > 0;) {
            if (nodes[g]->GetChild() == nullptr) below[g] |= 1u << (nodes[g]->GetLeafNumber() - 1);
            if (parent[g] >= 0) below[static_cast<std::size_t>(parent[g])] |= below[g];
        }
        for (std::size_t g = 1; g < nodes.size(); ++g)
            splits_.push_back(below[g]);
    }

    /// The least cost under each variant, and the number of whole trees costed.
    std::vector<int> least;
    int trees = 0;

    void Run() {
        least.assign(std::size(kVariants), std::numeric_limits<int>::max());
        // Record numbers: genes 0 ... m - 1, then the inner nodes as they are made.
        parent_.assign(static_cast<std::size_t>(m_), -1);
        parent_.push_back(-1); // the first inner node, the root of genes 0 and 1
        parent_[0] = parent_[1] = m_;
        add(2);
    }

private:
    bool agrees(int placed) const {
        const std::uint32_t all = (placed >= 32 ? ~0u : (1u << placed) - 1);
        std::vector<std::uint32_t> clusters(parent_.size(), 0);
        for (int g = 0; g < placed; ++g)
            for (int x = g; x >= 0; x = parent_[static_cast<std::size_t>(x)])
                clusters[static_cast<std::size_t>(x)] |= 1u << g;
        for (std::uint32_t split : splits_) {
            const std::uint32_t a = split & all, b = all & ~split;
            if (__builtin_popcount(a) < 2 || __builtin_popcount(b) < 2) continue;
            bool found = false;
            for (std::uint32_t c : clusters)
                found = found || c == a || c == b;
            if (!found) return false;
        }
        return true;
    }

    void add(int gene) {
        if (!agrees(gene)) return;
        if (gene == m_) {
            cost();
            return;
        }
        const int existing = static_cast<int>(parent_.size());
        for (int x = 0; x < existing; ++x) {
            if (x >= gene && x < m_) continue; // a gene not placed yet
            // A new inner node on the edge above x (above the root: the new root).
            const int y = existing;
            const int above = parent_[static_cast<std::size_t>(x)];
            parent_.push_back(above);
            parent_[static_cast<std::size_t>(x)] = y;
            parent_[static_cast<std::size_t>(gene)] = y;
            add(gene + 1);
            parent_[static_cast<std::size_t>(gene)] = -1;
            parent_[static_cast<std::size_t>(x)] = above;
            parent_.pop_back();
        }
    }

    void cost() {
        ++trees;
        TreeRecord record;
        record.leaves = m_;
        record.internals = static_cast<int>(parent_.size()) - m_;
        record.ancfunc = parent_;
        AssociateTree tree;
        ASSERT_EQ(tree.TreeFromRecord(record), 0);
        tree.Update();
        tree.SetHostRanges(pair_.range);
        tree.BuildHostRanges();
        for (std::size_t i = 0; i < std::size(kVariants); ++i) {
            const Variant& v = kVariants[i];
            const int c = ByCriterion(
                genepairs::TreeMapCosts(*pair_.species, tree, restricted_, v.dcOn), v.criterion);
            least[i] = std::min(least[i], c);
        }
    }

    GenePair& pair_;
    bool restricted_;
    int m_;
    std::vector<std::uint32_t> splits_;
    std::vector<int> parent_;
};

} // namespace

TEST(GeneTreeRootings, EveryRootingCostsWhatTheTreeMapCountsOnThatRooting) {
    int rootings = 0, restrictedOnes = 0, improved = 0;
    for (long seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 104729);
        const int n = u.RandomInteger(0, 9) == 0 ? 2 : u.RandomInteger(3, 12);
        Tree species;
        GenePair pair;
        ASSERT_NO_FATAL_FAILURE(RandomSpeciesForPair(species, pair, u, n));
        ASSERT_NO_FATAL_FAILURE(MakeGene(pair, u, n));
        const bool restricted = u.RandomInteger(0, 2) != 0;
        const PreparedGeneTree gene(*pair.gene, restricted, true);
        const PreparedGeneTree asStored(*pair.gene, restricted, false);
        const std::vector<Bitset> below = LeavesBelow(*pair.gene);
        restrictedOnes += restricted && gene.Species().size() < static_cast<std::size_t>(n);

        Costing setup;
        ASSERT_NO_FATAL_FAILURE(PrepareCosting(species, gene, restricted, setup));
        auto& [shape, lca, restriction, w] = setup;
        for (const Variant& v : kVariants) {
            SCOPED_TRACE(v);
            std::vector<int> costs;
            generootings::CostEveryRooting(shape, lca, restriction, gene, v.criterion, v.dcOn, w,
                                           costs);
            ASSERT_EQ(costs.size(), static_cast<std::size_t>(gene.Nodes()));
            int least = std::numeric_limits<int>::max(), first = -1;
            for (int g = 0; g < gene.Nodes(); ++g) {
                SCOPED_TRACE(::testing::Message() << "rooted above node " << g);
                const bool names = g != 0 && !(gene.Parent(g) == 0 && gene.FirstChild(0) != g);
                if (!names) {
                    EXPECT_EQ(costs[g], generootings::kNoRooting);
                    continue;
                }
                const int expected =
                    ByCriterion(RootedCosts(pair, below[g], restricted, v.dcOn), v.criterion);
                ASSERT_EQ(costs[g], expected);
                // The rerooted arrays cost the same rooting.
                ASSERT_EQ(FastCost(shape, restriction, gene.RootedAbove(g), v.criterion, v.dcOn, w),
                          expected);
                if (expected < least) {
                    least = expected;
                    first = g;
                }
                ++rootings;
            }
            const generootings::Best best =
                generootings::BestRooting(shape, lca, restriction, gene, v.criterion, v.dcOn, w);
            if (!gene.Unrooted()) continue; // two genes: one rooting, costed as stored
            EXPECT_EQ(best.cost, least);
            EXPECT_EQ(best.above, first);
            // Every way in costs the best rooting: one gene tree, and a costing of several.
            EXPECT_EQ(FastCost(shape, restriction, gene, v.criterion, v.dcOn, w), least);
            const SpeciesTreeCosting costing({&gene, &asStored}, v.criterion, v.dcOn);
            SpeciesTreeCosting::Work cw;
            EXPECT_EQ(costing.Cost(shape, cw),
                      least + FastCost(shape, restriction, asStored, v.criterion, v.dcOn, w));
            improved += least < FastCost(shape, restriction, asStored, v.criterion, v.dcOn, w);
        }
    }
    // The cases the test means to cover did come up.
    EXPECT_GT(rootings, 5000);
    EXPECT_GT(restrictedOnes, 20);
    EXPECT_GT(improved, 50);
}

// S = (((A,B),C),D); the gene tree ((ax,b),(ay,c)) as stored, D without a gene (missing,
// not lost). Rooted as stored: the root maps to ABC and duplicates, AB lost below it
// once, (ay,c) loses B: 1 duplication, 2 losses. Rooted above c, ((ay,(ax,b)),c): (ax,b)
// maps to AB, ay joins it there as a duplication that loses B once, and the root is the
// speciation of AB and C: 1 duplication, 1 loss, the least of the five rootings (above
// ax or b: 2 duplications, 5 losses; above ay: 1 and 2).
TEST(GeneTreeRootings, AFamilyCountedByHand) {
    GenePair pair = genepairs::MakePair("(((A,B),C),D);", "((ax,b),(ay,c));");
    const PreparedGeneTree gene(*pair.gene, true, true);
    Costing setup;
    ASSERT_NO_FATAL_FAILURE(PrepareCosting(*pair.species, gene, true, setup));
    auto& [shape, lca, restriction, w] = setup;
    std::vector<int> costs;
    generootings::CostEveryRooting(shape, lca, restriction, gene, duplication, DCOn::full, w,
                                   costs);
    // Preorder: root, (ax,b), ax, b, (ay,c), ay, c.
    EXPECT_EQ(costs, (std::vector<int>{-1, 3, 7, 7, -1, 3, 2}));
    const generootings::Best best =
        generootings::BestRooting(shape, lca, restriction, gene, duplication, DCOn::full, w);
    EXPECT_EQ(best.cost, 2);
    EXPECT_EQ(best.above, 6);
    // Duplications alone tie at 1 on three edges: the first in preorder, the stored root's.
    EXPECT_EQ(FastCost(*pair.species, gene, duplication_only, DCOn::full), 1);
    EXPECT_EQ(
        generootings::BestRooting(shape, lca, restriction, gene, duplication_only, DCOn::full, w)
            .above,
        1);
    // Rooted, the family costs what it costs as stored.
    EXPECT_EQ(FastCost(*pair.species, PreparedGeneTree(*pair.gene, true), duplication, DCOn::full),
              3);
}

// The property for gene trees with polytomies (the stored root among them, at times): an
// unrooted family costs the least cost of every rooted binary tree that refines it, a
// rooting inside a polytomy as well as on an edge, enumerated whole, under every
// criterion, with missing species and genes in several species or none.
TEST(GeneTreeRootings, PolytomousFamiliesCostTheirBestRefinementOverEveryRooting) {
    int checked = 0, polytomous = 0, binaryRoots = 0, several = 0;
    for (long seed = 1; seed <= 160; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 7919);
        const int n = u.RandomInteger(2, 7);
        Tree species;
        GenePair pair;
        ASSERT_NO_FATAL_FAILURE(RandomSpeciesForPair(species, pair, u, n));
        const int drawn = u.RandomInteger(1, n);
        const bool mixed = u.RandomInteger(0, 4) == 0;
        PolytomousGene(pair, u, u.RandomInteger(3, 7), [&](int i) {
            Bitset s;
            const int count = mixed && i > 0 ? u.RandomInteger(0, 2) : 1;
            for (int k = 0; k < count; ++k)
                s.AddToSet(u.RandomInteger(1, drawn));
            return s;
        });
        const bool restricted = u.RandomInteger(0, 2) != 0;
        const PreparedGeneTree gene(*pair.gene, restricted, true);
        ASSERT_TRUE(gene.Unrooted());
        if (gene.Binary()) continue;             // the first property's case
        for (int g = 1; g < gene.Nodes(); ++g) { // a polytomy below the root
            int children = 0;
            for (int c = gene.FirstChild(g); c != PreparedGeneTree::kNone; c = gene.NextSibling(c))
                ++children;
            if (children > 2) {
                ++polytomous;
                break;
            }
        }
        binaryRoots += !gene.InnerNodeUnrooted(gene.Root());
        several += mixed;

        RefinementsByBruteForce brute(pair, restricted);
        brute.Run();
        ASSERT_GT(brute.trees, 0);

        Costing setup;
        ASSERT_NO_FATAL_FAILURE(PrepareCosting(*pair.species, gene, restricted, setup));
        auto& [shape, lca, restriction, w] = setup;
        for (std::size_t i = 0; i < std::size(kVariants); ++i) {
            const Variant& v = kVariants[i];
            SCOPED_TRACE(v);
            const generootings::Best best =
                generootings::BestRooting(shape, lca, restriction, gene, v.criterion, v.dcOn, w);
            ASSERT_EQ(best.cost, brute.least[i]);
            EXPECT_TRUE(best.atNode);
            // Rooted at each inner node in turn, each costed on its own: the first of least
            // cost is the one found.
            const LeastRooting atNodes = LeastAtInnerNodes(gene, setup, v);
            EXPECT_EQ(best.cost, atNodes.cost);
            EXPECT_EQ(best.above, atNodes.at);
            // The tree rooted where the best lies costs that, and every way in costs it.
            PreparedGeneTree rooted;
            gene.RootAt(best.above, rooted);
            EXPECT_FALSE(rooted.Unrooted());
            EXPECT_EQ(FastCost(shape, restriction, rooted, v.criterion, v.dcOn, w), best.cost);
            EXPECT_EQ(FastCost(shape, restriction, gene, v.criterion, v.dcOn, w), best.cost);
            const SpeciesTreeCosting costing({&gene}, v.criterion, v.dcOn, {250000});
            SpeciesTreeCosting::Work cw;
            const CostTotals totals = costing.Totals(shape, cw);
            EXPECT_EQ(totals.unweighted, best.cost);
            EXPECT_EQ(totals.weighted, 250000LL * best.cost);
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_GT(polytomous, 30);
    EXPECT_GT(binaryRoots, 10);
    EXPECT_GT(several, 10);
}

// S = ((A,B),(C,D)); the unrooted star (a,b,c,d) holds the tree ((a,b),(c,d)), which costs
// nothing: rooted inside the polytomy. Rooted on any of its edges, say above a, the rest
// (b,c,d) maps to the root of S beside a and duplicates there, however it is resolved.
TEST(GeneTreeRootings, AStarIsRootedInsideItsPolytomy) {
    GenePair pair = genepairs::MakePair("((A,B),(C,D));", "(a,b,c,d);");
    const PreparedGeneTree gene(*pair.gene, false, true);
    ASSERT_TRUE(gene.Unrooted());
    Costing setup;
    ASSERT_NO_FATAL_FAILURE(PrepareCosting(*pair.species, gene, false, setup));
    auto& [shape, lca, restriction, w] = setup;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v);
        EXPECT_EQ(FastCost(shape, restriction, gene, v.criterion, v.dcOn, w), 0);
        EXPECT_EQ(FastCost(shape, restriction, PreparedGeneTree(*pair.gene, false), v.criterion,
                           v.dcOn, w),
                  0); // rooted as stored, the star's root is the polytomy itself
    }
    // ((a,b),c,d) stored with its root of three, the clade (a,b) kept: rooted inside the
    // root's polytomy as ((a,b),(c,d)), it costs nothing either; rooted, the root polytomy
    // resolves the same way.
    GenePair clade = genepairs::MakePair("((A,B),(C,D));", "(d,(a,b),c);");
    EXPECT_EQ(FastCost(*clade.species, PreparedGeneTree(*clade.gene, false, true), duplication,
                       DCOn::full),
              0);
    // (a,c,(b,d)) cannot cost nothing: {b,d} against {a,c} is a split of every refinement,
    // both sides map to the root of S, which therefore duplicates; ((a,c),(b,d)) has that
    // one duplication alone.
    GenePair crossed = genepairs::MakePair("((A,B),(C,D));", "(a,c,(b,d));");
    const PreparedGeneTree crossedGene(*crossed.gene, false, true);
    EXPECT_EQ(FastCost(*crossed.species, crossedGene, duplication_only, DCOn::full), 1);
}

// On larger gene trees with polytomies, too large to enumerate, all rootings at once agree
// with each inner node taken as the root and costed on its own: the same least cost at the
// same first node, under every criterion, with missing species.
TEST(GeneTreeRootings, PolytomousFamiliesCostedAtOnceAgreeWithEachRooting) {
    int checked = 0;
    for (long seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Uniform u(seed * 15485863);
        const int n = u.RandomInteger(3, 16);
        Tree species;
        GenePair pair;
        ASSERT_NO_FATAL_FAILURE(RandomSpeciesForPair(species, pair, u, n));
        const int drawn = u.RandomInteger(2, n);
        PolytomousGene(pair, u, u.RandomInteger(8, 40), [&](int) {
            Bitset s;
            s.AddToSet(u.RandomInteger(1, drawn));
            return s;
        });
        const bool restricted = u.RandomInteger(0, 2) != 0;
        const PreparedGeneTree gene(*pair.gene, restricted, true);
        if (gene.Binary()) continue;
        Costing setup;
        ASSERT_NO_FATAL_FAILURE(PrepareCosting(*pair.species, gene, restricted, setup));
        auto& [shape, lca, restriction, w] = setup;
        for (const Variant& v : kVariants) {
            SCOPED_TRACE(v);
            const generootings::Best best =
                generootings::BestRooting(shape, lca, restriction, gene, v.criterion, v.dcOn, w);
            const LeastRooting atNodes = LeastAtInnerNodes(gene, setup, v);
            ASSERT_EQ(best.cost, atNodes.cost);
            EXPECT_EQ(best.above, atNodes.at);
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}
