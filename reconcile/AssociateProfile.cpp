#include "AssociateProfile.h"

#include "AssociateTree.h"
#include "Errors.h"
#include "FastMap.h"
#include "LogStream.h"
#include "NEXUSReader.h"
#include "ReaderErrors.h"
#include "ReconciledTree.h"
#include "VPort.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace {

constexpr int kMaxReadTitleLength = 256;

/// The NTAX value as a gene count for the range reader: whole part of the value, 0 below
/// one, and values beyond a label table's capacity passed on as one too many (which the
/// range reader refuses) rather than converted out of the int range.
int GeneCount(double value) {
    if (!(value >= 1.0)) return 0;
    if (value > static_cast<double>(Labels::kMaxLabels)) return Labels::kMaxLabels + 1;
    return static_cast<int>(value);
}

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

    if (command != kCmdNTAX) return ReaderError::CommandMisused;
    double value = 0.0;
    if (const int error = r.GetValueField(value); error != 0) return error;
    // A block without genes cannot be read against its RANGE list (a count below 1 would
    // mean "genes already known", and there are none), so it is refused while the
    // offending number is still the saved token.
    const int genes = GeneCount(value);
    if (genes < 1) return ReaderError::NotANumber;
    if (r.GetToken() != ttSEMICOLON) return kErrExpectSemicolon;

    if (r.GetCommand() != kCmdRANGE) return ReaderError::CommandMisused;
    // Without a species profile every species name is unknown to the range reader.
    Profile noSpecies;
    Profile& hosts = HostProfile != nullptr ? *HostProfile : noSpecies;
    if (const int error = Associations.ReadRange(r, hosts, *this, genes); error != 0) return error;

    HasMissingSpecies = Associations.HostsWithoutParasites(hosts, *this);
    if (HasMissingSpecies) Log() << "has missing" << '\n';

    if (const int error = ReadTrees(r); error != 0) return error;
    if (!IsFlag(PF_BINARY)) return ReaderError::TreesNotBinary;
    return 0;
}

bool AssociateProfile::Write(std::ostream& os, const char* /*blockName*/, bool /*numbers*/) {
    if (HostProfile == nullptr) return false; // the range names species of that profile
    os << "BEGIN DISTRIBUTION;\n";
    WriteTitle(os);
    os << "\tNTAX = " << GetNumLabels() << ";\n";
    Associations.WriteRange(os, *HostProfile, *this);
    WriteTrees(os, false);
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

void AssociateProfile::ReconcileTrees(int host, int associate, DCOn dcOn) {
    Host_Tree.reset();
    Para_Tree.reset();
    Reconciliation.reset();

    auto hostTree = std::make_unique<ReconciledTree>();
    const bool haveHost = HostProfile != nullptr && HostProfile->GetIthTree(host, *hostTree) == 0 &&
                          hostTree->GetRoot() != nullptr;
    Para_Tree = makeGeneTree(associate == -1 ? GetCurrentTreeNumber() : associate);
    if (!haveHost) return; // no such species tree: no reconciliation
    hostTree->Update();
    Host_Tree = std::move(hostTree);
    if (!Para_Tree) return;

    Para_Tree->MakeMap(Host_Tree.get());
    Reconciliation = std::make_unique<ReconciledTree>(*Host_Tree);
    Reconciliation->SetDCOn(dcOn);
    Para_Tree->StackClear();
    Host_Tree->StackClear();
    Reconciliation->Reconcile(Para_Tree.get());
    // Count once now, so the count accessors describe this reconciliation even when they
    // are asked before GetReconstructionCost.
    Reconciliation->GetCost();
}

void AssociateProfile::PrepareTree() {
    Para_Tree = makeGeneTree(GetCurrentTreeNumber());
}

// ---------------------------------------------------------------------- costs

int AssociateProfile::GetReconstructionCost() {
    return Reconciliation ? Reconciliation->GetCost() : -1;
}

int AssociateProfile::GetNumDuplications() const {
    return Reconciliation ? Reconciliation->GetNumDuplications() : -1;
}

int AssociateProfile::GetNumSortingEvents() const {
    return Reconciliation ? Reconciliation->GetNumSortingEvents() : -1;
}

int AssociateProfile::GetDeepCoalescences() const {
    return Reconciliation ? Reconciliation->GetDeepCoalescences() : -1;
}

int AssociateProfile::CostOfTree(Tree& species, Criterion c, DCOn dcOn) {
    if (!Para_Tree) return 0;
    return FastCost(species, *Para_Tree, HasMissingSpecies != 0, c, dcOn);
}

void AssociateProfile::ShowCostOfTree(Tree& species, DCOn dcOn) {
    if (!Para_Tree || Para_Tree->GetRoot() == nullptr) return;
    // Species without a gene in this block are missing data, never losses: always cost on
    // the species tree restricted to the block's species.
    species.Update();
    species.PruneByMarking(AssociateTree::Associate(Para_Tree->GetRoot())->GetHostRangeSet());
    int duplications = 0;
    int losses = 0;
    Para_Tree->CostMap(&species, duplications, losses);
    int deepCoalescences = 0;
    Para_Tree->DCCostMap(&species, deepCoalescences, dcOn);

    char costs[64];
    std::snprintf(costs, sizeof costs, "%3d/%d", duplications, losses);
    char coalescences[32];
    std::snprintf(coalescences, sizeof coalescences, "%3d", deepCoalescences);
    Log() << costs << ' ' << coalescences << '\n';
}

// ---------------------------------------------------------------------- drawing

void AssociateProfile::DrawReconciledTree(VRect r, const VFont* font, unsigned style) {
    if (!Reconciliation) return;
    VPort& port = GetVPort();
    port.SelectAFont(font);
    const int widest = port.MaxCharWidth();
    // Gene names stand in a second column just right of the species names.
    const int geneLabelOffset = (HostProfile ? HostProfile->GetLabelLength() : 0) + widest;
    Reconciliation->SetAssociateLabelOffset(geneLabelOffset);
    r.SetRight(r.GetRight() - (widest + GetLabelLength() + geneLabelOffset));
    Reconciliation->Ladderise(GetLadderType());
    Reconciliation->Draw(r, font, style, nullptr);
}

void AssociateProfile::DrawAssociateTree(VRect r, const VFont* font, unsigned style) {
    VPort& port = GetVPort();
    port.Black();
    port.SelectAFont(font);
    r.SetRight(r.GetRight() - (port.MaxCharWidth() + GetLabelLength()));
    if (!Para_Tree) return;
    Para_Tree->Ladderise(GetLadderType());
    Para_Tree->Draw(r, font, style, nullptr);
}

void AssociateProfile::DrawAssociations(Tree& host, Tree& gene, VRect& r) {
    Associations.Draw(host, gene, r);
}
