// Dual fusion's debug dumps: input and output images by dump mode, the engine's parameter text
// and the dump index.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "fusion/qcom/FusionDumpFiles.h"
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"

namespace android {
namespace fusion {

namespace {

constexpr size_t kTextBytes = 2048;
int gDumpIndex = 0;

unsigned u(int v) { return static_cast<unsigned>(v); }

}  // namespace

long gDualFusionBuild = 0;

int dualDumpIndex() { return gDumpIndex; }
void dualSetDumpIndex(int index) { gDumpIndex = index; }
void dualAdvanceDumpIndex() { gDumpIndex = dumpfiles::nextIndex(gDumpIndex); }

void dualDumpYUVData(const ASVLOffscreen* image, const char* fileName) { dumpfiles::writeImage(image, fileName, ""); }

void DualDumpBufferIfNeeded(int mode, const DualDumpImages& images, const DateTime& t, int index, bool afterEngine,
                            bool engineFailed) {
    if (mode < 1 || mode > 5) return;
    const std::string folder = dumpfiles::folder();
    char name[512];
    if (!afterEngine) {
        const bool master = mode == 1 || mode == 3 || mode == 5;
        const bool aux = mode == 2 || mode == 3 || mode == 5;
        if (master && images.master != nullptr) {
            dumpfiles::inputName(name, sizeof(name), folder.c_str(), t, index, *images.master, 0);
            dualDumpYUVData(images.master, name);
        }
        if (aux && images.aux != nullptr) {
            dumpfiles::inputName(name, sizeof(name), folder.c_str(), t, index, *images.aux, 1);
            dualDumpYUVData(images.aux, name);
        }
        return;
    }
    if ((mode == 4 || mode == 5) && images.output != nullptr) {
        std::snprintf(name, sizeof(name), "%sIMG_%u%u%u%u%u%u_%d_%uX%u_out_ratio_Ver%ld_FusionResult%d.NV21",
                      folder.c_str(), u(t.year + 1900), u(t.month + 1), u(t.day), u(t.hour),
                      u(t.minute), u(t.second), index, u(images.output->i32Width), u(images.output->i32Height),
                      gDualFusionBuild, engineFailed ? 1 : 0);
        dualDumpYUVData(images.output, name);
    }
}

void dualParameterFileName(char* out, size_t size, const DateTime& t, int index) {
    dumpfiles::parameterName(out, size, t, index);
}

void DualDumpFusionParameters(const char* fileName, const ARC_DCIOZ_INITPARAM& init, const JsonParamsFusion& json,
                              const ARC_DCIOZ_CAMERAIMAGEINFO& info, const ARC_DCIOZ_RATIOPARAM& ratio,
                              const ARC_DCIOZ_CAMERAPARAM& camera, const ASVLOffscreen& master,
                              const ASVLOffscreen& aux, const DateTime& t, int index) {
    char* text = fileName != nullptr
                     ? static_cast<char*>(DIZMemTrace::Native::malloc(kTextBytes, dizBaseName(__FILE__), __LINE__))
                     : nullptr;
    if (text == nullptr) {
        DIZ_LOGE(ALGO_PF, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    auto block = [&](const ARC_DCIOZ_CAMERABLOCK& b, int* at) {
        int32_t words[3];
        std::memcpy(words, b.reserved64, sizeof(words));
        *at += std::snprintf(text + *at, kTextBytes - static_cast<size_t>(*at),
                             "%d,%llu,%lld,%lld,%lld,%f,%d,%d,%d,%d,%d,%d,%d,%d\n", b.iso,
                             static_cast<unsigned long long>(b.values[0]), static_cast<long long>(b.values[1]),
                             static_cast<long long>(b.values[2]), static_cast<long long>(b.values[3]),
                             static_cast<double>(b.focusDistance), b.focusFlag, b.focusRect.left, b.focusRect.top,
                             b.focusRect.right, b.focusRect.bottom, words[0], words[1], words[2]);
    };
    const auto& c = info.camera;
    const ArcRect &v = ratio.viewRect, &m = ratio.ultraWideImageRect, &w = ratio.wideImageRect;
    int at = std::snprintf(text, kTextBytes,
                           "%d\n%f,%f\n%f\n%d,%d\nmwStereoParams.bin,%d,NULL,0,mtStereoParams.bin,%d\n%d,%d,%d,%d\n%d,%d,%d,"
                           "%d\n%d,%d,%d,%d\n%d,%d,%d,%d\n%d,%d,%d,%d\n",
                           json.defaultCameraId, static_cast<double>(init.fov[0]), static_cast<double>(init.fov[1]), 0.6,
                           init.cameraId[0], init.cameraId[1], 3946, 1675, c[0][0], c[0][1], c[0][2], c[0][3], c[1][0],
                           c[1][1], c[1][2], c[1][3], v.left, v.top, v.right, v.bottom, m.left, m.top, m.right, m.bottom,
                           w.left, w.top, w.right, w.bottom);
    for (const ARC_DCIOZ_CAMERABLOCK& b : camera.camera)
        if (at >= 0 && static_cast<size_t>(at) < kTextBytes) block(b, &at);
    for (int k = 0; k < 3 && at >= 0 && static_cast<size_t>(at) < kTextBytes; ++k) {
        const ASVLOffscreen& img = k == 1 ? master : aux;
        if (k == 0)
            at += std::snprintf(text + at, kTextBytes - static_cast<size_t>(at), "%d\n%d", camera.word192, camera.word228);
        else
            at += std::snprintf(text + at, kTextBytes - static_cast<size_t>(at),
                                "\nIMG_%04u%02u%02u%02u%02u%02u_%d_%dX%d_[%d]1000000_V1000000.NV21,%d,%d,%d,%d%s",
                                u(t.year + 1900), u(t.month + 1), u(t.day), u(t.hour), u(t.minute), u(t.second), index,
                                img.i32Width, img.i32Height, k - 1, img.pi32Pitch[0], img.pi32Pitch[1], img.pi32Pitch[2],
                                img.pi32Pitch[3], k == 2 ? "\n" : "");
    }
    const size_t length = at < 0 ? 0 : std::min(static_cast<size_t>(at), kTextBytes - 1);
    const int fd = dumpfiles::open(fileName);
    if (fd < 0) {
        DIZ_LOGE(ALGO_FUSION, "create file %s failed", fileName);
    } else {
        dumpfiles::writeAll(fd, text, length + 1);
        ::close(fd);
    }
    DIZMemTrace::Native::free(text, dizBaseName(__FILE__), __LINE__);
}

}  // namespace fusion
}  // namespace android
