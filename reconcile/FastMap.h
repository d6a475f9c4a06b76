#ifndef QNL_RECONCILE_FASTMAP_H
#define QNL_RECONCILE_FASTMAP_H

#include "Criterion.h"
#include "DCOn.h"

class AssociateNode;
class AssociateTree;
class Node;
class Tree;

/// The cost of a gene tree on a species tree under criterion c, by the fast map: an
/// offline least-common-ancestor computation with disjoint sets (baskets) during one
/// depth-first walk of the species tree, losses from species node depths. It is the inner
/// loop of every species-tree analysis and allocates nothing.
///
/// - gene must carry its host ranges (AssociateTree::SetHostRanges, BuildHostRanges).
/// - hasMissingSpecies: the gene block lacks some species, so the species tree is pruned by
///   marking to the gene root's range (Tree::PruneByMarking) and costed as the species
///   tree without those species; otherwise every prune mark is cleared. Either way the
///   species tree's marks, depths (height) and values stay changed afterwards.
/// - Result: duplication -> duplications + losses; duplication_only -> duplications;
///   deep_coalescence -> deep coalescences, counted on dcOn (every branch of the species
///   tree, or only those of the tree pruned as above); any other value -> 0.
///
/// The numbers are those of the tree map (AssociateTree::CostMap and DCCostMap) on the same
/// species tree with the same marks.
///
/// Genes found in several species: the fast map links every gene leaf into the list of
/// the one species leaf it lies in, so it cannot hold a gene leaf found in more than one
/// species (nor one found in no species of the tree, nor a gene tree that is not binary).
/// Such a pair is costed by the tree map instead, on the same pruned species tree, so its
/// numbers are never silently wrong; FastMapApplies tells which way a pair goes.
///
/// One computation at a time per pair of trees: the working fields of both trees' nodes
/// (parent, rank, affiliation, basket, next, value, height, marks, images) are reused.
int FastCost(Tree& species, AssociateTree& gene, bool hasMissingSpecies, Criterion c,
             DCOn dcOn = DCOn::full);

/// True when the fast map can represent the pair: the gene tree is binary and every gene
/// leaf lies in exactly one species of the species tree (species numbers are the species
/// tree's leaf numbers). Both trees must be up to date.
bool FastMapApplies(const Tree& species, const AssociateTree& gene);

/// The working parts of the fast map, exposed for testing and for callers that drive the
/// walks themselves. g is a gene node, s a species node.
namespace fastmap {

/// The state of one fast computation.
struct State {
    Node* geneRoot = nullptr;
    int duplications = 0;
    int losses = 0;
};

/// g becomes a singleton set mapped to s; s's basket when s owns none, else joined to it.
void CreateBasket(Node* g, Node* s);
/// Joins g (a fresh set) to the set s owns.
void InsertIntoBasket(Node* g, Node* s);
/// Hands child's basket, if any, to s (s owns none).
void MoveBasket(Node* child, Node* s);
/// Unites child's basket with s's and makes s the owner.
void MergeBasket(Node* child, Node* s);
/// Union by rank of two set representatives.
void Link(Node* x, Node* y);
/// The representative of g's set, compressing the path to it.
Node* FindSet(Node* g);
/// The species node that owns g's set.
Node* FindBasket(Node* g);
/// The depth-first walk of the species tree from s that maps the gene tree.
void DFS(Node* s, State& state);
/// Maps the gene ancestors of leaf g whose subtrees are now complete.
void Gene_Tree_Walk(Node* g, State& state);
/// Counts duplications and losses of g's subtree and its later siblings (postorder).
void CostTraverse(Node* g, State& state);
/// Adds the lineages of g's subtree and its later siblings to the species nodes' values.
void DCTraverse(Node* g);

} // namespace fastmap

#endif
