#include "reconcile/ReconciledTree.h"

#include "base/Utf8Text.h"
#include "reconcile/AssociateTree.h"
#include "tree/NodeWalk.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

AssociateNode* Gene(Node* n) {
    return static_cast<AssociateNode*>(n);
}

bool HasLineage(const Node* n) {
    return n->IsFlag(NF_PRESENT);
}

} // namespace

// ------------------------------------------------------------------ ReconciledNode

void ReconciledNode::SetAssociateLabel(const char* text) {
    if (!text) {
        AssociateLabel.clear();
        return;
    }
    const std::string_view whole(text, std::find(text, text + kMaxAssociateLabel + 1, '\0') - text);
    AssociateLabel = Utf8Prefix(whole, kMaxAssociateLabel); // characters kept whole
}

// ------------------------------------------------------------------ construction

ReconciledTree::ReconciledTree(Tree& species) {
    // The gene map's images carry the numbers of the up-to-date species tree; the copy
    // must carry the same ones.
    species.Update();
    if (species.GetRoot()) Root = CopyOfSubtree(species.GetRoot());
    Leaves = species.GetLeaves();
    Internals = species.GetInternals();
    CorrectWeights();
    nHosts = std::max(Leaves, 0);
    HostOf.assign(static_cast<std::size_t>(nHosts), Bitset());
}

std::unique_ptr<Node> ReconciledTree::NewNode() {
    return std::unique_ptr<Node>(new (std::nothrow) ReconciledNode);
}

// ------------------------------------------------------------------ structure

Node* ReconciledTree::Locate(Node* start, Node* target) {
    placeHolder = target;
    CurNode = (start && target) ? locateTraverse(start, target->GetLabelNumber()) : nullptr;
    return CurNode;
}

Node* ReconciledTree::locateTraverse(Node* p, int number) {
    // Pre-order: the node, its first child's subtree, then its later siblings'.
    return FindInPreorder(p, true, [number](Node* x) { return x->GetLabelNumber() == number; });
}

Node* ReconciledTree::ReplicateSubtree(Node* s) {
    if (!s) return nullptr;
    InvalidateLayout();
    Node* join = CreateNode();
    if (!join) return nullptr;
    join->SetFlag(NF_PRESENT);
    join->ClearFlag(NF_LOST);
    Node* copy = CopyOfSubtree(s);
    if (!copy) return join;

    Node* parent = s->GetAnc();
    Node* left = parent ? s->LeftSiblingOf() : nullptr;
    join->SetChild(copy);
    copy->SetAnc(join);
    copy->SetSibling(s);
    join->SetSibling(s->GetSibling());
    s->SetSibling(nullptr);
    join->SetAnc(parent);
    if (parent) {
        if (left)
            left->SetSibling(join);
        else
            parent->SetChild(join);
    }
    s->SetAnc(join);
    if (s == Root) Root = join;

    // While a gene tree is embedded the weights wait for one CorrectWeights at the end:
    // nested duplications make a path of joins as long as the gene tree is deep, and
    // walking it for every duplication would take time quadratic in that depth.
    if (deferWeights) return join;

    // Only the copy, the join and the nodes above it change weight. Weighing just those
    // keeps a replication proportional to the subtree rather than to the whole tree, which
    // grows with every duplication; the result is what CorrectWeights would give.
    const int added = weighSubtree(copy);
    join->SetWeight(added + weighSubtree(s));
    for (Node* a = parent; a; a = a->GetAnc())
        a->AddWeight(added);
    Leaves = Root->GetWeight();
    Internals = Leaves - 1;
    return join;
}

int ReconciledTree::weighSubtree(Node* p) {
    // Each node after its children, whose weights it sums.
    WalkLinks(p, false, NoVisit{}, [](Node* x) {
        int weight = x->IsLeaf() ? 1 : 0;
        for (Node* c = x->GetChild(); c; c = c->GetSibling())
            weight += c->GetWeight();
        x->SetWeight(weight);
    });
    return p->GetWeight();
}

void ReconciledTree::CorrectWeights() {
    if (Root) correctWeightsTraverse(Root);
}

void ReconciledTree::correctWeightsTraverse(Node* p) {
    WalkLinks(
        p, true, [](Node* x) { x->SetWeight(0); },
        [this](Node* x) {
            if (x->IsLeaf()) x->SetWeight(1);
            if (x != Root && x->GetAnc()) x->GetAnc()->AddWeight(x->GetWeight());
        });
}

// ------------------------------------------------------------------ reconciliation

const Bitset* ReconciledTree::hostsOf(int species) const {
    if (species < 1 || species > static_cast<int>(HostOf.size())) return nullptr;
    return &HostOf[static_cast<std::size_t>(species - 1)];
}

