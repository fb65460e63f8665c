// What the union-find forests of the segmentation operators share.
//
// Each operator has its own rule for which of two roots survives a union, and its output depends on that
// rule. How a root is found makes no difference to any of them.
#pragma once

#include <cstdint>

namespace vek {

/// Follows `parent` to the node that is its own, and halves the path on the way.
template <class Node>
uint32_t find_root(Node* nodes, uint32_t index)
{
    while (nodes[index].parent != index) {
        const uint32_t grandparent = nodes[nodes[index].parent].parent;
        nodes[index].parent = grandparent;
        index = grandparent;
    }
    return index;
}

} // namespace vek
