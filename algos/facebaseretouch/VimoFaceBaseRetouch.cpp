#include "facebaseretouch/VimoFaceBaseRetouch.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/v0/skindetect/SkinDetectCommon.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

namespace android {

DIZAlgoBase_V2* gTzFaceBaseRetouch = nullptr;

}  // namespace android

namespace facebase {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libTZAlgoCamAiUnifySkin.so";
constexpr const char* kAlgoName = "FaceBaseRetouch";
constexpr const char* kBaseModel = "/odm/etc/camera/fb_model/unify_skin_base.bin";
constexpr const char* kShadowModel = "/odm/etc/camera/fb_model/faceshine_base.bin";
constexpr const char* kConfigPath = "/odm/etc/camera/AiFace.json";
constexpr const char* kCachePath = "/data/data/com.tavro.camera/fb_cache/faceretouch-cn";
constexpr const char* kCacheDevice = "/data/data/com.tavro.camera/fb_cache";
constexpr const char* kCacheShipped = "/odm/etc/camera/fb_cache";
constexpr const char* kCommandFile = "/odm/etc/camera/config/fbparam.txt";
constexpr const char* kFlashTag = "com.tavro.flash.snapshot.trigger.list";
constexpr int kInitLogLevel = 7;
constexpr int kMemoryMb = 50;

int gPlatform = 0;
int32_t gEstimate = 50;
int32_t gLastTime = 50;
FbCommand gCommand = {};

bool emptyNode() { return android::stepinput::propertyInt("persist.camera.facebaseretouch.emptynode", 0) != 0; }

void deleteAdapter() {
    DIZMemTrace::nativeMemDec(
        DIZMemTrace::mapDelete(android::gTzFaceBaseRetouch, dizBaseName(__FILE__), __LINE__));
    delete android::gTzFaceBaseRetouch;
    android::gTzFaceBaseRetouch = nullptr;
}

// The size of an open file, 0 on failure.
size_t fileSize(FILE* file) {
    int ret = std::fseek(file, 0, SEEK_END);
    if (ret != 0) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "fseek failed with ret = %d", ret);
        return 0;
    }
    const long size = std::ftell(file);
    ret = std::fseek(file, 0, SEEK_SET);
    if (ret != 0) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "fseek failed with ret = %d", ret);
        return 0;
    }
    return size < 0 ? 0 : size_t(size);
}

void freeTracked(void* block) { DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__); }

// The init record's preparation logs under its step's name, from whichever helper.
#define FB_PREPARE_LOG(level, word, fmt, ...)                                                              \
    DIZ_LOG_TAG_IN(diztag::ALGO_FACEBASE_RETOUCH, "faceBaseRetouchPrepareInitParam", level, level, word, fmt, \
                   ##__VA_ARGS__)

// Reads a whole model file into a tracked block; null (logged) on failure.
void* readModel(FILE* file, const char* path, const char* sizeLabel, const char* readLabel, uint64_t* size) {
    const size_t bytes = fileSize(file);
    if (bytes == 0) {
        FB_PREPARE_LOG(DIZ_LOG_ERROR, "ERROR", "read file failed! %s: %s, %s: %lu", sizeLabel, path,
                 std::strcmp(sizeLabel, "modelPath") == 0 ? "fileSize" : "fileSizeShadow", 0UL);
        return nullptr;
    }
    void* block = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        FB_PREPARE_LOG(DIZ_LOG_ERROR, "ERROR", "DIZ_MEM_MALLOC failed! fileSize: %lu", static_cast<unsigned long>(bytes));
        return nullptr;
    }
    std::memset(block, 0, bytes);
    FB_PREPARE_LOG(DIZ_LOG_DEBUG, "DEBUG", "%s: %s, fileSize: %lu", sizeLabel, path, static_cast<unsigned long>(bytes));
    std::rewind(file);
    const size_t read = std::fread(block, 1, bytes, file);
    if (read != bytes) {
        FB_PREPARE_LOG(DIZ_LOG_ERROR, "ERROR", "fread failed! %s : %d", readLabel, int(read));
        freeTracked(block);
        return nullptr;
    }
    *size = bytes;
    return block;
}

template <typename T>
T* takeRecord() {
    auto* record = static_cast<T*>(DIZMemTrace::Native::malloc(sizeof(T), dizBaseName(__FILE__), __LINE__));
    if (record != nullptr) std::memset(record, 0, sizeof(T));
    else FB_PREPARE_LOG(DIZ_LOG_ERROR, "ERROR", "DIZ_MEM_MALLOC failed!!!");
    return record;
}

