// The preview beauty library adapter.
#include "faceBeautyPreview.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"

namespace android {

namespace {

// Loads the beauty library at run time, creates one instance of it and passes preview frames
// through that instance. init() must succeed in loading the function table before process() or
// reset() can do anything, and uninit() gives back instance, library and table in that order. The
// table and the instance are separate: a repeated init() replaces the first but keeps the second.
// The frame counter names the optional dump files and decides which frames are dumped.
constexpr const char* kPfbAdapterFile = "faceBeautyPreview.cpp";
constexpr const char* kPfbLibrary = "/odm/lib64/libFaceBeautyPre.so";
constexpr const char* kPfbModelText = "/odm/etc/camera/fb_model/";

}  // namespace

// Later steps may replace earlier ones, so the order matters: defaults from the camera, then the
// debug properties, then the platform switch, which has the last word.
PfbStartOptions pfbStartOptions(const fb_init_param_t& param) {
    PfbStartOptions o{};
    const bool frontStill = param.frontCamera && !param.videoMode;
    o.skinsoftenType = frontStill ? 3 : 0;
    // INT_MAX stands for an unset property and fails the test below, so the derived value stays.
    const int softenProperty = nodeDebugProperty("tavro.camera.softentype", INT_MAX);
    if (softenProperty < 4) o.skinsoftenType = softenProperty;
    // Tests the shorter side, so orientation does not matter: 1280x720 gives 1, 640x480 gives 0.
    o.skinsoftenType2 = (param.width < param.height ? param.width : param.height) > 699 ? 1 : 0;
    if (param.versionId < 6)
        o.skinwhitenType = 0;
    else if (param.versionId < 12)
        o.skinwhitenType = 2;
    else
        o.skinwhitenType = param.frontCamera ? 1 : 2;
    // Up to 640x480 the platform is taken as it is, even outside 0 to 3. Larger previews turn such
    // values into 1; the unsigned cast makes negative ones large, so one comparison covers both
    // ends. A 480x640 preview counts as larger because of its height.
    if (param.width < 641 && param.height < 481)
        o.pfbPlatform = param.wechatPlatform;
    else
        o.pfbPlatform = uint32_t(param.wechatPlatform) <= 3u ? param.wechatPlatform : 1;
    const int platformProperty = nodeDebugProperty("tavro.camera.pfb.platform", INT_MAX);
    if (platformProperty < 4) o.pfbPlatform = platformProperty;
    // Platforms 1 and 3 choose skinsoftenType anew from the camera and video flag; platform 0 and
    // the default branch keep the value from above.
    switch (o.pfbPlatform) {
        case 0:
            o.featureFlag = 168;
            o.isCacheFrame = 0;
            break;
        case 3:
            o.featureFlag = 80;
            o.isCacheFrame = 0;
            o.skinsoftenType = frontStill ? 2 : 0;
            break;
        case 1:
            o.featureFlag = 40;
            o.isCacheFrame = 1;
            o.skinsoftenType = frontStill ? 3 : 0;
            break;
        // Reached by platform 2 and by values outside 0 to 3. It matches platform 1 except that
        // skinsoftenType is not set again.
        default:
            o.featureFlag = 40;
            o.isCacheFrame = 1;
            break;
    }
    return o;
}

// Needs the table allocated by init(). It returns nothing; the caller reads success from the
// table's loaded flag.
void FaceBeautyPreview::loadLib() {
    if (m_facebeauty_lib == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_facebeauty_lib is NULL!");
        return;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose(), so code and static data remain valid
    // for an instance that outlives its table.
    void* handle = dizfs::dlopen(kPfbLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        // dlerror() clears its message when read and may return null, so it is called once and
        // checked before printing.
        const char* why = dlerror();
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "loadlibrary dlopen %s failed!!! reason = %s", kPfbLibrary,
                 why != nullptr ? why : "");
        return;
    }
    // Filled locally and copied only when all five symbols are found, so m_facebeauty_lib never
    // holds a half-bound table.
    Lib lib{};
    // Pairs each symbol name with the address of its pointer, so one loop can bind functions of
    // different types. A new function needs a Lib field and an entry here.
    struct Bind {
        const char* name;
        void** slot;
    } const binds[] = {{"tz_pfb_init", reinterpret_cast<void**>(&lib.init)},
                       {"tz_pfb_process", reinterpret_cast<void**>(&lib.process)},
                       {"tz_pfb_reset", reinterpret_cast<void**>(&lib.reset)},
                       {"tz_pfb_uninit", reinterpret_cast<void**>(&lib.uninit)},
                       {"tz_pfb_printVersion", reinterpret_cast<void**>(&lib.printVersion)}};
    for (const Bind& b : binds) {
        *b.slot = dlsym(handle, b.name);
        if (*b.slot == nullptr) {
            DIZ_LOGE(ALGO_PREFACEBEAUTY, "loadlibrary: find %s failed!", b.name);
            dizfs::dlclose(handle);
            return;
        }
    }
    lib.handle = handle;
    lib.loaded = true;
    *m_facebeauty_lib = lib;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "load library success");
}

