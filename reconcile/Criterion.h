#ifndef QNL_RECONCILE_CRITERION_H
#define QNL_RECONCILE_CRITERION_H

/// The optimality criteria by which a species tree is costed against the gene trees.
/// The numbers are stored in project files and preferences: do not renumber.
enum Criterion {
    duplication = 0,      // gene duplications plus gene losses
    deep_coalescence = 1, // deep coalescences
    duplication_only = 2, // gene duplications alone
};

#endif
