#include "reconcile/RegraftCosts.h"

#include "reconcile/PreparedGeneTree.h"
#include "reconcile/SpeciesTreeCosting.h"

#include <algorithm>

using regraft::kNone;

namespace {

bool KnownCriterion(Criterion c) {
    return c == duplication || c == deep_coalescence || c == duplication_only;
}

/// The arrays of a restricted tree: node numbers, parents, subtree ends, depths, lineages
/// above, stretch tops.
constexpr int kTreeArrays = 6;

/// Keeps the weights of mixed gene nodes by image and by sigma (in the numbers of the tree
/// the family is worked on), and passes duplication differences on.
template <class OnDuplication> struct TouchedSink {
    RegraftCosts::Work& w;
    OnDuplication onDuplication;
    void Mixed(int sigma, int weight) {
        if (w.atSigma[sigma] == 0) w.sigmaWritten.push_back(sigma);
        w.atSigma[sigma] += weight;
    }
    void Image(int image, int weight) {
        if (w.atImage[image] == 0) w.written.push_back(image);
        w.atImage[image] += weight;
    }
    void Duplication(int node, int d) { onDuplication(node, d); }
    /// Clears what was kept.
    void Clear() {
        for (int u : w.written)
            w.atImage[u] = 0;
        for (int u : w.sigmaWritten)
            w.atSigma[u] = 0;
        w.written.clear();
        w.sigmaWritten.clear();
    }
};
template <class OnDuplication>
TouchedSink<OnDuplication> MakeSink(RegraftCosts::Work& w, OnDuplication f) {
    return TouchedSink<OnDuplication>{w, f};
}

/// The lineages of the mixed gene nodes join at their sigma, and those of the P images (of
/// weight weightP in all) no longer pass the nodes above p's old place: the part of the
/// lineage sum that families on the whole tree and spanning families share.
void MovePrunedLineages(const SpeciesShape& S, RegraftCosts::Work& w, int p, long weightP) {
    for (int u : w.sigmaWritten)
        w.mixed[u] += w.atSigma[u];
    long below = w.atImage[p];
    for (int y = S.Parent(p); y != kNone; y = S.Parent(y)) {
        below += w.atImage[y];
        w.point[y] -= weightP + below;
    }
}

} // namespace

long RegraftCosts::LineageWeight(Criterion c) {
    return c == duplication_only ? 0 : 1;
}
long RegraftCosts::DuplicationWeight(Criterion c) {
    return c == duplication ? 3 : c == duplication_only ? 1 : 0;
}

regraft::RestrictedTree RegraftCosts::restrictedOf(const Family& f, Work& w) const {
    regraft::RestrictedTree t;
    const int* base = pool_.data() + f.tree;
    const int K = f.kept;
    t.full = base;
    t.parent = base + K;
    t.exit = base + 2 * K;
    t.depth = base + 3 * K;
    t.lineages = base + 4 * K;
    t.top = base + 5 * K;
    t.nodes = K;
    t.lca = &lca_;
    t.keptNumberOf = w.keptNumber.data();
    return t;
}

std::pair<const int*, const int*> RegraftCosts::leavesBetween(const Family& f, int from,
                                                              int to) const {
    const int* leaves = pool_.data() + f.leafOrder;
    const int* images = imagesOf(f);
    if (f.kind == Kind::kWhole) {
        // Whole-tree images are species leaves, ordered by their preorder positions.
        const SpeciesShape& S = species_;
        auto before = [&](int g, int enter) { return S.Enter(images[g]) < enter; };
        const int* a = std::lower_bound(leaves, leaves + f.leaves, from, before);
        return {a, std::lower_bound(a, leaves + f.leaves, to, before)};
    }
    auto before = [images](int g, int kept) { return images[g] < kept; };
    const int* a = std::lower_bound(leaves, leaves + f.leaves, from, before);
    return {a, std::lower_bound(a, leaves + f.leaves, to, before)};
}