void loadModels(FaceBaseRetouchInitParam* init, android::AlgoProcessData* data) {
    auto* model = takeRecord<FaceBaseModel>();
    if (model == nullptr) return;
    model->modelPath = kBaseModel;
    FILE* file = dizfs::fopen(kBaseModel, "rb");
    if (file == nullptr) {
        FB_PREPARE_LOG(DIZ_LOG_ERROR, "ERROR", "fopen '%s' failed!!!", kBaseModel);
        freeTracked(model);
        return;
    }
    model->modelData = readModel(file, kBaseModel, "modelPath", "length", &model->modelSize);
    std::fclose(file);
    if (model->modelData == nullptr) {
        freeTracked(model);
        return;
    }
    model->cachePath = kCachePath;
    init->model = model;
    init->modelCount = 4;
    init->configPath = kConfigPath;

    FILE* shadowFile = dizfs::fopen(kShadowModel, "rb");
    if (shadowFile != nullptr) {
        auto* shadow = takeRecord<FaceBaseShadowModel>();
        if (shadow == nullptr) {
            std::fclose(shadowFile);
            return;
        }
        shadow->loaded = 1;
        shadow->modelData = readModel(shadowFile, kShadowModel, "modelPathShadow", "lengthShadow", &shadow->modelSize);
        if (shadow->modelData == nullptr) {
            freeTracked(shadow);
            std::fclose(shadowFile);
            return;
        }
        shadow->modelPath = kShadowModel;
        init->shadowModel = shadow;
    }
    const int capMode = int(data->capMode);
    const int sunset = android::glue::param<int>(data, "sunsetStatus", 0);
    init->doSCEFlag = (capMode == 0 || capMode == 2 || capMode == 4) && sunset <= 0 ? 1 : 0;
    FB_PREPARE_LOG(DIZ_LOG_INFO, "INFO", "capMod: %d, sunsetStatus: %d, doSCEFlag: %d", capMode, sunset > 0 ? 1 : 0,
             init->doSCEFlag);
    if (shadowFile != nullptr) std::fclose(shadowFile);
}

void faceBaseRetouchPrepareInitParam(FaceBaseRetouchInitParam* init, android::AlgoProcessData* data) {
    FB_PREPARE_LOG(DIZ_LOG_INFO, "INFO", "E");
    std::memset(init, 0, sizeof(*init));
    void* flash = nullptr;
    if (data->logicMeta[0] != nullptr &&
        android::DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, kFlashTag, &flash) == 0 &&
        flash != nullptr) {
        std::memcpy(&init->flashType, flash, sizeof(int32_t));
        if (init->flashType >= 1) FB_PREPARE_LOG(DIZ_LOG_DEBUG, "DEBUG", "flashType: %d", init->flashType);
        FB_PREPARE_LOG(DIZ_LOG_DEBUG, "DEBUG", "flashType: %d", init->flashType);
    } else {
        FB_PREPARE_LOG(DIZ_LOG_WARN, "WARN", "get com.tavro.flash.snapshot.trigger.list fail");
    }
    android::faceBaseRetouchDebug();
    if (dizfs::access(kCacheDevice, F_OK) != 0 && dizfs::access(kCacheShipped, F_OK) == 0) {
        faceinfo::copyTree(kCacheShipped, kCacheDevice);
        FB_PREPARE_LOG(DIZ_LOG_INFO, "INFO", "copy fb_cache");
    }
    loadModels(init, data);
    FB_PREPARE_LOG(DIZ_LOG_INFO, "INFO", "X");
}

void faceBaseRetouchReleaseInitParam(FaceBaseRetouchInitParam* init) {
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    if (init->model != nullptr) {
        freeTracked(init->model->modelData);
        freeTracked(init->model);
        init->model = nullptr;
    }
    if (init->shadowModel != nullptr) {
        freeTracked(init->shadowModel->modelData);
        freeTracked(init->shadowModel);
        init->shadowModel = nullptr;
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
}

}  // namespace

FbCommand& fbCommand() { return gCommand; }
int platformId() { return gPlatform; }
bool debugDrawing() { return android::stepinput::propertyInt("persist.camera.facebaseretouch.debug", 0) != 0; }
void storeProcessTime(int32_t ms) { gLastTime = ms; }
int32_t& timeEstimate() { return gEstimate; }

int requestStatus(android::AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "Input param is null!");
        return 22;
    }
    if (android::gTzFaceBaseRetouch == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "gTzFaceBaseRetouch is null!");
        return -1;
    }
    return 0;
}

}  // namespace facebase

