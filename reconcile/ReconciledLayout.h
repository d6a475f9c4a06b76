#ifndef QNL_RECONCILE_RECONCILEDLAYOUT_H
#define QNL_RECONCILE_RECONCILEDLAYOUT_H

#include "gui/vport/VGeometry.h"
#include "tree/NodeWalk.h"
#include "tree/TreePlot.h"

#include <optional>
#include <vector>

class Node;
class VFont;

/// The layout of the last drawing of a reconciled tree, kept so that the next drawing of
/// the same tree into the same rectangle (every paint of a scrolled window) neither lays a
/// tree of a million nodes out again nor walks the nodes it will not show.
///
/// It holds what the layout depends on (Key), the layout state the nodes draw with, and the
/// nodes in pre-order, each with the size of its subtree and the rows its subtree's
/// drawing may reach, so that a drawing can pass over every subtree that lies wholly above
/// or below the visible area. The node positions themselves stay in the nodes.
class ReconciledLayout {
public:
    /// Everything a layout is computed from besides the tree itself, whose changes the
    /// tree reports by dropping its layout.
    struct Key {
        VRect rect;
        unsigned style = 0;
        const VFont* labelFont = nullptr;
        const VFont* edgeFont = nullptr;
        int fontHeight = 0;     // of the label font on the device drawn on
        double pixelsPerPt = 0; // the device's resolution
        const Node* root = nullptr;
        int leaves = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    ReconciledLayout(const Key& key, const treeplot& plot) : key_(key), plot_(plot) {}

    const Key& GetKey() const { return key_; }
    /// The layout state after the nodes were placed.
    const treeplot& Plot() const { return plot_; }

    /// Indexes the subtree at root (not root's siblings): rows(n, top, bottom) sets the rows
    /// n's own drawing may reach and returns false when n draws nothing.
    template <class Rows> void Index(Node* root, Rows&& rows);

    /// Visits the nodes in the order a drawing takes them (each after its descendants,
    /// children in order), leaving out every subtree whose drawing lies wholly outside the
    /// rows of area; all of them without an area.
    template <class Visit> void VisitShown(const std::optional<VRect>& area, Visit&& visit) const;

private:
    /// Widens the rows of the subtree at position into by those of the one at from.
    void widen(std::size_t into, std::size_t from);

    Key key_;
    treeplot plot_;
    std::vector<Node*> order_; // pre-order
    std::vector<int> size_;    // size_[i]: nodes in the subtree at order_[i]
    std::vector<int> top_;     // rows of the subtree's drawing; top_ > bottom_ for none
    std::vector<int> bottom_;
};

template <class Rows> void ReconciledLayout::Index(Node* root, Rows&& rows) {
    order_.clear();
    size_.clear();
    AppendPreOrder(root, order_, size_);
    const std::size_t n = order_.size();
    top_.assign(n, 1); // top_ > bottom_: no rows
    bottom_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        int top = 0;
        int bottom = 0;
        if (rows(order_[i], top, bottom)) {
            top_[i] = top;
            bottom_[i] = bottom;
        }
    }
    // Backwards through the pre-order every child's subtree is spread before its parent's.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t c = i + 1; c < i + static_cast<std::size_t>(size_[i]);
             c += static_cast<std::size_t>(size_[c]))
            widen(i, c);
}

template <class Visit>
void ReconciledLayout::VisitShown(const std::optional<VRect>& area, Visit&& visit) const {
    const auto seen = [&](std::size_t i) {
        return top_[i] <= bottom_[i] &&
               (!area || (bottom_[i] >= area->top && top_[i] <= area->bottom));
    };
    // The positions whose subtrees are being walked; a node is visited once the walk has
    // passed the end of its subtree.
    std::vector<std::size_t> open;
    const std::size_t n = order_.size();
    std::size_t i = 0;
    for (;;) {
        while (!open.empty() && open.back() + static_cast<std::size_t>(size_[open.back()]) <= i) {
            visit(order_[open.back()]);
            open.pop_back();
        }
        if (i >= n) break;
        if (!seen(i)) {
            i += static_cast<std::size_t>(size_[i]);
            continue;
        }
        open.push_back(i);
        ++i;
    }
}

#endif
