#include "reconcile/AssociateProfile.h"

#include "gui/vport/VPort.h"
#include "profile/NEXUSReader.h"
#include "reconcile/AssociateTree.h"
#include "reconcile/FamilyWeight.h"
#include "reconcile/FastMap.h"
#include "reconcile/GeneTreeRootings.h"
#include "reconcile/LinkedPreorder.h"
#include "reconcile/PreparedGeneTree.h"
#include "reconcile/ReconciledTree.h"
#include "reconcile/SpeciesShape.h"
#include "tree/Errors.h"
#include "tree/LogStream.h"
#include "tree/TreeRecordRooting.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Titles are kept whole: a family is titled by its whole file or tree name. The Scanner
// holds a token of at most this many characters.
constexpr int kMaxReadTitleLength = Scanner::kMaxTokenLength;

} // namespace

AssociateProfile::AssociateProfile(Profile* hostProfile, int blockNumber)
    : HostProfile(hostProfile), blockNumber(blockNumber) {}

AssociateProfile::~AssociateProfile() = default;

// ---------------------------------------------------------------------- reading and writing

int AssociateProfile::Read(NEXUSReader& r) {
    int command = r.GetCommand();
    if (command == kCmdTITLE) {
        std::string title;
        const int error = r.GetStringCommand(title, kMaxReadTitleLength);
        if (error != 0) return error;
        SetTitle(title.c_str());
        command = r.GetCommand();
    } else {
        SetTitle("Untitled");
    }
    weight.reset();
    unrooted = false;
    prepared.reset();
    for (bool weightRead = false, unrootedRead = false;;) {
        if (command == kCmdWEIGHT) {
            if (weightRead) return kErrCommandMisused;
            weightRead = true;
            // Held in millionths, so that weighted totals compare exactly; the offending
            // number is still the saved token when it is refused.
            double value = 0.0;
            if (const int error = r.GetValueField(value); error != 0) return error;
            weight = familyweight::FromValue(value);
            if (!weight) return kErrNotANumber;
            if (r.GetToken() != ttSEMICOLON) return kErrExpectSemicolon;
        } else if (command == kCmdUNROOTED) {
            if (unrootedRead) return kErrCommandMisused;
            unrootedRead = true;
            unrooted = true;
            if (r.GetToken() != ttSEMICOLON) return kErrExpectSemicolon;
        } else {
            break;
        }
        command = r.GetCommand();
    }

    if (command != kCmdNTAX) return kErrCommandMisused;
    double value = 0.0;
    if (const int error = r.GetValueField(value); error != 0) return error;
    // A block without genes cannot be read against its RANGE list (a count below 1 would
    // mean "genes already known", and there are none), nor can a fraction of a gene, so
    // such counts are refused while the offending number is still the saved token.
    // Counts beyond a label table's capacity are passed on as one too many, which the
    // range reader refuses.
    const int genes = CountOf(value, Labels::kMaxLabels);
    if (genes < 1) return kErrNotANumber;
    if (r.GetToken() != ttSEMICOLON) return kErrExpectSemicolon;

    if (r.GetCommand() != kCmdRANGE) return kErrCommandMisused;
    // Without a species profile every species name is unknown to the range reader.
    Profile noSpecies;
    Profile& hosts = HostProfile != nullptr ? *HostProfile : noSpecies;
    if (const int error = Associations.ReadRange(r, hosts, *this, genes); error != 0) return error;

    HasMissingSpecies = Associations.HostsWithoutParasites(hosts, *this);
    if (HasMissingSpecies) Log() << "has missing" << '\n';

    return ReadTrees(r);
}

bool AssociateProfile::Write(std::ostream& os, const char* /*blockName*/, bool /*numbers*/) {
    if (HostProfile == nullptr) return false; // the range names species of that profile
    os << "BEGIN DISTRIBUTION;\n";
    WriteTitle(os);
    if (weight) os << "\tWEIGHT = " << familyweight::Text(*weight) << ";\n";
    if (unrooted) os << "\tUNROOTED;\n";
    os << "\tNTAX = " << GetNumLabels() << ";\n";
    Associations.WriteRange(os, *HostProfile, *this);
    if (!WriteTrees(os, false)) return false; // a stop, or the stream failed
    os << "ENDBLOCK;\n\n";
    return static_cast<bool>(os);
}