void ReconciledTree::Reconcile(Tree* t) {
    InvalidateLayout();
    auto* gene = dynamic_cast<::AssociateTree*>(t);
    AssociateTree = gene;
    if (!gene || !gene->GetRoot() || !Root) return;
    gene->Update(); // the gene clusters name the genes of each embedded subtree

    for (int i = 0; i < gene->GetLeaves(); i++) {
        Node* leaf = gene->GetIthNode(i);
        if (!leaf) continue;
        const Bitset& range = Gene(leaf)->GetHostRangeSet();
        for (int h = range.NextMember(1); h >= 1 && h <= nHosts; h = range.NextMember(h + 1))
            HostOf[static_cast<std::size_t>(h - 1)].AddToSet(i + 1);
    }

    AssociateNode* root = Gene(gene->GetRoot());
    extant = &root->GetHostRangeSet();
    theAssociates = &root->Cluster();
    RestrictedHosts = *extant;

    // Both stacks hold the open duplications while the gene tree is walked.
    StackClear();
    gene->StackClear();
    CurNode = nullptr;
    travExtinct(Root);
    deferWeights = true;
    reconTrav(gene->GetRoot());
    deferWeights = false;
    CorrectWeights();
    Leaves = Root->GetWeight();
    Internals = Leaves - 1;
    StackClear();
    gene->StackClear();
    markGeneLineageEnds(Root);

    if (Root) Root->SetFlag(NF_MARKED);
}

void ReconciledTree::embed(Node* g, Node* where) {
    extant = &Gene(g)->GetHostRangeSet();
    theAssociates = &g->Cluster();
    CurNode = where;
    travExtinct(where);
}

void ReconciledTree::reconTrav(Node* p) {
    // Pre-order over the gene tree: a duplication opens its join before its children are
    // embedded and closes it once they are done. opened holds, for every gene node whose
    // subtree is being walked, whether it opened one.
    std::vector<char> opened;
    WalkLinks(
        p, true,
        [&](Node* g) {
            opened.push_back(openDuplication(g) ? 1 : 0);
            return true;
        },
        [&](Node*) {
            if (opened.back()) {
                static_cast<::AssociateTree*>(AssociateTree)->StackPop();
                StackPop();
            }
            opened.pop_back();
        });
}

bool ReconciledTree::openDuplication(Node* p) {
    auto* gene = static_cast<::AssociateTree*>(AssociateTree);
    Node* first = p->GetChild();
    Node* second = first ? first->GetSibling() : nullptr;
    if (!p->IsFlag(NF_DUPLICATION) || !second) return false;
    Node* q = Root;
    if (!StackEmpty()) {
        Node* join = StackTop();
        Node* enclosing = gene->StackTop();
        q = join->GetChild();
        if (q && !p->IsALeftDescendantOf(enclosing)) q = q->GetSibling();
    }
    q = Locate(q, Gene(p)->GetImage());
    // Consistent inputs always find the image; anything else is left unembedded rather
    // than replicating nothing.
    Node* join = q ? ReplicateSubtree(q) : nullptr;
    if (!join || !join->GetChild() || !join->GetChild()->GetSibling()) return false;
    join->SetLabelNumber(q->GetLabelNumber());
    join->SetFlag(NF_DUPLICATION);
    // A duplication that resolves a polytomy is shown as one.
    if (p->IsFlag(NF_RESOLVED))
        join->SetFlag(NF_RESOLVED);
    else
        join->ClearFlag(NF_RESOLVED);
    const bool overlap =
        !Gene(first)->GetHostRangeSet().IsDisjoint(Gene(second)->GetHostRangeSet());
    if (overlap)
        join->SetFlag(NF_OVERLAP);
    else
        join->ClearFlag(NF_OVERLAP);
    embed(first, join->GetChild());
    embed(second, join->GetChild()->GetSibling());
    // Both pushes succeed or neither stays, so that the stacks pair up.
    if (!gene->StackPush(p)) return false;
    if (StackPush(join)) return true;
    gene->StackPop();
    return false;
}

void ReconciledTree::markGeneLineageEnds(Node* p) {
    WalkLinks(p, true, [this](Node* x) {
        if (x->IsLeaf()) markGeneLineageEnd(x);
    });
}

void ReconciledTree::markGeneLineageEnd(Node* p) {
    // Every duplication has been embedded, so a present leaf shows the one gene of its
    // copy that lies in this species, and no join stands between the leaf and the node
    // that stands for the gene's image: the first ancestor numbered like the image.
    if (!Reconciled(p)->IsPresent() || !AssociateTree || p->GetValue() < 1) return;
    Node* geneLeaf = AssociateTree->GetIthNode(p->GetValue() - 1);
    if (!geneLeaf || !geneLeaf->IsLeaf()) return;
    const AssociateNode* gene = Gene(geneLeaf);
    if (gene->GetHostRangeSet().Cardinality() < 2 || !gene->GetImage()) return;
    const int image = gene->GetImage()->GetLabelNumber();
    for (Node* q = p; q; q = q->GetAnc()) {
        if (q->GetLabelNumber() == image) {
            Reconciled(q)->SetEndsGeneLineage(true);
            break;
        }
    }
}

