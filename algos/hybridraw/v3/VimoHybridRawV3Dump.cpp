// Staged hybrid raw's image dumps (with "vendor.camera.hybrid.raw.debug"): the writers, raw
// align's input frames, stage one's outputs, each under "hybridRawDump/" of the dump folder.
#include <cstdio>
#include <string>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

void hybridRawDumpRawV3(const char* data, const char* path, int width, int height) {
    hybridraw::dumpRaw(data, path, width, height);
}

void hybridRawDumpOutImageV3(const char* plane0, const void* plane1, const char* path, int width, int height) {
    hybridraw::dumpTwoPlanes(plane0, plane1, path, width, height);
}

namespace hybridraw3 {

namespace {

std::string dumpDir() { return DIZDump::getDumpPath() + "hybridRawDump/"; }

// "<dir><name>_rawdump_<w>x<h><suffix>" (suffix a format taking nothing or one unsigned).
std::string dumpPath(unsigned w, unsigned h, const char* suffix, unsigned index = 0) {
    char tail[64];
    std::snprintf(tail, sizeof(tail), suffix, index);
    char path[512];
    std::snprintf(path, sizeof(path), "%s%s_rawdump_%ux%u%s", dumpDir().c_str(), gDumpName.c_str(), w, h, tail);
    return path;
}

}  // namespace

bool dumpsOn() {
    if (!hybridraw::textDumpOn()) return false;
    createDumpDirectory(dumpDir());
    return true;
}

void dumpImage(const ::Image& image, const char* suffix, unsigned index) {
    const std::string path =
        dumpPath(static_cast<unsigned>(image.imageWidth), static_cast<unsigned>(image.imageHeight), suffix, index);
    hybridRawDumpRawV3(reinterpret_cast<const char*>(image.planes[0].data), path.c_str(), image.planes[0].stride,
                       image.planes[0].scanline);
}

void dumpP010(const DizBufferPlanes& planes, const char* suffix) {
    const DizBufferPlane& y = planes.planes[0];
    const std::string path = dumpPath(y.rowStride, y.scanline, suffix);
    hybridRawDumpOutImageV3(static_cast<const char*>(y.data), planes.planes[1].data, path.c_str(),
                            static_cast<int>(y.rowStride), static_cast<int>(y.scanline));
}

void dumpInputs(const VimoHybridRaw3& object) {
    for (uint32_t i = 0; i < object.inputImageNum; ++i) dumpImage(object.inputImages[i], "_%02u.raw", i);
}

void dumpStageOneOutputs(const VimoHybridRaw3& object, const HybridRawProcess_OutputParamsV3& out) {
    dumpP010(object.outputPlanes, "_out.p010");
    if (out.grayImage != nullptr) dumpImage(*out.grayImage, "_out_gray.gray");
    if (out.linearImage != nullptr) dumpImage(*out.linearImage, "_out_linear.gray");
    if (out.spotLightImage != nullptr) dumpImage(*out.spotLightImage, "_out_spotlight.gray");
}

}  // namespace hybridraw3
}  // namespace android