// A result of 0 means that the library is loaded, not that an instance exists; hasInstance() tells
// the latter.
int FaceBeautyPreview::init(fb_init_param_t* param) {
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "FaceBeautyPreview init E");
    if (param == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "fb_param is NULL!");
        return -1;
    }
    // Read only here, so a changed property takes effect with the next init().
    m_fbenable = nodeDebugProperty("tavro.camera.vd.fbenable", 1) != 0;
    if (!m_fbenable) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_fbenable is false!");
        return -1;
    }
    if (m_facebeauty_lib != nullptr) {
        // A table from an earlier init is released (the instance stays).
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_facebeauty_lib failed!");
        if (m_facebeauty_lib->loaded) dizfs::dlclose(m_facebeauty_lib->handle);
        DIZMemTrace::Native::free(m_facebeauty_lib, kPfbAdapterFile, __LINE__);
        m_facebeauty_lib = nullptr;
    }
    // Zeroed memory makes loaded false until loadLib() finishes.
    m_facebeauty_lib = static_cast<Lib*>(DIZMemTrace::Native::calloc(1, sizeof(Lib), kPfbAdapterFile, __LINE__));
    if (m_facebeauty_lib == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "malloc failed!");
        return -1;
    }
    loadLib();
    // The unloaded table stays allocated on this path; uninit() or the next init() frees it.
    if (!m_facebeauty_lib->loaded) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "load library failed!");
        return -1;
    }
    m_width = param->width;
    m_height = param->height;
    m_stride = param->stride;
    m_country_region = param->countryRegion;
    m_front_camera_flag = param->frontCamera;
    m_isVideoMode = param->videoMode;
    m_versionId = param->versionId;
    DIZ_LOGI(ALGO_PREFACEBEAUTY,
             "m_width: %d, m_height: %d, m_stride: %d, m_country_region: %d, m_front_camera_flag: %d, m_isVideoMode: "
             "%d, m_versionId: %d",
             m_width, m_height, m_stride, m_country_region, m_front_camera_flag ? 1 : 0, m_isVideoMode ? 1 : 0,
             m_versionId);
    // An instance from an earlier init() is reused with the options it was created with. New sizes
    // or camera flags reach the library only after uninit() has cleared m_handle.
    if (m_handle == nullptr) {
        const PfbStartOptions o = pfbStartOptions(*param);
        PfbLibInit record{};
        record.width = param->width;
        record.height = param->height;
        record.stride = param->stride;
        record.scanline = param->scanline;
        record.region = param->countryRegion;
        record.modelPath = param->modelPath;
        record.featureFlag = o.featureFlag;
        record.skinsoftenType = o.skinsoftenType;
        record.skinsoftenType2 = o.skinsoftenType2;
        record.skinwhitenType = o.skinwhitenType;
        record.dataPath = param->dataPath;
        record.pfbPlatform = o.pfbPlatform;
        record.isCacheFrame = o.isCacheFrame;
        DIZ_LOGI(ALGO_PREFACEBEAUTY,
                 "initData, width: %d, height: %d, stride: %d, scanline: %d, region: %d, path: %s, skinsoftenType: %d, "
                 "skinsoftenType2: %d, skinwhitenType: %d, featureFlag:%d, pfbPlatform:%d, isCacheFrame:%d",
                 record.width, record.height, record.stride, record.scanline, record.region,
                 record.modelPath != nullptr ? record.modelPath : "", record.skinsoftenType, record.skinsoftenType2,
                 record.skinwhitenType, record.featureFlag, record.pfbPlatform, record.isCacheFrame);
        m_facebeauty_lib->printVersion();
        m_handle = m_facebeauty_lib->init(&record);
        if (m_handle == nullptr) DIZ_LOGE(ALGO_PREFACEBEAUTY, "pfb_init failed!");
    }
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "X");
    return 0;
}