namespace android {

using namespace facebase;

int faceBaseRetouchRegister(AlgoProcessData* data) {
    if (emptyNode()) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "EmptyRegister");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("faceBaseRetouchRegister");
    AutoTimeCalculater timer("faceBaseRetouchRegister", 20, 0);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    int result = 0;
    if (gTzFaceBaseRetouch != nullptr) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "FaceBaseRetouch has already inited, skip!");
    } else {
        gPlatform = getPlatform();
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "platform is %d", gPlatform);
        gTzFaceBaseRetouch = new DIZAlgoBase_V2();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(gTzFaceBaseRetouch, sizeof(DIZAlgoBase_V2), dizBaseName(__FILE__), __LINE__));
        const int loaded = gTzFaceBaseRetouch->loadAlgoAPI(kLibrary, kAlgoName);
        if (loaded != 0) {
            DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "loadAlgoAPI failed! ret = %d", loaded);
            deleteAdapter();
            result = -1;
        } else {
            FaceBaseRetouchInitParam init;
            faceBaseRetouchPrepareInitParam(&init, data);
            const int ret = gTzFaceBaseRetouch->initAlgo(&init, kInitLogLevel);
            if (ret != 0) {
                DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "initAlgo failed! ret = %d", ret);
                const int un = gTzFaceBaseRetouch->uninitAlgo(nullptr);
                if (un != 0) DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "uninitAlgo failed! ret = %d", un);
                gTzFaceBaseRetouch->unLoadAlgoAPI();
                deleteAdapter();
                result = -1;
            }
            faceBaseRetouchReleaseInitParam(&init);
        }
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return result;
}

int faceBaseRetouchUnregister(AlgoProcessData*) {
    if (emptyNode()) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "EmptyUnregister");
        return 0;
    }
    DIZTraceScope trace("faceBaseRetouchUnregister");
    AutoTimeCalculater timer("faceBaseRetouchUnregister", 20, 0);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    int result = 0;
    if (gTzFaceBaseRetouch != nullptr) {
        const int ret = gTzFaceBaseRetouch->uninitAlgo(nullptr);
        if (ret != 0) {
            DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "uninitAlgo failed! ret = %d", ret);
            result = -1;
        }
        gTzFaceBaseRetouch->unLoadAlgoAPI();
        deleteAdapter();
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return result;
}

int faceBaseRetouchGetInfoFunc(AlgoInfoData* info) {
    DIZTraceScope trace("faceBaseRetouchGetInfoFunc");
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    if (info != nullptr) {
        // Summed in 64 bits: two large 32-bit times would overflow.
        gEstimate = int32_t((int64_t(gEstimate) + gLastTime) / 2);
        info->processTimeEstimate = gEstimate;
        info->runTimeMemSize = kMemoryMb;
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return 0;
}

int faceBaseRetouchPreProcess(AlgoProcessData* data) {
    if (const int status = facebase::requestStatus(data); status != 0) return status;
    DIZTraceScope trace("faceBaseRetouchPreProcess");
    AutoTimeCalculater timer("faceBaseRetouchPreProcess", 20, 0);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    FaceBaseProcessParam record;
    std::memset(&record, 0, sizeof(record));
    record.buffer = data->dizInputBuff[0].imageBuffer;
    const int ret = gTzFaceBaseRetouch->setParameters(&record);
    gLastTime = int32_t(timer.getAlgoProcTime());
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "processTime:%d", gLastTime);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return ret;
}

int getCountryRegion(const char* version, const char* region, const char* language) {
    if (region == nullptr || language == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "country region info is nullptr!!!");
        return 0;
    }
    static constexpr const char* kSecond[] = {"RU", "ES", "FR", "IT", "PL", "NL", "TR",
                                              "KZ", "NZ", "GB", "AE", "SA", "US"};
    int type = 0;
    for (const char* code : kSecond)
        if (std::strncmp(region, code, 2) == 0) type = 2;
    if (std::strncmp(region, "IN", 2) == 0) type = 1;
    if (std::strncmp(language, "ru-RU", 5) == 0) type = 2;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "version: %s, region: %s, language: %s, countryRegion: %d",
             version != nullptr ? version : "", region, language, type);
    return type;
}

int faceBaseRetouchDebug() {
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    std::string text;
    if (!dizfs::readFile(kCommandFile, &text)) {
        DIZ_LOGD(ALGO_FACEBASE_RETOUCH, "fb simulation file is not exited, not do simulation!!!");
        return -13;
    }
    uint32_t values[kFbParamEntries];
    parseFbParams(text.data(), text.size(), values);
    std::memcpy(gCommand.params, values, sizeof(values));
    gCommand.fbdump = values[1];
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return 0;
}

}  // namespace android
