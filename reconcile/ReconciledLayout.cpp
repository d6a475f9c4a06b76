#include "reconcile/ReconciledLayout.h"

#include <algorithm>

void ReconciledLayout::widen(std::size_t into, std::size_t from) {
    if (top_[from] > bottom_[from]) return;
    if (top_[into] > bottom_[into]) {
        top_[into] = top_[from];
        bottom_[into] = bottom_[from];
    } else {
        top_[into] = std::min(top_[into], top_[from]);
        bottom_[into] = std::max(bottom_[into], bottom_[from]);
    }
}
