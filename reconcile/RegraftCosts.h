#ifndef QNL_RECONCILE_REGRAFTCOSTS_H
#define QNL_RECONCILE_REGRAFTCOSTS_H

#include "reconcile/FastMap.h"
#include "reconcile/RegraftPass.h"
#include "reconcile/SpeciesShape.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class PreparedGeneTree;
class SpeciesTreeCosting;

/// The costs of every subtree-prune-and-regraft neighbour of one species tree, a pruned
/// subtree at a time, and of every nearest-neighbour interchange at once: for a pruned
/// subtree the costs of all its regraft positions come out of one pass over the gene
/// families it touches and a few passes over the species tree shared by all of them,
/// instead of one mapping of every gene tree per position.
///
/// How (v pruned, p its parent, s its sibling; R the tree without v's subtree and p; y a
/// node of R, the position "on the branch above y"): a gene node whose species all lie in
/// v's subtree (a P node) or all outside it (an R node) keeps its image in every
/// rearranged tree. A mixed node maps to the least common ancestor of y's new parent and
/// sigma, the ancestor in R of its species outside v's subtree; so its image moves only
/// along the root path of sigma, and its depth is that of the common ancestor of y and
/// sigma in R. Duplications then differ from one position to another only below or
/// outside a few nodes of R, and the sum of image depths weighted by +1 (leaves), -1
/// (inner nodes) and -2 (the root), from which losses (that sum less twice the
/// speciations) and deep coalescences (that sum less the branches that carry a lineage)
/// follow, is a sum of subtree and root-path totals over R. All these totals add up over
/// the families, so each family leaves its share in arrays common to all of them and the
/// passes over R are made once.
///
/// A family costed on the species tree restricted to its species is worked on that
/// restricted tree, read once per species tree: a pruned subtree holding none of its
/// species, or all of them, leaves its cost as it is (nothing of it is computed), and
/// otherwise its costs come from passes over its restricted tree, whose positions each
/// stand for a stretch of R. Deep coalescences counted on every branch of the species tree
/// change even where the restricted tree does not: a family with no species in the pruned
/// subtree gains, at each position, the lineages in excess of one on the branch there.
///
/// An interchange changes the images only of gene nodes mapped to the two nodes of the
/// branch it crosses, and the depths of two subtrees: its cost follows from those nodes
/// and from the lineages above the two subtrees, for every interchange of the tree in one
/// pass over each family.
///
/// Gene trees the fast map cannot hold are costed by the tree map on each rearranged tree.
///
/// Made once per species tree (the families on several threads when given a way to run
/// them), it is only read afterwards: several threads may cost different pruned subtrees
/// at once, each with a Work of its own.
class RegraftCosts {
public:
    /// Runs task(index, worker) for index = 0 ... count - 1, on any number of threads;
    /// worker (0 ... the number of workers - 1) tells which thread runs the task.
    using ParallelFor =
        std::function<void(int count, const std::function<void(int index, int worker)>& task)>;

    /// The working state of one thread.
    struct Work {
        // Species nodes: R in preorder, parents and depths in R, and the totals every family
        // adds to: differences summed down root paths, subtree sums, root-path sums of
        // subtree sums, values of single positions.
        std::vector<int> order, parentR, depthR;
        std::vector<long> delta, below, mixed, point;
        // Nodes of the tree a family is worked on (the species tree or its restricted
        // tree), cleared after each use: weights of mixed gene nodes by image, by sigma,
        // and the nodes written.
        std::vector<long> atImage, atSigma, sums;
        std::vector<int> written, sigmaWritten, summed;
        // Species nodes: scratch for kept numbers.
        std::vector<int> keptNumber;
        // Gene nodes: the pass over those a pruned subtree touches; for interchanges, which
        // subtrees hold their species.
        regraft::TouchedWork touched;
        std::vector<int> holds;
        // For interchanges on every branch, per species node (cleared after each family):
        // the kept number or kNone, the lineages, whether the family's species lie below.
        std::vector<int> keptAt;
        std::vector<long> lineagesAt;
        std::vector<char> sampled;
        // Reading a family: its kept nodes, the path to the current one, which nodes hold
        // its species below (1) or below both children (2).
        std::vector<int> kept, above;
        std::vector<signed char> speciesBelow;
        // Gene nodes listed by image.
        std::vector<int> bucketStart, bucket;
        // The gene trees costed by the tree map.
        fastmap::Work map;
        SpeciesRestriction restriction;
    };

    /// costing and species must outlive this object. The families are read on parallel's
    /// threads when it is given, works[worker] being each one's Work.
    RegraftCosts(const SpeciesTreeCosting& costing, const SpeciesShape& species,
                 const ParallelFor* parallel = nullptr, std::vector<Work>* works = nullptr);

    /// Whether a family is costed on each rearranged tree in turn (by FastCost, which
    /// handles every kind of gene tree) rather than by the shared passes: the fast map cannot
    /// hold it (genes in several species or none, polytomies), or it is unrooted (costed at
    /// its best rooting on each tree). The one test of what the shared passes leave out.
    static bool CostedNeighbourByNeighbour(const PreparedGeneTree& gene, int speciesLeaves);

