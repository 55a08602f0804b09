/*
 * Binds the person-segmentation library at run time and forwards calls to it through a heap table
 * of function pointers. bokehPreviewSegInit replaces an earlier table, opens the library and runs
 * its init; execute and the version query first ask isValidSegLib whether table and library are
 * there; bokehPreviewSegUnInit ends the working handle, closes the library and frees the table, in
 * that order. The working handle lives in the caller's variable, so the object itself holds
 * nothing but the table.
 */
#include "singleportrait/ref/TavroBlurPreviewSegDIZ.h"

#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "singleportrait/ref/BlurPreviewLibrary.h"

namespace android {

namespace {

constexpr const char* kSegLibrary = "/odm/lib64/libaiseg.so";

}  // namespace

// Frees only the table and the library. The caller's working handle is not ended here, so
// bokehPreviewSegUnInit has to run before the object goes.
BlurPreviewSeg::~BlurPreviewSeg() { dropTable(); }

void BlurPreviewSeg::dropTable() {
    if (mBokehPreviewSeg == nullptr) return;
    // As the render binding's: a replaced table closes its library and leaves the memory trace.
    blurpreview::closeLibrary(&mBokehPreviewSeg->libSegHandle);
    // Takes back the trace entry that bokehPreviewSegInit added for this pointer, while the
    // pointer is still at hand.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mBokehPreviewSeg, dizBaseName(__FILE__), __LINE__));
    delete mBokehPreviewSeg;
    mBokehPreviewSeg = nullptr;
}

int BlurPreviewSeg::loadPreviewAISegLib() {
    BokehPreviewSegOps* t = mBokehPreviewSeg;
    if (t == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewSeg is null, loadPreviewAISegLib failed!");
        return blurpreview::kNoTable;
    }
    // Pairs each exported name with the address of its slot, so the binder can fill differently
    // typed pointers through void**. A new table function needs a row here as well.
    const blurpreview::Symbol symbols[] = {
        {"segGetVersion", reinterpret_cast<void**>(&t->segGetVersion)},
        {"segInit", reinterpret_cast<void**>(&t->segInit)},
        {"segExecute", reinterpret_cast<void**>(&t->segExecute)},
        {"segUnInit", reinterpret_cast<void**>(&t->segUnInit)},
        {"segInitCPP", reinterpret_cast<void**>(&t->segInitCPP)},
        {"segExecuteCPP", reinterpret_cast<void**>(&t->segExecuteCPP)},
        {"segUnInitCPP", reinterpret_cast<void**>(&t->segUnInitCPP)},
    };
    return blurpreview::bindLibrary(kSegLibrary, &t->libSegHandle, symbols,
                                    static_cast<int>(sizeof symbols / sizeof symbols[0]));
}

// Closes the library but keeps the table. kNoTable means there was no table, kInvalid that the
// table had no open library.
int BlurPreviewSeg::unloadPreviewAISegLib() {
    if (mBokehPreviewSeg == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewSeg is null, unloadPreviewAISegLib failed!");
        return blurpreview::kNoTable;
    }
    if (mBokehPreviewSeg->libSegHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "unloadPreviewAISegLib libSegHandle: %p", mBokehPreviewSeg->libSegHandle);
        return blurpreview::kInvalid;
    }
    blurpreview::closeLibrary(&mBokehPreviewSeg->libSegHandle);
    return blurpreview::kOk;
}

// The guard before a call through the table: it looks at the table and the library handle, not at
// the single function pointers.
int BlurPreviewSeg::isValidSegLib() const {
    if (mBokehPreviewSeg == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "seg handle is invalid!");
        return blurpreview::kInvalid;
    }
    if (mBokehPreviewSeg->libSegHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "seg lib handle is invalid!");
        return blurpreview::kInvalid;
    }
    return blurpreview::kOk;
}

int BlurPreviewSeg::bokehPreviewSegInit(seg_param_init_* params, void*& handle) {
    if (mBokehPreviewSeg != nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "mBokehPreviewSeg not NULL: %p", static_cast<void*>(mBokehPreviewSeg));
        dropTable();
    }
    // The empty parentheses zero the table, so the library handle and the slots start as null
    // before loading.
    mBokehPreviewSeg = new (std::nothrow) BokehPreviewSegOps();
    if (mBokehPreviewSeg == nullptr) return blurpreview::kInvalid;
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(mBokehPreviewSeg, sizeof(BokehPreviewSegOps), dizBaseName(__FILE__), __LINE__));
    // When loading fails the table stays allocated; the next init or the destructor frees it.
    const int loaded = loadPreviewAISegLib();
    if (loaded != blurpreview::kOk) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadPreviewAISegLib failed ret: %d!", loaded);
        return blurpreview::kInvalid;
    }
    // The library gets the address of the caller's variable and stores the working handle there.
    const int ret = mBokehPreviewSeg->segInitCPP(params, &handle);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewSegInit ret: %d, mBokehPreviewSeg: %p, HandleData: %p", ret,
             static_cast<void*>(mBokehPreviewSeg), handle);
    return ret;
}

int BlurPreviewSeg::bokehPreviewSegExecute(seg_param_process_* params, void*& handle) {
    const int valid = isValidSegLib();
    if (valid != blurpreview::kOk) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokehPreviewSegExecute invalid handle: %d", valid);
        return valid;
    }
    const int ret = mBokehPreviewSeg->segExecuteCPP(params, &handle);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "previewSegOps.segExecute, ret: %d, HandleData: %p", ret, handle);
    return ret;
}

int BlurPreviewSeg::bokehPreviewSegUnInit(void*& handle) {
    if (mBokehPreviewSeg == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mBokehPreviewSeg is null, bokehPreviewSegUnInit failed!");
        return blurpreview::kNoTable;
    }
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "HandleDataDIZ is null, bokehPreviewSegUnInit failed!");
        return blurpreview::kNoTable;
    }
    // The un-init function is code of the library, so it must run before the close. A failing
    // status of either step is only logged, and the table is dropped all the same.
    if (mBokehPreviewSeg->libSegHandle != nullptr) {
        if (mBokehPreviewSeg->segUnInitCPP(&handle) != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "segUnInit failed!");
        if (unloadPreviewAISegLib() != blurpreview::kOk) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "unloadPreviewAISegLib failed!");
    }
    dropTable();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehPreviewSegUnInit sucessfully!");
    return blurpreview::kOk;
}

const char* BlurPreviewSeg::bokehPreviewSegGetVersion() {
    const int valid = isValidSegLib();
    if (valid != blurpreview::kOk) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "bokehPreviewSegGetVersion invalid handle: %d", valid);
        return nullptr;
    }
    return mBokehPreviewSeg->segGetVersion();
}

}  // namespace android
