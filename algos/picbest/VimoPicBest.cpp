#include "picbest/VimoPicBest.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

using GetVersionFn = const void* (*)();
using InitFn = int (*)(void**, int);
using UninitFn = int (*)(void**);
using GetResultFn = int (*)(void*, void*, void*, int*, void*);

struct PicBestLib {
    void* dlLibHandle;
    GetVersionFn getVersion;
    InitFn init;
    UninitFn uninit;
    GetResultFn getResult;
    void* engine;
    const PicBestVersion* version;
};

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_pic_best.so";
constexpr const char* kDebugDir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/PicBest/";

PicBestLib* gLib = nullptr;
int32_t gDebug = 0;

const char* text(const char* s) { return s != nullptr ? s : ""; }

void freeLib() {
    if (gLib != nullptr) DIZMemTrace::Native::free(gLib, dizBaseName(__FILE__), __LINE__);
    gLib = nullptr;
}

int failRegister() {
    if (gLib->dlLibHandle != nullptr) dizfs::dlclose(gLib->dlLibHandle);
    freeLib();
    return -1;
}

template <typename Fn>
bool bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(gLib->dlLibHandle, name));
    if (fn == nullptr) DIZ_LOGE(ALGO_PICBEST, "%s not found!", name);
    return fn != nullptr;
}

void dumpParams(const PicBestParam& p, const std::string& when) {
    const std::string path = std::string(kDebugDir) + "picbest_params_dump_" + when + ".txt";
    FILE* f = dizfs::fopen(path.c_str(), "w+");
    if (f == nullptr) return;
    std::fprintf(f, "========== face Info Start ==========\n");
    for (int s = 0; s < p.faces.faceFrameNum && s < PicBestParam::kMaxFrames; ++s) {
        const PicBestParam::FrameFaces& fr = p.faces.frames[s];
        std::fprintf(f, "\n selected[%d] faces num = %d \n\n", s, fr.faceNum);
        for (int k = 0; k < fr.faceNum && k < PicBestParam::kMaxFaces; ++k) {
            std::fprintf(f, "Face[%d] : \n", k);
            std::fprintf(f, "rcFace[%d].left             : %d\n", s, fr.faces[k].left);
            std::fprintf(f, "rcFace[%d].top              : %d\n", s, fr.faces[k].top);
            std::fprintf(f, "rcFace[%d].right            : %d\n", s, fr.faces[k].right);
            std::fprintf(f, "rcFace[%d].bottom           : %d\n", s, fr.faces[k].bottom);
            std::fprintf(f, "lFaceOrient[%d]             : %d\n\n", s, fr.faces[k].lFaceOrient);
        }
    }
    std::fprintf(f, "========== face Info End ============\n\n");
    const PicBestVersion* v = gLib->version;
    std::fprintf(f, "PicBestVersion:%s, BuildDate:%s, CopyRight:%s\n", v != nullptr ? text(v->Version) : "",
                 v != nullptr ? text(v->BuildDate) : "", v != nullptr ? text(v->CopyRight) : "");
    std::fclose(f);
}

}  // namespace

namespace picbest {
int32_t& timeEstimate() {
    static int32_t estimate = 510;
    return estimate;
}
int64_t& lastRunMs() {
    static int64_t last = 510;
    return last;
}
}  // namespace picbest

int picBestDump(void* data, int width, int height, const char* name) {
    char path[128] = {0};
    std::snprintf(path, sizeof(path), "%s%s_%dx%d.nv21", kDebugDir, name != nullptr ? name : "", width, height);
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGI(ALGO_PICBEST, "failed to write dump, length:%d ", 0);
        return 0;
    }
    const size_t bytes = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 3 / 2;
    const ssize_t n = data != nullptr && bytes > 0 ? ::write(fd, data, bytes) : 0;
    ::close(fd);
    return n < 0 ? 0 : int(n);
}

int picBestRegister(AlgoProcessData* data) {
    DIZTraceScope trace("picBestRegister");
    DIZ_LOGI(ALGO_PICBEST, "pbRegister E param: %p", static_cast<void*>(data));
    // A record of an earlier registration goes with its engine and library (never leaked).
    picBestUnregister(data);
    AutoMemCalculator meter("picBest");
    gLib = static_cast<PicBestLib*>(DIZMemTrace::Native::malloc(sizeof(PicBestLib), dizBaseName(__FILE__), __LINE__));
    if (gLib == nullptr) {
        DIZ_LOGE(ALGO_PICBEST, "lib malloc fail!");
        return -1;
    }
    std::memset(gLib, 0, sizeof(PicBestLib));
    gLib->dlLibHandle = dizfs::dlopen(kLibrary, RTLD_LAZY);
    if (gLib->dlLibHandle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_PICBEST, "load PicBest Lib failed! reason = %s", err != nullptr ? err : "");
        return failRegister();
    }
    if (!bind(gLib->init, "ARC_BESTF_Init") || !bind(gLib->uninit, "ARC_BESTF_Uninit") ||
        !bind(gLib->getResult, "ARC_BESTF_GetResult") || !bind(gLib->getVersion, "ARC_BESTF_GetVersion"))
        return failRegister();
    gLib->version = static_cast<const PicBestVersion*>(gLib->getVersion());
    gDebug = stepinput::propertyInt("persist.camera.picbest.debug", 0);
    if (gLib->engine == nullptr) {
        const int status = gLib->init(&gLib->engine, 0);
        DIZ_LOGI(ALGO_PICBEST, "picBestApiInit with result: %d", status);
        if (status != 0) {
            DIZ_LOGE(ALGO_PICBEST, "picBestApiInit error");
            return failRegister();
        }
    }
    if (const PicBestVersion* v = gLib->version)
        DIZ_LOGI(ALGO_PICBEST, "version %s, %s, %s", text(v->Version), text(v->BuildDate), text(v->CopyRight));
    return 0;
}

