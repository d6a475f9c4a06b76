// The fast map against the tree map: the same duplications, losses and deep coalescences
// for every pair, under all three criteria.
#include "GenePairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using genepairs::Costs;
using genepairs::FastMapCosts;
using genepairs::GenePair;
using genepairs::MakePair;
using genepairs::TreeMapCosts;

/// The gene tree as a new tree over the species that remain when the absent ones are
/// pruned away (Tree::Prune renumbers the remaining species 1, 2, ... in their old order).
GenePair WithoutAbsentSpecies(GenePair& pair, const Bitset& absent) {
    GenePair reduced;
    reduced.species = std::make_unique<Tree>(*pair.species);
    reduced.species->Update();
    reduced.species->Prune(absent);

    std::vector<int> renumbered(pair.species->GetLeaves() + 1, 0);
    for (int s = 1, next = 1; s <= pair.species->GetLeaves(); s++)
        if (!absent.IsElement(s)) renumbered[s] = next++;

    TreeRecord record;
    pair.gene->TreeToRecord(record);
    EXPECT_EQ(reduced.gene->TreeFromRecord(record), 0);
    std::vector<Bitset> hosts(reduced.gene->GetLeaves());
    for (int i = 0; i < reduced.gene->GetLeaves(); i++) {
        const AssociateNode* leaf = AssociateTree::Associate(pair.gene->GetIthNode(i));
        for (int s = 1; s <= pair.species->GetLeaves(); s++)
            if (leaf->InRange(s)) hosts[i].AddToSet(renumbered[s]);
    }
    genepairs::ApplyHosts(reduced, hosts);
    return reduced;
}

Bitset AbsentSpecies(GenePair& pair) {
    Bitset absent;
    absent.FullSet(pair.species->GetLeaves());
    absent -= AssociateTree::Associate(pair.gene->GetRoot())->GetHostRangeSet();
    return absent;
}

void ExpectMapsAgree(GenePair& pair) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "pruned to the block's species" : "whole species tree");
        for (DCOn dcOn : {DCOn::full, DCOn::sampled}) {
            const Costs byTree = TreeMapCosts(*pair.species, *pair.gene, missing, dcOn);
            EXPECT_EQ(FastMapCosts(*pair.species, *pair.gene, missing, dcOn), byTree);
        }
    }
}

/// Calls check(pair, u, n) once per seed 1 ... seeds, each with a generator of its own
/// (seeded seed * stride) and a fresh pair whose species tree is random with n species,
/// n drawn from [minSpecies, maxSpecies].
template <class Check>
void ForEachRandomSpeciesTree(long seeds, long stride, int minSpecies, int maxSpecies,
                              Check check) {
    for (long seed = 1; seed <= seeds; seed++) {
        SCOPED_TRACE(seed);
        Uniform u(seed * stride);
        GenePair pair;
        const int n = u.RandomInteger(minSpecies, maxSpecies);
        genepairs::RandomSpecies(*pair.species, u, n);
        check(pair, u, n);
    }
}

TEST(FastMapPropertyTest, GeneTreesGrownInsideTheSpeciesTreeCostAlike) {
    int withDuplications = 0, withLosses = 0, withMissingSpecies = 0, pairs = 0;
    ForEachRandomSpeciesTree(200, 7919, 2, 40, [&](GenePair& pair, Uniform& u, int) {
        const double dupChance = u.RandomInteger(0, 30) / 100.0;
        const double lossChance = u.RandomInteger(0, 35) / 100.0;
        if (!genepairs::GrowGene(pair, u, dupChance, lossChance, 200)) return;
        pairs++;

        ASSERT_TRUE(FastMapApplies(*pair.species, *pair.gene));
        ExpectMapsAgree(pair);
        const Costs costs = TreeMapCosts(*pair.species, *pair.gene, false);
        withDuplications += costs.duplications > 0;
        withLosses += costs.losses > 0;

        // Missing species: the pruned tree costs as the tree without them, its deep
        // coalescences counted on the sampled species; on the full species tree a lineage
        // may cross more branches, never fewer.
        const Bitset absent = AbsentSpecies(pair);
        if (absent.IsNull()) return;
        withMissingSpecies++;
        GenePair reduced = WithoutAbsentSpecies(pair, absent);
        ASSERT_TRUE(FastMapApplies(*reduced.species, *reduced.gene));
        const Costs expected = TreeMapCosts(*reduced.species, *reduced.gene, false);
        EXPECT_EQ(FastMapCosts(*reduced.species, *reduced.gene, false), expected);
        EXPECT_EQ(FastMapCosts(*pair.species, *pair.gene, true, DCOn::sampled), expected);
        EXPECT_EQ(TreeMapCosts(*pair.species, *pair.gene, true, DCOn::sampled), expected);
        const Costs full = FastMapCosts(*pair.species, *pair.gene, true);
        EXPECT_EQ(full.duplications, expected.duplications);
        EXPECT_EQ(full.losses, expected.losses);
        EXPECT_GE(full.deepCoalescences, expected.deepCoalescences);
    });
    // The generator must exercise what the maps differ in.
    EXPECT_GT(pairs, 180);
    EXPECT_GT(withDuplications, 80);
    EXPECT_GT(withLosses, 80);
    EXPECT_GT(withMissingSpecies, 40);
}

