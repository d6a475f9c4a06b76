#ifndef QNL_RECONCILE_LINKEDPREORDER_H
#define QNL_RECONCILE_LINKEDPREORDER_H

#include <cstddef>
#include <vector>

class Node;

/// The nodes of the subtree below root (root included) in preorder, children in their
/// order, into nodes, with the preorder position of each one's parent into parentAt (-1
/// for root). Only the links are read, so a tree just rearranged serves without being
/// brought up to date; the walk keeps a stack of its own, so a deep tree cannot exhaust
/// the call stack. False when the subtree has more than limit nodes.
bool LinkedPreorder(const Node* root, std::size_t limit, std::vector<const Node*>& nodes,
                    std::vector<int>& parentAt);

#endif
