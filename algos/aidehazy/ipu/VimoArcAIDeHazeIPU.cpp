/*
 * Runs dehaze for the gallery-edit path, reading one image and writing another. All calls share
 * one library record at file level, which register creates and unregister releases, so process
 * returns -1 before the first successful register. Both images arrive as integer handles in the
 * parameter holder and are turned into planes by the buffer manager; this code neither locks nor
 * frees them. Optional dumps go to a folder that the same holder names.
 */
#include "aidehazy/ipu/VimoArcAIDeHazeIPU.h"

#include <cstdio>

#include "DIZDump.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "mpbase.h"

namespace android {

ArcDehazeLib* gDIZDehazeIPULib = nullptr;
std::string ipuDumpPath;
arcdehaze::Offscreen dstImgBuffer{};

namespace {

// The "dump_path" parameter, refused (empty) when it could leave its folder.
std::string dumpPath(DIZParamsHolder* holder) {
    // Any ".." in the text empties the path, so "/a/../b" is refused and so is "/a..b". An empty
    // path makes the callers skip the dump.
    std::string path = holder != nullptr ? holder->getValue("dump_path") : std::string();
    if (path.find("..") != std::string::npos) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "dump_path refused: %s", path.c_str());
        path.clear();
    }
    return path;
}

std::string timeText() {
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

// Folder and name are joined without a separator, so the folder must end in one: "/d/" gives
// /d/before_ipu_arc_dehaze_4000x3000_<time>.yuv, while "/d" would give /dbefore_ipu_....
void dumpImage(const std::string& folder, const char* when, const DizBufferPlanes& planes) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s%s_ipu_arc_dehaze_%ux%u_%s.yuv", folder.c_str(), when, planes.width,
                  planes.height, timeText().c_str());
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
    DIZ_LOGI(ALGO_AI_DE_HAZY, "%s ipu arc dehaze, dump path:%s", when, path);
}

// The handle travels as a long under the given key. A missing holder or key reads as 0 and counts
// as no image. The planes are reset first, so the caller may pass an uninitialised record.
bool imagePlanes(DIZParamsHolder* holder, const char* key, DizBufferPlanes& planes) {
    void* handle = reinterpret_cast<void*>(holder != nullptr ? holder->get<long>(key, 0) : 0L);
    planes.reset();
    if (handle != nullptr && DIZBufferManager::getBufferPlanes(handle, &planes) == 0) return true;
    DIZ_LOGE(ALGO_AI_DE_HAZY, "%s: no image for handle %p", key, handle);
    return false;
}

void logImage(const char* name, const arcdehaze::Offscreen& img) {
    DIZ_LOGI(ALGO_AI_DE_HAZY,
             "%s.i32Width = %d, %s.i32Height = %d, %s.u32PixelArrayFormat = %d, %s.pi32Pitch[0] = %d, "
             "%s.pi32Pitch[1] = %d.",
             name, img.i32Width, name, img.i32Height, name, int(img.u32PixelArrayFormat), name, img.pi32Pitch[0], name,
             img.pi32Pitch[1]);
}

}  // namespace

uint32_t getIPUDehazeFormat(int format) { return dehaze::libraryFormat(format); }

// Needs the record that register allocates; with none it logs the text and returns -1.
int ipuAiDeHazyLoadLib() { return dehaze::loadLibrary(gDIZDehazeIPULib, "gDIZDehazeIPULib is null!"); }

int doIPUArcDeHazyRegister(std::shared_ptr<DIZParamsHolder>) {
    return dehaze::registerLibrary(gDIZDehazeIPULib, "gDIZDehazeIPULib is null.");
}

int doIPUArcDeHazyUnregister(std::shared_ptr<DIZParamsHolder>) {
    DIZTraceScope trace("aideHazeUnregister");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeUnregister E!");
    // The exported descriptor's first plane is freed here, so it must hold nothing but MMemAlloc
    // memory or null. Clearing it keeps a second unregister from freeing it again.
    if (dstImgBuffer.ppu8Plane[0] != nullptr) {
        MMemFree(nullptr, dstImgBuffer.ppu8Plane[0]);
        dstImgBuffer.ppu8Plane[0] = nullptr;
    }
    dehaze::releaseLibrary(gDIZDehazeIPULib);
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeUnregister X!");
    return 0;
}

int doIPUArcDeHazyProcess(std::shared_ptr<DIZParamsHolder> holder) {
    DIZTraceScope trace("deHazyProcess");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "deHazyProcess E ");
    const int64_t start = getPresentTime();
    if (gDIZDehazeIPULib == nullptr) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "gDIZDehazeIPULib is nullptr.");
        return -1;
    }
    DizBufferPlanes in, out;
    if (!imagePlanes(holder.get(), "input_image_data", in) || !imagePlanes(holder.get(), "output_image_addr", out))
        return -1;
    // Without this test the format table would treat an unknown input as NV21.
    if (in.format != 17 && in.format != 35) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "format:%d not support", int(in.format));
        return -1;
    }
    arcdehaze::Offscreen srcImgBuffer = dehaze::describe(in);
    logImage("srcImgBuffer", srcImgBuffer);
    // A local descriptor, not the exported one: unregister frees that one's plane, which here is the host's output.
    arcdehaze::Offscreen dstImage = dehaze::describe(out);
    logImage("dstImgBuffer", dstImage);
    const bool dumps = stepinput::propertyInt("persist.camera.ipu.arc.aidehazy.dump", 0) != 0;
    if (dumps) {
        const std::string folder = dumpPath(holder.get());
        // The folder is created here, ahead of the first dump; the dump after the run relies on
        // it.
        if (!folder.empty() && DIZDump::createDumpDirectory(folder) == 0) dumpImage(folder, "before", in);
    }
    // The orientation code is fixed at 0 on this path, whereas the capture path derives it from
    // the device's angle.
    const long ret = gDIZDehazeIPULib->process(gDIZDehazeIPULib->engine, 0, &srcImgBuffer, &dstImage);
    DIZ_LOGI(ALGO_AI_DE_HAZY, "ipu dehaze ret:%ld", ret);
    // Without a folder the name would be relative to the service's working directory.
    if (dumps) {
        const std::string folder = dumpPath(holder.get());
        if (!folder.empty()) dumpImage(folder, "after", out);
    }
    DIZ_LOGI(ALGO_AI_DE_HAZY, "AiDehazeProcess X, cost time %lld ms,  process ret:%ld",
             static_cast<long long>(getPresentTime() - start), ret);
    return 0;
}

}  // namespace android