std::size_t RegraftCosts::FamiliesPerTask(std::size_t families, int workers, std::size_t most) {
    const std::size_t tasksWanted = 8 * static_cast<std::size_t>(std::max(workers, 1));
    return std::clamp<std::size_t>(families / tasksWanted, 1, most);
}

bool RegraftCosts::CostedNeighbourByNeighbour(const PreparedGeneTree& gene, int speciesLeaves) {
    return !gene.FastMapApplies(speciesLeaves) || gene.Unrooted();
}

RegraftCosts::RegraftCosts(const SpeciesTreeCosting& costing, const SpeciesShape& species,
                           const ParallelFor* parallel, std::vector<Work>* works)
    : costing_(costing), species_(species), criterion_(costing.GetCriterion()) {
    applies_ = !species.Empty() && species.IsBinary() && species.Leaves() >= 2 &&
               KnownCriterion(criterion_);
    // Gene species are leaf numbers, restrictions follow label numbers: the two must agree.
    for (int leaf = 0; applies_ && leaf < species.Leaves(); ++leaf)
        applies_ = species.LabelNumber(leaf) == leaf + 1;
    if (!applies_) return;
    lca_ = SpeciesLca(species);
    const int n = species.Nodes();

    // How each family is costed, and where its arrays go.
    const std::vector<const PreparedGeneTree*>& genes = costing.Genes();
    const int leaves = species.Leaves();
    const bool sampledOnly = costing.GetDCOn() == DCOn::sampled;
    std::size_t size = 0;
    families_.reserve(genes.size());
    for (std::size_t i = 0; i < genes.size(); ++i) {
        const PreparedGeneTree& gene = *genes[i];
        Family f;
        f.gene = static_cast<int>(i);
        if (gene.Empty()) continue;
        if (CostedNeighbourByNeighbour(gene, leaves)) {
            byTreeMap_.push_back(f.gene);
            continue;
        }
        const int k = static_cast<int>(gene.Species().size());
        const bool restricted = gene.Restricted() && k < leaves;
        if (criterion_ == deep_coalescence) {
            if (k == leaves)
                f.kind = Kind::kWhole;
            else if (restricted && sampledOnly)
                f.kind = Kind::kRestricted;
            else
                f.kind = Kind::kSpanned;
        } else {
            f.kind = restricted ? Kind::kRestricted : Kind::kWhole;
        }
        f.leaves = gene.Internals() + 1;
        f.images = size;
        size += static_cast<std::size_t>(gene.Nodes());
        f.leafOrder = size;
        size += static_cast<std::size_t>(f.leaves);
        if (f.kind == Kind::kWhole) {
            f.lineagesAbove = size;
            size += static_cast<std::size_t>(n);
        } else {
            f.kept = 2 * k - 1;
            f.tree = size;
            size += static_cast<std::size_t>(kTreeArrays) * static_cast<std::size_t>(f.kept);
        }
        anySpanned_ = anySpanned_ || f.kind == Kind::kSpanned;
        families_.push_back(f);
    }
    pool_.assign(size, 0);

    // Read the families, a batch per task.
    std::vector<Work> ownWorks;
    if (!works || works->empty()) {
        ownWorks.resize(1);
        works = &ownWorks;
        parallel = nullptr;
    }
    const int workers = static_cast<int>(works->size());
    std::vector<std::vector<long>> atEvery(static_cast<std::size_t>(workers)),
        spanned(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        atEvery[i].assign(n, 0);
        spanned[i].assign(anySpanned_ ? n : 0, 0);
    }
    const std::size_t batch = FamiliesPerTask(families_.size(), workers, 32);
    const int tasks = static_cast<int>((families_.size() + batch - 1) / batch);
    auto read = [&](int task, int worker) {
        Work& w = (*works)[static_cast<std::size_t>(worker)];
        const std::size_t end =
            std::min(families_.size(), static_cast<std::size_t>(task + 1) * batch);
        for (std::size_t i = static_cast<std::size_t>(task) * batch; i < end; ++i)
            readFamily(families_[i], w, atEvery[worker], spanned[worker]);
    };
    if (parallel && workers > 1 && tasks > 1)
        (*parallel)(tasks, read);
    else
        for (int t = 0; t < tasks; ++t)
            read(t, 0);

    long cost = 0;
    for (const Family& f : families_)
        cost += f.cost;
    Work& w = works->front();
    for (int i : byTreeMap_) {
        const PreparedGeneTree& gene = *genes[i];
        RestrictSpecies(species, gene.Restricted() ? &gene.Species() : nullptr, w.restriction);
        treeMapCost_ +=
            FastCost(species, w.restriction, gene, criterion_, costing.GetDCOn(), w.map);
    }
    currentCost_ = static_cast<int>(cost + treeMapCost_);
    atEvery_.assign(n, 0);
    spanned_.assign(anySpanned_ ? n : 0, 0);
    for (int i = 0; i < workers; ++i) {
        for (int u = 0; u < n; ++u)
            atEvery_[u] += atEvery[i][u];
        for (int u = 0; anySpanned_ && u < n; ++u)
            spanned_[u] += spanned[i][u];
    }
}