    /// Whether the species tree can be rearranged by these costs: binary, of two leaves or
    /// more, leaf k numbered k + 1. When not, CostRegrafts and CostInterchanges do nothing.
    bool Applies() const { return applies_; }
    const SpeciesShape& Species() const { return species_; }
    /// The cost of the tree as it is.
    int CurrentCost() const { return currentCost_; }

    /// For subtree v (not the root): costs[y] := the cost of the tree with v's subtree
    /// moved to the branch above y, for every node y outside v's subtree other than v's
    /// parent (y = v's sibling gives the tree as it is). costs must have an entry for every
    /// species node; the entries of v's subtree and of v's parent are left as they were.
    void CostRegrafts(int v, std::vector<int>& costs, Work& w) const;

    /// For every node x with a grandparent g: costs[x] := the cost of the tree with x's
    /// subtree moved to the branch above g (the interchange of x with its parent's sibling
    /// across the branch above its parent). Other entries are left as they were. Runs the
    /// families on parallel's threads when given, with works[worker] as each one's Work.
    void CostInterchanges(std::vector<int>& costs, std::vector<Work>& works,
                          const ParallelFor* parallel = nullptr) const;

private:
    /// How much a criterion counts the lineage sum and the duplications: duplications and
    /// losses count the lineage sum less twice the speciations, plus the duplications.
    static long LineageWeight(Criterion c);
    static long DuplicationWeight(Criterion c);
    /// How many families one task of a parallel pass over them takes: at most most, and
    /// few enough that every worker gets several tasks, so that a study of a few dozen
    /// families still keeps every thread busy to the end of the pass.
    static std::size_t FamiliesPerTask(std::size_t families, int workers, std::size_t most);
    /// How a family is costed.
    enum class Kind : std::uint8_t {
        kWhole,      // on the whole species tree, which holds all its species
        kRestricted, // on the species tree restricted to its species
        kSpanned,    // deep coalescences on every branch, the family lacking some species
    };
    /// A family as it is on the species tree.
    struct Family {
        int gene = 0; // index into the costing's gene trees
        Kind kind = Kind::kWhole;
        int cost = 0;         // on the tree as it is
        int duplications = 0; // on the tree as it is
        long lineages = 0;    // the sum of image depths weighted as in Weight, on the tree
                              // its costs are counted on (spanned: the whole tree)
        int kept = 0;         // nodes of its restricted tree
        int leaves = 0;       // gene leaves
        // Into pool_: each gene node's image (a kept number, unless kWhole); kWhole: the
        // lineages above each species node; else the restricted tree, kTreeArrays arrays of
        // kept; the gene leaves in the preorder of their images.
        std::size_t images = 0, lineagesAbove = 0, tree = 0, leafOrder = 0;
    };

    /// Images, restricted tree and counts of f on the species tree; adds what it leaves at
    /// every position whatever is pruned (its lineages) to atEvery and, for kSpanned, to
    /// spanned.
    void readFamily(Family& f, Work& w, std::vector<long>& atEvery, std::vector<long>& spanned);
    /// f's restricted tree as stored.
    regraft::RestrictedTree restrictedOf(const Family& f, Work& w) const;
    const int* imagesOf(const Family& f) const { return pool_.data() + f.images; }
    /// The gene leaves of f whose images lie among [from, to) in the order of leafOrder.
    std::pair<const int*, const int*> leavesBetween(const Family& f, int from, int to) const;

    void costWhole(const Family& f, int v, Work& w, long& constant, long& depthCoefficient) const;
    void costRestricted(const Family& f, int v, int pruned, Work& w, long& constant) const;
    void costSpanned(const Family& f, int v, int pruned, Work& w, long& constant,
                     long& depthCoefficient, long& spannedAtSibling) const;
    void costByTreeMap(int v, std::vector<int>& costs, Work& w) const;

    void interchangesOf(const Family& f, std::vector<long>& change, Work& w) const;
    void spannedInterchangesOf(const Family& f, std::vector<long>& change, Work& w) const;
    void interchangesByTreeMap(std::vector<long>& change, Work& w) const;

    const SpeciesTreeCosting& costing_;
    const SpeciesShape& species_;
    SpeciesLca lca_;
    bool applies_ = false;
    int currentCost_ = 0;
    Criterion criterion_ = duplication;
    std::vector<Family> families_;
    std::vector<std::int32_t> pool_;
    std::vector<int> byTreeMap_; // indices into the costing's gene trees
    // What the families leave at each position whatever is pruned: the lineages of the
    // families on the whole tree, and the lineages in excess of one of the kSpanned ones
    // (also apart, in spanned_).
    std::vector<long> atEvery_, spanned_;
    bool anySpanned_ = false;
    long treeMapCost_ = 0; // of the families costed by the tree map
};

#endif
