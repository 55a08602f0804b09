// Face rectify, staged generation: the parameter text and raw image files of the dump switch.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZAlgoBase_V2.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"

namespace android {
namespace fdcv3 {

namespace {

constexpr size_t kLineBytes = 512;
constexpr int kMaskWidth = 640, kMaskHeight = 480;

// One line formatted into a buffer of the given size (longer lines are cut there).
void appendLine(std::string& out, size_t bytes, const char* format, ...) __attribute__((format(printf, 3, 4)));
void appendLine(std::string& out, size_t bytes, const char* format, ...) {
    std::vector<char> line(std::max<size_t>(bytes, 1));
    va_list args;
    va_start(args, format);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    out += line.data();
}

uint32_t asU(int32_t v) { return static_cast<uint32_t>(v); }

uint32_t frameBytes(const Image& image) {
    return static_cast<uint32_t>(static_cast<uint64_t>(asU(image.planes[0].stride)) * asU(image.planes[0].scanline) * 3 / 2);
}

}  // namespace

std::string folder() { return DIZDump::getDumpPath() + "fdcdump/"; }

void dumpPixels(const std::string& path, const void* pixels, size_t bytes) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) DIZDump::createDumpDirectory(path.substr(0, slash + 1));
    DIZDump::dumpImage(path.c_str(), pixels, bytes);
}

std::string imageFileName(const char* format, const char* prefix, const Image& image) {
    char name[kLineBytes] = {};
    std::snprintf(name, sizeof(name), format, prefix, asU(image.imageWidth), asU(image.imageHeight),
                  asU(image.planes[0].stride), asU(image.planes[0].scanline));
    return name;
}

void dumpFrame(const std::string& path, const Image& image) {
    if (image.planes[0].data != nullptr) dumpPixels(path, image.planes[0].data, frameBytes(image));
}

std::string imageBlock(const Image& image, const char* prefix, const char* nameFormat) {
    std::string out;
    appendLine(out, kLineBytes, "imageWidth:%u\nimageHeight:%u\nnumPlane:%u\n", asU(image.imageWidth),
               asU(image.imageHeight), asU(image.numPlane));
    for (uint32_t i = 0; i < Image::kMaxPlanes; ++i)
        appendLine(out, kLineBytes, "planes%u-stride|scanline|fd:%u,%u,%d\n", i, asU(image.planes[i].stride),
                   asU(image.planes[i].scanline), image.planes[i].fd);
    appendLine(out, kLineBytes, "imageSize:%u\nimageBufferSize:%u\nbufferType:%u\norientation:%u\nformat:%u\n",
               asU(image.imageSize), asU(image.imageBufferSize), asU(image.bufferType), asU(image.orientation),
               asU(image.format));
    if (nameFormat != nullptr) {
        const std::string name = imageFileName(nameFormat, prefix, image);
        appendLine(out, kLineBytes, "fileName:%s\n", name.c_str());
        dumpFrame(folder() + name, image);
    }
    return out;
}

std::string imagesBlock(const InputImage* images, const char* prefix, const char* nameFormat, bool onlyFirstNamed) {
    std::string out;
    appendLine(out, kLineBytes, "====InputImage\n");
    const uint32_t count = images != nullptr && images->image != nullptr ? images->imageNum : 0;
    appendLine(out, kLineBytes, "imageNum:%u\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        appendLine(out, kLineBytes, "========image[%u]\n", i);
        const Image& image = images->image[i];
        if (image.planes[0].data == nullptr) {
            appendLine(out, kLineBytes, "null\n");
            continue;
        }
        out += imageBlock(image, prefix, onlyFirstNamed && i != 0 ? nullptr : nameFormat);
    }
    return out;
}