void RegraftCosts::readFamily(Family& f, Work& w, std::vector<long>& atEvery,
                              std::vector<long>& spanned) {
    const SpeciesShape& S = species_;
    const int n = S.Nodes();
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const int m = gene.Nodes();
    int* image = pool_.data() + f.images;
    int* leafOrder = pool_.data() + f.leafOrder;
    auto countDuplications = [&] {
        long duplications = 0;
        for (int g = 0; g < m; ++g) {
            const int c1 = gene.FirstChild(g);
            if (c1 != kNone)
                duplications += image[g] == image[c1] || image[g] == image[gene.NextSibling(c1)];
        }
        f.duplications = static_cast<int>(duplications);
    };
    const long internals = gene.Internals();
    const long lineageWeight = LineageWeight(criterion_);
    const long duplicationWeight = DuplicationWeight(criterion_);

    if (f.kind == Kind::kWhole) {
        int* lineagesAbove = pool_.data() + f.lineagesAbove;
        int leaf = 0;
        for (int g = m - 1; g >= 0; --g) {
            const int c1 = gene.FirstChild(g);
            if (c1 == kNone) {
                image[g] = gene.SingleSpecies(g) - 1;
                leafOrder[leaf++] = g;
            } else {
                image[g] = lca_(image[c1], image[gene.NextSibling(c1)]);
            }
            const int weight = regraft::Weight(gene, g);
            f.lineages += static_cast<long>(weight) * S.Depth(image[g]);
            lineagesAbove[image[g]] += weight;
        }
        // The gene leaves by the preorder position of their species.
        std::vector<int>& count = w.above;
        count.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i < f.leaves; ++i)
            count[S.Enter(image[leafOrder[i]]) + 1]++;
        for (int u = 0; u < n; ++u)
            count[u + 1] += count[u];
        std::vector<int>& unsorted = w.kept;
        unsorted.assign(leafOrder, leafOrder + f.leaves);
        for (int g : unsorted)
            leafOrder[count[S.Enter(image[g])]++] = g;
        const std::vector<int>& preorder = S.Preorder();
        for (auto u = preorder.rbegin(); u != preorder.rend(); ++u)
            if (S.Parent(*u) != kNone) lineagesAbove[S.Parent(*u)] += lineagesAbove[*u];
        for (int u = 0; lineageWeight != 0 && u < n; ++u)
            atEvery[u] += lineagesAbove[u];
        countDuplications();
        f.cost = static_cast<int>(lineageWeight * f.lineages + duplicationWeight * f.duplications -
                                  (criterion_ == duplication ? 2 * internals : 0) -
                                  (criterion_ == deep_coalescence ? 2L * S.Leaves() - 2 : 0));
        return;
    }

    // The restricted tree: the family's species and the common ancestors of species
    // neighbouring in preorder, which are exactly the nodes with species below both
    // children; in preorder, each one's parent is the nearest earlier node above it.
    std::vector<int>& kept = w.kept;
    kept.clear();
    const std::size_t k = gene.Species().size();
    if (k * 16 < static_cast<std::size_t>(n)) {
        // Few species: sort them, add the ancestors, sort again.
        for (int h : gene.Species())
            kept.push_back(h - 1);
        auto byPreorder = [&S](int a, int b) { return S.Enter(a) < S.Enter(b); };
        std::sort(kept.begin(), kept.end(), byPreorder);
        for (std::size_t i = 0; i + 1 < k; ++i)
            kept.push_back(lca_(kept[i], kept[i + 1]));
        std::sort(kept.begin(), kept.end(), byPreorder);
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    } else {
        // Many: which nodes hold species below, children before parents, then the kept
        // ones in preorder.
        std::vector<signed char>& below = w.speciesBelow;
        below.assign(n, 0);
        for (int h : gene.Species())
            below[h - 1] = 1;
        const std::vector<int>& preorder = S.Preorder();
        for (auto u = preorder.rbegin(); u != preorder.rend(); ++u) {
            if (S.IsLeaf(*u)) continue;
            const int c = S.FirstChild(*u);
            const int both = below[c] != 0 && below[S.NextSibling(c)] != 0;
            below[*u] =
                static_cast<signed char>(both ? 2 : below[c] != 0 || below[S.NextSibling(c)] != 0);
        }
        for (int u : preorder)
            if (S.IsLeaf(u) ? below[u] != 0 : below[u] == 2) kept.push_back(u);
    }

    const int K = f.kept;
    int* base = pool_.data() + f.tree;
    int* full = base;
    int* parent = base + K;
    int* exit = base + 2 * K;
    int* depth = base + 3 * K;
    int* lineages = base + 4 * K;
    int* top = base + 5 * K;
    if (static_cast<int>(w.keptNumber.size()) < n) w.keptNumber.resize(n);
    std::vector<int>& above = w.above;
    above.clear();
    for (int i = 0; i < K; ++i) {
        full[i] = kept[static_cast<std::size_t>(i)];
        w.keptNumber[full[i]] = i;
        while (!above.empty() && !S.InSubtree(full[i], full[above.back()]))
            above.pop_back();
        parent[i] = above.empty() ? kNone : above.back();
        depth[i] = above.empty() ? 0 : depth[parent[i]] + 1;
        exit[i] = i + 1;
        lineages[i] = 0;
        if (parent[i] == kNone) {
            top[i] = S.Root();
        } else {
            top[i] = S.FirstChild(full[parent[i]]);
            if (!S.InSubtree(full[i], top[i])) top[i] = S.NextSibling(top[i]);
        }
        above.push_back(i);
    }
    for (int i = K - 1; i > 0; --i)
        exit[parent[i]] = std::max(exit[parent[i]], exit[i]);

    long wholeLineages = 0;
    int leaf = 0;
    for (int g = m - 1; g >= 0; --g) {
        const int c1 = gene.FirstChild(g);
        if (c1 == kNone) {
            image[g] = w.keptNumber[gene.SingleSpecies(g) - 1];
            leafOrder[leaf++] = g;
        } else {
            image[g] = w.keptNumber[lca_(full[image[c1]], full[image[gene.NextSibling(c1)]])];
        }
        const int weight = regraft::Weight(gene, g);
        f.lineages += static_cast<long>(weight) * depth[image[g]];
        wholeLineages += static_cast<long>(weight) * S.Depth(full[image[g]]);
        lineages[image[g]] += weight;
    }
    // The gene leaves by image, kept numbers being preorder positions.
    std::vector<int>& count = w.above;
    count.assign(static_cast<std::size_t>(K) + 1, 0);
    for (int i = 0; i < f.leaves; ++i)
        count[image[leafOrder[i]] + 1]++;
    for (int u = 0; u < K; ++u)
        count[u + 1] += count[u];
    std::vector<int>& unsorted = w.kept;
    unsorted.assign(leafOrder, leafOrder + f.leaves);
    for (int g : unsorted)
        leafOrder[count[image[g]]++] = g;
    for (int i = K - 1; i > 0; --i)
        lineages[parent[i]] += lineages[i];
    countDuplications();
    if (f.kind == Kind::kRestricted) {
        f.cost =
            static_cast<int>(lineageWeight * f.lineages + duplicationWeight * f.duplications -
                             (criterion_ == duplication ? 2 * internals : 0) -
                             (criterion_ == deep_coalescence ? 2L * static_cast<long>(k) - 2 : 0));
        return;
    }

    // Deep coalescences on every branch: the lineage sum on the whole tree less the
    // branches spanned by the family's species, the stretches between kept nodes. A
    // pruned subtree without its species leaves each position the lineages in excess of
    // one on the branch there.
    long spannedBranches = 0;
    for (int i = 1; i < K; ++i) {
        spannedBranches += S.Depth(full[i]) - S.Depth(full[parent[i]]);
        if (lineages[i] < 2) continue;
        for (int x = full[i]; x != full[parent[i]]; x = S.Parent(x)) {
            atEvery[x] += lineages[i] - 1;
            spanned[x] += lineages[i] - 1;
        }
    }
    f.lineages = wholeLineages;
    f.cost = static_cast<int>(wholeLineages - spannedBranches);
}

