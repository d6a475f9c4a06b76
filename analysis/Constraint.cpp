// The topological constraint of a project: a rooted, possibly unresolved tree on the
// species whose groups (the clusters of its internal nodes) every species tree examined
// by the search must contain.
#include "ReconcileProject.h"

#include "LogStream.h"
#include "MessageBoxes.h"

#include <sstream>

void ReconcileProject::SetConstraint(std::unique_ptr<EditTree> tree) {
    // Handing back the tree already held changes nothing.
    if (tree && tree.get() == constraint.get()) {
        static_cast<void>(tree.release());
        return;
    }
    constraint = std::move(tree);
}

void ReconcileProject::ShowConstraint() {
    if (!constraint) {
        Log() << "No constraint defined\n";
        return;
    }
    // An edited constraint may be stale; the drawing needs weights and the node array.
    constraint->Invalidate();
    constraint->Update();
    std::ostringstream drawing;
    constraint->Draw(drawing, 0);
    Log() << "Constraint tree\n" << drawing.str() << '\n';
}

void ReconcileProject::EnforceConstraint(Tree& t) {
    if (!constraint || !enforce) return;
    constraintAbandoned = 0;
    constraint->Invalidate();
    constraint->Update();
    t.Invalidate();
    t.Update();

    bool satisfied = true;
    const int first = constraint->GetLeaves();
    const int last = constraint->GetNodes();
    for (int i = first; i < last && satisfied; ++i) {
        const Node* group = constraint->GetIthNode(i);
        if (group == nullptr) continue;
        Node* n = t.LUB(group->Cluster());
        if (n == nullptr || n->ClusterRelationship(group->Cluster()) != kzwtIDENTITY)
            satisfied = false;
        else
            n->SetFlag(NF_LOST); // the constraint-group mark
    }
    if (satisfied) return;

    if (AskYesNo("Unable to satisfy constraint.\nContinue search without constraint?") ==
        kAnswerYes) {
        enforce = 0;
    } else {
        halted = 1;
        constraintAbandoned = 1;
    }
}