int picBestUnregister(AlgoProcessData*) {
    DIZTraceScope trace("picBestUnregister");
    if (gLib == nullptr) return 0;
    if (gLib->engine != nullptr) {
        gLib->uninit(&gLib->engine);
        gLib->engine = nullptr;
    }
    if (gLib->dlLibHandle != nullptr) dizfs::dlclose(gLib->dlLibHandle);
    gLib->dlLibHandle = nullptr;
    freeLib();
    return 0;
}

int picBestGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = picbest::timeEstimate();
    estimate = int32_t((int64_t(estimate) + picbest::lastRunMs()) / 2);
    info->processTimeEstimate = estimate;
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels <= 0xFFFFFF)
        info->runTimeMemSize = int32_t((3 * int64_t(pixels) + (int64_t(info->count) * pixels) / 2) >> 20);
    return 0;
}

int picBestProcess(AlgoProcessData* data) {
    DIZTraceScope trace("picBestProcess");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_PICBEST, "AlgoProcessData is null");
        return -1;
    }
    if (gLib == nullptr || gLib->dlLibHandle == nullptr) {
        DIZ_LOGE(ALGO_PICBEST, "dlLibHandle is null");
        return -1;
    }
    int start = 0;
    getClockTimeMs(start);
    const std::string when = stepinput::dumpStamp(true);
    static PicBestParam param;
    std::memset(&param, 0, sizeof(param));
    std::vector<DizBufferPlanes> planes;
    fillInputImgInfo(planes, data, param);
    fillInputFaceInfo(data, param);
    if (gDebug != 0) {
        for (int i = 0; i < param.frameNum; ++i) {
            char name[128] = {0};
            std::snprintf(name, sizeof(name), "pb_in_%s_%d_frameidx%lld", when.c_str(), i,
                          static_cast<long long>(data->dizInputBuff[i].frameId));
            picBestDump(planes[i].planes[0].data, int(planes[0].planes[0].rowStride), int(planes[0].planes[0].scanline),
                        name);
            if (i == 0) {
                DIZ_LOGI(ALGO_PICBEST, "begin to dump txt to save debug info");
                dumpParams(param, when);
            }
        }
    }
    // No frame, no image records for the library to read: a failed choice.
    int status = -1;
    if (param.frameNum > 0)
        status = gLib->getResult(gLib->engine, &param, &param.faces, &param.fusionBaseIndex, &param.outputImg);
    DIZ_LOGI(ALGO_PICBEST, "picBestApiGetResult res: %d, fusionBaseIndex: %d", status, param.fusionBaseIndex);
    // A chosen index outside the burst names no frame: handled as a failed choice.
    if (status == 0 && (param.fusionBaseIndex < 0 || param.fusionBaseIndex >= param.frameNum)) {
        DIZ_LOGE(ALGO_PICBEST, "fusionBaseIndex %d outside the %d frames", param.fusionBaseIndex, param.frameNum);
        status = -1;
    }
    if (status == 0) {
        fillOutputImgInfo(planes, data, param);
        if (gDebug != 0) {
            char name[128] = {0};
            std::snprintf(name, sizeof(name), "pb_out_%s_%d_frame_%lld", when.c_str(), 0,
                          static_cast<long long>(data->dizInputBuff[0].frameId));
            picBestDump(planes[0].planes[0].data, int(planes[0].planes[0].rowStride),
                        int(planes[0].planes[0].scanline), name);
        }
    } else {
        DIZ_LOGE(ALGO_PICBEST, "picBestApiGetResult ERROR!");
    }
    setSelectedInputFrameToBlurless(status == 0 ? param.fusionBaseIndex : -1, data);
    for (int i = 0; i < param.frameNum; ++i) {
        if (planes[i].planes[0].data != nullptr)
            camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
        if (param.inputImg[i] != nullptr) DIZMemTrace::Native::free(param.inputImg[i], dizBaseName(__FILE__), __LINE__);
    }
    int end = 0;
    getClockTimeMs(end);
    picbest::lastRunMs() = int64_t(end) - start;
    if (const PicBestProcResult* r = data->pPicBestProcResult; r != nullptr && r->picBestProcessFlag >= 1)
        DIZ_LOGI(ALGO_PICBEST, "picBestProcResult to send blurless: [%d], [%d], [%d], [%d]", r->selectedFrames[0],
                 r->selectedFrames[1], r->selectedFrames[2], r->selectedFrames[3]);
    DIZ_LOGI(ALGO_PICBEST, "X ! process_time:%lld", static_cast<long long>(picbest::lastRunMs()));
    return 0;
}

}  // namespace android
