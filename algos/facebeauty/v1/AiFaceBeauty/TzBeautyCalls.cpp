// The calls of every second-generation stage into the in-house beauty library, with the scene
// dumps around them (kept under a failure suffix, erased after success).
#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "ProcessDecratorV1.h"
#include "SceneDump.h"

// The one adapter the calls below work on. fbAlgoInit returns this same pointer as its handle, and
// a null here makes it return null before anything is dumped.
android::DIZAlgoBase_V2* gTzRiveDezoduZur = nullptr;

namespace fbv1 {

namespace {

SceneDump gSceneDump("/sdcard/Android/data/com.tavro.camera/algodebug");

constexpr const char* kShaderBinaries = "/mnt/wexa/shader/fb_binary";

}  // namespace

SceneDump& stageSceneDump() { return gSceneDump; }

// The init record is dumped before the library runs, so the input is already on disk if the call
// fails. A failure keeps it under the "initFailed" suffix and success erases it. The other two
// calls follow the same pattern.
android::DIZAlgoBase_V2* fbAlgoInit(tz_init_data_t* init) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbAlgoInit");
    if (gTzRiveDezoduZur == nullptr) return nullptr;
    if (gSceneDump.mDumpLevel != 0) gSceneDump.dumpData(init, sizeof(*init), "RiveDezoduZur__algoInitHandle__param");
    const int ret = gTzRiveDezoduZur->initAlgo(init, 1);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "initAlgo failed! ret = %d", ret);
        gSceneDump.renameDumpSuffix("initFailed");
        return nullptr;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "initAlgo success!");
    gSceneDump.eraseDump();
    return gTzRiveDezoduZur;
}

int fbAlgoSetMask(android::DIZAlgoBase_V2* handle, tz_AIMask_data_t* mask) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbAlgoSetMask");
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
        return 1025;
    }
    if (gSceneDump.mDumpLevel != 0) {
        gSceneDump.dumpData(mask, sizeof(*mask), "RiveDezoduZur__setParameters__param");
        // Both factors are widened to size_t before the multiplication, so a large mask cannot
        // overflow an int.
        gSceneDump.dumpData(mask->pBuffer, static_cast<size_t>(mask->maskStride) * static_cast<size_t>(mask->maskScanline),
                            "RiveDezoduZur__setParameters__param_pBuffer");
    }
    const int ret = handle->setParameters(mask);
    if (ret != 0)
        gSceneDump.renameDumpSuffix("setParamFailed");
    else
        gSceneDump.eraseDump();
    return ret;
}

// Rewraps the flat image record as a two-plane Image on the stack. The planes point at the
// caller's pixels and nothing is copied, so the buffers must stay mapped until the call returns.
int fbAlgoProcess(android::DIZAlgoBase_V2* handle, tz_image_data_t* image, tz_param_data_t* param) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbAlgoProcess");
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
        return 1025;
    }
    DIZ_LOGD(ALGO_FACEBEAUTY, "transStructElement");
    Image frame;
    frame.imageWidth = image->width;
    frame.imageHeight = image->height;
    frame.numPlane = 2;
    frame.imageSize = image->width * image->height;
    // Only yuvType 1 selects NV21; every other value is handled as NV12.
    frame.format = image->yuvType == 1 ? IMAGE_FORMAT_TYPE_NV21 : IMAGE_FORMAT_TYPE_NV12;
    frame.planes[0] = Image::Plane{image->width, image->height, image->stride, image->scanline,
                                   image->stride * image->scanline, 0, image->pBufferY};
    // The interleaved chroma plane keeps the full width and stride but has half the rows. With
    // stride 1920 and scanline 1088, plane 0 holds 2088960 bytes and plane 1 holds 1044480.
    frame.planes[1] = Image::Plane{image->width, image->height / 2, image->stride, image->scanline / 2,
                                   image->stride * image->scanline / 2, 0, image->pBufferUV};
    InputImage in;
    in.image = &frame;
    in.imageNum = 1;
    if (gSceneDump.mDumpLevel != 0) {
        // A request without faces still dumps one element of each per-face array, so the set of
        // dump files stays the same.
        const int n = param->face_num > 0 ? param->face_num : 1;
        gSceneDump.dumpData(&in, sizeof(in), "RiveDezoduZur__processImage__pInputImage");
        gSceneDump.dumpData(&frame, sizeof(frame), "RiveDezoduZur__processImage__pInputImage_image");
        // Both planes are written as one run that starts at the luma pointer, which relies on
        // chroma following luma directly in memory.
        gSceneDump.dumpData(image->pBufferY,
                            static_cast<size_t>(frame.planes[0].plane_size) + static_cast<size_t>(frame.planes[1].plane_size),
                            "RiveDezoduZur__processImage__pInputImage_image_planes");
        gSceneDump.dumpData(param, sizeof(*param), "RiveDezoduZur__processImage__pInputParam");
        gSceneDump.dumpData(param->param, n * sizeof(FbFaceParams), "RiveDezoduZur__processImage__pInputParam_param");
        gSceneDump.dumpData(param->gender, n * sizeof(int32_t), "RiveDezoduZur__processImage__pInputParam_gender");
        gSceneDump.dumpData(param->race, n * sizeof(int32_t), "RiveDezoduZur__processImage__pInputParam_race");
        gSceneDump.dumpData(param->ffd_points, n * sizeof(TzFacePoint) * kTzFacePoints,
                            "RiveDezoduZur__processImage__pInputParam_ffdpoints");
        gSceneDump.dumpData(param->regionRatio, 128, "RiveDezoduZur__processImage__pInputParam_regionRatio");
        if (param->hwBuffer != nullptr) gSceneDump.dumpHardwareBuffer(param->hwBuffer, "RiveDezoduZur__hwbuffer");
    }
    const int ret = handle->processImage(&in, nullptr, param, nullptr, nullptr, android::TIME_PROCESS_NONE);
    if (ret != 0)
        gSceneDump.renameDumpSuffix("processFailed");
    else
        gSceneDump.eraseDump();
    return ret;
}

// Counts the directory entries whose names do not begin with a dot, which also drops "." and "..".
// A folder that cannot be opened gives 0, the same answer as an empty one.
int numOfFileInDir() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "numOfFileInDir");
    DIR* dir = dizfs::opendir(kShaderBinaries);
    if (dir == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "opendir fail: %s", std::strerror(errno));
        return 0;
    }
    int num = 0;
    for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir))
        if (e->d_name[0] != '.') ++num;
    closedir(dir);
    DIZ_LOGI(ALGO_FACEBEAUTY, "num: %d", num);
    return num;
}

}  // namespace fbv1
