// The create step every node class of the factory shares: allocate, construct, enter the node in
// the host's memory trace, initialise it from the creation record, and on failure take it out of
// the trace again, destroy it and answer null.
// A node's doInit and doUninit call the base's only where the node's own steps name that call.
#pragma once

#include <new>

#include "DIZAlgoNode.h"
#include "DIZMemTrace.h"

namespace android {

// init: the node's initialise step (DIZAlgoNode::init, or one that calls it); 0 is success.
template <typename Node, typename Init>
Node* createTrackedNode(DIZNodeCreateInfo* info, const char* file, int line, Init init) {
    Node* node = new (std::nothrow) Node();
    if (node == nullptr) return nullptr;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(node, sizeof(Node), file, line));
    if (init(node, info) != 0) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(node, file, line));
        delete node;
        return nullptr;
    }
    return node;
}

template <typename Node>
Node* createTrackedNode(DIZNodeCreateInfo* info, const char* file, int line) {
    return createTrackedNode<Node>(info, file, line,
                                   [](Node* node, DIZNodeCreateInfo* record) { return node->init(record); });
}

}  // namespace android
