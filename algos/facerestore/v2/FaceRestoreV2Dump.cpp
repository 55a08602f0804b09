// Face restore, second generation: the parameter text, the image dumps and the process-wide
// backups they show.
#include "facerestore/v2/FaceRestoreV2Dump.h"

#include <cutils/properties.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "facerestore/common/FrDumpBytes.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"

namespace android {
namespace facerestorev2 {

namespace {

constexpr const char* kFrLibraryPath = "/odm/lib64/libTZAlgoCamFaceRestore.so";
constexpr int kBackupFaces = 10;

// The last pre-process record, with its own copies of what it points at.
struct PreProcessBackup {
    bool valid = false;
    sFaceRestoreInputParam in{};
    sFaceRestoreProcessFaceInfo faceInfo{};
    sFaceRestoreFace faces[kBackupFaces]{};
    sFaceRestoreCandidPhotoParam candid{};
    std::vector<uint8_t> motionMap;
};

// One lock for both backups: requests pre-process and dump side by side.
std::mutex gBackupLock;
PreProcessBackup gPreBackup;
bool gIsSetParam = false;
sFaceRestoreSetParam gSetParamCopy{};

// Pieces of the parameter text: each formatted into 512 bytes; value lists written whole.
class ParamText {
public:
    explicit ParamText(FILE* f) : f_(f) {}
    __attribute__((format(printf, 2, 3))) void piece(const char* format, ...) {
        char buf[512];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof(buf), format, ap);
        va_end(ap);
        std::fputs(buf, f_);
    }
    template <typename T>
    void list(const char* head, const T* values, int64_t count, const char* format) {
        std::fputs(head, f_);
        for (int64_t i = 0; values != nullptr && i < count; ++i) {
            if (i > 0) std::fputc(',', f_);
            std::fprintf(f_, format, values[i]);
        }
        std::fputc('\n', f_);
    }

private:
    FILE* f_;
};

void faceBlock(ParamText& t, const sFaceRestoreProcessFaceInfo* info, bool processForm) {
    t.piece("========faceInfo:\n");
    if (info == nullptr) return;
    t.piece("faceNum:%d\norientation:%d\nimageWidth:%d\nimageHeight:%d\n", info->faceNum, info->orientation,
            info->imageWidth, info->imageHeight);
    for (int i = 0; info->faces != nullptr && i < info->faceNum; ++i) {
        const sFaceRestoreFace& f = info->faces[i];
        t.piece("============faces[%d]:\n", i);
        t.piece("faceID:%d\n", f.faceID);
        t.piece("roi:%d,%d,%d,%d\n", f.roi[0], f.roi[1], f.roi[2], f.roi[3]);
        t.piece("yaw:%f\nroll:%f\npitch:%f\n", static_cast<double>(f.yaw), static_cast<double>(f.roll),
                static_cast<double>(f.pitch));
        if (!processForm) continue;
        t.piece("keypointNum:%d\n", f.keypointNum);
        t.list("keypointX:", f.keypointX, f.keypointNum, "%d");
        t.list("keypointY:", f.keypointY, f.keypointNum, "%d");
        t.piece("skinLumaY:%d\nskinLumaU:%d\nskinLumaV:%d\n", f.skinLumaY, f.skinLumaU, f.skinLumaV);
    }
}

void candidBlock(ParamText& t, const sFaceRestoreCandidPhotoParam* c) {
    t.piece("========candidPhotoParam:\n");
    if (c == nullptr) return;
    t.piece("motionMode:%d\nbaseIndex:%d\nis2Dol:%d\n", c->motionMode, c->baseIndex, c->is2Dol);
    const auto asDouble = [](const float* v, std::vector<double>& out) {
        out.assign(v, v + 20);
        return out.data();
    };
    std::vector<double> values;
    t.list("totalGain:", asDouble(c->totalGain, values), 20, "%f");
    t.list("drcGain:", asDouble(c->drcGain, values), 20, "%f");
    t.list("expTime:", asDouble(c->expTime, values), 20, "%f");
    t.piece("============motionMaps:\n");
    const int64_t bytes = int64_t{c->motionMapWidth} * c->motionMapHeight;
    std::vector<int> map;
    if (c->motionMap != nullptr && bytes >= 1) map.assign(c->motionMap, c->motionMap + bytes);
    t.list("buf:", map.data(), static_cast<int64_t>(map.size()), "%d");
    t.piece("width:%d\nheight:%d\n", c->motionMapWidth, c->motionMapHeight);
}

void preProcessBlock(ParamText& t, const PreProcessBackup& b) {
    const sFaceRestoreInputParam& in = b.in;
    t.piece("\n====sFaceRestoreInputParam\n");
    t.piece("zoomValue:%f\nisoValue:%d\nisPreprocess:%d\nisGroupPhoto:%d\nrawBaseMode:%d\nisShutter:%d\n"
            "preInitModelDeblur:%d\n",
            static_cast<double>(in.zoomValue), in.isoValue, in.isPreprocess ? 1 : 0, in.isGroupPhoto ? 1 : 0,
            in.rawBaseMode, in.isShutter ? 1 : 0, in.preInitModelDeblur);
    t.piece("luxindex:%f\n", static_cast<double>(in.luxindex));
    faceBlock(t, in.faceInfo, false);
    candidBlock(t, in.candidPhotoParam);
}

void processBlock(ParamText& t, const sFaceRestoreInputParam& in) {
    const sFaceRestoreCropAttr crop = in.cropAttr != nullptr ? *in.cropAttr : sFaceRestoreCropAttr{};
    t.piece("\n====sFaceRestoreInputParam\n");
    t.piece("zoomValue:%f\nisoValue:%d\naccessMask:%d\ninputImgTag:%s\nisPreprocess:%d\nisGroupPhoto:%d\n"
            "cropAttr:%d,%d,%d,%d,%d\nrawBaseMode:%d\nisShutter:%d\nisThermalLimit:%d\n",
            static_cast<double>(in.zoomValue), in.isoValue, in.accessMask ? 1 : 0,
            in.inputImgTag != nullptr ? in.inputImgTag : "null", in.isPreprocess ? 1 : 0, in.isGroupPhoto ? 1 : 0,
            crop.isCrop, crop.left, crop.top, crop.right, crop.bottom, in.rawBaseMode, in.isShutter ? 1 : 0,
            in.isThermalLimit ? 1 : 0);
    t.piece("luxindex:%f\n", static_cast<double>(in.luxindex));
    faceBlock(t, in.faceInfo, true);
    candidBlock(t, in.candidPhotoParam);
}

std::string frdumpFolder() { return DIZDump::getDumpPath() + "frdump/"; }

void imageSection(ParamText& t, const Image& image, unsigned index, const std::string& dumpName) {
    static const char* const kSuffix[3] = {"in.NV21", "dofMaskData.gray", "in.p010"};
    t.piece("========image[%u]\n", index);
    const Image::Plane& p = image.planes[0];
    if (p.data == nullptr) {
        t.piece("null\n");
        return;
    }
    t.piece("imageWidth:%u\nimageHeight:%u\nstride:%u\nscanLine:%u\nnumPlane:%u\n",
            static_cast<unsigned>(image.imageWidth), static_cast<unsigned>(image.imageHeight),
            static_cast<unsigned>(p.stride), static_cast<unsigned>(p.scanline), static_cast<unsigned>(image.numPlane));
    t.piece("imageSize:%u\nimageBufferSize:%u\nbufferType:%u\norientation:%u\nformat:%u\n",
            static_cast<unsigned>(image.imageSize), static_cast<unsigned>(image.imageBufferSize),
            static_cast<unsigned>(image.bufferType), static_cast<unsigned>(image.orientation),
            static_cast<unsigned>(image.format));
    char file[256];
    std::snprintf(file, sizeof(file), "%s_frdump_%ux%u_%ux%u_%s", dumpName.c_str(),
                  static_cast<unsigned>(image.imageWidth), static_cast<unsigned>(image.imageHeight),
                  static_cast<unsigned>(p.stride), static_cast<unsigned>(p.scanline), kSuffix[index]);
    t.piece("fileName:%s\n", file);
    const std::vector<uint8_t> bytes = froverlay::pictureBytes(image, index == 0);
    DIZDump::dumpImage((frdumpFolder() + file).c_str(), bytes.data(), bytes.size());
}

}  // namespace

int frDebugSwitch(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0) return 0;
    return std::atoi(value);
}

