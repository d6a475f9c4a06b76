#ifndef QNL_RECONCILE_ASSOCIATEPROFILE_H
#define QNL_RECONCILE_ASSOCIATEPROFILE_H

#include "profile/Profile.h"
#include "profile/Range.h"
#include "reconcile/Criterion.h"
#include "reconcile/DCOn.h"
#include "reconcile/PreparedGeneTree.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

class AssociateTree;
class NEXUSReader;
class ReconciledTree;
class Tree;
class VFont;
class VRect;

/// One block of gene trees for one gene family (a DISTRIBUTION block of a project file):
/// a Profile whose labels are gene names, the species in which each gene was found (the
/// Associations range, against the labels of the species profile), and the working trees
/// of the current reconciliation.
///
/// Ownership: the block owns its range and its three working trees; the species profile
/// (HostProfile) is the project's and only observed. ReconcileTrees replaces all three
/// working trees, PrepareTree only the gene tree, which it keeps as the prepared arrays
/// alone (a project of many blocks would otherwise hold every gene tree twice); the gene
/// tree itself is made again when asked for. Pointers handed out by the accessors stay
/// valid until the next of those calls.
///
/// The count accessors answer -1 until the first ReconcileTrees or CountTrees.
class AssociateProfile : public Profile {
public:
    /// An empty block numbered blockNumber (0-based position in the project) whose genes
    /// are found in the species of hostProfile (observed, not owned). Active at start.
    AssociateProfile(Profile* hostProfile, int blockNumber);
    ~AssociateProfile() override;

    // ------------------------------------------------------------------ costs and drawing
    /// Cost of the prepared gene tree (PrepareTree) on species under criterion c, by the
    /// fast map; with missing species the species tree is pruned by marking to the gene
    /// root's range first; an unrooted family costs its best rooting. Deep coalescences
    /// are counted on dcOn. 0 when no gene tree has been prepared.
    virtual int CostOfTree(Tree& species, Criterion c, DCOn dcOn = DCOn::full);
    /// The gene-to-species links between the drawn host and gene trees, in the band r.
    virtual void DrawAssociations(Tree& host, Tree& gene, VRect& r);
    /// The current gene tree of the last reconciliation or preparation, duplications shown
    /// as squares; nothing without one.
    virtual void DrawAssociateTree(VRect r, const VFont* font, unsigned style);
    /// The reconciled tree of the last ReconcileTrees, with gene names beside the species
    /// names; nothing before the first reconciliation.
    virtual void DrawReconciledTree(VRect r, const VFont* font, unsigned style);
    /// The natural size of the reconciled drawing in style (with kFamilySpeciesOnly, of the
    /// species tree pruned to the family's species) and of the plain gene tree: every leaf
    /// a line of its own and room for the longest names, in font through the port. Zero
    /// without a tree to draw.
    VPoint NaturalReconciledSize(const VFont* font, unsigned style);
    VPoint NaturalAssociateSize(const VFont* font, unsigned style);

    // ------------------------------------------------------------------ state
    virtual int IsActive() const { return isActive; }
    virtual int GetBlockNumber() const { return blockNumber; }
    /// Counts of the last reconciliation (or CountTrees) as its last recount left them; -1
    /// without one.
    virtual int GetNumDuplications() const;
    virtual int GetNumSortingEvents() const;
    /// Recounts the reconciliation: duplications + losses; -1 without a reconciliation or
    /// counts of CountTrees.
    virtual int GetReconstructionCost();

