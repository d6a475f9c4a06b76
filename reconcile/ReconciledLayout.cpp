#include "reconcile/ReconciledLayout.h"

#include "tree/Node.h"
#include "tree/NodeWalk.h"

#include <algorithm>

void ReconciledLayout::listPreOrder(Node* root) {
    order_.clear();
    size_.clear();
    parent_.clear();
    std::vector<int> open; // positions of the nodes whose subtrees are being listed
    WalkLinks(
        root, false,
        [&](Node* x) {
            parent_.push_back(open.empty() ? -1 : open.back());
            open.push_back(static_cast<int>(order_.size()));
            order_.push_back(x);
            size_.push_back(1);
        },
        [&](Node*) {
            const int at = open.back();
            open.pop_back();
            size_[static_cast<std::size_t>(at)] = static_cast<int>(order_.size()) - at;
        });
}

void ReconciledLayout::spreadRows() {
    // Backwards through the pre-order every node comes after its descendants.
    for (std::size_t i = order_.size(); i-- > 1;) {
        if (top_[i] > bottom_[i]) continue;
        const auto p = static_cast<std::size_t>(parent_[i]);
        if (top_[p] > bottom_[p]) {
            top_[p] = top_[i];
            bottom_[p] = bottom_[i];
        } else {
            top_[p] = std::min(top_[p], top_[i]);
            bottom_[p] = std::max(bottom_[p], bottom_[i]);
        }
    }
}