void AssociateProfile::SetCurrentTreeNumber(int i) {
    // Gene windows draw the block's working trees, so no work tree is needed here.
    TheTrees.SetCurrentTreeNumber(i);
}

// ---------------------------------------------------------------------- working trees

std::unique_ptr<AssociateTree> AssociateProfile::makeGeneTree(int i) {
    auto gene = std::make_unique<AssociateTree>();
    if (GetIthTree(i, *gene) != 0 || gene->GetRoot() == nullptr) return nullptr;
    gene->SetHostRanges(Associations);
    gene->BuildHostRanges();
    return gene;
}

std::int64_t AssociateProfile::WeightOrWhole() const {
    return weight.value_or(familyweight::kWhole);
}

std::unique_ptr<AssociateTree> AssociateProfile::BestRooted(AssociateTree& gene,
                                                            const Tree& species,
                                                            Criterion criterion, DCOn dcOn) const {
    const PreparedGeneTree prepared(gene, HasMissingSpecies != 0, true);
    SpeciesShape shape;
    if (!prepared.Unrooted() || !shape.Assign(species)) return nullptr;
    SpeciesRestriction restriction;
    RestrictSpecies(shape, prepared.Restricted() ? &prepared.Species() : nullptr, restriction);
    fastmap::Work w;
    const generootings::Best best = generootings::BestRooting(shape, SpeciesLca(shape), restriction,
                                                              prepared, criterion, dcOn, w);
    if (best.atNode ? best.above == prepared.Root()
                    : prepared.Parent(best.above) == prepared.Root())
        return nullptr; // rooted as stored

    // The prepared tree numbers the nodes in the preorder of the links; the copy is made
    // from the record, so the node to root above is found there by its leaves.
    std::vector<const Node*> nodes;
    std::vector<int> parentAt;
    LinkedPreorder(gene.GetRoot(), std::numeric_limits<std::size_t>::max(), nodes, parentAt);
    if (best.atNode) {
        // Rooted at a node: its neighbours become the root's children, a polytomy that the
        // reconciliation resolves at its best. The record numbers the nodes it is made of.
        TreeRecord record;
        gene.TreeToRecord(record);
        const int at = nodes[static_cast<std::size_t>(best.above)]->GetIndex();
        auto rooted = std::make_unique<AssociateTree>();
        if (rooted->TreeFromRecord(RootedAtNode(record, at)) != 0) return nullptr;
        rooted->SetName(gene.GetName());
        rooted->Update();
        rooted->SetHostRanges(Associations);
        rooted->BuildHostRanges();
        return rooted;
    }
    Bitset below;
    std::vector<char> under(nodes.size(), 0); // parents come before their children
    for (std::size_t g = 0; g < nodes.size(); ++g) {
        const int p = parentAt[g];
        under[g] =
            static_cast<int>(g) == best.above || (p >= 0 && under[static_cast<std::size_t>(p)]);
        if (under[g] && nodes[g]->GetChild() == nullptr) below.AddToSet(nodes[g]->GetLeafNumber());
    }
    TreeRecord record;
    gene.TreeToRecord(record);
    auto rooted = std::make_unique<AssociateTree>();
    if (rooted->TreeFromRecord(record) != 0) return nullptr;
    rooted->SetName(gene.GetName());
    rooted->Update();
    for (int i = 0; i < rooted->GetNodes(); ++i) {
        Node* n = rooted->GetIthNode(i);
        Bitset cluster;
        n->GetCluster(cluster);
        if (cluster == below) {
            rooted->ReRoot(n);
            break;
        }
    }
    rooted->Update();
    rooted->SetHostRanges(Associations);
    rooted->BuildHostRanges();
    return rooted;
}

