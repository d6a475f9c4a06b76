#ifndef QNL_RECONCILE_RECONCILEDTREE_H
#define QNL_RECONCILE_RECONCILEDTREE_H

#include "reconcile/DCOn.h"
#include "reconcile/ReconciledLayout.h"
#include "tree/Bitset.h"
#include "tree/Tree.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A node of a reconciled tree: a species-tree branch that carries a gene lineage (present),
/// carries none (lost) or lies outside the species sampled for the gene tree (missing),
/// told by its NF_PRESENT / NF_LOST bits (present = NF_PRESENT alone, lost = NF_LOST alone,
/// missing = both). A species leaf that carries a gene shows that gene's name.
class ReconciledNode : public Node {
public:
    static constexpr std::size_t kMaxAssociateLabel = 128;

    ReconciledNode() = default;
    ~ReconciledNode() override = default;

    /// The name of the gene shown at this species leaf ("" for none).
    virtual const char* GetAssociateLabel() const { return AssociateLabel.c_str(); }
    /// Stores a copy of at most kMaxAssociateLabel characters; null clears the name.
    virtual void SetAssociateLabel(const char* text);
    /// Makes the drawing port's pen the pen of this node's branch: black and solid for a
    /// present lineage, light grey and dotted for a lost one, hatched for missing data.
    virtual void SetPenStyle() const;

    /// The edge, the connectors to the children (each in that child's pen), the species
    /// label, the gene name beside a present leaf and the box of a duplication.
    void Draw(treeplot& tp) override;

    bool IsPresent() const { return IsFlag(NF_PRESENT) && !IsFlag(NF_LOST); }
    bool IsLost() const { return IsFlag(NF_LOST) && !IsFlag(NF_PRESENT); }
    bool IsMissing() const { return IsFlag(NF_PRESENT) && IsFlag(NF_LOST); }

    /// True on the node where a gene found in several species ends: the gene is one
    /// lineage up to the least common ancestor of its species, so the branches drawn below
    /// that node show where it was sampled and carry no lineages or losses of their own.
    bool EndsGeneLineage() const { return endsGeneLineage; }
    void SetEndsGeneLineage(bool ends) { endsGeneLineage = ends; }

private:
    std::string AssociateLabel;
    bool endsGeneLineage = false; // set once the embedding is complete; never copied
};

/// Style bit of reconciled drawings: the species tree pruned to the species of the gene
/// family, the branches of species without genes (missing) left out.
inline constexpr unsigned kFamilySpeciesOnly = 0x8000;

/// What a branch of a reconciled tree carries, and so how it is drawn: a gene lineage
/// (black, solid), a lost lineage (light grey, dotted) or missing data (light grey,
/// hatched: species without genes in the block).
enum class LineageState { kPresent, kMissing, kLost };
/// Selects the pen of a branch in state on the application's drawing port.
void SetLineagePen(LineageState state);
/// The box on a duplication: open (white, framed) when the two gene copies share a
/// species, else solid in black (or light grey on a branch that is not present); a
/// duplication added to resolve a polytomy (added) is framed again, in blue.
void DrawDuplicationBox(const VRect& square, bool overlap, bool present, bool added = false);
/// The legend of a reconciled-tree picture: a sample and a text for each kind of branch
/// and of duplication box, in rows within r's width (as many as it needs).
void DrawReconciledLegend(const VRect& r, const VFont* font);
/// The height DrawReconciledLegend takes in width.
int ReconciledLegendHeight(int width, const VFont* font);

