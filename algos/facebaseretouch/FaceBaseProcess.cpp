// Face base retouch's process step: the regions, region type, gamma tables, light-up and lux
// index handed with input slot 0 to the unify-skin library, which retouches it in place.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "faceinfo/v0/utils/CountryRegion.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"
#include "facebaseretouch/utils/FaceBaseCommon.h"

namespace {

using namespace facebase;
using android::AlgoProcessData;

constexpr uint64_t kLockUsage = 51;
constexpr size_t kGammaBytes = kGammaEntries * sizeof(int32_t);

const params_list_t& fbAttrs() { return android::stepinput::oneEmptyEntry(); }

const void* namedTag(AlgoProcessData* data, int slot, const char* name, size_t minCount = 1) {
    void* value = nullptr;
    size_t count = 0;
    camera_metadata* meta = data->logicMeta[slot];
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        android::DIZMetadata::getMetadata(meta, data->vendorTagMap, name, &value, &count) != 0 || value == nullptr ||
        count < minCount)
        return nullptr;
    return value;
}

const void* standardTag(AlgoProcessData* data, int tag) {
    void* value = nullptr;
    if (data->logicMeta[0] == nullptr || android::DIZMetadata::getMetadata(data->logicMeta[0], tag, &value) != 0)
        return nullptr;
    return value;
}

template <typename T>
T readAs(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

int32_t* takeGammaTable() {
    auto* table = new (std::nothrow) int32_t[kGammaEntries]();
    if (table != nullptr)
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(table, kGammaBytes, dizBaseName(__FILE__), __LINE__));
    return table;
}

void dropGammaTable(int32_t* table) {
    if (table == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(table, dizBaseName(__FILE__), __LINE__));
    delete[] table;
}

float getLuxIndex(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    const int frame = frames == 0 ? 0 : std::clamp(android::glue::param<int>(data, "ref_frame_index", 0), 0, frames - 1);
    float lux = 0.0f;
    if (data->logicMeta[frame] == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "pMetadata:%p is nullptr!", static_cast<void*>(data->logicMeta[frame]));
    } else if (const void* v = namedTag(data, frame, "com.tavro.rawhdr.isp.luxindex")) {
        lux = readAs<float>(v);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "get LuxIndex: %f", lux);
    } else {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (const void* aec = namedTag(data, frame, "com.qti.chi.statsaec.AecLux")) {
            lux = readAs<float>(aec) + 0.5f;
            DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "get LuxIndex: %f", lux);
        } else {
            DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "com.qti.chi.statsaec.AecLux is NULL");
        }
    }
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return lux;
}

void writeGammaFile(const char* path, const int32_t* table, bool given) {
    std::FILE* file = dizfs::fopen(path, "w+");
    if (file == nullptr) return;
    if (given)
        for (int i = 0; i < kGammaEntries; ++i) std::fprintf(file, "%d\n", table[i]);
    std::fclose(file);
}

// The replay name in replay mode 2 and above, else "IMG" and the time text.
std::string dumpStem(const char* timeText) {
    const FbCommand& command = fbCommand();
    return command.fbdump >= 2 ? std::string(command.name) : "IMG" + std::string(timeText);
}

