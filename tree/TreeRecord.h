#ifndef QNL_TREE_TREERECORD_H
#define QNL_TREE_TREERECORD_H

#include <string>
#include <vector>

/// A tree stored compactly as an ancestor function.
///
/// Node numbers: leaves 0 ... leaves - 1, where node k is the leaf with leaf number k + 1;
/// internal nodes leaves ... leaves + internals - 1, in the order in which they are first
/// reached when walking from each leaf in turn towards the root.
struct TreeRecord {
    int leaves = 0;
    int internals = 0;
    /// ancfunc[k]: number of node k's ancestor; -1 for the root.
    std::vector<int> ancfunc;
    /// edges[k]: length of the edge above node k. Empty when the tree has no edge lengths.
    std::vector<float> edges;
    /// The tree's name; empty when it has none (or names are not stored).
    std::string name;
    /// nodeLabels[k]: label of node k, "" for none. Empty when the tree has no internal labels.
    std::vector<std::string> nodeLabels;

    int Nodes() const { return leaves + internals; }
    bool HasEdges() const { return !edges.empty(); }
    bool HasNodeLabels() const { return !nodeLabels.empty(); }
};

#endif
