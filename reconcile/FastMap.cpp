#include "reconcile/FastMap.h"

#include "reconcile/AssociateTree.h"
#include "reconcile/GeneTreeRootings.h"
#include "reconcile/PolytomyResolution.h"
#include "reconcile/PreparedGeneTree.h"
#include "reconcile/SpeciesShape.h"
#include "tree/Tree.h"

#include <algorithm>

namespace {

constexpr int kNone = -1;

bool KnownCriterion(Criterion c) {
    return c == duplication || c == deep_coalescence || c == duplication_only;
}

/// The depth-first walk of the species tree from s that maps the gene tree: a species
/// leaf starts a set for each of its genes; an internal node takes over its first child's
/// set and merges the others' into it, each once the child's subtree is done.
class SpeciesWalk {
public:
    SpeciesWalk(const SpeciesShape& shape, const SpeciesRestriction& restriction,
                const PreparedGeneTree& gene, fastmap::Work& w)
        : shape_(shape), height_(restriction.height), gene_(gene), w_(w) {}

    void Walk(int root) {
        // The path from root to the node being walked, each with the child whose subtree
        // is being walked (kNone before the first): a stack of its own, so that no species
        // tree is too deep.
        std::vector<std::pair<int, int>>& path = w_.path;
        path.clear();
        path.emplace_back(root, kNone);
        while (!path.empty()) {
            const int s = path.back().first;
            const int walked = path.back().second;
            int next = kNone;
            if (shape_.IsLeaf(s)) {
                for (int g = gene_.FirstGeneOf(s + 1); g != kNone; g = gene_.NextGeneOf(g)) {
                    fastmap::CreateBasket(w_, g, s);
                    completeAncestors(g);
                }
            } else {
                next = walked == kNone ? shape_.FirstChild(s) : shape_.NextSibling(walked);
            }
            if (next != kNone) {
                path.back().second = next;
                path.emplace_back(next, kNone);
                continue;
            }
            // s is done: its parent takes over the set of its first child and merges
            // those of the others into it.
            path.pop_back();
            if (path.empty()) break;
            const int parent = path.back().first;
            if (s == shape_.FirstChild(parent))
                fastmap::MoveBasket(w_, s, parent);
            else
                fastmap::MergeBasket(w_, s, parent);
        }
    }

private:
    /// Maps the gene ancestors of g whose subtrees are now complete. A gene node is
    /// complete when its second child completes; the first one to finish only marks it.
    void completeAncestors(int g) {
        while (g != gene_.Root() && w_.finished[gene_.Parent(g)]) {
            g = gene_.Parent(g);
            const int first = gene_.FirstChild(g);
            const int left = fastmap::FindBasket(w_, first);
            const int right = fastmap::FindBasket(w_, gene_.NextSibling(first));
            // Both owners lie on the current species path: the shallower one is the least
            // common ancestor of the children's images.
            const int image = height_[right] <= height_[left] ? right : left;
            w_.image[g] = image;
            fastmap::InsertIntoBasket(w_, g, image);
        }
        if (g != gene_.Root()) w_.finished[gene_.Parent(g)] = 1;
    }

    const SpeciesShape& shape_;
    const std::vector<int>& height_;
    const PreparedGeneTree& gene_;
    fastmap::Work& w_;
};

/// Nodes strictly between x and its ancestor c that are not suppressed.
int KeptNodesBetween(const SpeciesShape& shape, const SpeciesRestriction& restriction, int x,
                     int c) {
    int n = 0;
    for (int r = shape.Parent(x); r != kNone && r != c; r = shape.Parent(r))
        n += !restriction.suppressed[r];
    return n;
}

} // namespace

void RestrictSpecies(const SpeciesShape& shape, const std::vector<int>* sampled,
                     SpeciesRestriction& out) {
    const int n = shape.Nodes();
    out.suppressed.assign(n, 0);
    out.height.assign(n, 0);
    if (sampled) {
        for (int leaf = 0; leaf < shape.Leaves(); ++leaf) {
            if (std::binary_search(sampled->begin(), sampled->end(), shape.LabelNumber(leaf)))
                continue;
            out.suppressed[leaf] = 1;
            int a = shape.Parent(leaf);
            while (a != kNone && out.suppressed[a])
                a = shape.Parent(a);
            if (a != kNone) out.suppressed[a] = 1;
        }
    }
    for (int k : shape.Preorder()) {
        const int p = shape.Parent(k);
        if (p != kNone) out.height[k] = out.height[p] + (out.suppressed[p] ? 0 : 1);
    }
}

