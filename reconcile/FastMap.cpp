#include "FastMap.h"

#include "AssociateTree.h"
#include "Tree.h"

namespace {

AssociateNode* Gene(Node* g) {
    return AssociateTree::Associate(g);
}

Node* ImageOf(Node* g) {
    return Gene(g)->GetImage();
}

/// Depths are whole numbers held as floats (GetNodeDepths), so the conversion is exact.
int Depth(const Node* s) {
    return static_cast<int>(s->GetHeight());
}

/// Tree-map costs on the species tree as it is marked now.
int TreeMapCost(Tree& species, AssociateTree& gene, Criterion c, DCOn dcOn) {
    if (c == deep_coalescence) {
        int deepCoalescences = 0;
        return gene.DCCostMap(&species, deepCoalescences, dcOn);
    }
    int duplications = 0;
    int losses = 0;
    gene.CostMap(&species, duplications, losses);
    return c == duplication_only ? duplications : duplications + losses;
}

/// Whether the fast map can hold gene node g: a leaf in exactly one species of the tree, or
/// an internal node of exactly two children (it is mapped when its second child completes).
bool Representable(const Tree& species, const Node* g) {
    if (g->IsLeaf()) {
        const int h = static_cast<const AssociateNode*>(g)->SingleHost();
        return h >= 1 && h <= species.GetLeaves() && species.GetIthNode(h - 1);
    }
    const Node* first = g->GetChild();
    return first && first->GetSibling() && !first->GetSibling()->GetSibling();
}

/// Clears the gene nodes' finished marks and pushes every gene leaf onto the list of the
/// species leaf it lies in; false, with the lists partly built, when some gene node is
/// not representable.
bool ListGenesBySpecies(Tree& species, AssociateTree& gene) {
    for (int i = 0; i < gene.GetNodes(); i++) {
        Node* g = gene.GetIthNode(i);
        if (!g || !Representable(species, g)) return false;
        g->ClearFlag(NF_MARKED);
        if (g->IsLeaf()) {
            Node* s = species.GetIthNode(Gene(g)->SingleHost() - 1);
            g->next = s->next;
            s->next = g;
        }
    }
    return true;
}

} // namespace

bool FastMapApplies(const Tree& species, const AssociateTree& gene) {
    if (!species.GetRoot() || !gene.GetRoot()) return false;
    for (int i = 0; i < gene.GetNodes(); i++) {
        const Node* g = gene.GetIthNode(i);
        if (!g || !Representable(species, g)) return false;
    }
    return true;
}

int FastCost(Tree& species, AssociateTree& gene, bool hasMissingSpecies, Criterion c, DCOn dcOn) {
    if (c != duplication && c != deep_coalescence && c != duplication_only) return 0;
    species.Update();
    gene.Update();
    Node* geneRoot = gene.GetRoot();
    if (!species.GetRoot() || !geneRoot) return 0;

    // The species tree, restricted to the species of this block when some are missing.
    if (hasMissingSpecies)
        species.PruneByMarking(Gene(geneRoot)->GetHostRangeSet());
    else
        species.ClearFlags(NF_MARKED);
    species.GetNodeDepths();

    // Fresh working fields (the values are the deep-coalescence counters), then every gene
    // leaf listed under its species, in one pass over the gene nodes that also finds the
    // pairs the fast map cannot hold: those go to the tree map, on the species tree as
    // prepared above.
    for (int i = 0; i < species.GetNodes(); i++) {
        Node* s = species.GetIthNode(i);
        s->basket = nullptr;
        s->next = nullptr;
        s->SetValue(0);
    }
    if (!ListGenesBySpecies(species, gene)) return TreeMapCost(species, gene, c, dcOn);

    // Map the gene tree during one walk of the species tree.
    fastmap::State state;
    state.geneRoot = geneRoot;
    fastmap::DFS(species.GetRoot(), state);

    // Count.
    switch (c) {
    case duplication:
    case duplication_only:
        fastmap::CostTraverse(geneRoot, state);
        return c == duplication ? state.duplications + state.losses : state.duplications;
    case deep_coalescence:
        fastmap::DCTraverse(geneRoot);
        return SumDeepCoalescences(species, dcOn);
    }
    return 0;
}