void ReconciledTree::flagLeaf(Node* p) {
    ReconciledNode* node = Reconciled(p);
    const int h = p->GetLeafNumber();
    if (extant && extant->IsElement(h)) {
        p->SetFlag(NF_PRESENT);
        p->ClearFlag(NF_LOST);
        int geneNumber = 0;
        if (const Bitset* genes = hostsOf(h); genes && theAssociates)
            geneNumber = genes->FirstCommonMember(*theAssociates);
        p->SetValue(geneNumber);
        const Node* geneLeaf =
            (geneNumber > 0 && AssociateTree) ? AssociateTree->GetIthNode(geneNumber - 1) : nullptr;
        node->SetAssociateLabel(geneLeaf ? geneLeaf->GetLabel() : nullptr);
    } else {
        p->SetFlag(NF_LOST);
        if (RestrictedHosts.IsElement(h))
            p->ClearFlag(NF_PRESENT);
        else
            p->SetFlag(NF_PRESENT);
    }
}

void ReconciledTree::travExtinct(Node* p) {
    // A call on CurNode stays inside its subtree; below it every sibling chain is walked.
    // Leaves are flagged on the way down, internal nodes once their children are done.
    WalkLinks(
        p, p != CurNode,
        [this](Node* x) {
            if (!x->IsLeaf()) return true;
            flagLeaf(x);
            return false;
        },
        [this](Node* x) {
            if (!x->IsLeaf()) flagInternal(x);
        });
}

void ReconciledTree::flagInternal(Node* p) {
    bool allLost = true, allLineage = true, anyLineage = false;
    for (Node* c = p->GetChild(); c; c = c->GetSibling()) {
        allLost = allLost && c->IsFlag(NF_LOST);
        allLineage = allLineage && HasLineage(c);
        anyLineage = anyLineage || HasLineage(c);
    }
    p->ClearFlag(NF_PRESENT | NF_LOST);
    if (!p->GetChild()) {
        p->SetFlag(NF_LOST); // no species below: nothing can run through it
        return;
    }
    if (allLost) p->SetFlag(NF_LOST);
    if (allLineage || (anyLineage && !p->IsFlag(NF_LOST))) p->SetFlag(NF_PRESENT);
}

// ------------------------------------------------------------------ costs

int ReconciledTree::GetCost() {
    Duplications = 0;
    SortingEvents = 0;
    DeepCoalescences = 0;
    // Numbers run up to 2 * nHosts - 1, one for every node of the species tree.
    paths.assign(static_cast<std::size_t>(std::max(2 * nHosts - 1, 0)), 0);
    if (Root) costTraverse(Root);
    for (int lineages : paths)
        if (lineages > 1) DeepCoalescences += lineages - 1;
    return Duplications + SortingEvents;
}

bool ReconciledTree::costTraverse(Node* p) {
    // Each node is counted after its children, whose answers (whether they hold a sampled
    // species) wait on a stack in the children's order.
    std::vector<char> answers;
    WalkLinks(
        p, false,
        [](Node* x) {
            // Below the end of a gene found in several species lie only the species it
            // was found in (present) and the others of its image (lost): no lineage, loss
            // or duplication of the gene tree, and every child holds a sampled species.
            return x->IsLeaf() || !Reconciled(x)->EndsGeneLineage();
        },
        [&](Node* x) {
            int children = 0;
            for (Node* c = x->GetChild(); c; c = c->GetSibling())
                children++;
            int sampledChildren = 0;
            if (!x->IsLeaf()) {
                if (Reconciled(x)->EndsGeneLineage()) {
                    sampledChildren = children;
                } else {
                    for (int i = 0; i < children; i++)
                        sampledChildren +=
                            answers[answers.size() - 1 - static_cast<std::size_t>(i)];
                    answers.resize(answers.size() - static_cast<std::size_t>(children));
                }
            }
            answers.push_back(countNode(x, children, sampledChildren) ? 1 : 0);
        });
    return !answers.empty() && answers.back() != 0;
}

bool ReconciledTree::countNode(Node* p, int children, int sampledChildren) {
    bool sampled = false;
    int withLineage = 0;
    if (p->IsLeaf()) {
        sampled = RestrictedHosts.IsElement(p->GetLeafNumber());
    } else {
        for (Node* c = p->GetChild(); c; c = c->GetSibling())
            if (HasLineage(c)) withLineage++;
        sampled = sampledChildren > 0;
        if (p->IsFlag(NF_DUPLICATION)) Duplications++;
        if (children == 2 && withLineage == 1 && !p->IsFlag(NF_LOST)) SortingEvents++;
    }

    // A lineage is counted once per species branch it enters, at the uppermost present node
    // of that branch; the children of a join lie on the join's branch and are not counted
    // again. On the species tree restricted to the sampled species, a node with fewer than
    // two sampled sides is no node of that tree: its branch and the one below it are a
    // single branch, whose lineages are counted at the node that ends it below.
    const bool countsHere = dcOn == DCOn::full || (p->IsLeaf() ? sampled : sampledChildren >= 2);
    Node* parent = p->GetAnc();
    if (countsHere && parent && !parent->IsFlag(NF_DUPLICATION) && Reconciled(p)->IsPresent()) {
        const int n = p->GetLabelNumber();
        if (n >= 1 && n <= static_cast<int>(paths.size())) paths[static_cast<std::size_t>(n - 1)]++;
    }
    return sampled;
}