namespace fastmap {

void Work::Reserve(int speciesNodes, int geneNodes) {
    if (static_cast<int>(basket.size()) < speciesNodes) {
        basket.resize(speciesNodes);
        value.resize(speciesNodes);
    }
    if (static_cast<int>(parent.size()) < geneNodes) {
        parent.resize(geneNodes);
        rank.resize(geneNodes);
        affiliation.resize(geneNodes);
        image.resize(geneNodes);
        finished.resize(geneNodes);
    }
}

void CreateBasket(Work& w, int g, int s) {
    w.parent[g] = g;
    w.rank[g] = 0;
    w.image[g] = s;
    if (w.basket[s] == kNone) {
        w.affiliation[g] = s;
        w.basket[s] = g;
    } else {
        InsertIntoBasket(w, g, s);
    }
}

void InsertIntoBasket(Work& w, int g, int s) {
    w.affiliation[g] = kNone;
    w.rank[g] = 0;
    Link(w, g, w.basket[s]);
}

void MoveBasket(Work& w, int child, int s) {
    const int basket = w.basket[child];
    if (basket == kNone) return;
    w.affiliation[basket] = s;
    w.basket[s] = basket;
    w.basket[child] = kNone;
}

void MergeBasket(Work& w, int child, int s) {
    if (w.basket[child] == kNone) return;
    if (w.basket[s] == kNone) {
        MoveBasket(w, child, s);
        return;
    }
    Link(w, w.basket[child], w.basket[s]);
    const int representative = FindSet(w, w.basket[s]);
    w.affiliation[representative] = s;
    w.basket[s] = representative;
    w.basket[child] = kNone;
}

void Link(Work& w, int x, int y) {
    if (w.rank[x] > w.rank[y]) {
        w.parent[y] = x;
    } else {
        w.parent[x] = y;
        if (w.rank[x] == w.rank[y]) w.rank[y]++;
    }
}

int FindSet(Work& w, int g) {
    int representative = g;
    while (w.parent[representative] != representative)
        representative = w.parent[representative];
    while (g != representative) {
        const int up = w.parent[g];
        w.parent[g] = representative;
        g = up;
    }
    return representative;
}

int FindBasket(Work& w, int g) {
    return w.affiliation[FindSet(w, g)];
}

} // namespace fastmap

void FastMapImages(const SpeciesShape& shape, const SpeciesRestriction& restriction,
                   const PreparedGeneTree& gene, fastmap::Work& w) {
    w.Reserve(shape.Nodes(), gene.Nodes());
    std::fill(w.basket.begin(), w.basket.begin() + shape.Nodes(), kNone);
    std::fill(w.finished.begin(), w.finished.begin() + gene.Nodes(), 0);
    SpeciesWalk(shape, restriction, gene, w).Walk(shape.Root());
}

MapCounts CountDuplicationsAndLosses(const PreparedGeneTree& gene,
                                     const SpeciesRestriction& restriction,
                                     const std::vector<int>& image) {
    const std::vector<int>& h = restriction.height;
    MapCounts k;
    for (int g = 0; g < gene.Nodes(); ++g) {
        const int first = gene.FirstChild(g);
        if (first == kNone) continue;
        const int a = image[first];
        const int b = image[gene.NextSibling(first)];
        const int c = image[g];
        if (c == a || c == b) {
            k.duplications++;
            if (c == a && c == b) continue;
            const int other = c == a ? b : a;
            k.losses += h[other] - h[c];
        } else {
            k.losses += h[a] + h[b] - 2 * h[c] - 2;
        }
    }
    return k;
}

int CountDeepCoalescences(const SpeciesShape& shape, const SpeciesRestriction& restriction,
                          const PreparedGeneTree& gene, const std::vector<int>& image, DCOn dcOn,
                          std::vector<int>& value) {
    std::fill(value.begin(), value.begin() + shape.Nodes(), 0);
    // Each gene lineage runs from its node's image up to, not including, its parent's.
    for (int g = 1; g < gene.Nodes(); ++g) {
        const int stop = image[gene.Parent(g)];
        int x = image[g];
        if (x == kNone || stop == kNone) continue;
        for (; x != kNone && x != stop; x = shape.Parent(x))
            value[x]++;
    }
    int sum = 0;
    for (int s = 0; s < shape.Nodes(); ++s) {
        // On the sampled species a suppressed node's branch is part of the branch of its
        // kept descendant, whose lineages are counted there.
        if (dcOn == DCOn::sampled && restriction.suppressed[s]) continue;
        if (value[s] > 1) sum += value[s] - 1;
    }
    return sum;
}

