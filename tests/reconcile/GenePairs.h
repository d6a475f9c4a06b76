// Species trees, gene trees with their host ranges, and both maps' costs, for the
// reconciliation tests.
#ifndef QNL_TESTS_RECONCILE_GENEPAIRS_H
#define QNL_TESTS_RECONCILE_GENEPAIRS_H

#include "profile/Range.h"
#include "reconcile/AssociateTree.h"
#include "reconcile/Criterion.h"
#include "reconcile/FastMap.h"
#include "tree/BinaryTree.h"
#include "tree/Tree.h"
#include "tree/TreeRecord.h"
#include "tree/Uniform.h"

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace genepairs {

struct Costs {
    int duplications = 0;
    int losses = 0;
    int deepCoalescences = 0;
    friend bool operator==(const Costs&, const Costs&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Costs& k) {
    return os << "{dup " << k.duplications << ", loss " << k.losses << ", dc " << k.deepCoalescences
              << "}";
}

/// The number a criterion counts of k.
inline int ByCriterion(const Costs& k, Criterion c) {
    return CriterionCost(c, k.duplications, k.losses, k.deepCoalescences);
}

/// The costs a pass may be asked for: a criterion and where deep coalescences are counted.
struct Variant {
    Criterion criterion;
    DCOn dcOn;
};
inline constexpr Variant kVariants[] = {{duplication, DCOn::full},
                                        {duplication_only, DCOn::full},
                                        {deep_coalescence, DCOn::full},
                                        {deep_coalescence, DCOn::sampled}};

inline std::ostream& operator<<(std::ostream& os, const Variant& v) {
    return os << "criterion " << v.criterion << ", dc on " << static_cast<int>(v.dcOn);
}

/// A species tree and a gene tree whose leaves carry ranges from a gene-to-species table.
struct GenePair {
    std::unique_ptr<Tree> species = std::make_unique<Tree>();
    std::unique_ptr<AssociateTree> gene = std::make_unique<AssociateTree>();
    Range range; // the table the gene tree's ranges came from; outlives the gene tree's use
};

inline int SpeciesNumber(const Tree& species, const std::string& name) {
    for (int i = 0; i < species.GetLeaves(); i++) {
        const char* label = species.GetIthNode(i)->GetLabel();
        if (label && name == label) return species.GetIthNode(i)->GetLeafNumber();
    }
    ADD_FAILURE() << "no species " << name;
    return 0;
}

/// Gives gene leaf i the species hosts[i] (through a Range, as a gene block does) and
/// completes the internal ranges.
inline void ApplyHosts(GenePair& pair, const std::vector<Bitset>& hosts) {
    pair.range.Resize(static_cast<int>(hosts.size()));
    for (int i = 0; i < static_cast<int>(hosts.size()); i++)
        pair.range.SetHosts(i, hosts[i]);
    pair.gene->SetHostRanges(pair.range);
    pair.gene->BuildHostRanges();
}

/// Species and gene trees from descriptions. A gene leaf lies in the species named by its
/// first letter in upper case ("ab" in "A"), unless overrides gives its species as a
/// blank-separated list of names ("" for none).
inline GenePair MakePair(const char* species, const char* gene,
                         const std::map<std::string, std::string>& overrides = {}) {
    GenePair pair;
    EXPECT_EQ(pair.species->Parse(species), 0) << species;
    EXPECT_EQ(pair.gene->Parse(gene), 0) << gene;
    pair.species->Update();
    pair.gene->Update();
    std::vector<Bitset> hosts(pair.gene->GetLeaves());
    for (int i = 0; i < pair.gene->GetLeaves(); i++) {
        const std::string name = pair.gene->GetIthNode(i)->GetLabel();
        std::string names(1, static_cast<char>(std::toupper(name[0])));
        if (auto it = overrides.find(name); it != overrides.end()) names = it->second;
        std::istringstream words(names);
        for (std::string word; words >> word;)
            hosts[i].AddToSet(SpeciesNumber(*pair.species, word));
    }
    ApplyHosts(pair, hosts);
    return pair;
}

/// Tree-map costs with the species tree pruned by marking to the gene root's range
/// (prune) or with every prune mark cleared; deep coalescences counted on dcOn.
inline Costs TreeMapCosts(Tree& species, AssociateTree& gene, bool prune, DCOn dcOn = DCOn::full) {
    species.Update();
    if (prune)
        species.PruneByMarking(AssociateTree::Associate(gene.GetRoot())->GetHostRangeSet());
    else
        species.ClearFlags(NF_MARKED);
    Costs k;
    gene.CostMap(&species, k.duplications, k.losses);
    gene.DCCostMap(&species, k.deepCoalescences, dcOn);
    return k;
}

/// Fast-map costs, one computation per criterion.
inline Costs FastMapCosts(Tree& species, AssociateTree& gene, bool hasMissingSpecies,
                          DCOn dcOn = DCOn::full) {
    Costs k;
    const int total = FastCost(species, gene, hasMissingSpecies, duplication, dcOn);
    k.duplications = FastCost(species, gene, hasMissingSpecies, duplication_only, dcOn);
    k.losses = total - k.duplications;
    k.deepCoalescences = FastCost(species, gene, hasMissingSpecies, deep_coalescence, dcOn);
    return k;
}

/// Letters-only names for generated leaves: a ... z, ba, bb, ...
inline std::string LeafName(int i) {
    std::string name;
    do {
        name.insert(name.begin(), static_cast<char>('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return name;
}

/// Grows a gene tree inside a species tree: a lineage in a species branch may duplicate
/// (both copies go on in the same branch), and at a speciation each daughter lineage may
/// be lost. The text is the gene tree's description; hosts[i] the species number of the
/// i-th leaf in the text (Parse numbers leaves in order of appearance).
class GeneGrowth {
public:
    GeneGrowth(Uniform& u, double duplicationChance, double lossChance, int maxDuplications)
        : u_(u), dup_(duplicationChance), loss_(lossChance), maxDup_(maxDuplications) {}

    std::string Grow(const Node* speciesRoot) {
        hosts.clear();
        duplications_ = 0;
        return Lineage(speciesRoot);
    }

    std::vector<int> hosts;

private:
    static std::string Join(const std::string& a, const std::string& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        return "(" + a + "," + b + ")";
    }

    std::string Lineage(const Node* s) {
        if (duplications_ < maxDup_ && u_.Random01() < dup_) {
            duplications_++;
            const std::string first = Lineage(s);
            return Join(first, Lineage(s));
        }
        if (!s->GetChild()) {
            hosts.push_back(s->GetLeafNumber());
            return LeafName(static_cast<int>(hosts.size()) - 1);
        }
        std::string joined;
        for (const Node* c = s->GetChild(); c; c = c->GetSibling())
            if (u_.Random01() >= loss_) joined = Join(joined, Lineage(c));
        return joined;
    }

    Uniform& u_;
    double dup_;
    double loss_;
    int maxDup_;
    int duplications_ = 0;
};

/// tree becomes a random rooted binary tree of n leaves.
inline void RandomShape(Tree& tree, Uniform& u, int n) {
    BinaryTree grown;
    ASSERT_EQ(grown.Random(true, u, n), 0);
    grown.Update();
    TreeRecord record;
    grown.TreeToRecord(record);
    ASSERT_EQ(tree.TreeFromRecord(record), 0);
}

/// A random rooted binary species tree of n species.
inline void RandomSpecies(Tree& species, Uniform& u, int n) {
    RandomShape(species, u, n);
}

/// A random gene tree of m leaves, unrelated to the species tree, whose leaf i lies in the
/// species hosts(i) (hosts is asked in leaf order).
template <class Hosts> void RandomGene(GenePair& pair, Uniform& u, int m, Hosts hosts) {
    RandomShape(*pair.gene, u, m);
    std::vector<Bitset> ranges(static_cast<std::size_t>(m));
    for (int i = 0; i < m; i++)
        ranges[static_cast<std::size_t>(i)] = hosts(i);
    ApplyHosts(pair, ranges);
}

/// A gene tree grown inside the species tree with 2 ... maxLeaves leaves; false when no
/// such tree came out of a few tries.
inline bool GrowGene(GenePair& pair, Uniform& u, double dupChance, double lossChance,
                     int maxLeaves) {
    GeneGrowth growth(u, dupChance, lossChance, maxLeaves / 4);
    for (int attempt = 0; attempt < 50; attempt++) {
        const std::string text = growth.Grow(pair.species->GetRoot());
        const int n = static_cast<int>(growth.hosts.size());
        if (n < 2 || n > maxLeaves) continue;
        pair.gene = std::make_unique<AssociateTree>();
        if (pair.gene->Parse((text + ";").c_str()) != 0) return false;
        pair.gene->Update();
        std::vector<Bitset> hosts(n);
        for (int i = 0; i < n; i++)
            hosts[i].AddToSet(growth.hosts[i]);
        ApplyHosts(pair, hosts);
        return true;
    }
    return false;
}

} // namespace genepairs

#endif
