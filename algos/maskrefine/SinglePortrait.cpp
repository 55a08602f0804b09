// The single-portrait library run on the mask: initialised for every mask's size, handed the AI
// result the capture fetched for the local HDR, then run with the capture's process parameters.
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/MaskBokeh.h"

namespace android {

class SinglePortraitAlgoHandle : public DIZAlgoBase_V2 {};

// The one handle shared by all functions here. Outside singlePortraitRegister, non-null means the
// library loaded, since a failed load deletes it again.
SinglePortraitAlgoHandle* mAlgoHandle = nullptr;
// Set once initAlgo succeeds and cleared once uninitAlgo does, so after a failed uninit it still
// says initialised.
bool mInit = false;

namespace {

constexpr const char* kSinglePortraitLib = "/odm/lib64/libTZAlgoCamSinglePortrait.so";
constexpr size_t kParamsBytes = 1024;
// Byte offset in the capture's process parameters where singlePortraitProcess writes the int32
// value 1 before each run.
constexpr size_t kSwitchOffset = 112;
// Byte offset in the AI result record of a pointer to a heap block, which setAIResultToMask frees.
constexpr size_t kAiBlockOffset = 160;

// The library reads this record by offset, so fields must not move. Four ints put the path pointer
// at 16, two more put sizeBlock at 32, and the reserved tail fills it up to 1024 bytes.
struct PortraitMaskInit {
    int32_t width, height, width2, height2;
    const char* libraryPath;
    int32_t six;
    int32_t reserved28;
    void* sizeBlock;
    int32_t smallFront;
    uint8_t reserved44[980];
};
static_assert(offsetof(PortraitMaskInit, sizeBlock) == 32 && offsetof(PortraitMaskInit, smallFront) == 40 &&
                  sizeof(PortraitMaskInit) == 1024,
              "layout");

// reserved4 makes the padding before the 8-byte pointer explicit, so aiResult sits at offset 8 and
// zero-initialisation covers the gap.
struct PortraitAiResultParam {
    int32_t one;
    int32_t reserved4;
    void* aiResult;
    uint8_t reserved16[1008];
};
static_assert(sizeof(PortraitAiResultParam) == 1024, "layout");

// The trace entry is looked up by address, so it is removed before the delete. Nulling the pointer
// lets singlePortraitRegister build a new handle later.
void deleteHandle() {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mAlgoHandle, dizBaseName(__FILE__), __LINE__));
    delete mAlgoHandle;
    mAlgoHandle = nullptr;
}

// The capture's hand-off: its AI result record and its process parameters (null when absent).
void* aiResultOf(AlgoProcessData* data) {
    return data->pLocalHdrPortrait != nullptr ? data->pLocalHdrPortrait->maskImage : nullptr;
}
void* paramsOf(AlgoProcessData* data) {
    return data->pLocalHdrPortrait != nullptr ? data->pLocalHdrPortrait->paramCopy : nullptr;
}

}  // namespace

// Needs an existing mAlgoHandle, which is not checked here; singlePortraitRegister creates it just
// before the call.
int singlePortraitLoadLibrary() {
    const int rc = mAlgoHandle->loadAlgoAPI(kSinglePortraitLib, "gSinglePortraitBokehProc");
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitLoadLibrary X");
    return rc;
}

int singlePortraitRegister() {
    DIZTraceScope trace("singlePortraitRegister");
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitRegister E");
    // An existing handle counts as registered, so repeated calls cost nothing and do not reload
    // the library.
    if (mAlgoHandle != nullptr) return 0;
    mAlgoHandle = new SinglePortraitAlgoHandle();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(mAlgoHandle, sizeof(SinglePortraitAlgoHandle), dizBaseName(__FILE__), __LINE__));
    const int rc = singlePortraitLoadLibrary();
    if (rc != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "load library fail! result: %d", rc);
        DIZ_LOGE(ALGO_MASKREFINE, "failed to do singlePortraitRegister! result: %d", rc);
        mAlgoHandle->unLoadAlgoAPI();
        deleteHandle();
    }
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitRegister X, result:%d", rc);
    return rc;
}

int singlePortraitUnRegister() {
    DIZTraceScope trace("singlePortraitUnregister");
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitUnregister E");
    // Uninit goes first, while the library's code is still loaded. Its result is not passed on,
    // and the function returns 0 either way.
    singlePortraitUninit();
    if (mAlgoHandle != nullptr) {
        mAlgoHandle->unLoadAlgoAPI();
        deleteHandle();
    }
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitUnregister X");
    return 0;
}