TEST(FastMapPropertyTest, UnrelatedGeneTreesCostAlike) {
    ForEachRandomSpeciesTree(120, 104729, 2, 30, [](GenePair& pair, Uniform& u, int n) {
        // Species drawn from part of the tree only, so that some are often missing.
        const int drawn = u.RandomInteger(1, n);
        genepairs::RandomGene(pair, u, u.RandomInteger(2, 80), [&](int) {
            Bitset s;
            s.AddToSet(u.RandomInteger(1, drawn));
            return s;
        });
        ASSERT_TRUE(FastMapApplies(*pair.species, *pair.gene));
        ExpectMapsAgree(pair);
    });
}

TEST(FastMapTest, GenesInSeveralSpeciesAreCostedByTheTreeMap) {
    // a lies in A and B: it maps to (A,B), as (a,b) does, a duplication with B lost below.
    GenePair pair = MakePair("((A,B),C);", "((a,b),c);", {{"a", "A B"}});
    EXPECT_FALSE(FastMapApplies(*pair.species, *pair.gene));
    const Costs expected{1, 1, 0};
    EXPECT_EQ(TreeMapCosts(*pair.species, *pair.gene, false), expected);
    EXPECT_EQ(FastMapCosts(*pair.species, *pair.gene, false), expected);

    // With C missing from the block, (A,B) and D are sisters: C is no loss.
    GenePair missing = MakePair("(((A,B),C),D);", "((a,b),d);", {{"a", "A B"}});
    EXPECT_EQ(FastMapCosts(*missing.species, *missing.gene, true), (Costs{1, 1, 0}));
    EXPECT_EQ(FastMapCosts(*missing.species, *missing.gene, false), (Costs{1, 2, 0}));

    // Random blocks in which some genes lie in several species.
    ForEachRandomSpeciesTree(50, 31337, 3, 25, [](GenePair& random, Uniform& u, int n) {
        genepairs::RandomGene(random, u, u.RandomInteger(2, 50), [&](int i) {
            Bitset s;
            if (i == 0) { // at least one gene in two species
                s.AddToSet(1);
                s.AddToSet(n);
            }
            for (int k = u.RandomInteger(1, 3); k > 0; k--)
                s.AddToSet(u.RandomInteger(1, n));
            return s;
        });
        EXPECT_TRUE(random.gene->GetIthNode(0)->IsFlag(NF_MULTIHOST));
        EXPECT_FALSE(FastMapApplies(*random.species, *random.gene));
        ExpectMapsAgree(random);
    });
}

TEST(FastMapTest, SpeciesTreesWithPolytomiesAreMappedByEveryChild) {
    struct Case {
        const char* species;
        const char* gene;
        Costs expected;
    };
    const Case cases[] = {
        {"(A,B,C,D);", "((a,b),(c,d));", {1, 0, 0}},
        {"((A,B,C),D);", "((a,c),(b,d));", {1, 2, 1}},
        {"((A,B,C),D);", "((a,(b,c)),d);", {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gene);
        GenePair pair = MakePair(c.species, c.gene);
        EXPECT_TRUE(FastMapApplies(*pair.species, *pair.gene));
        EXPECT_EQ(TreeMapCosts(*pair.species, *pair.gene, false), c.expected);
        ExpectMapsAgree(pair);
    }
}

TEST(FastMapTest, UnresolvedGeneTreesAreCostedByTheTreeMap) {
    GenePair pair = MakePair("((A,B),C);", "((a,b,c),aa);");
    EXPECT_FALSE(FastMapApplies(*pair.species, *pair.gene));
    ExpectMapsAgree(pair);
}

TEST(FastMapTest, EmptyTreesCostNothing) {
    Tree species;
    AssociateTree gene;
    EXPECT_EQ(FastCost(species, gene, false, duplication), 0);
    GenePair pair = MakePair("((A,B),C);", "((a,c),b);");
    EXPECT_EQ(FastCost(species, *pair.gene, true, deep_coalescence), 0);
    EXPECT_EQ(FastCost(*pair.species, gene, false, duplication_only), 0);
}

TEST(FastMapTest, BasketsUniteByRankAndCompressPaths) {
    // Gene nodes 0 ... 3 as singleton sets; species node 4 owns a set.
    fastmap::Work w;
    w.Reserve(5, 4);
    for (int g = 0; g < 4; ++g) {
        w.parent[g] = g;
        w.rank[g] = 0;
    }
    fastmap::Link(w, 0, 1); // equal ranks: 1 represents, rank 1
    EXPECT_EQ(w.parent[0], 1);
    EXPECT_EQ(w.rank[1], 1);
    fastmap::Link(w, 1, 2); // higher rank wins
    EXPECT_EQ(w.parent[2], 1);
    fastmap::Link(w, 3, 1);
    w.parent[2] = 0; // a chain 2 -> 0 -> 1 to compress
    EXPECT_EQ(fastmap::FindSet(w, 2), 1);
    EXPECT_EQ(w.parent[2], 1);
    w.affiliation[1] = 4;
    EXPECT_EQ(fastmap::FindBasket(w, 0), 4);
}

} // namespace
