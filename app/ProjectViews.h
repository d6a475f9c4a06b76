#ifndef QNL_APP_PROJECTVIEWS_H
#define QNL_APP_PROJECTVIEWS_H

#include "VViewWindow.h"

class AssociateProfile;
class ReconcileProject;

/// The common base of a project's tree windows: they show the document's project (never
/// owned) and close only with their document.
class QuenlithView : public VViewWindow {
    Q_OBJECT

public:
    explicit QuenlithView(ReconcileProject* project, QWidget* parent = nullptr)
        : VViewWindow(parent), project_(project) {}

    ReconcileProject* Project() const { return project_; }

protected:
    ReconcileProject* project_;
};

/// The species-tree window: the current species tree beside the current gene tree of the
/// current block, genes linked to their species. Making it reconciles every block's
/// current trees.
class GeneTangleView : public QuenlithView {
    Q_OBJECT

public:
    explicit GeneTangleView(ReconcileProject* project, QWidget* parent = nullptr);
    void Draw(VRect& r) override;
    bool QueryCommand(int id, CommandState& state) const override;
    bool OnMenuCommand(int id) override;
};

/// The gene-tree window of one block: its current gene tree reconciled with the current
/// species tree, and the costs in the status line. Activating it makes its block the
/// project's current one.
class GeneReconcileView : public QuenlithView {
    Q_OBJECT

public:
    GeneReconcileView(ReconcileProject* project, AssociateProfile* block, GeneTangleView* tangle,
                      QWidget* parent = nullptr);

    void Draw(VRect& r) override;
    void OnActivate(bool active) override;
    AssociateProfile* Block() const { return block_; }

    /// "d+l = %d (%dd/%d l) dc = %d" of the block, or "N/A" without a reconstruction.
    QString CostText() const;

private:
    AssociateProfile* block_;
    GeneTangleView* tangle_;
};

#endif
