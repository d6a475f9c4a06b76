// The costs of every nearest-neighbour interchange of a species tree at once. Moving x
// (a child of a, whose parent is g; r the other child of a, s the other child of g) to the
// branch above g turns ((x, r), s) into (x, (r, s)): x's subtree rises by one, s's sinks by
// one, a gene node mapped to a now maps to g, and one mapped to g whose species avoid x's
// subtree maps to the new node above r and s. Every other image stays. So the lineage sum
// changes by the lineages above s less those above x, plus what the nodes at a and g
// gain or lose in depth. A node mapped to a keeps its duplication (its children at a move
// with it), as does one that moves from g (its children at g move with it); a node that
// stays at g may gain one (a child from a comes up) or lose one (a child at g goes down).
// So both interchanges across a branch follow from one pass over the nodes mapped to its
// upper end.
#include "reconcile/PreparedGeneTree.h"
#include "reconcile/RegraftCosts.h"
#include "reconcile/RegraftPass.h"
#include "reconcile/SpeciesTreeCosting.h"

#include <algorithm>
#include <utility>

using regraft::kNone;

namespace {

// Which of the subtrees x1, x2 (a's children) and s of an interchange branch hold species
// of a gene node.
constexpr int kHoldsX1 = 1;
constexpr int kHoldsX2 = 2;
constexpr int kHoldsS = 4;

/// The change of one family's lineage sum and duplications for the two interchanges across
/// the branch above a (a child of g, both internal in tree T): moving a's first child,
/// then its second, above g. atG are the gene nodes mapped to g in increasing number,
/// weightAtA the summed weights of those mapped to a, lineagesAbove(u) the family's
/// lineages on the branch above u.
template <class Tree, class Images, class Lineages>
void BranchInterchanges(const Tree& T, const PreparedGeneTree& gene, const Images& image,
                        const int* atG, const int* endG, int a, long weightAtA,
                        const Lineages& lineagesAbove, std::vector<int>& holds,
                        long lineageChange[2], long duplicationChange[2]) {
    const int g = T.Parent(a);
    const int x1 = T.First(a), x2 = T.Second(a);
    const long aboveS = lineagesAbove(T.Sibling(a));
    lineageChange[0] = aboveS - lineagesAbove(x1) - weightAtA;
    lineageChange[1] = aboveS - lineagesAbove(x2) - weightAtA;
    duplicationChange[0] = duplicationChange[1] = 0;
    auto holdsBelow = [&](int c) {
        const int below = image(c);
        if (below == g) return holds[c];
        if (below == a) return kHoldsX1 | kHoldsX2;
        if (T.InSubtree(below, x1)) return kHoldsX1;
        return T.InSubtree(below, x2) ? kHoldsX2 : kHoldsS;
    };
    // Children before parents, so that a child also mapped to g is known.
    for (const int* at = endG; at != atG;) {
        const int u = *--at;
        const int c1 = gene.FirstChild(u), c2 = gene.NextSibling(c1);
        const int h1 = holdsBelow(c1), h2 = holdsBelow(c2);
        holds[u] = h1 | h2;
        const int i1 = image(c1), i2 = image(c2);
        const bool wasDuplication = i1 == g || i2 == g;
        const int weight = regraft::Weight(gene, u);
        for (int i = 0; i < 2; ++i) {
            const int x = i == 0 ? kHoldsX1 : kHoldsX2;
            if (!(holds[u] & x)) {
                lineageChange[i] += weight; // down to the new node above r and s
                continue;
            }
            // Stays at g: a duplication when a child comes up from a or stays at g too.
            const bool isDuplication =
                i1 == a || i2 == a || (i1 == g && (h1 & x)) || (i2 == g && (h2 & x));
            duplicationChange[i] += static_cast<int>(isDuplication) - wasDuplication;
        }
    }
}

/// Lists the gene nodes by image: those mapped to u are bucket[start[u] ... start[u + 1]),
/// in increasing number.
template <class Images>
void ListByImage(const PreparedGeneTree& gene, const Images& image, int nodes,
                 std::vector<int>& start, std::vector<int>& bucket) {
    // Counted two places on, summed, then placed: each count becomes its list's start.
    start.assign(static_cast<std::size_t>(nodes) + 2, 0);
    for (int g = 0; g < gene.Nodes(); ++g)
        start[image(g) + 2]++;
    for (int u = 2; u < nodes + 2; ++u)
        start[u] += start[u - 1];
    bucket.resize(static_cast<std::size_t>(gene.Nodes()));
    for (int g = 0; g < gene.Nodes(); ++g)
        bucket[start[image(g) + 1]++] = g;
}

} // namespace