// Returns 0 without initialising when there is no handle or no process parameters, so 0 alone does
// not prove that mInit is set. In the other case data->pLocalHDRMeta is dereferenced for the log
// and must not be null; singlePortraitBeforeProcess checks that.
int singlePortraitInit(AlgoProcessData* data, int width, int height) {
    DIZTraceScope trace("singlePortraitInit");
    DIZ_LOGI(ALGO_MASKREFINE, "E");
    int32_t small = 0;
    glue::jsonFirstInt("com.tavro.diz.localhdr.smallfrontsize.support", &small);
    int rc = 0;
    if (mAlgoHandle != nullptr && paramsOf(data) != nullptr) {
        // Zeroed scratch block that lives only for the initAlgo call: the sizes go to bytes 20 to
        // 35 and the value 3 to bytes 152 to 155, by memcpy because the block has no type. If the
        // allocation fails, init still runs with a null sizeBlock.
        auto* block = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, 168, dizBaseName(__FILE__), __LINE__));
        PortraitMaskInit init{};
        init.width = init.width2 = width;
        init.height = init.height2 = height;
        init.libraryPath = kSinglePortraitLib;
        init.six = 6;
        init.smallFront = small != 0 ? 1 : 0;
        if (block != nullptr) {
            const int32_t words[4] = {width, height, width, height};
            const int32_t three = 3;
            std::memcpy(block + 20, words, sizeof(words));
            std::memcpy(block + 152, &three, sizeof(three));
        }
        init.sizeBlock = block;
        rc = mAlgoHandle->initAlgo(&init, 7);
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        if (rc == 0)
            mInit = true;
        else
            DIZ_LOGE(ALGO_MASKREFINE, "initAlgo fail,result:%d", rc);
        const LocalHDRData& h = *data->pLocalHDRMeta;
        DIZ_LOGI(ALGO_MASKREFINE, "init localhdr ret:%d maskwidth:%d maskheight:%d crop:[%d,%d,%d,%d]", rc, width,
                 height, h.ispCropLeft, h.ispCropTop, h.ispCropRight, h.ispCropBottom);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "X, result:%d", rc);
    return rc;
}

// Without a handle there is nothing to release, so only the flag is cleared and 0 returned.
// singlePortraitBeforeProcess reads mInit afterwards to see whether the release worked.
int singlePortraitUninit() {
    DIZTraceScope trace("singlePortraitUninit");
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitUninit E");
    int rc = 0;
    if (mAlgoHandle != nullptr) {
        DIZ_LOGI(ALGO_MASKREFINE, "singlePortrait uninit");
        rc = mAlgoHandle->uninitAlgo(nullptr);
        if (rc == 0)
            mInit = false;
        else
            DIZ_LOGE(ALGO_MASKREFINE, "failed to do singlePortraitUninit! rc: %d", rc);
    } else {
        mInit = false;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitUninit X");
    return rc;
}

// Hands the AI record to the library and then consumes part of it: the block whose pointer sits at
// offset 160 is freed whatever setParameters returned. On the early -1 the block is left alone.
int setAIResultToMask(AlgoProcessData* data) {
    DIZTraceScope trace("setAIResultToMask");
    void* ai = aiResultOf(data);
    if (mAlgoHandle == nullptr || ai == nullptr) return -1;
    PortraitAiResultParam param{};
    param.one = 1;
    param.aiResult = ai;
    const int rc = mAlgoHandle->setParameters(&param);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "setAIResultToMask ret:%d", rc);
    void* block = nullptr;
    std::memcpy(&block, static_cast<uint8_t*>(ai) + kAiBlockOffset, sizeof(block));
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    // Null is written back into the record so that nobody who reads it later finds the freed
    // address.
    block = nullptr;
    std::memcpy(static_cast<uint8_t*>(ai) + kAiBlockOffset, &block, sizeof(block));
    return rc;
}

// Returns -1 unless the HDR metadata is valid and the capture left both an AI result and process
// parameters. The later steps rely on these checks.
int singlePortraitBeforeProcess(AlgoProcessData* data, int width, int height) {
    DIZ_LOGI(ALGO_MASKREFINE, "beforeProcess E ,mInit: %d", mInit ? 1 : 0);
    if (data->pLocalHDRMeta == nullptr || data->pLocalHDRMeta->valid == 0 || aiResultOf(data) == nullptr ||
        paramsOf(data) == nullptr)
        return -1;
    // The library is initialised for one mask size, so each run starts by dropping the previous
    // initialisation. If mInit is still set afterwards, the uninit failed; the old initialisation
    // is then kept and only the AI result is handed over. The uninit's own result is overwritten
    // in both branches.
    int rc = singlePortraitUninit();
    if (mInit) {
        rc = setAIResultToMask(data);
    } else {
        rc = singlePortraitInit(data, width, height);
        if (rc == 0) rc = setAIResultToMask(data);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "beforeProcess X ret:%d", rc);
    return rc;
}

// Registers on first use, prepares the library for the output's size, then runs it. A nonzero
// result from any step is returned at once and the library is not run.
int singlePortraitProcess(AlgoProcessData* data, InputImage* input, Image* output) {
    DIZTraceScope trace("singlePortraitProcess");
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitProcess E");
    if (input == nullptr || output == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "input params is nullptr!");
        return -1;
    }
    int rc = 0;
    if (mAlgoHandle == nullptr && (rc = singlePortraitRegister()) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "singlePortraitRegister fail! ret: %d", rc);
        return rc;
    }
    if ((rc = singlePortraitBeforeProcess(data, output->imageWidth, output->imageHeight)) != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "singlePortraitBeforeProcess fail! ret: %d", rc);
        return rc;
    }
    // Cannot be null here, because singlePortraitBeforeProcess has already refused a request
    // without parameters. The write below changes the capture's own copy, not a local one.
    auto* params = static_cast<uint8_t*>(paramsOf(data));
    const int32_t one = 1;
    std::memcpy(params + kSwitchOffset, &one, sizeof(one));
    static_assert(kSwitchOffset + sizeof(int32_t) <= kParamsBytes, "switch inside the parameters");
    rc = mAlgoHandle->processImage(input, output, params, nullptr, nullptr, TIME_PROCESS_NONE);
    DIZ_LOGI(ALGO_MASKREFINE, "singlePortraitProcess X, ret:%d", rc);
    return rc;
}

}  // namespace android
