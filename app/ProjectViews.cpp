#include "ProjectViews.h"

#include "AssociateProfile.h"
#include "ReconcileProject.h"
#include "TreeEditLinks.h"
#include "VPort.h"

namespace {

// Style values of the drawings (bits of the tree drawing).
constexpr unsigned kTanglegramStyle = 24;
constexpr unsigned kReconciledStyle = 25;
constexpr int kMargin = 20;

} // namespace

GeneTangleView::GeneTangleView(ReconcileProject* project, QWidget* parent)
    : QuenlithView(project, parent) {
    if (project_ != nullptr) project_->ReconcileCurrentTrees();
}

void GeneTangleView::Draw(VRect& r) {
    if (project_ == nullptr) return;
    VPort& port = GetVPort();
    r.Inset(kMargin, kMargin);
    r.SetBottom(r.GetBottom() - port.FontHeight());
    port.WidePen(2);
    project_->DrawTanglegram(r, ViewFont(), kTanglegramStyle, IsPrinting() ? 1 : 0);
}

// Edit constraint (45) and Print species trees (56): the tree editor and Print Trees.
bool GeneTangleView::QueryCommand(int id, CommandState& state) const {
    return QueryTreeLinkCommand(*this, id, state) || QuenlithView::QueryCommand(id, state);
}

bool GeneTangleView::OnMenuCommand(int id) {
    return RunTreeLinkCommand(*this, id) || QuenlithView::OnMenuCommand(id);
}

GeneReconcileView::GeneReconcileView(ReconcileProject* project, AssociateProfile* block,
                                     GeneTangleView* tangle, QWidget* parent)
    : QuenlithView(project, parent), block_(block), tangle_(tangle) {
    if (block_ != nullptr) block_->ReconcileTrees(0, -1);
    SetStatusText(CostText());
}

QString GeneReconcileView::CostText() const {
    if (block_ == nullptr || block_->GetReconstructionCost() < 0) return QStringLiteral("N/A");
    return QStringLiteral("d+l = %1 (%2d/%3 l) dc = %4")
        .arg(block_->GetReconstructionCost())
        .arg(block_->GetNumDuplications())
        .arg(block_->GetNumSortingEvents())
        .arg(block_->GetDeepCoalescences());
}

void GeneReconcileView::Draw(VRect& r) {
    if (project_ == nullptr || block_ == nullptr || !project_->CanDraw()) return;
    VPort& port = GetVPort();
    port.SelectAFont(ViewFont());
    r.Inset(kMargin, kMargin);
    port.WidePen(2);
    block_->DrawReconciledTree(r, ViewFont(), kReconciledStyle);
    if (!IsPrinting()) SetStatusText(CostText());
}

void GeneReconcileView::OnActivate(bool active) {
    QuenlithView::OnActivate(active);
    if (!active || project_ == nullptr || block_ == nullptr) return;
    if (project_->GetCurrentBlock() == block_->GetBlockNumber()) return;
    project_->SetCurrentBlock(block_->GetBlockNumber());
    if (tangle_ != nullptr) tangle_->Redraw();
}
