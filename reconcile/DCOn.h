#ifndef QNL_RECONCILE_DCON_H
#define QNL_RECONCILE_DCON_H

/// The species tree on which deep coalescences are counted.
///
/// - full: every branch of the species tree, whether or not the gene block has a gene in
///   the species below it. A species without genes is missing data, yet the lineages of
///   its sister species still run through the branches above it, and each such branch
///   counts on its own.
/// - sampled: the species tree restricted to the species of the gene tree, as tools that
///   take gene trees without every species count; a branch of that tree may run through
///   several branches of the full tree (where the other side is wholly unsampled) and
///   counts once.
///
/// Duplications and losses are the same either way: a missing species is never a loss.
enum class DCOn {
    full = 0,
    sampled = 1,
};

#endif