    // ------------------------------------------------------------------ working trees
    /// Builds the prepared gene tree from the current gene tree with its host ranges
    /// (no images), ready for CostOfTree and ShowCostOfTree; the gene tree itself is let go
    /// and made again from the same stored tree when asked for.
    virtual void PrepareTree();
    /// Reads the body of a DISTRIBUTION block after "BEGIN DISTRIBUTION;": [TITLE], then
    /// [WEIGHT] and [UNROOTED] in either order, NTAX, RANGE, then the trees through the
    /// block's END. Returns 0 or the first error: 22 when NTAX or RANGE is missing or WEIGHT
    /// or UNROOTED is given twice, 25 for a weight that is not above 0 and at most 1 (or
    /// rounds to no millionth), 6 for UNROOTED without its ";", or the code of the range or
    /// tree reader. Gene trees may hold polytomies: each is costed as its best binary
    /// resolution on the species tree at hand.
    virtual int Read(NEXUSReader& r);
    /// Reconciles species tree host of the species profile with gene tree associate of
    /// this block (the current one when associate is -1); its deep coalescences are counted
    /// on dcOn. A gene tree with polytomies is reconciled as its best binary resolution
    /// under criterion (GetResolvedTree), and counted as that. An unrooted family's gene
    /// tree is reconciled at its best rooting on that species tree under criterion (the
    /// first in preorder of the stored tree on ties).
    /// Indices outside the stored trees leave no reconciliation.
    virtual void ReconcileTrees(int host, int associate, DCOn dcOn = DCOn::full,
                                Criterion criterion = duplication);
    /// ReconcileTrees without the reconciled tree: the gene tree is mapped onto the species
    /// tree and the count accessors answer what the reconciliation would count (the tree
    /// map counts the same on the species tree pruned to the block's species), but
    /// GetReconciliation stays null. A reconciled tree holds a copy of the species subtree
    /// for every duplication, so counting this way costs a small fraction of the time and
    /// memory where nothing is drawn.
    /// Polytomies are counted as CountOnSampledSpecies counts them.
    virtual void CountTrees(int host, int associate, DCOn dcOn = DCOn::full,
                            Criterion criterion = duplication);
    /// Lets the working species and gene trees go, keeping the counts and the prepared gene
    /// tree: a block counted for a total holds a copy of the species tree otherwise, which
    /// in a project of many blocks is most of its memory. The gene tree is made again when
    /// asked for; GetHostTree and the resolved tree are null until the next ReconcileTrees
    /// or CountTrees.
    void ReleaseWorkingTrees();
    virtual void SetBlockNumber(int number) { blockNumber = number; }
    virtual void SetHostProfile(Profile* hostProfile) { HostProfile = hostProfile; }
    virtual void SetIsActive(int active) { isActive = active; }
    virtual int GetDeepCoalescences() const;
    virtual void SetHasMissingSpecies(int missing) {
        HasMissingSpecies = missing;
        prepared.reset();
    }
    virtual int GetHasMissingSpecies() const { return HasMissingSpecies; }
    /// The family's weight in millionths (familyweight; a WEIGHT command of its block);
    /// none for a block without one, which weighs 1 and is written back without one.
    std::optional<std::int64_t> GetWeightMillionths() const { return weight; }
    void SetWeightMillionths(std::optional<std::int64_t> millionths) { weight = millionths; }
    /// The weight that multiplies the family's cost in totals, in millionths.
    std::int64_t WeightOrWhole() const;
    /// The family's gene trees are unrooted (an UNROOTED command of its block): each is
    /// costed and reconciled at its best rooting on each species tree. Unmarked blocks are
    /// rooted as stored.
    bool IsUnrooted() const { return unrooted; }
    void SetUnrooted(bool isUnrooted) {
        unrooted = isUnrooted;
        prepared.reset();
    }

    // ------------------------------------------------------------------ overrides
    /// Makes tree i current; no work tree is built.
    void SetCurrentTreeNumber(int i) override;
    /// The whole DISTRIBUTION block. blockName and numbers are ignored: gene trees are
    /// always written with names. True when the stream is still good.
    bool Write(std::ostream& os, const char* blockName, bool numbers) override;

    /// What a gene tree costs on a species tree.
    struct Counts {
        int duplications = 0;
        int losses = 0;
        int deepCoalescences = 0;
    };
    /// The counts of ShowCostOfTree as numbers; none when no gene tree has been prepared.
    /// An unrooted family is counted at its best rooting under criterion.
    std::optional<Counts> CountPreparedTree(Tree& species, DCOn dcOn = DCOn::full,
                                            Criterion criterion = duplication);
    /// The tree map's counts of gene (host ranges built) on species pruned by marking to
    /// the gene root's range: species without a gene are missing data, never losses. A
    /// gene tree with polytomies counts each as its best binary resolution for the number
    /// at hand: duplications and losses as the resolution with the least duplications and
    /// losses has them (the fewest duplications when c is duplication_only), deep
    /// coalescences as the resolution with the fewest.
    static Counts CountOnSampledSpecies(Tree& species, AssociateTree& gene, DCOn dcOn,
                                        Criterion c = duplication);