void RegraftCosts::CostRegrafts(int v, std::vector<int>& costs, Work& w) const {
    const SpeciesShape& S = species_;
    if (!applies_ || v == S.Root()) return;
    const int n = S.Nodes();
    const int p = S.Parent(v);
    const int s = S.Sibling(v);
    const int rootR = S.Parent(p) == kNone ? s : S.Root();

    // R in preorder, with its parents and depths: p is gone and s stands in its place.
    w.order.clear();
    w.parentR.resize(n);
    w.depthR.resize(n);
    const std::vector<int>& preorder = S.Preorder();
    for (int at = 0; at < n; ++at) {
        const int k = preorder[at];
        if (k == v) {
            at = S.Exit(v) - 1;
            continue;
        }
        if (k == p) continue;
        w.order.push_back(k);
        w.parentR[k] = S.Parent(k) == p ? S.Parent(p) : S.Parent(k);
        w.depthR[k] = S.Depth(k) - (S.InSubtree(k, s) ? 1 : 0);
    }
    w.delta.assign(n, 0);
    w.below.assign(n, 0);
    w.mixed.assign(n, 0);
    w.point = atEvery_;
    if (static_cast<int>(w.atImage.size()) < n) {
        w.atImage.assign(n, 0);
        w.atSigma.assign(n, 0);
        w.sums.assign(n, 0);
        w.keptNumber.resize(n);
    }

    long constant = 0, depthCoefficient = 0, spannedAtSibling = 0;
    const int enterV = S.Enter(v), exitV = S.Exit(v);
    for (const Family& f : families_) {
        if (f.kind == Kind::kWhole) {
            costWhole(f, v, w, constant, depthCoefficient);
            continue;
        }
        // The family's kept node that stands for v: the first in preorder within v's
        // subtree. None: no species of the family below v; the root: all of them.
        const int* full = pool_.data() + f.tree;
        const int* at = std::lower_bound(full, full + f.kept, enterV,
                                         [&S](int u, int enter) { return S.Enter(u) < enter; });
        const int pruned = static_cast<int>(at - full);
        if (pruned == f.kept || S.Enter(*at) >= exitV || pruned == 0) {
            // On one side of the cut: the restricted tree stays as it is (deep coalescences
            // on every branch change by the excess lineages, counted for every family).
            constant += f.cost;
            continue;
        }
        if (f.kind == Kind::kRestricted)
            costRestricted(f, v, pruned, w, constant);
        else
            costSpanned(f, v, pruned, w, constant, depthCoefficient, spannedAtSibling);
    }
    // A family on the whole tree with no species below v loses the excess lineages of the
    // branch above s, which merges with the one above p.
    if (anySpanned_) constant -= spanned_[s] - spannedAtSibling;

    // The totals over R: subtree sums, root-path sums of subtree sums (the root excluded)
    // and root-path sums of differences.
    const std::vector<int>& order = w.order;
    for (auto y = order.rbegin(); y != order.rend(); ++y) {
        if (*y == rootR) continue;
        const int q = w.parentR[*y];
        w.below[q] += w.below[*y];
        w.mixed[q] += w.mixed[*y];
    }
    for (int y : order) {
        if (y == rootR) {
            w.mixed[y] = 0;
        } else {
            const int q = w.parentR[y];
            w.mixed[y] += w.mixed[q];
            w.delta[y] += w.delta[q];
        }
        costs[y] = static_cast<int>(constant + depthCoefficient * w.depthR[y] + w.below[y] +
                                    w.mixed[y] + w.delta[y] + w.point[y]);
    }
    if (!byTreeMap_.empty()) costByTreeMap(v, costs, w);
}