// pattern must take a string, a long long and two ints, in that order. Frame 30 with stride 1920
// and scanline 1088 ends in "fbdump/30_1920x1088_pout.yuv". No separator is added after the dump
// path.
void FaceBeautyPreview::dumpImage(const PfbLibImage& image, const char* pattern, const char* what) {
    char name[512];
    std::snprintf(name, sizeof(name), pattern, DIZDump::getDumpPath().c_str(), static_cast<long long>(m_frameCount),
                  image.stride, image.scanline);
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "%s, %s: %s", what, std::strcmp(what, "dump input") == 0 ? "buf" : "file", name);
    FILE* file = dizfs::fopen(name, "w+");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "open file error! file: %s", name);
        return;
    }
    // Whole rows are written, padding included, so a viewer must use stride and scanline as the
    // picture size. Chroma takes half the luma size, as in 4:2:0: 2088960 and 1044480 bytes for
    // 1920x1088. Widening before the multiplication avoids int overflow.
    const size_t luma = size_t(image.stride) * size_t(image.scanline);
    if (image.luma != nullptr) std::fwrite(image.luma, 1, luma, file);
    if (image.chroma != nullptr) std::fwrite(image.chroma, 1, luma / 2, file);
    std::fclose(file);
}

// Returns -1 when the frame is refused before the library is called; such frames do not advance
// m_frameCount. A failure inside the library is only logged and still returns 0.
int FaceBeautyPreview::process(fb_image_data_t* image, fb_process_param_t* param) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "image_data is NULL!");
        return -1;
    }
    if (param == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "fb_param is NULL!");
        return -1;
    }
    if (m_facebeauty_lib == nullptr || !m_facebeauty_lib->loaded) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_facebeauty_lib is NULL or load library failed!");
        return -1;
    }
    if (m_handle == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "pfb_init failed!");
        return -1;
    }
    if (!m_fbenable) {
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "m_fbenable is false!");
        return -1;
    }
    // Translates from the node's strength order to the library's own order, in which sharpness has
    // a slot among the strengths.
    m_beautyParam[kPfbLibSoften] = param->strength[kPfbSkinSoften];
    m_beautyParam[kPfbLibSharp] = param->softenSharpness;
    m_beautyParam[kPfbLibWhiten] = param->strength[kPfbSkinWhiten];
    m_beautyParam[kPfbLibSlimFace] = param->strength[kPfbSlimFace];
    m_beautyParam[kPfbLibSmallFace] = param->strength[kPfbSmallFace];
    PfbLibImage img{};
    img.luma = image->yBuffer;
    img.chroma = image->uvBuffer;
    img.imageType = image->imageType;
    img.width = image->width;
    img.height = image->height;
    img.stride = image->stride;
    img.scanline = image->scanline;
    DIZ_LOGD(ALGO_PREFACEBEAUTY,
             "imageData, bufferY: %p, bufferUV: %p, image_width: %d, image_height: %d, image_stride: %d, "
             "image_scanline: %d, yuv_type: %d, SkinSoften: %d, SoftenSharp: %d, SkinWhiten: %d, SlimFace: %d, "
             "SmallFace: %d\n",
             static_cast<void*>(img.luma), static_cast<void*>(img.chroma), img.width, img.height, img.stride,
             img.scanline, img.imageType, m_beautyParam[kPfbLibSoften], m_beautyParam[kPfbLibSharp],
             m_beautyParam[kPfbLibWhiten], m_beautyParam[kPfbLibSlimFace], m_beautyParam[kPfbLibSmallFace]);
    // Static, so the pointer stored in the record stays valid beyond this call.
    static const uint8_t kZeros[16] = {};
    PfbLibParam record{};
    record.faceNum = param->faceNum;
    record.faceWords = param->faceWords;
    record.zeros = kZeros;
    record.modelPath = kPfbModelText;
    record.landmarks = param->landmarks;
    // The record points to the member array and does not copy it, so the values above must be set
    // before the library call.
    record.beautyParam = m_beautyParam;
    record.skinLutType = param->skinLutType;
    record.fd = image->fd;
    record.inputHandle = param->inputHandle;
    record.rects = param->rects;
    record.faceIds = param->faceIds;
    record.rectMode = param->rectMode;
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "paramData, face_num: %d, skinLutType: %d", record.faceNum, record.skinLutType);
    // Read for each frame, so dumping can be switched on while the preview runs. A period of 30
    // dumps frames 0, 30, 60; zero or less dumps nothing, and the first test also keeps the modulo
    // from dividing by zero.
    const int period = nodeDebugProperty("tavro.camera.diz3.pfbdump", 0);
    const bool dump = period >= 1 && m_frameCount % period == 0;
    if (dump) dumpImage(img, "%sfbdump/%lld_%dx%d__pin.yuv", "dump input");
    if (m_facebeauty_lib->process(m_handle, &img, &record) != 0) DIZ_LOGE(ALGO_PREFACEBEAUTY, "pfb_process failed!");
    // Reads the same buffers as the input dump, now after the library call. The counter moves on
    // only afterwards, so both files of a pair carry the same frame number.
    if (dump) dumpImage(img, "%sfbdump/%lld_%dx%d_pout.yuv", "dump output");
    ++m_frameCount;
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "X");
    return 0;
}

