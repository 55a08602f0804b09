#include "deflare/VimoDeflare.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android {

DIZAlgoBase_V2* gTzDeflare = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libdeglare.so";
constexpr uint64_t kLockUsage = 51;
constexpr int kLogLevel = 31;
constexpr size_t kNameMax = 128;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

void deleteAdapter() {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(gTzDeflare, dizBaseName(__FILE__), __LINE__));
    delete gTzDeflare;
    gTzDeflare = nullptr;
}

std::string dumpName(AlgoProcessData* data) {
    const std::string title = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
    DIZ_LOGI(ALGO_DEFLARE, "pictureTitle:%s", title.c_str());
    if (faceinfo::safeDumpName(title)) return title.substr(0, kNameMax);
    char text[kNameMax] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

void dump(AlgoProcessData* data, const std::string& name, const Image& image, uint32_t size, const char* kind) {
    const std::string folder = DIZDump::getDumpPath() + "deflare/";
    createDumpDirectory(folder);
    char path[512];
    std::snprintf(path, sizeof(path), "%s%s_rawdump_%dx%d_%" PRId64 "_%s.yuv", folder.c_str(), name.c_str(),
                  image.planes[0].stride, image.planes[0].scanline, data->identity, kind);
    DIZDump::dumpImage(path, image.planes[0].data, size);
}

}  // namespace

int deflareRegister(AlgoProcessData* data) {
    DIZ_LOGE(ALGO_DEFLARE, "register");
    DIZTraceScope trace("deflareRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_DEFLARE, "Input param is null!");
        return 22;
    }
    // A register without an unregister keeps the adapter it made before: a new one would leak it and its library.
    if (gTzDeflare != nullptr) return 0;
    gTzDeflare = new DIZAlgoBase_V2();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(gTzDeflare, sizeof(DIZAlgoBase_V2), dizBaseName(__FILE__), __LINE__));
    const int loaded = gTzDeflare->loadAlgoAPI(kLibrary, "deflare");
    if (loaded != 0) {
        DIZ_LOGE(ALGO_DEFLARE, "loadAlgoAPI failed! ret = %d", loaded);
        deleteAdapter();
        return -1;
    }
    const int ret = gTzDeflare->initAlgo(nullptr, kLogLevel);
    DIZ_LOGI(ALGO_DEFLARE, "initAlgo ret:%d", ret);
    return ret;
}

int deflareUnregister(AlgoProcessData*) {
    DIZTraceScope trace("deflareUnregister");
    DIZ_LOGI(ALGO_DEFLARE, "E");
    AutoTimeCalculater timer("deflareUnregister", 0, 0);
    if (gTzDeflare != nullptr) {
        const int ret = gTzDeflare->uninitAlgo(nullptr);
        if (ret != 0) DIZ_LOGE(ALGO_DEFLARE, "uninitAlgo failed! ret = %d", ret);
        gTzDeflare->unLoadAlgoAPI();
        deleteAdapter();
    }
    DIZ_LOGI(ALGO_DEFLARE, "deflareUnregister timecost: %dms", int(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_DEFLARE, "X");
    return 0;
}

int deflareGetInfoFunc(AlgoInfoData*) { return 0; }

int deflareProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_DEFLARE, "E");
    DIZTraceScope trace("deflareProcess");
    if (data == nullptr || gTzDeflare == nullptr) {
        DIZ_LOGE(ALGO_DEFLARE, "gTzDeflare or pParam is nullptr!");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_DEFLARE, "lock input buffer failed");
        return -1;
    }
    const bool debug = stepinput::propertyInt("vendor.camera.deflare.debug", 0) != 0;
    Image input, output;
    if (gTzDeflare->prepareImage(&planes, &input, data, 0) != 0 || gTzDeflare->prepareImage(&planes, &output, data, 0) != 0) {
        camDizBufferUnlock(buffer, 0, attrs());
        DIZ_LOGE(ALGO_DEFLARE, "prepareImage fail!");
        return -1;
    }
    DIZ_LOGI(ALGO_DEFLARE, "input frame: format: %d, ptr: %p outptr:%p", int(planes.format),
             static_cast<void*>(input.planes[0].data), static_cast<void*>(output.planes[0].data));
    const std::string name = dumpName(data);
    if (debug) dump(data, name, input, planes.size, "input");
    InputImage inputs{&input, 1};
    const int ret = gTzDeflare->processImage(&inputs, &output, nullptr, nullptr, nullptr, TIME_PROCESS_POST);
    DIZ_LOGI(ALGO_DEFLARE, "ret:%d", ret);
    if (debug) dump(data, name, output, planes.size, "out");
    camDizBufferUnlock(buffer, 0, attrs());
    DIZ_LOGI(ALGO_DEFLARE, "X");
    return 0;
}

}  // namespace android