void RegraftCosts::costWhole(const Family& f, int v, Work& w, long& constant,
                             long& depthCoefficient) const {
    const SpeciesShape& S = species_;
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const int* images = imagesOf(f);
    const int* lineagesAbove = pool_.data() + f.lineagesAbove;
    auto image = [images](int g) { return images[g]; };
    const regraft::WholeTree T{S, lca_};
    const long lineageWeight = LineageWeight(criterion_);
    const long duplicationWeight = DuplicationWeight(criterion_);
    auto sink = MakeSink(
        w, [&w, duplicationWeight](int node, int d) { w.delta[node] += duplicationWeight * d; });
    const auto [leaf, leafEnd] = leavesBetween(f, S.Enter(v), S.Exit(v));
    regraft::TouchedTotals t;
    regraft::TouchedPass(T, gene, image, leaf, leafEnd, v, duplicationWeight != 0, w.touched, sink,
                         t);
    const int p = S.Parent(v);
    const int s = S.Sibling(v);
    constant += duplicationWeight * (f.duplications + t.duplicationChange) -
                (criterion_ == duplication ? 2L * gene.Internals() : 0) -
                (criterion_ == deep_coalescence ? 2L * S.Leaves() - 2 : 0);
    if (lineageWeight != 0) {
        // The lineage sum: the R images keep their depths in R (one less below s), the P
        // images hang below the position, the mixed ones at the common ancestor of the
        // position and sigma; at a position above p's old place the lineages above it no
        // longer count those of the P and mixed nodes below.
        constant += f.lineages - t.depthsTouched - lineagesAbove[s] + t.depthsP;
        depthCoefficient += t.weightP;
        MovePrunedLineages(S, w, p, t.weightP);
    }
    sink.Clear();
}