int TreeMapCost(const SpeciesShape& shape, const SpeciesRestriction& restriction,
                const PreparedGeneTree& gene, Criterion c, DCOn dcOn, fastmap::Work& w) {
    w.Reserve(shape.Nodes(), gene.Nodes());
    // Images: the least common ancestor of a node's species, nowhere for none; a species
    // outside the tree leaves the node and all its ancestors nowhere. finished marks
    // those.
    for (int g = gene.Nodes() - 1; g >= 0; --g) { // children first
        int image = kNone;
        bool outside = false;
        if (gene.IsLeaf(g)) {
            for (const int* at = gene.SpeciesOf(g); at != gene.SpeciesEnd(g); ++at) {
                const int h = *at;
                if (h > shape.Leaves())
                    outside = true;
                else
                    image = image == kNone ? h - 1 : LcaByWalking(shape, image, h - 1);
            }
        } else {
            for (int child = gene.FirstChild(g); child != kNone; child = gene.NextSibling(child)) {
                outside = outside || w.finished[child];
                const int below = w.image[child];
                if (below != kNone)
                    image = image == kNone ? below : LcaByWalking(shape, image, below);
            }
        }
        w.finished[g] = outside;
        w.image[g] = outside ? kNone : image;
    }

    // Every join counted as a binary gene node with children mapped to a and b and itself
    // to x; a polytomy counts as the joins of its best resolution on this species tree.
    MapCounts k;
    auto countJoin = [&](int a, int b, int x) {
        if (a == kNone || b == kNone || x == kNone) return; // genes in no species cost nothing
        if (x == a || x == b) {
            k.duplications++;
            if (x == a && x == b) return;
            k.losses += KeptNodesBetween(shape, restriction, x == a ? b : a, x) + 1;
        } else {
            k.losses += KeptNodesBetween(shape, restriction, a, x) +
                        KeptNodesBetween(shape, restriction, b, x);
        }
    };
    // Each gene lineage runs from its node's image up to, not including, its parent's.
    std::fill(w.value.begin(), w.value.begin() + shape.Nodes(), 0);
    auto addLineage = [&](int x, int stop) {
        if (x == kNone || stop == kNone) return;
        for (; x != kNone && x != stop; x = shape.Parent(x))
            w.value[x]++;
    };
    auto degree = [&](int g) {
        int children = 0;
        for (int child = gene.FirstChild(g); child != kNone; child = gene.NextSibling(child))
            ++children;
        return children;
    };
    for (int g = 0; g < gene.Nodes(); ++g) {
        if (g != gene.Root() && degree(gene.Parent(g)) <= 2)
            addLineage(w.image[g], w.image[gene.Parent(g)]);
        const int children = degree(g);
        if (children == 2) {
            const int first = gene.FirstChild(g);
            countJoin(w.image[first], w.image[gene.NextSibling(first)], w.image[g]);
        }
        if (children <= 2) continue;
        w.itemImage.clear();
        w.itemOutside.clear();
        for (int child = gene.FirstChild(g); child != kNone; child = gene.NextSibling(child)) {
            w.itemImage.push_back(w.image[child]);
            w.itemOutside.push_back(w.finished[child]);
        }
        w.polytomies.Resolve(shape, restriction, w.itemImage, w.finished[g] != 0, c, w.joins);
        for (const PolytomyJoin& j : w.joins) {
            const bool outside = w.itemOutside[j.first] || w.itemOutside[j.second];
            const int a = w.itemImage[j.first], b = w.itemImage[j.second];
            const int x = outside      ? kNone
                          : a == kNone ? b
                          : b == kNone ? a
                                       : LcaByWalking(shape, a, b);
            countJoin(a, b, x);
            addLineage(a, x);
            addLineage(b, x);
            w.itemImage.push_back(x);
            w.itemOutside.push_back(outside);
        }
    }
    if (c == deep_coalescence) {
        int sum = 0;
        for (int s = 0; s < shape.Nodes(); ++s) {
            if (dcOn == DCOn::sampled && restriction.suppressed[s]) continue;
            if (w.value[s] > 1) sum += w.value[s] - 1;
        }
        return sum;
    }
    return CriterionCost(c, k.duplications, k.losses, 0);
}

int FastCost(const SpeciesShape& shape, const SpeciesRestriction& restriction,
             const PreparedGeneTree& gene, Criterion c, DCOn dcOn, fastmap::Work& w) {
    if (!KnownCriterion(c) || shape.Empty() || gene.Empty()) return 0;
    if (gene.Unrooted())
        return generootings::BestRooting(shape, SpeciesLca(shape), restriction, gene, c, dcOn, w)
            .cost;
    if (!gene.FastMapApplies(shape.Leaves()))
        return TreeMapCost(shape, restriction, gene, c, dcOn, w);
    FastMapImages(shape, restriction, gene, w);
    if (c == deep_coalescence)
        return CountDeepCoalescences(shape, restriction, gene, w.image, dcOn, w.value);
    const MapCounts k = CountDuplicationsAndLosses(gene, restriction, w.image);
    return CriterionCost(c, k.duplications, k.losses, 0);
}

int FastCost(const Tree& species, const PreparedGeneTree& gene, Criterion c, DCOn dcOn) {
    SpeciesShape shape;
    if (!KnownCriterion(c) || !shape.Assign(species)) return 0;
    SpeciesRestriction restriction;
    RestrictSpecies(shape, gene.Restricted() ? &gene.Species() : nullptr, restriction);
    fastmap::Work w;
    return FastCost(shape, restriction, gene, c, dcOn, w);
}

int FastCost(const Tree& species, const AssociateTree& gene, bool hasMissingSpecies, Criterion c,
             DCOn dcOn) {
    if (!KnownCriterion(c)) return 0;
    return FastCost(species, PreparedGeneTree(gene, hasMissingSpecies), c, dcOn);
}

bool FastMapApplies(const Tree& species, const AssociateTree& gene) {
    SpeciesShape shape;
    if (!gene.GetRoot() || !shape.Assign(species)) return false;
    return PreparedGeneTree(gene, false).FastMapApplies(shape.Leaves());
}