void RegraftCosts::CostInterchanges(std::vector<int>& costs, std::vector<Work>& works,
                                    const ParallelFor* parallel) const {
    const SpeciesShape& S = species_;
    if (!applies_) return;
    const int n = S.Nodes();
    if (works.empty()) works.resize(1);
    const int workers = static_cast<int>(works.size());
    std::vector<std::vector<long>> change(static_cast<std::size_t>(workers),
                                          std::vector<long>(n, 0));
    const std::size_t batch = FamiliesPerTask(families_.size(), workers, 16);
    const int tasks = static_cast<int>((families_.size() + batch - 1) / batch);
    auto run = [&](int task, int worker) {
        Work& w = works[static_cast<std::size_t>(worker)];
        std::vector<long>& into = change[static_cast<std::size_t>(worker)];
        const std::size_t end =
            std::min(families_.size(), static_cast<std::size_t>(task + 1) * batch);
        for (std::size_t i = static_cast<std::size_t>(task) * batch; i < end; ++i) {
            if (families_[i].kind == Kind::kSpanned)
                spannedInterchangesOf(families_[i], into, w);
            else
                interchangesOf(families_[i], into, w);
        }
    };
    if (parallel && workers > 1 && tasks > 1)
        (*parallel)(tasks, run);
    else
        for (int t = 0; t < tasks; ++t)
            run(t, 0);
    if (!byTreeMap_.empty()) interchangesByTreeMap(change.front(), works.front());

    for (int x = 0; x < n; ++x) {
        const int a = S.Parent(x);
        if (a == kNone || S.Parent(a) == kNone) continue;
        long cost = currentCost_;
        for (const std::vector<long>& c : change)
            cost += c[x];
        costs[x] = static_cast<int>(cost);
    }
}

void RegraftCosts::interchangesOf(const Family& f, std::vector<long>& change, Work& w) const {
    const SpeciesShape& S = species_;
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const int* images = imagesOf(f);
    auto image = [images](int g) { return images[g]; };
    const long lineageWeight = LineageWeight(criterion_);
    const long duplicationWeight = DuplicationWeight(criterion_);
    if (static_cast<int>(w.holds.size()) < gene.Nodes()) w.holds.resize(gene.Nodes());

    // The tree the family is costed on, its lineages above each node, its nodes by image.
    const bool whole = f.kind == Kind::kWhole;
    const int nodes = whole ? S.Nodes() : f.kept;
    regraft::RestrictedTree T;
    if (!whole) T = restrictedOf(f, w);
    const int* lineages = whole ? pool_.data() + f.lineagesAbove : T.lineages;
    auto lineagesAbove = [lineages](int u) { return static_cast<long>(lineages[u]); };
    ListByImage(gene, image, nodes, w.bucketStart, w.bucket);
    auto weightAt = [&](int u) {
        long weight = 0;
        for (int i = w.bucketStart[u]; i < w.bucketStart[u + 1]; ++i)
            weight += regraft::Weight(gene, w.bucket[i]);
        return weight;
    };

    long lineageChange[2], duplicationChange[2];
    auto add = [&](int x, int i) {
        change[x] += lineageWeight * lineageChange[i] + duplicationWeight * duplicationChange[i];
    };
    if (whole) {
        const regraft::WholeTree tree{S, lca_};
        for (int a = S.Leaves(); a < S.Nodes(); ++a) {
            const int g = S.Parent(a);
            if (g == kNone) continue;
            BranchInterchanges(tree, gene, image, w.bucket.data() + w.bucketStart[g],
                               w.bucket.data() + w.bucketStart[g + 1], a, weightAt(a),
                               lineagesAbove, w.holds, lineageChange, duplicationChange);
            add(tree.First(a), 0);
            add(tree.Second(a), 1);
        }
        return;
    }
    // On the restricted tree, only the interchanges of the species tree that cross a
    // branch between two kept nodes change it: those whose x, r and s all hold species.
    for (int a = 1; a < nodes; ++a) {
        const int g = T.parent[a];
        if (T.IsLeaf(a) || S.Parent(T.full[a]) != T.full[g]) continue;
        BranchInterchanges(T, gene, image, w.bucket.data() + w.bucketStart[g],
                           w.bucket.data() + w.bucketStart[g + 1], a, weightAt(a), lineagesAbove,
                           w.holds, lineageChange, duplicationChange);
        // The children of a in the species tree, in their order, hold T.First(a) and
        // T.Second(a) in the same order.
        const int first = S.FirstChild(T.full[a]);
        add(first, 0);
        add(S.NextSibling(first), 1);
    }
}