void RegraftCosts::costRestricted(const Family& f, int v, int pruned, Work& w,
                                  long& constant) const {
    const SpeciesShape& S = species_;
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const regraft::RestrictedTree T = restrictedOf(f, w);
    const int* images = imagesOf(f);
    auto image = [images](int g) { return images[g]; };
    const long lineageWeight = LineageWeight(criterion_);
    const long duplicationWeight = DuplicationWeight(criterion_);

    // The restricted R: the kept nodes outside the pruned one's subtree, its parent gone
    // and its sibling in the parent's place. Each restricted position stands for a stretch
    // of R: the subtree of the node just below its restricted parent, less the stretches
    // of its restricted children; so what holds at the positions in the subtree of a
    // restricted node goes to the root-path differences at the top of its stretch.
    const int pp = T.parent[pruned];
    const int ps = T.Sibling(pruned);
    const int q = T.parent[pp];
    const int rootR = q == kNone ? ps : 0;
    const int p = S.Parent(v);
    const int s = S.Sibling(v);
    const int rootRFull = S.Parent(p) == kNone ? s : S.Root();
    auto stretchTop = [&](int u) {
        if (u == rootR) return rootRFull;
        const int t = T.top[u == ps ? pp : u];
        return t == p ? s : t;
    };
    auto parentR = [&T, pp](int u) { return T.parent[u] == pp ? T.parent[pp] : T.parent[u]; };

    auto sink =
        MakeSink(w, [&](int node, int d) { w.delta[stretchTop(node)] += duplicationWeight * d; });
    const auto [leaf, leafEnd] = leavesBetween(f, pruned, T.exit[pruned]);
    regraft::TouchedTotals t;
    regraft::TouchedPass(T, gene, image, leaf, leafEnd, pruned, duplicationWeight != 0, w.touched,
                         sink, t);
    constant += duplicationWeight * (f.duplications + t.duplicationChange) -
                (criterion_ == duplication ? 2L * gene.Internals() : 0) -
                (criterion_ == deep_coalescence ? 2L * ((T.nodes + 1) / 2) - 2 : 0);
    if (lineageWeight == 0) {
        sink.Clear();
        return;
    }

    // The lineage sum, as for a family on the whole tree, but on the restricted R.
    constant += f.lineages - t.depthsTouched - T.lineages[ps] + t.depthsP;
    // At every position, the P images' depth below it and the R images in its subtree:
    // at the top of each stretch, the P lineages and the change of the lineages above.
    // (Only ps, whose parent is gone, has a stretch top that moves.)
    auto stretches = [&](int from, int to) {
        for (int u = from; u < to; ++u)
            w.delta[T.top[u]] += t.weightP + T.lineages[u] - T.lineages[T.parent[u]];
    };
    // pp comes before pruned in preorder, and R holds the other kept nodes.
    stretches(1, pp);
    stretches(pp + 1, pruned);
    stretches(T.exit[pruned], T.nodes);
    w.delta[rootRFull] += T.lineages[rootR];
    // ps takes pp's place: its stretch starts where pp's did, or it is the root.
    const long atPs = t.weightP + T.lineages[ps] - T.lineages[pp];
    w.delta[T.top[ps]] -= atPs;
    if (ps != rootR) w.delta[stretchTop(ps)] += atPs;
    // Above pp, the lineages above a node no longer count those of the P and mixed nodes
    // below it: the lineages of its stretch, and of the stretches hanging below it, change
    // by that loss. ps now hangs where pp did.
    long lost = t.weightP + w.atImage[pp];
    for (int z = q, child = pp; z != kNone; child = z, z = T.parent[z]) {
        lost += w.atImage[z];
        w.delta[stretchTop(z)] -= lost;
        const int off = T.First(z) == child ? T.Second(z) : T.First(z);
        w.delta[stretchTop(off)] += lost;
        if (child != pp)
            w.delta[stretchTop(child)] += lost;
        else if (ps != rootR)
            w.delta[stretchTop(ps)] += T.lineages[pp] - T.lineages[q] + lost;
    }
    // The mixed nodes: at each restricted node of R but its root, the weights of those
    // whose sigma lies below.
    for (int sigma : w.sigmaWritten) {
        const long weight = w.atSigma[sigma];
        for (int z = sigma; z != rootR; z = parentR(z)) {
            if (w.sums[z] == 0) w.summed.push_back(z);
            w.sums[z] += weight;
        }
    }
    for (int z : w.summed) {
        w.delta[stretchTop(z)] += w.sums[z];
        w.sums[z] = 0;
    }
    w.summed.clear();
    sink.Clear();
}

