// Binding of the preview person-segmentation library. The caller keeps the working handle and
// passes it by reference.
#pragma once

#include "singleportrait/ref/TavroBlurPreviewRecords.h"

namespace android {

struct BokehPreviewSegOps {
    const char* (*segGetVersion)();
    // Records pass as untyped pointers, as the library declares them.
    int (*segInit)(void* params, void** handle);
    int (*segExecute)(void* params, void** handle);
    int (*segUnInit)(void** handle);
    int (*segInitCPP)(void* params, void** handle);
    int (*segExecuteCPP)(void* params, void** handle);
    int (*segUnInitCPP)(void** handle);
    void* libSegHandle;
};
static_assert(sizeof(BokehPreviewSegOps) == 64, "seven functions and the handle");

class BlurPreviewSeg {
public:
    BlurPreviewSeg() = default;
    ~BlurPreviewSeg();
    BlurPreviewSeg(const BlurPreviewSeg&) = delete;
    BlurPreviewSeg& operator=(const BlurPreviewSeg&) = delete;

    int loadPreviewAISegLib();
    int unloadPreviewAISegLib();
    int isValidSegLib() const;

    // A fresh table, the library loaded, the library's init: its status, 1026 when loading failed.
    int bokehPreviewSegInit(seg_param_init_* params, void*& handle);
    int bokehPreviewSegExecute(seg_param_process_* params, void*& handle);
    // The library's un-init, the library closed, the table freed: 0, or 1025 without a table or
    // a working handle (then nothing changes).
    int bokehPreviewSegUnInit(void*& handle);
    const char* bokehPreviewSegGetVersion();

private:
    void dropTable();

    BokehPreviewSegOps* mBokehPreviewSeg = nullptr;
};

}  // namespace android
