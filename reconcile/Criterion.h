#ifndef QNL_RECONCILE_CRITERION_H
#define QNL_RECONCILE_CRITERION_H

/// The optimality criteria by which a species tree is costed against the gene trees.
/// The numbers are stored in project files and preferences: do not renumber. The type is
/// int, so that any number read (from preferences, say) is a value of it that the costing
/// can refuse (KnownCriterion) rather than undefined behaviour.
enum Criterion : int {
    duplication = 0,      // gene duplications plus gene losses
    deep_coalescence = 1, // deep coalescences
    duplication_only = 2, // gene duplications alone
};

/// What criterion c counts of a gene tree's duplications, losses and deep coalescences;
/// 0 for a number that is no criterion.
constexpr int CriterionCost(Criterion c, int duplications, int losses, int deepCoalescences) {
    switch (c) {
    case duplication:
        return duplications + losses;
    case duplication_only:
        return duplications;
    case deep_coalescence:
        return deepCoalescences;
    }
    return 0;
}

#endif