std::string paramBlock(const FDCProcessParams& p) {
    std::string out;
    appendLine(out, kLineBytes, "\n====FDCProcessParams\n");
    const FDCRect& z = p.stZoomCropRegion;
    const FDCRect& m = p.microModeRect;
    appendLine(out, kLineBytes, "stZoomCropRegion:%u,%u,%u,%u\n", z.left, z.top, z.right, z.bottom);
    appendLine(out, kLineBytes, "microModeRect:%u,%u,%u,%u\n", m.left, m.top, m.right, m.bottom);
    appendLine(out, kLineBytes, "envLux:%f\nnMode:%d\nfaceCnt:%d\nisMicroMode:%d\nprocType:%d\nzoomRatio:%f\n",
               static_cast<double>(p.envLux), p.nMode, p.faceCnt, p.isMicroMode, p.procType,
               static_cast<double>(p.zoomRatio));
    if (p.reseverdDataTag[0] != nullptr) {
        // A slot without data names no value.
        const int32_t value = p.reseverdData[0] != nullptr ? *static_cast<const int32_t*>(p.reseverdData[0]) : 0;
        appendLine(out, kLineBytes, "reseverdDataTag[0]:%s,%d,%d\n", p.reseverdDataTag[0], value,
                   p.reseverdDataSize[0]);
    }
    for (int slot : {1, 2})
        if (p.reseverdDataTag[slot] != nullptr)
            appendLine(out, kLineBytes, "reseverdDataTag[%d]:%s,need-allocation,%d\n", slot, p.reseverdDataTag[slot],
                       p.reseverdDataSize[slot]);
    return out;
}

std::string scenePart(const FDCSceneInfo* scene, const char* prefix) {
    std::string out;
    if (scene == nullptr) return out;
    appendLine(out, kLineBytes, "\n========pSceneInfo\n");
    appendLine(out, kLineBytes, "lineData:");
    for (size_t i = 0; i < scene->lineData.size(); ++i) {
        const FDCLineEntry& l = scene->lineData[i];
        if (i != 0) out += ",";
        appendLine(out, kLineBytes, "(%f,%f,%f,%f,%f,%f,%f)", static_cast<double>(l[0]), static_cast<double>(l[1]),
                   static_cast<double>(l[2]), static_cast<double>(l[3]), static_cast<double>(l[4]),
                   static_cast<double>(l[5]), static_cast<double>(l[6]));
    }
    out += "\n";
    const size_t longest =
        std::max({scene->headBoxStr.size(), scene->confidencesStr.size(), scene->landmarksStr.size()});
    if (longest != 0) {
        appendLine(out, 2 * longest, "faceData-headBoxStr:%s\n", scene->headBoxStr.c_str());
        appendLine(out, 2 * longest, "faceData-confidencesStr:%s\n", scene->confidencesStr.c_str());
        appendLine(out, 2 * longest, "faceData-landmarksStr:%s\n", scene->landmarksStr.c_str());
    }
    char name[kLineBytes] = {};
    std::snprintf(name, sizeof(name), "%s_fdcdump_process_mask_%ux%u.gray", prefix, kMaskWidth, kMaskHeight);
    appendLine(out, kLineBytes, "maskData:%s\n", name);
    if (scene->maskData != nullptr)
        dumpPixels(folder() + name, scene->maskData, static_cast<size_t>(kMaskWidth) * kMaskHeight);
    return out;
}

int appendSection(const char* path, const std::string& text) {
    if (path == nullptr || path[0] == '\0') {
        DIZ_LOGE(ALGO_RECTIFY, "dumpTxtPath is null!");
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "saveParametes dumpTxtPath:%s", path);
    const std::string name = path;
    DIZDump::createDumpDirectory(name.substr(0, name.rfind('/') + 1));
    FILE* fp = dizfs::fopen(path, "a+");
    if (fp == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "open file fail :%s", path);
        return -1;
    }
    std::fwrite(text.data(), 1, text.size(), fp);
    std::fclose(fp);
    return 0;
}