    /// Writes one cost line for the prepared gene tree on species to the log, by the tree
    /// map on the species tree pruned by marking to the gene root's range:
    /// "%3d/%d" (duplications/losses), a space, "%3d" (deep coalescences, counted on
    /// dcOn), a newline. Nothing when no gene tree has been prepared. An unrooted family is
    /// counted at its best rooting under criterion.
    void ShowCostOfTree(Tree& species, DCOn dcOn = DCOn::full, Criterion criterion = duplication);

    /// The gene tree gene (host ranges built) rooted where it costs least on species under
    /// criterion, as a new tree with its host ranges; gene itself is not changed. For an
    /// unrooted family; null when the tree cannot be read or is already best as stored. A
    /// tree with polytomies is rooted at the inner node where its best lies, the root then
    /// a polytomy that the reconciliation resolves at its best.
    std::unique_ptr<AssociateTree> BestRooted(AssociateTree& gene, const Tree& species,
                                              Criterion criterion, DCOn dcOn) const;

    // ------------------------------------------------------------------ accessors
    Range& GetAssociations() { return Associations; }
    const Range& GetAssociations() const { return Associations; }
    Profile* GetHostProfile() const { return HostProfile; }
    /// The working trees (observed; null before they are first made).
    ReconciledTree* GetHostTree() const { return Host_Tree.get(); }
    AssociateTree* GetAssociateTree() { return geneTree(); }
    /// The gene tree as the last ReconcileTrees or CountTrees reconciled it: the current
    /// gene tree with its polytomies resolved (added nodes carry NF_RESOLVED), mapped onto
    /// the species tree; the current gene tree itself when it has none.
    AssociateTree* GetResolvedTree() { return Resolved_Tree ? Resolved_Tree.get() : geneTree(); }
    /// The gene tree of GetAssociateTree read into arrays for costing (made on first use
    /// after each change of that tree); null without one. What CostOfTree costs.
    const PreparedGeneTree* GetPreparedGeneTree();
    ReconciledTree* GetReconciliation() const { return Reconciliation.get(); }

private:
    /// A new gene tree filled with gene tree i and given its host ranges; null when i is
    /// not a stored tree.
    std::unique_ptr<AssociateTree> makeGeneTree(int i);
    /// The working trees of species tree host and gene tree associate (the current one for
    /// -1), the gene tree mapped onto the species tree; no reconciliation and no counts yet.
    /// False when either tree is missing.
    bool mapTrees(int host, int associate, Criterion criterion, DCOn dcOn);
    /// The working gene tree, made again from the stored tree it was made of when
    /// PrepareTree let it go; null when there is none.
    AssociateTree* geneTree();
    /// In the port's current font: how far right of a species name its gene's name
    /// stands, and the room the names take right of the reconciled tree's leaves with
    /// the gene names that far right. Each measures every name of a tree.
    int GeneLabelOffset() const;
    int ReconciledLabelRoom(int geneOffset) const;

    Range Associations;
    Profile* HostProfile = nullptr;
    int isActive = 1;
    int blockNumber = 0;
    std::unique_ptr<ReconciledTree> Host_Tree;
    std::unique_ptr<AssociateTree> Para_Tree;
    int geneTreeNumber = -1; // the stored tree Para_Tree is (or was) made of, or -1
    std::unique_ptr<AssociateTree> Resolved_Tree; // Para_Tree resolved, when it has polytomies
    std::unique_ptr<PreparedGeneTree> prepared;   // Para_Tree as arrays, or null until asked
    std::unique_ptr<ReconciledTree> Reconciliation;
    std::optional<Counts> counts; // of the last ReconcileTrees or CountTrees
    int HasMissingSpecies = 0;
    std::optional<std::int64_t> weight; // millionths
    bool unrooted = false;
};

#endif