std::string faceRestoreDumpName(AlgoProcessData* data) {
    std::string name = data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title")
                                                                         : std::string();
    if (name.empty()) {
        char time[128] = {};
        getFormatTime(time, sizeof(time));
        name = time;
    }
    if (name.size() > 127) name.resize(127);
    return name;
}

void keepSetParamForDump(const sFaceRestoreSetParam& record) {
    std::lock_guard<std::mutex> lock(gBackupLock);
    gIsSetParam = true;
    gSetParamCopy = record;
}

bool lastSetParamForDump(sFaceRestoreSetParam* out) {
    std::lock_guard<std::mutex> lock(gBackupLock);
    if (gIsSetParam && out != nullptr) *out = gSetParamCopy;
    return gIsSetParam;
}

void clearSetParamMark() {
    std::lock_guard<std::mutex> lock(gBackupLock);
    gIsSetParam = false;
}

void backupPreProcessParams(const sFaceRestoreInputParam& in) {
    PreProcessBackup b;
    b.valid = true;
    b.in = in;
    b.in.faceInfo = nullptr;
    b.in.candidPhotoParam = nullptr;
    b.in.cropAttr = nullptr;
    b.in.inputImgTag = nullptr;
    if (in.faceInfo != nullptr) {
        b.faceInfo = *in.faceInfo;
        b.faceInfo.faceNum = std::clamp(b.faceInfo.faceNum, 0, kBackupFaces);
        if (in.faceInfo->faces != nullptr) {
            std::copy(in.faceInfo->faces, in.faceInfo->faces + b.faceInfo.faceNum, b.faces);
            for (sFaceRestoreFace& f : b.faces) f.keypointX = f.keypointY = nullptr;
        }
    }
    if (in.candidPhotoParam != nullptr) {
        b.candid = *in.candidPhotoParam;
        const int64_t bytes = int64_t{b.candid.motionMapWidth} * b.candid.motionMapHeight;
        if (b.candid.motionMap != nullptr && bytes >= 1) b.motionMap.assign(b.candid.motionMap, b.candid.motionMap + bytes);
    }
    std::lock_guard<std::mutex> lock(gBackupLock);
    gPreBackup = std::move(b);
}

