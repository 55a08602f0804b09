// A preview node made through the factory and driven over one stream: open() creates it and
// runs doInit, stop() runs doUninit and releases it through its real destructor.
#pragma once

#include <memory>

#include "DIZAlgoPipeline.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"

template <typename Node = android::DIZAlgoNode>
class NodeStream {
public:
    ~NodeStream() { stop(); }

    // The node, or null when the factory made none; doInit's answer in *initStatus.
    Node* open(const char* name, android::DIZAlgoPipeline& pipeline, android::AlgoPreviewProcessData* frame,
               bool init = true, int* initStatus = nullptr) {
        stop();
        node = static_cast<Node*>(createNode(name, &pipeline, frame));
        if (node == nullptr) return nullptr;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        const int rc = init ? driver->startStream(frame) : 0;
        if (initStatus != nullptr) *initStatus = rc;
        return node;
    }
    // doUninit's answer (0 when there was no node).
    int stop() {
        if (node == nullptr) return 0;
        android::AlgoPreviewProcessData empty;
        const int rc = driver->stopStream(&empty);
        driver.reset();
        android::releaseAlgoNode(node);
        node = nullptr;
        return rc;
    }

    // Releases the node through its real destructor without doUninit (a stream that never ended).
    void abandon() {
        driver.reset();
        if (node != nullptr) android::releaseAlgoNode(node);
        node = nullptr;
    }

    Node* node = nullptr;
    std::unique_ptr<android::DIZNodeDriver> driver;
};