int dumpProcessParams(const char* path, InputImage* images, const FDCProcessParams& params, const char* prefix) {
    if (path == nullptr || path[0] == '\0') {
        DIZ_LOGE(ALGO_RECTIFY, "dumpTxtPath is null!");
        return -1;
    }
    std::string text = "\n\n[process]\n";
    text += imagesBlock(images, prefix, "%s_fdcdump_process_src_%ux%u_%ux%u.NV21", false);
    text += paramBlock(params);
    text += scenePart(params.pSceneInfo, prefix);
    return appendSection(path, text);
}

int dumpPreProcess(const char* path, const FDCInitParams& init, InputImage* images, const FDCProcessParams& params,
                   const char* prefix) {
    std::string text;
    const char* version = DIZAlgoBase_V2::getVersion("/odm/lib64/libFaceDistortionCorrection.so");
    appendLine(text, kLineBytes, "FDC Algorithm\nVersion: %s\n", version != nullptr ? version : "null");
    appendLine(text, kLineBytes, "\n\n[init]\n");
    appendLine(text, kLineBytes, "====FDCInitParams\n");
    appendLine(text, kLineBytes, "nMode:%d\nimageformat:%d\nsettingsPath:%s\n", init.nMode, init.imageformat,
               init.settingsPath != nullptr ? init.settingsPath : "null");
    if (appendSection(path, text) != 0) return -1;
    text = "\n\n[preprocess]\n";
    text += imagesBlock(images, prefix, "%s_fdcdump_preprocess_src_%ux%u_%ux%u.NV21", true);
    text += paramBlock(params);
    return appendSection(path, text);
}

int dumpLineDetect(const char* path, InputImage* line, const FDCProcessParams& params, const char* prefix) {
    std::string text = "\n\n[linedetect]\n";
    text += imagesBlock(line, prefix, "%s_fdcdump_linedetect_line_%ux%u_%ux%u.NV21", false);
    text += paramBlock(params);
    return appendSection(path, text);
}

uint8_t* readFile(const char* path, int& size) {
    size = 0;
    FILE* fp = path != nullptr ? dizfs::fopen(path, "rb") : nullptr;
    if (fp == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "fopen failed for %s, fp = %p", path != nullptr ? path : "null", static_cast<void*>(fp));
        return nullptr;
    }
    std::fseek(fp, 0, SEEK_END);
    const long bytes = std::ftell(fp);
    if (bytes < 0 || bytes > INT32_MAX) {
        DIZ_LOGE(ALGO_RECTIFY, "ftell failed for %s, fp = %p, fileSize = %d", path, static_cast<void*>(fp),
                 static_cast<int>(bytes));
        std::fclose(fp);
        return nullptr;
    }
    std::fseek(fp, 0, SEEK_SET);
    auto* block = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes > 0 ? bytes : 1, __FILE__, __LINE__));
    if (block == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    const size_t got = std::fread(block, 1, static_cast<size_t>(bytes), fp);
    std::fclose(fp);
    size = static_cast<int>(got);
    return block;
}

void fdcDump(const char* name, Image* image, int index) {
    if (image == nullptr || image->planes[0].data == nullptr) return;
    DizBufferPlanes view;
    view.format = image->format == 6 ? 35 : 17;
    view.width = asU(image->imageWidth);
    view.height = asU(image->imageHeight);
    view.planeCount = 2;
    const uint32_t stride = asU(image->planes[0].stride), scanline = asU(image->planes[0].scanline);
    view.size = frameBytes(*image);
    view.planes[0].rowStride = stride;
    view.planes[0].colStride = 1;
    view.planes[0].scanline = scanline;
    view.planes[0].data = image->planes[0].data;
    view.planes[1].rowStride = stride;
    view.planes[1].colStride = 2;
    view.planes[1].scanline = scanline / 2;
    view.planes[1].data = image->planes[0].data + static_cast<size_t>(stride) * scanline;
    DIZDump::dumpImage(&view, index, 0, name != nullptr ? name : "", "");
}

}  // namespace fdcv3
}  // namespace android
