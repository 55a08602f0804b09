// Couple HDR's debug files. Files that do not open or read are logged and skipped.
#include "couplehdr/CoupleHdrDump.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android::chdr {

namespace {

constexpr const char* kFolderV4 = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";
constexpr size_t kNameBytes = 256;
constexpr size_t kPathBytes = 200;

// The formatted text, or empty when it does not fit the buffer size.
std::string bounded(size_t bytes, const char* format, ...) {
    char out[kNameBytes];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, std::min(bytes, sizeof(out)), format, args);
    va_end(args);
    return n < 0 || size_t(n) >= std::min(bytes, sizeof(out)) ? std::string() : std::string(out, size_t(n));
}

std::string folder(bool v4) { return v4 ? kFolderV4 : DIZDump::getDumpPath() + "hdrdump/"; }

const char* text(const char* s) { return s != nullptr ? s : ""; }

void faceSection(FILE* f, const FaceInfo* face) {
    const int32_t n = face != nullptr ? face->nFace : 0;
    std::fprintf(f, "face info start\n");
    std::fprintf(f, "face_count:%d\n", n);
    const int32_t shown = std::clamp(n, 0, 10);
    for (int k = 0; k < shown && face->rcFace != nullptr && face->lFaceOrient != nullptr; ++k) {
        const int32_t* r = face->rcFace[k];
        std::fprintf(f, "top:%d_bottom:%d_left:%d_right:%d_orient:%d\n", r[1], r[3], r[0], r[2], face->lFaceOrient[k]);
    }
    std::fprintf(f, "face info end\n\n");
}

void denoiseSection(FILE* f, uint8_t enabled, const CoupleHdrParam& m, const DenoiseParams& d) {
    std::fprintf(f, "denoise params start\n");
    std::fprintf(f, "bDenoiseEnabled:%d\n", int(enabled));
    std::fprintf(f, "iso_value:%d\n", m.iso);
    std::fprintf(f, "LuminDenoiseLevel:%d\n", d.LuminDenoiseLevel);
    std::fprintf(f, "ColorDenoiseLevel:%d\n", d.ColorDenoiseLevel);
    std::fprintf(f, "RingNoiseLevel:%d\n", d.RingNoiseLevel);
    std::fprintf(f, "SharpLevel:%d\n", d.SharpLevel);
    std::fprintf(f, "denoise params end\n\n");
}

void versionLine(FILE* f, const VersionRecord* v) {
    std::fprintf(f, "hdrApiGetHDRVersion:%s, BuildDate:%s, CopyRight:%s", v != nullptr ? text(v->version) : "",
                 v != nullptr ? text(v->buildDate) : "", v != nullptr ? text(v->notice) : "");
}

FILE* openText(const char* path) {
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) DIZ_LOGE(ALGO_COUPLEHDR, "failed to open %s", path);
    return f;
}

}  // namespace

std::string dumpPrefix(AlgoProcessData* data, bool v4) {
    std::string title;
    if (!v4 && data != nullptr && data->pParamsHolder != nullptr) title = data->pParamsHolder->getValue("picture_title");
    // The title names files inside the dump folder, never a path.
    if (!title.empty() && !faceinfo::safeDumpName(title)) {
        DIZ_LOGE(ALGO_COUPLEHDR, "picture_title %s is not a file name, the dumps are named by the time", title.c_str());
        title.clear();
    }
    if (!title.empty()) return title.substr(0, kNameBytes - 1);
    char now[128] = {};
    getFormatTime(now, sizeof(now));
    return now;
}