bool AssociateProfile::mapTrees(int host, int associate, Criterion criterion, DCOn dcOn) {
    Host_Tree.reset();
    Para_Tree.reset();
    Resolved_Tree.reset();
    prepared.reset();
    Reconciliation.reset();
    counts.reset();

    auto hostTree = std::make_unique<ReconciledTree>();
    const bool haveHost = HostProfile != nullptr && HostProfile->GetIthTree(host, *hostTree) == 0 &&
                          hostTree->GetRoot() != nullptr;
    geneTreeNumber = associate == -1 ? GetCurrentTreeNumber() : associate;
    Para_Tree = makeGeneTree(geneTreeNumber);
    if (!Para_Tree) geneTreeNumber = -1;
    if (!haveHost) return false; // no such species tree: nothing to map onto
    hostTree->Update();
    Host_Tree = std::move(hostTree);
    if (!Para_Tree) return false;
    if (unrooted) {
        if (std::unique_ptr<AssociateTree> rooted =
                BestRooted(*Para_Tree, *Host_Tree, criterion, dcOn))
            Para_Tree = std::move(rooted);
    }
    Para_Tree->MakeMap(Host_Tree.get());
    if (Para_Tree->HasPolytomies()) {
        // The gene tree as read stays as it is, for the plain drawing.
        Resolved_Tree = Para_Tree->Copy();
        if (!Resolved_Tree) return false;
        Resolved_Tree->ResolvePolytomies(*Host_Tree, criterion);
        Resolved_Tree->MakeMap(Host_Tree.get());
    }
    return true;
}

void AssociateProfile::ReconcileTrees(int host, int associate, DCOn dcOn, Criterion criterion) {
    if (!mapTrees(host, associate, criterion, dcOn)) return;
    Reconciliation = std::make_unique<ReconciledTree>(*Host_Tree);
    Reconciliation->SetDCOn(dcOn);
    AssociateTree* gene = GetResolvedTree();
    gene->StackClear();
    Host_Tree->StackClear();
    Reconciliation->Reconcile(gene);
    // Count once now, so the count accessors describe this reconciliation even when they
    // are asked before GetReconstructionCost.
    GetReconstructionCost();
}

void AssociateProfile::CountTrees(int host, int associate, DCOn dcOn, Criterion criterion) {
    if (mapTrees(host, associate, criterion, dcOn))
        counts = CountOnSampledSpecies(*Host_Tree, *Para_Tree, dcOn, criterion);
}

void AssociateProfile::ReleaseWorkingTrees() {
    if (Reconciliation) return; // a reconciled tree refers to both
    // The resolved tree maps onto the species tree, so it goes with it.
    Resolved_Tree.reset();
    Host_Tree.reset();
    Para_Tree.reset();
}

AssociateProfile::Counts AssociateProfile::CountOnSampledSpecies(Tree& species, AssociateTree& gene,
                                                                 DCOn dcOn, Criterion c) {
    // Species without a gene in this block are missing data, never losses.
    species.Update();
    species.PruneByMarking(AssociateTree::Associate(gene.GetRoot())->GetHostRangeSet());
    // A polytomy is counted as its best resolution for each number (CostMap, DCCostMap).
    Counts k;
    gene.CostMap(&species, k.duplications, k.losses, c);
    gene.DCCostMap(&species, k.deepCoalescences, dcOn);
    return k;
}

void AssociateProfile::PrepareTree() {
    geneTreeNumber = GetCurrentTreeNumber();
    Para_Tree = makeGeneTree(geneTreeNumber);
    if (!Para_Tree) geneTreeNumber = -1;
    Resolved_Tree.reset();
    prepared.reset();
    GetPreparedGeneTree();
    // The arrays are what costing reads; the tree is made again for a report or drawing.
    Para_Tree.reset();
}

AssociateTree* AssociateProfile::geneTree() {
    if (!Para_Tree && geneTreeNumber >= 0) Para_Tree = makeGeneTree(geneTreeNumber);
    return Para_Tree.get();
}

const PreparedGeneTree* AssociateProfile::GetPreparedGeneTree() {
    if (!prepared) {
        AssociateTree* gene = geneTree();
        if (!gene) return nullptr;
        prepared = std::make_unique<PreparedGeneTree>(*gene, HasMissingSpecies != 0, unrooted);
    }
    return prepared.get();
}

// ---------------------------------------------------------------------- costs

int AssociateProfile::GetReconstructionCost() {
    if (Reconciliation) {
        Reconciliation->GetCost();
        counts = Counts{Reconciliation->GetNumDuplications(), Reconciliation->GetNumSortingEvents(),
                        Reconciliation->GetDeepCoalescences()};
    }
    return counts ? counts->duplications + counts->losses : -1;
}

int AssociateProfile::GetNumDuplications() const {
    return counts ? counts->duplications : -1;
}

int AssociateProfile::GetNumSortingEvents() const {
    return counts ? counts->losses : -1;
}