void dumpInputs(AlgoProcessData* data, Image& image, const char* timeText, const int32_t* hlg, const int32_t* srgb,
                bool hlgGiven, bool srgbGiven) {
    FaceInfo preview;
    std::memset(&preview, 0, sizeof(preview));
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "facebase_retouch getProcFaceInfoFromPreview for dump");
    android::getProcFaceInfoFromPreview(data, image, preview);
    int32_t orientation = 0, sensitivity = 0, boost = 100, colourTemp = 4500;
    float luma = 1.0f;
    if (const void* v = standardTag(data, 0x70003)) orientation = readAs<int32_t>(v);
    else DIZ_LOGE(ALGO_FACEINFO, "ANDROID_JPEG_ORIENTATION is NULL!");
    if (const void* v = standardTag(data, 0xE0002)) sensitivity = readAs<int32_t>(v);
    else DIZ_LOGE(ALGO_FACEINFO, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    if (const void* v = standardTag(data, 0x10028)) boost = readAs<int32_t>(v);
    else DIZ_LOGE(ALGO_FACEINFO, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
    if (const void* v = namedTag(data, 0, "com.tavro.pf.colortemperature")) {
        colourTemp = readAs<int32_t>(v);
        DIZ_LOGI(ALGO_FACEINFO, "colortemperature: %d", colourTemp);
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "com.tavro.pf.colortemperature is null");
    }
    if (const void* v = namedTag(data, 0, "com.tavro.aec.faceLumaRatio")) {
        luma = readAs<float>(v);
        DIZ_LOGI(ALGO_FACEINFO, "faceLumaRatio: %d", int(luma * 100));
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "aec.faceLumaRatio is NULL!");
    }
    const int iso = int(int64_t(sensitivity) * boost / 100);
    const int zoom = int(android::glue::param<double>(data, "zoom_ratio", 1.0) * 100);
    const int beauty = android::glue::param<int>(data, "face_beauty_type", 0);
    const int group = android::glue::param<int>(data, "group_photo_on_off", 0);
    DIZ_LOGD(ALGO_FACEBASE_RETOUCH,
             "faceinfo for simulation group: %d, deviceOrientation: %d, iso: %d, colorTemperature: %d", group,
             orientation, iso, colourTemp);
    DIZ_LOGD(ALGO_FACEBASE_RETOUCH, "faceLumaRatio: %d, cameraID: %d, zoomRatio: %d, beautyType: %d",
             int(luma * 100), data->cameraId, zoom, beauty);
    const std::string folder = android::DIZDump::getDumpPath() + "facebasedump/";
    android::createDumpDirectory(folder);
    const std::string stem = folder + dumpStem(timeText);
    const unsigned w = unsigned(image.imageWidth), h = unsigned(image.imageHeight);
    const unsigned s = unsigned(image.planes[0].stride), l = unsigned(image.planes[0].scanline);
    char input[256], conditions[256], hlgName[256], srgbName[256];
    std::snprintf(input, sizeof(input), "%s_%ux%u_%ux%u_facebaseretouch_in.yuv", stem.c_str(), w, h, s, l);
    std::snprintf(hlgName, sizeof(hlgName), "%s_%dx%d_%dX%d_gamma_hlg.txt", stem.c_str(), int(w), int(h), int(s),
                  int(l));
    std::snprintf(srgbName, sizeof(srgbName), "%s_%dx%d_%dX%d_gamma_srgb.txt", stem.c_str(), int(w), int(h), int(s),
                  int(l));
    const int faceCount = group != 0 ? 0 : preview.count;
    std::string name(256, '\0');
    std::snprintf(conditions, sizeof(conditions), "%s_%ux%u_%ux%u_%d-%d-%d-%d-%d-%d-%d_%d", stem.c_str(), w, h, s, l,
                  orientation, iso, colourTemp, int(luma * 100), data->cameraId, zoom, beauty, faceCount);
    name = conditions;
    if (const void* block = namedTag(data, 0, "com.tavro.PlatformFaceROIInfoDIZ", sizeof(android::PlatformFaceROIInfo))) {
        android::PlatformFaceROIInfo record;
        std::memcpy(&record, block, sizeof(record));
        if (group == 0)
            for (int i = 0; i < std::min(preview.count, 5); ++i) {
                char piece[26];
                const Rect& r = preview.faces[i];
                std::snprintf(piece, sizeof(piece), "+%04d-%04d-%04d-%04d-%04d", r.left, r.top, r.right, r.bottom,
                              record.gender[i] * 100);
                name += piece;
            }
    } else {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "In dump: com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    name += ".yuv";
    name = name.substr(0, 255);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "dump input to %s and %s", input, name.c_str());
    android::DIZDump::dumpImage(input, image.planes[0].data, size_t(image.imageBufferSize));
    android::DIZDump::dumpImage(name.c_str(), image.planes[0].data, size_t(image.imageBufferSize));
    writeGammaFile(hlgName, hlg, hlgGiven);
    writeGammaFile(srgbName, srgb, srgbGiven);
}

}  // namespace