void RegraftCosts::costSpanned(const Family& f, int v, int pruned, Work& w, long& constant,
                               long& depthCoefficient, long& spannedAtSibling) const {
    const SpeciesShape& S = species_;
    const PreparedGeneTree& gene = *costing_.Genes()[f.gene];
    const regraft::RestrictedTree T = restrictedOf(f, w);
    const int* images = imagesOf(f);
    auto image = [images, &T](int g) { return T.full[images[g]]; };
    const regraft::WholeTree whole{S, lca_};
    auto sink = MakeSink(w, [](int, int) {});
    const auto [leaf, leafEnd] = leavesBetween(f, pruned, T.exit[pruned]);
    regraft::TouchedTotals t;
    regraft::TouchedPass(whole, gene, image, leaf, leafEnd, v, false, w.touched, sink, t);
    const int p = S.Parent(v);
    const int s = S.Sibling(v);

    // The lineages above s: those of the stretch it lies on, if the family has species
    // below it.
    const int* atS = std::lower_bound(T.full, T.full + T.nodes, S.Enter(s),
                                      [&S](int u, int enter) { return S.Enter(u) < enter; });
    const bool speciesBelowS = atS != T.full + T.nodes && S.Enter(*atS) < S.Exit(s);
    const long lineagesAboveS = speciesBelowS ? T.lineages[atS - T.full] : 0;
    spannedAtSibling += speciesBelowS ? lineagesAboveS - 1 : 0;

    // The lineage sum on the whole tree, as for a family on the whole tree; the common
    // values hold its excess lineages, so the branches it spans are added back.
    constant += f.lineages - t.depthsTouched - lineagesAboveS + t.depthsP;
    depthCoefficient += t.weightP;
    MovePrunedLineages(S, w, p, t.weightP);
    for (int u = 1; u < T.nodes; ++u)
        for (int x = T.full[u]; x != T.full[T.parent[u]]; x = S.Parent(x))
            w.point[x] += 1;
    sink.Clear();

    // Less the branches that carry a lineage: those spanned by the species in v's subtree
    // (v's stretch and the stretches below), those spanned by the species of R (the
    // stretches of the restricted R below its root sigma), and those between the two: from
    // the new node up to the common ancestor of y and sigma, and from there down to sigma,
    // the branches above nodes of R that hold species of the family excepted where y lies
    // below sigma.
    auto depthR = [&S, s](int x) { return S.Depth(x) - (S.InSubtree(x, s) ? 1 : 0); };
    long inPruned = S.Depth(T.full[pruned]) - S.Depth(v) + 1;
    for (int u = pruned + 1; u < T.exit[pruned]; ++u)
        inPruned += S.Depth(T.full[u]) - S.Depth(T.full[T.parent[u]]);
    const int pp = T.parent[pruned];
    const int ps = T.Sibling(pruned);
    const int rootR = T.parent[pp] == kNone ? ps : 0;
    long inR = 0;
    for (int u = 0; u < T.nodes; ++u) {
        if (u == pruned) {
            u = T.exit[pruned] - 1;
            continue;
        }
        if (u == pp || u == rootR) continue;
        const int stop = T.full[T.parent[u] == pp ? T.parent[pp] : T.parent[u]];
        for (int x = T.full[u]; x != stop; x = S.Parent(x) == p ? S.Parent(p) : S.Parent(x)) {
            ++inR;
            if (S.IsLeaf(x)) continue;
            // Below a node of R holding species of the family, each position counts it.
            const int c = S.FirstChild(x);
            w.delta[c == p ? s : c] += 1;
            const int d = S.NextSibling(c);
            w.delta[d == p ? s : d] += 1;
        }
    }
    const int sigma = T.full[rootR];
    constant -= inPruned + inR + depthR(sigma);
    depthCoefficient -= 1;
    w.mixed[sigma] += 2;
    w.below[sigma] -= 1;
}

void RegraftCosts::costByTreeMap(int v, std::vector<int>& costs, Work& w) const {
    for (int y : w.order) {
        const SpeciesShape rearranged = SpeciesShape::Regrafted(species_, v, y);
        for (int i : byTreeMap_) {
            const PreparedGeneTree& gene = *costing_.Genes()[i];
            RestrictSpecies(rearranged, gene.Restricted() ? &gene.Species() : nullptr,
                            w.restriction);
            costs[y] +=
                FastCost(rearranged, w.restriction, gene, criterion_, costing_.GetDCOn(), w.map);
        }
    }
}