int AssociateProfile::GetDeepCoalescences() const {
    return counts ? counts->deepCoalescences : -1;
}

int AssociateProfile::CostOfTree(Tree& species, Criterion c, DCOn dcOn) {
    const PreparedGeneTree* gene = GetPreparedGeneTree();
    return gene ? FastCost(species, *gene, c, dcOn) : 0;
}

std::optional<AssociateProfile::Counts>
AssociateProfile::CountPreparedTree(Tree& species, DCOn dcOn, Criterion criterion) {
    AssociateTree* gene = geneTree();
    if (!gene || gene->GetRoot() == nullptr) return std::nullopt;
    if (unrooted) {
        species.Update();
        if (std::unique_ptr<AssociateTree> rooted = BestRooted(*gene, species, criterion, dcOn))
            return CountOnSampledSpecies(species, *rooted, dcOn, criterion);
    }
    return CountOnSampledSpecies(species, *gene, dcOn, criterion);
}

void AssociateProfile::ShowCostOfTree(Tree& species, DCOn dcOn, Criterion criterion) {
    const std::optional<Counts> counted = CountPreparedTree(species, dcOn, criterion);
    if (!counted) return;
    const Counts& k = *counted;
    char costs[64];
    std::snprintf(costs, sizeof costs, "%3d/%d", k.duplications, k.losses);
    char coalescences[32];
    std::snprintf(coalescences, sizeof coalescences, "%3d", k.deepCoalescences);
    Log() << costs << ' ' << coalescences << '\n';
}

// ---------------------------------------------------------------------- drawing

int AssociateProfile::GeneLabelOffset() const {
    // Gene names stand in a second column just right of the species names.
    return (HostProfile ? HostProfile->GetLabelLength() : 0) + GetVPort().MaxCharWidth();
}

int AssociateProfile::ReconciledLabelRoom(int geneOffset) const {
    return GetVPort().MaxCharWidth() + GetLabelLength() + geneOffset;
}

VPoint AssociateProfile::NaturalReconciledSize(const VFont* font, unsigned style) {
    if (!Reconciliation || !Reconciliation->GetRoot()) return {};
    VPort& port = GetVPort();
    port.SelectAFont(font);
    int body = Tree::NaturalBodyWidth();
    // The species of the family alone are drawn with edges of one length: each gets at
    // least a line's height, room for a duplication's box, however deep the tree.
    if (style & kFamilySpeciesOnly)
        body = std::max(body, Reconciliation->ShownDepth(style) * port.FontHeight());
    const int width = body + ReconciledLabelRoom(GeneLabelOffset());
    return VPoint{width, Reconciliation->NaturalReconciledHeight(font, style)};
}

VPoint AssociateProfile::NaturalAssociateSize(const VFont* font, unsigned style) {
    AssociateTree* gene = geneTree();
    if (!gene || !gene->GetRoot()) return {};
    VPort& port = GetVPort();
    port.SelectAFont(font);
    const int width = Tree::NaturalBodyWidth() + port.MaxCharWidth() + GetLabelLength();
    return VPoint{width, gene->NaturalHeight(font, style)};
}

void AssociateProfile::DrawReconciledTree(VRect r, const VFont* font, unsigned style) {
    if (!Reconciliation) return;
    VPort& port = GetVPort();
    port.SelectAFont(font);
    // Every species name measured once.
    const int geneOffset = GeneLabelOffset();
    Reconciliation->SetAssociateLabelOffset(geneOffset);
    r.SetRight(r.GetRight() - ReconciledLabelRoom(geneOffset));
    Reconciliation->Ladderise(GetLadderType());
    Reconciliation->Draw(r, font, style, nullptr);
}

void AssociateProfile::DrawAssociateTree(VRect r, const VFont* font, unsigned style) {
    VPort& port = GetVPort();
    port.Black();
    port.SelectAFont(font);
    r.SetRight(r.GetRight() - (port.MaxCharWidth() + GetLabelLength()));
    AssociateTree* gene = geneTree();
    if (!gene) return;
    gene->Ladderise(GetLadderType());
    gene->Draw(r, font, style, nullptr);
}

void AssociateProfile::DrawAssociations(Tree& host, Tree& gene, VRect& r) {
    Associations.Draw(host, gene, r);
}