namespace android {

int faceBaseRetouchProcess(AlgoProcessData* data) {
    if (android::stepinput::propertyInt("persist.camera.facebaseretouch.emptynode", 0) != 0) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "EmptyProcess");
        return 0;
    }
    if (const int status = facebase::requestStatus(data); status != 0) return status;
    DIZTraceScope trace("faceBaseRetouchProcess");
    AutoTimeCalculater timer("faceBaseRetouchProcess", 20, 0);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "E");
    if (android::glue::param<bool>(data, "job_l1_boost", false))
        DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(static_cast<int>(syscall(SYS_gettid)), 2);
    const int dumpLevel = android::stepinput::propertyInt("persist.camera.facebaseretouch.dump", 0);

    FbCommand& command = fbCommand();
    if (command.fbdump >= 2) {
        replaceOfflineDataV1(&command);
        if (command.fbdump == 3 && data->dizInputBuff[0].imageBuffer != nullptr && command.buffer != nullptr) {
            camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0, fbAttrs());
            DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
            data->dizInputBuff[0].imageBuffer = command.buffer;
            command.buffer = nullptr;
        }
    }

    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, fbAttrs()) != 0) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "lock input buffer failed");
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
        return -1;
    }
    Image image;
    const int prepared = gTzFaceBaseRetouch->prepareImage(&planes, &image, data, 0);
    if (prepared != 0) {
        camDizBufferUnlock(buffer, 0, fbAttrs());
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "prepareImage failed! ret = %d", prepared);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
        return -1;
    }
    gTzFaceBaseRetouch->printfImage(&image);

    FaceBaseProcessParam record;
    std::memset(&record, 0, sizeof(record));
    record.scale0 = 1.0f;
    auto* mask = new FaceBaseSkinMask();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mask, sizeof(*mask), dizBaseName(__FILE__), __LINE__));
    FaceInfo faces;
    std::memset(&faces, 0, sizeof(faces));

    faceinfo::DeviceTexts texts;
    faceinfo::readDeviceTexts("ro.tavro.version", true, &texts);
    int regionType = getCountryRegion(texts.version, texts.region, texts.language);
    if (regionType != 1 && regionType != 2) regionType = 0;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "regionType: %d", regionType);

    FaceBaseLandmark* landmarks = nullptr;
    int32_t* genders = nullptr;
    const int snapFaces = data->pSnapFaceInfo != nullptr ? data->pSnapFaceInfo->snapFaceFFdData.faceNum : 0;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "snapFace = %d", snapFaces);
    // A negative count (a corrupt block) is taken as no capture face: the preview's faces serve.
    if (snapFaces <= 0) {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "facebase_retouch getProcFaceInfoFromPreview!");
        getProcFaceInfoFromPreview(data, image, faces);
    } else {
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "facebase_retouch getProcFaceInfo!");
        getProcFaceInfo(data, image, faces, *mask, &landmarks, &genders);
    }

    FaceBaseExtraParam extra;
    std::memset(&extra, 0, sizeof(extra));
    record.faceInfo = &faces;
    record.skinMask = mask;
    record.scale1 = 1.0f;
    record.buffer = buffer;
    record.landmarks = landmarks;
    record.genders = genders;
    record.regionType = regionType;
    record.extra = &extra;
    extra.rgbaBuffer = data->fbBeautyOutput.sdrHwBuf;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "FB_RGBA: facebase process bufferData_rgba: %p", extra.rgbaBuffer);
    if (const void* v = namedTag(data, 0, "com.tavro.aec.faceLumaRatio")) {
        extra.faceLumaRatio = readAs<float>(v);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "faceLumaRatio: %.2f", double(extra.faceLumaRatio));
    } else {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "aec.faceLumaRatio is nullptr!");
    }

    auto releaseBlocks = [&](int32_t* hlg, int32_t* srgb) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mask, dizBaseName(__FILE__), __LINE__));
        delete mask;
        DIZMemTrace::Native::free(landmarks, dizBaseName(__FILE__), __LINE__);
        DIZMemTrace::Native::free(genders, dizBaseName(__FILE__), __LINE__);
        dropGammaTable(hlg);
        dropGammaTable(srgb);
    };
    int32_t* hlg = takeGammaTable();
    int32_t* srgb = takeGammaTable();
    if (hlg == nullptr || srgb == nullptr) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "allocate hlgGammaTable or srgbGammaTable failed!");
        releaseBlocks(hlg, srgb);
        camDizBufferUnlock(buffer, 0, fbAttrs());
        return -1;
    }
    const int64_t hlgAddress = android::glue::param<int64_t>(data, "hdrTransformHLGGamma", 0);
    const int64_t srgbAddress = android::glue::param<int64_t>(data, "hdrTransformSRGBGamma", 0);
    if (hlgAddress != 0 && srgbAddress != 0) {
        std::memcpy(hlg, reinterpret_cast<const void*>(hlgAddress), kGammaBytes);
        std::memcpy(srgb, reinterpret_cast<const void*>(srgbAddress), kGammaBytes);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH,
                 "GammaCheck_hlg interpolation: gam[1] = %d, gam[50] = %d, gam[100] = %d, gam[255] = %d", hlg[1],
                 hlg[50], hlg[100], hlg[255]);
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH,
                 "GammaCheck_srgb interpolation: gam[1] = %d, gam[50] = %d, gam[100] = %d, gam[255] = %d", srgb[1],
                 srgb[50], srgb[100], srgb[255]);
    }
    extra.hlgGamma = hlg;
    extra.srgbGamma = srgb;
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    extra.timeText = timeText;
    extra.lightUpEnable = android::glue::param<bool>(data, "hdrtransform_lightup", false) ? 1 : 0;
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "lightUpEnable: %d", extra.lightUpEnable);
    extra.lightUpCapture = extra.lightUpEnable != 0 && int(data->capMode) == 2 ? 1 : 0;
    extra.luxIndex = getLuxIndex(data);

    if (dumpLevel != 0) dumpInputs(data, image, timeText, hlg, srgb, hlgAddress != 0, srgbAddress != 0);

    InputImage inputs{&image, 0};
    const int ret = gTzFaceBaseRetouch->processImage(&inputs, &image, &record, nullptr, nullptr, TIME_PROCESS_NONE);
    releaseBlocks(hlg, srgb);
    int result = 0;
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBASE_RETOUCH, "processImage failed! ret = %d", ret);
        result = -1;
    }
    if (dumpLevel != 0) {
        char output[128];
        const std::string folder = DIZDump::getDumpPath() + "facebasedump/";
        std::snprintf(output, sizeof(output), "%s%s_%ux%u_%ux%u_facebaseretouch_out.yuv", folder.c_str(),
                      dumpStem(timeText).c_str(), unsigned(image.imageWidth), unsigned(image.imageHeight),
                      unsigned(image.planes[0].stride), unsigned(image.planes[0].scanline));
        DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "dump output to %s", output);
        DIZDump::dumpImage(output, image.planes[0].data, size_t(image.imageBufferSize));
    }
    camDizBufferUnlock(buffer, 0, fbAttrs());
    const int32_t elapsed = int32_t(timer.getAlgoProcTime());
    facebase::storeProcessTime(elapsed);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "processTime: %d", elapsed);
    DIZ_LOGI(ALGO_FACEBASE_RETOUCH, "X");
    return result;
}

}  // namespace android
