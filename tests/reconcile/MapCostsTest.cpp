// Costs counted by hand, checked against both the tree map and the fast map.
#include "GenePairs.h"

#include <gtest/gtest.h>

namespace {

using genepairs::Costs;

struct Case {
    const char* what;
    const char* species;
    const char* gene; // a gene leaf lies in the species named by its first letter
    bool missing;     // missing species in effect: the species tree is pruned by marking
    Costs expected;   // deep coalescences on the full species tree
    int sampledDC;    // deep coalescences on the species tree restricted to the sampled ones
};

const Case kCases[] = {
    // The gene root maps to the species root as its first child (a,c) does: a duplication,
    // with B lost beside a and c, and A and C lost beside b.
    {"worked example", "((A,B),C);", "((a,c),b);", false, {1, 3, 1}, 1},
    {"same shape", "((A,B),(C,D));", "((a,b),(c,d));", false, {0, 0, 0}, 0},
    {"same shape, children swapped", "((A,B),C);", "(c,(b,a));", false, {0, 0, 0}, 0},
    {"sister genes in one species", "((A,B),C);", "(((aa,ab),b),c);", false, {1, 0, 0}, 0},
    {"all genes in one species", "((A,B),C);", "(aa,ab);", false, {1, 0, 0}, 0},
    {"speciation skipping B", "(((A,B),C),D);", "((a,c),d);", false, {0, 1, 0}, 0},
    // Duplication at the root above (a,b) and (aa,c): one loss on the (A,B) branch for the
    // duplication, one for B beside aa; two lineages in A's and in (A,B)'s branches.
    {"duplication over a speciation", "((A,B),C);", "((a,b),(aa,c));", false, {1, 2, 2}, 2},
    // B has no gene. Both lineages from A run through A's branch and through (A,B)'s:
    // two deep coalescences on the full species tree. On the tree restricted to A and C
    // those two branches are one, and B is no loss beside aa.
    {"B missing, unpruned", "((A,B),C);", "((aa,c),ab);", false, {1, 3, 2}, 2},
    {"B missing, pruned", "((A,B),C);", "((aa,c),ab);", true, {1, 1, 2}, 1},
    {"B missing, tree without B", "(A,C);", "((aa,c),ab);", false, {1, 1, 1}, 1},
    {"B missing, speciation", "(((A,B),C),D);", "((a,c),d);", true, {0, 0, 0}, 0},
    // A and B missing: the pruning marks the species root itself.
    {"root pruned", "((A,B),(C,D));", "((c,d),cc);", true, {1, 1, 1}, 1},
    {"root pruned, tree without A and B", "(C,D);", "((c,d),cc);", false, {1, 1, 1}, 1},
    // A and C missing: b and bb run through B, (A,B) and ((A,B),C), d and dd through D.
    {"two branches above B", "(((A,B),C),D);", "((b,d),(bb,dd));", true, {1, 0, 4}, 2},
};

TEST(MapCostsTest, BothMapsGiveTheCostsCountedByHand) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        genepairs::GenePair pair = genepairs::MakePair(c.species, c.gene);
        EXPECT_EQ(genepairs::TreeMapCosts(*pair.species, *pair.gene, c.missing), c.expected);
        EXPECT_TRUE(FastMapApplies(*pair.species, *pair.gene));
        EXPECT_EQ(genepairs::FastMapCosts(*pair.species, *pair.gene, c.missing), c.expected);

        // Restricted to the sampled species, only the deep coalescences can differ, and
        // only where the species tree was pruned.
        Costs sampled = c.expected;
        sampled.deepCoalescences = c.sampledDC;
        EXPECT_EQ(genepairs::TreeMapCosts(*pair.species, *pair.gene, c.missing, DCOn::sampled),
                  sampled);
        EXPECT_EQ(genepairs::FastMapCosts(*pair.species, *pair.gene, c.missing, DCOn::sampled),
                  sampled);
    }
}

TEST(MapCostsTest, FastCostAnswersByCriterion) {
    genepairs::GenePair pair = genepairs::MakePair("((A,B),C);", "((a,c),b);");
    Tree& species = *pair.species;
    AssociateTree& gene = *pair.gene;
    EXPECT_EQ(FastCost(species, gene, false, duplication), 4);
    EXPECT_EQ(FastCost(species, gene, false, duplication_only), 1);
    EXPECT_EQ(FastCost(species, gene, false, deep_coalescence), 1);
    for (int outside : {-1, 3, 99}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(FastCost(species, gene, false, static_cast<Criterion>(outside)), 0);
    }
}

TEST(MapCostsTest, RepeatedComputationsStartAfresh) {
    // The working fields of an earlier pair must not leak into the next computation.
    genepairs::GenePair first = genepairs::MakePair("((A,B),C);", "((a,c),b);");
    genepairs::GenePair second = genepairs::MakePair("((A,B),C);", "((a,b),c);");
    for (int round = 0; round < 3; round++) {
        EXPECT_EQ(FastCost(*first.species, *first.gene, false, duplication), 4);
        EXPECT_EQ(FastCost(*first.species, *second.gene, false, duplication), 0);
        EXPECT_EQ(FastCost(*first.species, *first.gene, true, deep_coalescence), 1);
    }
}

} // namespace