void saveParameters(const DIZFaceRestoreV2& lib, const std::string& dumpName, const Image images[3],
                    const sFaceRestoreInputParam& in) {
    char path[512];
    std::snprintf(path, sizeof(path), "%sfrdump/%s_frdump_%ux%u.txt", DIZDump::getDumpPath().c_str(), dumpName.c_str(),
                  static_cast<unsigned>(images[0].imageWidth), static_cast<unsigned>(images[0].imageHeight));
    DIZ_LOGI(ALGO_FACERESTORE, "saveParametes buf:%s", path);
    DIZDump::createDumpDirectory(frdumpFolder());
    FILE* f = dizfs::fopen(path, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "open file fail :%s", path);
        return;
    }
    ParamText t(f);
    const char* version = DIZAlgoBase_V2::getVersion(kFrLibraryPath);
    t.piece("FaceRestore Algorithm\nVersion: %s\n", version != nullptr ? version : "null");
    const sFaceRestoreInitParam& init = lib.mInitParam;
    t.piece("\n\n[init]\n");
    t.piece("====sFaceRestoreInitParam\n");
    t.piece("cameraMode:%d\nstartupMode:%d\naccessMask:%d\ninitParamsJsonPath:%s\nfrMethodMode:%d\n", init.cameraMode,
            init.startupMode, init.accessMask ? 1 : 0,
            init.initParamsJsonPath != nullptr ? init.initParamsJsonPath : "null", init.frMethodMode);
    PreProcessBackup pre;
    bool isSet = false;
    sFaceRestoreSetParam set{};
    {
        std::lock_guard<std::mutex> lock(gBackupLock);
        pre = gPreBackup;
        isSet = gIsSetParam;
        set = gSetParamCopy;
    }
    t.piece("\n\n[preprocess]\n");
    t.piece("====sFaceRestoreSetParam\n");
    t.piece("isSetParam:%d\n", isSet ? 1 : 0);
    t.piece("setType:%d\ncameraMode:%d\n", set.setType, set.cameraMode);
    if (pre.valid) {
        pre.in.faceInfo = &pre.faceInfo;
        pre.faceInfo.faces = pre.faces;
        pre.in.candidPhotoParam = &pre.candid;
        pre.candid.motionMap = pre.motionMap.empty() ? nullptr : pre.motionMap.data();
        preProcessBlock(t, pre);
    }
    t.piece("\n\n[process]\n");
    t.piece("====InputImage\n");
    t.piece("imageNum:%u\n", 3u);
    for (unsigned i = 0; i < 3; ++i) imageSection(t, images[i], i, dumpName);
    processBlock(t, in);
    std::fclose(f);
}

void dumpOutputImage(const Image& image0, const std::string& dumpName) {
    DIZ_LOGI(ALGO_FACERESTORE, "dump output");
    const Image::Plane& p = image0.planes[0];
    char path[512];
    std::snprintf(path, sizeof(path), "%sfrdump/%s_frdump_%ux%u_%ux%u_out.NV21", DIZDump::getDumpPath().c_str(),
                  dumpName.c_str(), static_cast<unsigned>(image0.imageWidth), static_cast<unsigned>(image0.imageHeight),
                  static_cast<unsigned>(p.stride), static_cast<unsigned>(p.scanline));
    DIZDump::createDumpDirectory(frdumpFolder());
    const std::vector<uint8_t> bytes = froverlay::pictureBytes(image0, true);
    DIZDump::dumpImage(path, bytes.data(), bytes.size());
}

bool preProcessFacesForDrawing(sFaceRestoreProcessFaceInfo& info, sFaceRestoreFace faces[kBackupFaces]) {
    std::lock_guard<std::mutex> lock(gBackupLock);
    if (!gPreBackup.valid) return false;
    info = gPreBackup.faceInfo;
    std::copy(gPreBackup.faces, gPreBackup.faces + kBackupFaces, faces);
    info.faces = faces;
    return true;
}

}  // namespace facerestorev2
}  // namespace android