void vimoCHdrDump(bool v4, const void* data, int32_t width, int32_t height, const char* name, size_t limit) {
    // A name that did not fit its buffer comes empty: no dump under the bare size, where every
    // such dump would land in one file.
    const bool named = name != nullptr && *name != '\0';
    const std::string path = !named ? std::string()
                             : v4   ? bounded(kPathBytes, "%s%s_%dx%d.nv21", kFolderV4, name, width, height)
                                    : bounded(kPathBytes, "%s%s_%dx%d.yuv", folder(false).c_str(), name, width, height);
    const int64_t want = width > 0 && height > 0 ? int64_t(width) * height * 3 / 2 : 0;
    const size_t bytes = std::min(size_t(want), limit);
    const int length = int(std::min<int64_t>(want, INT32_MAX));
    const int fd = path.empty() ? -1 : dizfs::open(path.c_str(), O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_COUPLEHDR, "failed to write dump, length: %d ", length);
        return;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t done = 0; p != nullptr && done < bytes;) {
        const ssize_t n = ::write(fd, p + done, bytes - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    if (v4)
        DIZ_LOGI(ALGO_COUPLEHDR, "write dump path: %s, length: %d ", path.c_str(), length);
    else
        DIZ_LOGE(ALGO_COUPLEHDR, "write dump path: %s, length: %d ", path.c_str(), length);
}

void dumpPlanes(bool v4, const DizBufferPlanes& p, const char* name) {
    const size_t limit = p.allocSize != 0 ? p.allocSize : p.size;
    vimoCHdrDump(v4, p.planes[0].data, int32_t(p.planes[0].rowStride), int32_t(p.planes[0].scanline), name, limit);
}

std::string inputDumpName(bool v4, const std::string& prefix, int i, const DizBufferPlanes& in,
                          const DizBufferPlanes& in0, int32_t iso, int64_t frameId) {
    if (v4)
        return bounded(kNameBytes, "chdr_%s_%d_%ux%u_iso%d_idx%lld", prefix.c_str(), i, in0.planes[0].rowStride,
                       in0.planes[0].scanline, iso, static_cast<long long>(frameId));
    return bounded(kNameBytes, "chdr_%s_%d_%dx%d_iso%d_idx%lld", prefix.c_str(), i, int(in.width), int(in.height), iso,
                   static_cast<long long>(frameId));
}

std::string originalDumpName(const std::string& prefix, int i, const DizBufferPlanes& in, int32_t iso,
                             int64_t frameId) {
    return bounded(kNameBytes, "chdr_original_%s_%d_%dx%d_iso%d_idx%lld", prefix.c_str(), i, int(in.width),
                   int(in.height), iso, static_cast<long long>(frameId));
}

std::string resultDumpName(bool v4, const std::string& prefix, const DizBufferPlanes& in0, int32_t iso) {
    return bounded(kNameBytes, v4 ? "chdr_%s_out_%ux%u_iso%d" : "chdr_%s_out_%dx%d_iso%d", prefix.c_str(),
                   in0.planes[0].rowStride, in0.planes[0].scanline, iso);
}

std::string paramTextPath(bool v4, const std::string& prefix, const DizBufferPlanes& in0, int32_t iso,
                          int64_t frameId) {
    if (v4)
        return bounded(kPathBytes, "%schdr_params_dump_%s_%ux%u_iso%d_idx%lld.txt", kFolderV4, prefix.c_str(),
                       in0.planes[0].rowStride, in0.planes[0].scanline, iso, static_cast<long long>(frameId));
    return bounded(kPathBytes, "%schdr_params_dump_%s.txt", folder(false).c_str(), prefix.c_str());
}

void writeParamText(const char* path, const Hdr2FrameEngine& e, const ParamTextRecords& r) {
    FILE* f = openText(path);
    if (f == nullptr) return;
    const auto& h = *static_cast<const HdrParamsV4*>(r.hdr);
    const DenoiseParams& d = *r.denoise;
    const CoupleHdrParam& m = *r.meta;
    faceSection(f, r.face);
    std::fprintf(f, "hdr params start\n");
    std::fprintf(f, "Tonelength:%d\nContrast:%d\nBrightness:%d\nSaturation:%d\nSceneType:%d\nMFNRIndex:%d\n"
                    "NorFrameNum:%d\n",
                 h.Tonelength, h.Contrast, h.Brightness, h.Saturation, h.SceneType, h.MFNRIndex, h.NorFrameNum);
    std::fprintf(f, "cameraMode:%d\nInputMode:%d\n", e.cameraMode, e.InputMode);
    std::fprintf(f, "EV[0]:%d\nEV[1]:%d\niImgOri:%d\n", m.evList[0], m.evList[1], h.iImgOri);
    std::fprintf(f, "hdr params end\n\n");
    denoiseSection(f, e.bDenoiseEnabled, m, d);
    std::fprintf(f, "other infomation start\n");
    std::fprintf(f, "i32EnableFD:%d\ni32SceneRatio:%d\n", h.i32EnableFD, h.i32SceneRatio);
    std::fprintf(f, "lux:%f\nhdrscop:%d\n", double(m.lux), m.hdrScope);
    std::fprintf(f, "DenoiserType:%d\nneedNc:%ld\n", d.DenoiserType, long(d.needNcf));
    std::fprintf(f, "varx:%f\nmaxgyro:%f\nbypassChdr:%d\naiScene:%d\n", double(m.scene.varSharpness), double(m.scene.maxGyro),
                 int(m.scene.bypassDecision), m.scene.aiScene);
    std::fprintf(f, "other infomation end\n\n");
    versionLine(f, r.version);
    std::fclose(f);
}

void writeParamText(const char* path, const Hdr2FrameEngineV2& e, const ParamTextRecords& r) {
    FILE* f = openText(path);
    if (f == nullptr) return;
    const auto& h = *static_cast<const HdrParamsV2*>(r.hdr);
    const DenoiseParams& d = *r.denoise;
    const CoupleHdrParam& m = *r.meta;
    faceSection(f, r.face);
    std::fprintf(f, "hdr params start\n");
    std::fprintf(f, "Tonelength:%d\nBrightness:%d\nSaturation:%d\nSceneType:%d\n", h.Tonelength, h.Brightness,
                 h.Saturation, h.SceneType);
    std::fprintf(f, "cameraMode:%d\nEV[0]:%d\nEV[1]:%d\n", e.cameraMode, m.evList[0], m.evList[1]);
    std::fprintf(f, "hdr params end\n\n");
    denoiseSection(f, e.bDenoiseEnabled, m, d);
    std::fprintf(f, "other infomation start\n");
    std::fprintf(f, "i32EnableFD          : %d\n", h.i32EnableFD);
    std::fprintf(f, "i32SceneRatio        : %d\n", h.i32SceneRatio);
    std::fprintf(f, "lux                  : %f\n", double(m.lux));
    std::fprintf(f, "hdrscop              : %d\n", m.hdrScope);
    std::fprintf(f, "faceLumaRatio        : %f\n", double(m.exposure.faceLumaRatio));
    std::fprintf(f, "aecShortGain         : %f\n", double(m.exposure.aecShortGain));
    std::fprintf(f, "drcGain              : %f\n", double(m.exposure.drcGain));
    std::fprintf(f, "darkBoostGain        : %f\n", double(m.exposure.darkBoostGain));
    std::fprintf(f, "currentOeRatio       : %d\n", m.exposure.currentOeRatio);
    std::fprintf(f, "curBv                : %d\n", m.exposure.curBv);
    std::fprintf(f, "aishutExistMotion    : %d\n", m.exposure.aishutExistMotion);
    std::fprintf(f, "b2d                  : %d\n", m.exposure.b2d);
    std::fprintf(f, "currentOeLtm         : %d\n", m.exposure.currentOeLtm);
    std::fprintf(f, "DenoiserType         : %d\n", d.DenoiserType);
    std::fprintf(f, "needNcf              : %ld\n", long(d.needNcf));
    std::fprintf(f, "extension            : %d\n", int(e.extension));
    std::fprintf(f, "motion               : %d\n", int(e.motion));
    std::fprintf(f, "other infomation end\n\n");
    versionLine(f, r.version);
    std::fclose(f);
}

void replaceInputs(bool v4, const DizBufferPlanes* planes) {
    for (int i = 0; i < 2; ++i) {
        const std::string path = v4 ? bounded(kNameBytes, "%schdrin%d.yuv", kFolderV4, i)
                                    : bounded(kNameBytes, "%schdrin%d.yuv", folder(false).c_str(), i);
        const int fd = path.empty() ? -1 : dizfs::open(path.c_str(), O_RDONLY | O_CREAT, 0777);
        if (fd < 0) {
            DIZ_LOGE(ALGO_HDR, "open %s failed.", path.c_str());
            continue;
        }
        const DizBufferPlanes& p = planes[i];
        const size_t want = size_t(p.planes[0].rowStride) * p.planes[0].scanline * 3 / 2;
        // Never past the buffer that plane 0 starts.
        const size_t room = p.allocSize != 0 ? p.allocSize : p.size;
        const size_t bytes = std::min(want, room);
        auto* dst = static_cast<uint8_t*>(p.planes[0].data);
        ssize_t total = dst != nullptr ? 0 : -1;
        while (dst != nullptr && size_t(total) < bytes) {
            const ssize_t n = ::read(fd, dst + total, bytes - size_t(total));
            if (n < 0) total = -1;
            if (n <= 0) break;
            total += n;
        }
        ::close(fd);
        if (total < 0)
            DIZ_LOGE(ALGO_HDR, "read %s failed.", path.c_str());
        else
            DIZ_LOGI(ALGO_HDR, "read %s with length %d", path.c_str(), int(total));
    }
}

}  // namespace android::chdr
