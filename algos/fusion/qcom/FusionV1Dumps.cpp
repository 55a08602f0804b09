// Zoom fusion, first generation: the debug dumps of a run (input and output images by dump mode,
// the engine's parameter text) and the dump index.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "fusion/qcom/FusionDumpFiles.h"
#include "fusion/qcom/VimoFusion.h"

namespace android {
namespace fusion {

namespace {

constexpr size_t kTextBytes = 2048;

unsigned u(int v) { return static_cast<unsigned>(v); }

bool masterIn(int mode) { return mode == 1 || mode == 3 || mode == 5; }
bool auxIn(int mode) { return mode == 2 || mode == 3 || mode == 5; }
bool outputOut(int mode) { return mode == 4 || mode == 5; }

long buildOfLibrary() {
    if (fusion_handle.GetVersion == nullptr) return 0;
    const auto* v = static_cast<const ARC_TCIOZ_VERSION*>(fusion_handle.GetVersion());
    return v != nullptr ? static_cast<long>(v->lBuild) : 0;
}

void cameraLine(dumpfiles::Text& text, const ARC_TCIOZ_CAMERABLOCK& b, const ArcRect& crop) {
    text.add("%d,%llu,%lld,%llu,%lld,%f,%d,%d,%d,%d,%d,%d,%d,%d\n", b.iso, static_cast<unsigned long long>(b.values[0]),
             static_cast<long long>(b.values[1]), static_cast<unsigned long long>(b.values[2]),
             static_cast<long long>(b.values[3]), static_cast<double>(b.focusDistance), b.focusRect.left,
             b.focusRect.top, b.focusRect.right, b.focusRect.bottom, crop.left, crop.top, crop.right, crop.bottom);
}

void rectLine(dumpfiles::Text& text, const ArcRect& r) { text.add("%d,%d,%d,%d\n", r.left, r.top, r.right, r.bottom); }

void imageLine(dumpfiles::Text& text, const ASVLOffscreen& image, const DateTime& t, int index, int camera) {
    char name[256];
    dumpfiles::inputName(name, sizeof(name), "", t, index, image, camera);
    text.add("%s,%d,%d,%d,%d\n", name, image.pi32Pitch[0], image.pi32Pitch[1], image.pi32Pitch[2], image.pi32Pitch[3]);
}

}  // namespace

int m_nDumpIndex = 0;

void DumpYUVData(ASVLOffscreen* image, const char* path) {
    if (image == nullptr || path == nullptr || image->ppu8Plane[0] == nullptr || image->ppu8Plane[1] == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    const int fd = dumpfiles::open(path);
    if (fd < 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] fileopen  error: %d", errno);
        return;
    }
    const dumpfiles::PlaneBytes b = dumpfiles::writeNv21(fd, *image);
    if (b.luma < 0 || b.chroma < 0) DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] dump of %s incomplete", path);
    ::close(fd);
}

void DumpBuffer(void* data, int size, const char* path) {
    if (data == nullptr || path == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    if (size <= 0) return;
    const int fd = dumpfiles::open(path);
    if (fd < 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]: create file %s failed", path);
        return;
    }
    if (!dumpfiles::writeAll(fd, data, static_cast<size_t>(size))) DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] dump of %s incomplete", path);
    ::close(fd);
}

void DumpText(void* data, int size, const char* path) { DumpBuffer(data, size, path); }

void DumpBufferIfNeeded(ASVLOffscreen& master, ASVLOffscreen& aux, ASVLOffscreen& output, DateTime* time, int index,
                        ARC_TCIOZ_RATIOPARAM& ratio, bool afterRun) {
    if (time == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    const DateTime& t = *time;
    const std::string folder = dumpfiles::folder();
    char name[512];
    if (!afterRun) {
        if (masterIn(m_nDumpYUV)) {
            dumpfiles::inputName(name, sizeof(name), folder.c_str(), t, index, master, m_FusionMasterCamera);
            DumpYUVData(&master, name);
        }
        if (auxIn(m_nDumpYUV)) {
            dumpfiles::inputName(name, sizeof(name), folder.c_str(), t, index, aux, m_FusionAuxCamera);
            DumpYUVData(&aux, name);
        }
        return;
    }
    if (!outputOut(m_nDumpYUV)) return;
    std::snprintf(name, sizeof(name),
                  "%sIMG_%04u%02u%02u%02u%02u%02u_%d_%uX%u_out_ratio_w%.2f_tl%.2f_UW%.2f_Ver%ld_FR%d.NV21",
                  folder.c_str(), u(t.year + 1900), u(t.month + 1), u(t.day), u(t.hour), u(t.minute), u(t.second),
                  index, u(output.i32Width), u(output.i32Height), static_cast<double>(ratio.currzoom[0]),
                  static_cast<double>(ratio.currzoom[1]), static_cast<double>(ratio.currzoom[2]), buildOfLibrary(),
                  ratio.result);
    DumpYUVData(&output, name);
}

void DumpFusionParameters(const char* path, ARC_TCIOZ_CAMERAIMAGEINFO& info, ARC_TCIOZ_RATIOPARAM& ratio,
                          ARC_TCIOZ_CAMERAPARAM& camera, ASVLOffscreen& master, ASVLOffscreen& aux, DateTime* time) {
    char* block = path != nullptr && time != nullptr
                      ? static_cast<char*>(DIZMemTrace::Native::malloc(kTextBytes, dizBaseName(__FILE__), __LINE__))
                      : nullptr;
    if (block == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    dumpfiles::Text text(block, kTextBytes);
    const ARC_TCIOZ_INITPARAM& init = initParam;
    text.add("%d\n", init.defaultCameraId);
    text.add("%f,%f,%f\n", static_cast<double>(init.fov[0]), static_cast<double>(init.fov[1]),
             static_cast<double>(init.fov[2]));
    text.add("%f\n", 0.6);
    text.add("%f,%f,%f\n", static_cast<double>(fMappedFOVRatio[0]), static_cast<double>(fMappedFOVRatio[1]),
             static_cast<double>(fMappedFOVRatio[2]));
    text.add("%d,%d,%d\n", init.cameraId[0], init.cameraId[1], init.cameraId[2]);
    text.add("mwStereoParams.bin,%d,NULL,0,mtStereoParams.bin,%d\n", 3946, 1675);
    for (const auto& c : info.camera) text.add("%d,%d,%d,%d\n", c[0], c[1], c[2], c[3]);
    rectLine(text, ratio.CameraViewRect);
    for (const ArcRect& r : ratio.pCameraImageRect) rectLine(text, r);
    for (int i = 0; i < 3; ++i) cameraLine(text, camera.camera[i], camera.inputCrop[i]);
    text.add("%d\n", camera.word288);
    for (const ARC_TCIOZ_CAMERABLOCK& b : camera.camera) {
        // Faces only as far as the block's array goes (none in this generation).
        const int count = b.faces.faces != nullptr && b.faces.count > 0 ? b.faces.count : 0;
        text.add("%d", count);
        for (int f = 0; f < count && f < kFaceRects; ++f)
            text.add(",%d,%d,%d,%d", b.faces.faces[f].left, b.faces.faces[f].top, b.faces.faces[f].right,
                     b.faces.faces[f].bottom);
        text.add("\n");
    }
    imageLine(text, master, *time, m_nDumpIndex, m_FusionMasterCamera);
    imageLine(text, aux, *time, m_nDumpIndex, m_FusionAuxCamera);
    DumpBuffer(block, static_cast<int>(text.length()), path);
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
}

}  // namespace fusion
}  // namespace android
