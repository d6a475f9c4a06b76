#ifndef QNL_TREE_NODEWALK_H
#define QNL_TREE_NODEWALK_H

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

/// Walks over first-child / next-sibling links on a stack of their own rather than the
/// call stack, so that a tree of any depth (a caterpillar of 100,000 leaves) and any
/// number of children can be walked.
///
/// Order: that of the recursive walk over the links: a node, then its first child's
/// subtree (the first child, its subtree and its later siblings with theirs), then its
/// next sibling's subtree.

/// A visit that does nothing: the default of the optional visits of WalkLinks.
struct NoVisit {
    template <class NodeT> void operator()(NodeT*) const {}
};

namespace nodewalk {

/// The walks' stack: the first entries in place, more on the heap, so that the walks of
/// ordinary trees, run again and again, do not allocate.
template <class T, std::size_t InPlace = 64> class Stack {
public:
    bool empty() const { return size_ == 0; }
    T& back() { return size_ <= InPlace ? near_[size_ - 1] : far_[size_ - 1 - InPlace]; }
    void push_back(const T& t) {
        if (size_ < InPlace)
            near_[size_] = t;
        else if (size_ - InPlace < far_.size())
            far_[size_ - InPlace] = t;
        else
            far_.push_back(t);
        ++size_;
    }
    void pop_back() { --size_; }

private:
    std::array<T, InPlace> near_{};
    std::vector<T> far_;
    std::size_t size_ = 0;
};

} // namespace nodewalk

/// Walks the links from start. For every node n, in this order:
/// - pre(n); pre may return bool, and false leaves n's children out of the walk;
/// - the walk of n's first child (which goes on along that child's siblings);
/// - in(n): all of n's descendants have been walked, n's later siblings not yet;
/// - the walk of n's next sibling, unless n is start and withSiblings is false;
/// - post(n): after n's later siblings and their subtrees.
/// So pre alone is a pre-order, in alone the post-order in which every node follows its
/// descendants and siblings come in their order, and post alone the order of a node
/// after its descendants and after its later siblings (later siblings finish first).
/// A visit may change a node's child links before the walk reads them (pre) and its
/// sibling link before the walk reads it (in), as a recursive walk would allow.
template <class NodeT, class Pre, class In = NoVisit, class Post = NoVisit>
void WalkLinks(NodeT* start, bool withSiblings, Pre&& pre, In&& in = In{}, Post&& post = Post{}) {
    if (start == nullptr) return;
    struct Frame {
        NodeT* node;
        int phase; // 0: not entered, 1: children walked, 2: later siblings walked
    };
    constexpr bool kNoPost = std::is_same_v<std::decay_t<Post>, NoVisit>;
    nodewalk::Stack<Frame> stack;
    stack.push_back(Frame{start, 0});
    while (!stack.empty()) {
        NodeT* n = stack.back().node;
        if (stack.back().phase == 0) {
            stack.back().phase = 1;
            bool children = true;
            if constexpr (std::is_same_v<decltype(pre(n)), bool>)
                children = pre(n);
            else
                pre(n);
            if (children)
                if (NodeT* c = n->GetChild()) stack.push_back(Frame{c, 0});
            continue;
        }
        if (stack.back().phase == 1) {
            in(n);
            NodeT* s = (n != start || withSiblings) ? n->GetSibling() : nullptr;
            if constexpr (kNoPost) {
                // Nothing is left to do for n: its sibling takes its frame, so a long
                // sibling chain does not grow the stack.
                if (s)
                    stack.back() = Frame{s, 0};
                else
                    stack.pop_back();
            } else {
                stack.back().phase = 2;
                if (s) stack.push_back(Frame{s, 0});
            }
            continue;
        }
        post(n);
        stack.pop_back();
    }
}

/// The first node, in pre-order from start (with start's later siblings when
/// withSiblings is true), for which found(n) is true; null when there is none.
template <class NodeT, class Found>
NodeT* FindInPreorder(NodeT* start, bool withSiblings, Found&& found) {
    nodewalk::Stack<NodeT*> stack;
    if (start) stack.push_back(start);
    while (!stack.empty()) {
        NodeT* n = stack.back();
        stack.pop_back();
        if (found(n)) return n;
        if (NodeT* s = n->GetSibling(); s && (n != start || withSiblings)) stack.push_back(s);
        if (NodeT* c = n->GetChild()) stack.push_back(c);
    }
    return nullptr;
}

/// Appends n's subtree (n included, its siblings not) to order in pre-order and, at each
/// node's position in size, the number of nodes in its subtree; returns n's.
template <class NodeT>
int AppendPreOrder(NodeT* n, std::vector<NodeT*>& order, std::vector<int>& size) {
    const std::size_t first = order.size();
    std::vector<std::size_t> open; // positions of the nodes whose subtrees are being listed
    WalkLinks(
        n, false,
        [&](NodeT* x) {
            open.push_back(order.size());
            order.push_back(x);
            size.push_back(1);
        },
        [&](NodeT*) {
            const std::size_t at = open.back();
            open.pop_back();
            size[at] = static_cast<int>(order.size() - at);
        });
    return static_cast<int>(order.size() - first);
}

/// Calls visit(n) for every node of the subtree below n (n included, its siblings not),
/// in pre-order.
template <class NodeT, class Visit> void ForEachInSubtree(NodeT* n, Visit&& visit) {
    WalkLinks(n, false, [&](NodeT* x) { visit(x); });
}

#endif
