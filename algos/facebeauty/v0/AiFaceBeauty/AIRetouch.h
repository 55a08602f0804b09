// The AI retouch libraries of the AI deblemish stages: the in-house direct library when it exports
// getAlgoAPI (its entries called directly), else the named library through the first-generation
// algorithm adapter.
#pragma once

#include <cstdint>

#include "DIZAlgoImageV2.h"

namespace android {

class DIZAlgoBase;

class AIRetouch {
public:
    static constexpr const char* kDirectLibrary = "/odm/lib64/libTZAlgoCamAiBeautyFaceRetouchCn.so";

    AIRetouch();
    ~AIRetouch() = default;
    AIRetouch(const AIRetouch&) = delete;
    AIRetouch& operator=(const AIRetouch&) = delete;

    // 0; 1 for a null argument; 65535 when the library cannot be bound; else the binding's status.
    int loadAlgoAPI(const char* path, const char* name);
    // 0; 1 without the entries, with a handle already or when none results; 8192 without adapter.
    int initAlgo(void* record, int32_t logLevel);
    // 0, or the status; 65535 without entry or handle (direct), 8192 without adapter.
    int processImage(InputImage* input, Image* output, void* p3, void* p4, void* p5);
    // 0, or the status; 8192 when there is nothing to release.
    int uninitAlgo(void* p);
    // 0, or the adapter's status; 8192 without adapter.
    int unLoadAlgoAPI();

    bool direct() const { return binding == 1; }

private:
    uint32_t binding = 0;
    char algoName[256] = {};
    DIZAlgoBase* adapter = nullptr;
    AlgoApiTableV2 table{};
    void* libHandle = nullptr;   // the library's algorithm handle
    void* library = nullptr;     // the loader's handle of the direct library
};

}  // namespace android