/// The picture of one gene tree (the associate tree) embedded in one species tree (the
/// host tree), and its costs.
///
/// It starts as a copy of the species tree. Reconcile replaces, for every gene
/// duplication, the species subtree below the duplication's image by a join node whose
/// first child is a fresh copy of that subtree and whose second child is the subtree
/// itself, so that each gene lineage runs through a copy of its own; then every branch is
/// flagged present, lost or missing and the species leaves that carry a gene are given
/// that gene's name. GetCost counts duplications (join nodes), losses and deep
/// coalescences of the result.
///
/// Species outside those sampled for the gene tree (RestrictedHosts) are missing data: they
/// cause no losses. Deep coalescences count the lineages entering every branch of the
/// species tree (DCOn::full), or, on request, every branch of the species tree restricted to
/// the sampled species (DCOn::sampled), where a branch that runs through several nodes of
/// the whole species tree (nodes whose other side is wholly missing) carries its lineages
/// once. The tree map and the fast map give the same numbers on the species tree pruned by
/// marking. The picture always shows the missing species.
///
/// Node numbers: every node keeps the label number of the species node it copies, and a
/// join node takes the number of the species node it duplicates; numbers stay within
/// 1 ... 2 * species - 1. Replicated nodes live only in the links: the node array is not
/// used, and the tree must not be brought "up to date" (Update would renumber it).
///
/// Use: construct from the (up-to-date) species tree, then Reconcile once with a gene tree
/// mapped onto that same species tree (AssociateTree::SetHostRanges, BuildHostRanges,
/// MakeMap), then GetCost and Draw as often as wanted.
class ReconciledTree : public Tree {
public:
    /// An empty tree.
    ReconciledTree() = default;
    /// A copy of species (brought up to date first) in reconciled nodes.
    explicit ReconciledTree(Tree& species);
    ReconciledTree(ReconciledTree& species) : ReconciledTree(static_cast<Tree&>(species)) {}
    ~ReconciledTree() override = default;

    /// The first node, searching start, its first child's subtree, then its next sibling's,
    /// whose number equals target's; null when none (or either is null). Sets CurNode.
    virtual Node* Locate(Node* start, Node* target);
    /// Puts a join node in subtreeRoot's place, with a copy of the subtree as first child
    /// and the subtree itself as second, and returns it. Null for a null subtree; a join
    /// without children, the tree unchanged, when the copy cannot be made.
    virtual Node* ReplicateSubtree(Node* subtreeRoot);
    /// Every node's weight := its number of leaves.
    virtual void CorrectWeights();
    /// Embeds the gene tree t (an AssociateTree with host ranges, images and duplication
    /// marks from a map onto the species tree this tree was copied from). Once per tree.
    virtual void Reconcile(Tree* t);
    /// Horizontal distance, in device units, from a species label to the gene name.
    virtual void SetAssociateLabelOffset(int offset) { AssociateLabelOffset = offset; }
    virtual int GetNumDuplications() const { return Duplications; }
    virtual int GetNumSortingEvents() const { return SortingEvents; }
    /// Recounts duplications, sorting events (losses) and deep coalescences (on the species
    /// tree that GetDCOn names); returns duplications + sorting events.
    virtual int GetCost();
    virtual int GetDeepCoalescences() const { return DeepCoalescences; }
    /// The species tree on which GetCost counts deep coalescences; full unless set.
    DCOn GetDCOn() const { return dcOn; }
    void SetDCOn(DCOn on) { dcOn = on; }

    /// Rectangular or slanted drawing, as Tree::Draw, with the nodes drawing themselves as
    /// reconciled nodes (lineage pens, gene names, duplication boxes). The layout is kept
    /// and used again while the rectangle, style, fonts and device stay the same, and only
    /// the nodes whose drawing reaches into the port's visible area are drawn.
    void Draw(VRect rect, const VFont* labelFont, unsigned style,
              const VFont* edgeFont = nullptr) override;
    /// Sorts the children by weight as Tree::Ladderise does, once per order: the sort is
    /// stable and a reconciled tree's weights are fixed, so sorting again would change
    /// nothing.
    void Ladderise(LadderType type) override;
    /// Forgets the kept layout, the order laddering gave and the counts of shown leaves:
    /// for whoever changes the tree's shape, order or node positions other than through
    /// this class (ReRoot, RotateDescendants, RadialDraw and the like).
    void InvalidateLayout();

    /// The leaves a drawing in style shows: every leaf, or with kFamilySpeciesOnly those
    /// of the family's species.
    int ShownLeaves(unsigned style) const;
    /// The height of a drawing in style in which every leaf shown has a line of its own
    /// in labelFont. Measured through the port.
    int NaturalReconciledHeight(const VFont* labelFont, unsigned style) const;
    /// The most edges from the root down to a leaf shown in style.
    int ShownDepth(unsigned style);