// Keeps the instance and its options; m_frameCount runs on, so dump numbering does not restart.
void FaceBeautyPreview::reset() {
    if (m_facebeauty_lib == nullptr || !m_facebeauty_lib->loaded) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_facebeauty_lib is NULL or load library failed!");
        return;
    }
    if (m_handle == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "pfb_init failed!");
        return;
    }
    m_facebeauty_lib->reset(m_handle);
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "X");
}

// After a full release the table is null, so a second call only logs and returns.
void FaceBeautyPreview::uninit() {
    if (m_facebeauty_lib == nullptr || !m_facebeauty_lib->loaded) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "m_facebeauty_lib is NULL or load library failed!");
        // A table whose library did not load is still ours to free.
        if (m_facebeauty_lib != nullptr) DIZMemTrace::Native::free(m_facebeauty_lib, kPfbAdapterFile, __LINE__);
        m_facebeauty_lib = nullptr;
        return;
    }
    // The instance must go before the library is closed and the table freed, because its release
    // function is reached through that table. Clearing m_handle lets a later init() create a new
    // instance.
    if (m_handle != nullptr) {
        m_facebeauty_lib->uninit(m_handle);
        m_handle = nullptr;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "pfb_uninit finished");
    }
    // The handle is stored in the table, so the table is freed last.
    dizfs::dlclose(m_facebeauty_lib->handle);
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "dlclose finished");
    DIZMemTrace::Native::free(m_facebeauty_lib, kPfbAdapterFile, __LINE__);
    m_facebeauty_lib = nullptr;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "X");
}

}  // namespace android