void RegraftCosts::spannedInterchangesOf(const Family& f, std::vector<long>& change,
                                         Work& w) const {
    // Deep coalescences on every branch of the species tree: the lineage sum on the whole
    // tree less the branches spanned by the family's species, both of which change for
    // interchanges near the family's species, whether its restricted tree changes or not.
    const SpeciesShape& S = species_;
    const int n = S.Nodes();
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const regraft::RestrictedTree T = restrictedOf(f, w);
    const int* images = imagesOf(f);
    auto image = [images, &T](int g) { return T.full[images[g]]; };
    if (static_cast<int>(w.holds.size()) < gene.Nodes()) w.holds.resize(gene.Nodes());
    if (static_cast<int>(w.keptAt.size()) < n) {
        w.keptAt.assign(n, kNone);
        w.lineagesAt.assign(n, 0);
        w.sampled.assign(n, 0);
    }

    // The lineages on each stretch between kept nodes, written on the stretch's nodes.
    std::vector<int>& stretches = w.kept; // every node of every stretch
    stretches.clear();
    const int top = T.full[0]; // where the gene root maps
    for (int u = 0; u < f.kept; ++u) {
        w.keptAt[T.full[u]] = u;
        const int stop = u == 0 ? S.Parent(top) : T.full[T.parent[u]];
        for (int x = T.full[u]; x != stop; x = S.Parent(x)) {
            stretches.push_back(x);
            w.sampled[x] = 1;
            w.lineagesAt[x] = u == 0 ? 0 : T.lineages[u];
        }
    }
    ListByImage(
        gene, [images](int g) { return images[g]; }, f.kept, w.bucketStart, w.bucket);
    auto bucketOf = [&](int u, const int*& from, const int*& to) {
        const int k = w.keptAt[u];
        from = to = w.bucket.data();
        if (k == kNone) return;
        from += w.bucketStart[k];
        to += w.bucketStart[k + 1];
    };
    auto lineagesAbove = [&w](int u) { return w.lineagesAt[u]; };
    auto holdsSpecies = [&](int u) { return w.sampled[u] || S.InSubtree(top, u); };

    const regraft::WholeTree tree{S, lca_};
    long lineageChange[2], duplicationChange[2];
    auto at = [&](int g) {
        if (S.IsLeaf(g)) return;
        const int *atG, *endG;
        bucketOf(g, atG, endG);
        for (int a = S.FirstChild(g); a != kNone; a = S.NextSibling(a)) {
            if (S.IsLeaf(a)) continue;
            const int *atA, *endA;
            bucketOf(a, atA, endA);
            long weightAtA = 0;
            for (; atA != endA; ++atA)
                weightAtA += regraft::Weight(gene, *atA);
            BranchInterchanges(tree, gene, image, atG, endG, a, weightAtA, lineagesAbove, w.holds,
                               lineageChange, duplicationChange);
            const int s = S.Sibling(a);
            int i = 0;
            for (int x = S.FirstChild(a); x != kNone; x = S.NextSibling(x), ++i) {
                const int r = S.Sibling(x);
                // The spanned branches: the one above a gives way to the one above the new
                // node, and the gene root may map one node higher or lower.
                long spannedChange = 0;
                if (top == a)
                    spannedChange = 1;
                else if (top == g)
                    spannedChange = holdsSpecies(x) ? 0 : -1;
                else if (S.InSubtree(g, top) && !holdsSpecies(r))
                    spannedChange = static_cast<long>(holdsSpecies(s)) - holdsSpecies(x);
                change[x] += lineageChange[i] - spannedChange;
            }
        }
    };
    for (int g : stretches)
        at(g);
    if (S.Parent(top) != kNone) at(S.Parent(top));

    for (int x : stretches) {
        w.sampled[x] = 0;
        w.lineagesAt[x] = 0;
    }
    for (int u = 0; u < f.kept; ++u)
        w.keptAt[T.full[u]] = kNone;
}

void RegraftCosts::interchangesByTreeMap(std::vector<long>& change, Work& w) const {
    const SpeciesShape& S = species_;
    for (int x = 0; x < S.Nodes(); ++x) {
        const int a = S.Parent(x);
        if (a == kNone || S.Parent(a) == kNone) continue;
        const SpeciesShape rearranged = SpeciesShape::Regrafted(S, x, S.Parent(a));
        long cost = 0;
        for (int i : byTreeMap_) {
            const PreparedGeneTree& gene = *costing_.Genes()[i];
            RestrictSpecies(rearranged, gene.Restricted() ? &gene.Species() : nullptr,
                            w.restriction);
            cost +=
                FastCost(rearranged, w.restriction, gene, criterion_, costing_.GetDCOn(), w.map);
        }
        change[x] += cost - treeMapCost_;
    }
}