    int GetAssociateLabelOffset() const { return AssociateLabelOffset; }
    /// The species in which the gene tree has any gene (missing species lie outside).
    const Bitset& GetRestrictedHosts() const { return RestrictedHosts; }
    int GetNumHosts() const { return nHosts; }
    /// The gene tree of the last Reconcile (observed, not owned; null before).
    Tree* GetAssociateTree() const { return AssociateTree; }

    /// The node as a reconciled node; every node of this tree is one.
    static ReconciledNode* Reconciled(Node* n) { return static_cast<ReconciledNode*>(n); }

protected:
    std::unique_ptr<Node> NewNode() override;

    Node* locateTraverse(Node* p, int number);
    /// Places the shown nodes of the subtree at n (not n's siblings) for a drawing of the
    /// family's species only: leaves in rows, every edge of the same length.
    void calcShown(Node* n);
    /// Sets the height of every node of the subtree at n shown in style to its depth, the
    /// most edges down to a shown leaf; returns n's.
    int setShownDepths(Node* n, unsigned style);
    /// Places the nodes for the drawing key describes and indexes the rows they reach.
    void layOut(const ReconciledLayout::Key& key);
    void reconTrav(Node* p);
    void travExtinct(Node* p);
    void correctWeightsTraverse(Node* p);
    /// Counts the subtree at p (not p's siblings); returns whether it holds a sampled species.
    bool costTraverse(Node* p);
    /// Counts node p, whose children have been counted (children of them, sampledChildren
    /// holding a sampled species); returns whether p's subtree holds a sampled species.
    bool countNode(Node* p, int children, int sampledChildren);

private:
    /// Sets every weight of the subtree at p (not p's siblings) and returns p's.
    static int weighSubtree(Node* p);
    /// Sets the presence bits of a species leaf for the gene subtree being embedded.
    void flagLeaf(Node* p);
    /// Embeds the gene subtree g in the reconciled subtree at where.
    void embed(Node* g, Node* where);
    /// Marks, for every present leaf showing a gene found in several species, the node of
    /// its branch that stands for that gene's image (see EndsGeneLineage).
    void markGeneLineageEnds(Node* p);
    void markGeneLineageEnd(Node* leaf);
    /// At gene node p of a duplication: replicates the species subtree of its image, embeds
    /// its two children there and pushes p and the join on the two stacks. True when it
    /// did (the caller pops both once p's subtree is done).
    bool openDuplication(Node* p);
    /// The presence bits of an internal node from those of its children.
    void flagInternal(Node* p);
    const Bitset* hostsOf(int species) const;

    Bitset RestrictedHosts;
    Node* placeHolder = nullptr;
    Tree* AssociateTree = nullptr;
    // The host range and the gene cluster of the gene subtree being embedded: the gene
    // tree's own sets, observed rather than copied, as an embedding happens once per
    // duplication and a cluster may hold thousands of genes.
    const Bitset* extant = nullptr;
    const Bitset* theAssociates = nullptr;
    int AssociateLabelOffset = 0;
    int nHosts = 0;
    std::vector<Bitset> HostOf; // HostOf[h - 1]: gene leaf numbers found in species h
    int SortingEvents = 0;
    int Duplications = 0;
    int DeepCoalescences = 0;
    DCOn dcOn = DCOn::full;
    bool deferWeights = false; // Reconcile weighs the tree once, after every replication
    std::vector<int> paths;    // paths[n - 1]: lineages entering the branch above number n
    // What drawing keeps between paints, forgotten by InvalidateLayout: the layout, the
    // order laddering gave, the leaves of the family's species and the depths shown ([0]
    // of the whole tree, [1] of the family's species only).
    std::unique_ptr<ReconciledLayout> layout;
    LadderType ladderedAs = Ladder_Default;
    mutable std::optional<int> familyLeaves;
    std::array<std::optional<int>, 2> shownDepth;
};

#endif