namespace fastmap {

void CreateBasket(Node* g, Node* s) {
    g->parent = g;
    g->rank = 0;
    Gene(g)->SetImage(s);
    if (!s->basket) {
        g->affiliation = s;
        s->basket = g;
    } else {
        InsertIntoBasket(g, s);
    }
}

void InsertIntoBasket(Node* g, Node* s) {
    g->affiliation = nullptr;
    g->rank = 0;
    Link(g, s->basket);
}

void MoveBasket(Node* child, Node* s) {
    if (!child->basket) return;
    child->basket->affiliation = s;
    s->basket = child->basket;
    child->basket = nullptr;
}

void MergeBasket(Node* child, Node* s) {
    if (!child->basket) return;
    if (!s->basket) {
        MoveBasket(child, s);
        return;
    }
    Link(child->basket, s->basket);
    Node* representative = FindSet(s->basket);
    representative->affiliation = s;
    s->basket = representative;
    child->basket = nullptr;
}

void Link(Node* x, Node* y) {
    if (x->rank > y->rank) {
        y->parent = x;
    } else {
        x->parent = y;
        if (x->rank == y->rank) y->rank++;
    }
}

Node* FindSet(Node* g) {
    Node* representative = g;
    while (representative->parent != representative)
        representative = representative->parent;
    while (g != representative) {
        Node* up = g->parent;
        g->parent = representative;
        g = up;
    }
    return representative;
}

Node* FindBasket(Node* g) {
    return FindSet(g)->affiliation;
}

void DFS(Node* s, State& state) {
    if (!s) return;
    if (!s->GetChild()) {
        for (Node* g = s->next; g; g = g->next) {
            CreateBasket(g, s);
            Gene_Tree_Walk(g, state);
        }
        return;
    }
    // Every child's genes join the parent's basket once the child is done; a species
    // node of more than two children merges them one after another.
    Node* child = s->GetChild();
    DFS(child, state);
    MoveBasket(child, s);
    for (child = child->GetSibling(); child; child = child->GetSibling()) {
        DFS(child, state);
        MergeBasket(child, s);
    }
}

void Gene_Tree_Walk(Node* g, State& state) {
    // A gene node is complete when its second child completes; the first one to finish
    // only marks it.
    while (g != state.geneRoot && g->GetAnc() && g->GetAnc()->IsFlag(NF_MARKED)) {
        g = g->GetAnc();
        Node* left = FindBasket(g->GetChild());
        Node* right = FindBasket(g->GetChild()->GetSibling());
        // Both owners lie on the current species path: the shallower one is the least
        // common ancestor of the children's images.
        Node* image = Depth(right) <= Depth(left) ? right : left;
        Gene(g)->SetImage(image);
        InsertIntoBasket(g, image);
    }
    if (g != state.geneRoot && g->GetAnc()) g->GetAnc()->SetFlag(NF_MARKED);
}

void CostTraverse(Node* g, State& state) {
    for (; g; g = g->GetSibling()) {
        Node* first = g->GetChild();
        if (!first) continue;
        CostTraverse(first, state);
        Node* a = ImageOf(first);
        Node* b = ImageOf(first->GetSibling());
        Node* c = ImageOf(g);
        if (c == a || c == b) {
            state.duplications++;
            if (c == a && c == b) continue;
            Node* other = c == a ? b : a;
            state.losses += Depth(other) - Depth(c);
        } else {
            state.losses += Depth(a) + Depth(b) - 2 * Depth(c) - 2;
        }
    }
}

void DCTraverse(Node* g) {
    for (; g; g = g->GetSibling()) {
        DCTraverse(g->GetChild());
        AddLineage(Gene(g));
    }
}

} // namespace fastmap
