#include "videoblurcapture/VideoBlurShared.h"

#include <cutils/properties.h>

#include <cstring>

#include "dizcommon/DIZBufferPlanes.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"
#include "ixoeffects/IxoEffectsLibrary.h"

namespace android {
namespace videoblur {

int logLevel() {
    int level = stepinput::propertyInt("vendor.tavro.videoblur.loglevel", 2);
    char panic[PROPERTY_VALUE_MAX] = {};
    if (property_get("persist.sys.assert.panic", panic, "") > 0 && std::strcmp(panic, "false") == 0) level = 0;
    return level;
}

int orientation(AlgoProcessData* data) {
    int32_t angle = 90;
    const char* sensor = ixoeffects::sensorName(data);
    if (sensor != nullptr) {
        ixoeffects::sensorAngle("VIDEO_BLUR_ANGLE", sensor, &angle);
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "sensorName : %s, angle : %d", sensor, angle);
    } else {
        DIZ_LOGW(ALGO_VIDEOBLURCAPTURE, "getMetaData SensorName is null, use default angle");
    }
    return glue::param<int>(data, "video_blur_orientation", angle);
}

void readArray(AlgoProcessData* data, const char* key, int32_t (&out)[12]) {
    std::memset(out, 0, sizeof(out));
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>(key, out, 12);
}

void dumpDesc(const char* form, const VideoBlurImageDesc& d) {
    ixoeffects::EffectsImage image{};
    image.image = d.image;
    image.size = d.size;
    image.width = d.width;
    image.height = d.height;
    image.orientation = d.orientation;
    ixoeffects::dumpImage("vendor.tavro.videoblur.dump", form, image);
}

void fillDesc(VideoBlurImageDesc& d, const DizBufferPlanes& planes, int32_t orientation) {
    d.image = static_cast<uint8_t*>(planes.planes[0].data);
    d.size = uint64_t(uint32_t(planes.width * planes.height * 3 / 2));
    d.width = int32_t(planes.width);
    d.height = int32_t(planes.height);
    d.orientation = orientation;
}

namespace {

void setModelAt32(uint8_t* config, const void* model, uint64_t size) {
    const int64_t bytes = int64_t(size);
    std::memcpy(config + 32, &model, sizeof(model));
    std::memcpy(config + 40, &bytes, sizeof(bytes));
}

}  // namespace

ixoeffects::LibrarySpec fusionSpec(const char* defaultConfigSymbol, const char* getApiSymbol, int major, int patch,
                                   size_t configBytes, const char* scope, const char* cachePrefix,
                                   void (*fillConfig)(uint8_t*, const char*, const char*)) {
    ixoeffects::LibrarySpec s{&diztag::ALGO_VIDEOBLURCAPTURE,
                              "/odm/lib64/libIxoHumanSegFigureFusion.so",
                              80,
                              patch,
                              configBytes,
                              0,
                              1,
                              2,
                              3,
                              9,
                              7,
                              "/odm/etc/camera/ixo/fusion_model_post",
                              scope,
                              "dlopen VideoNeonCapture library failed",
                              "videoBlurCapture version:",
                              cachePrefix,
                              "video_blur_capture_algo_init fail",
                              "com.tavro.diz.params.videoBlur",
                              ixoeffects::ModelLines::VideoBokeh,
                              logLevel};
    s.defaultConfigSymbol = defaultConfigSymbol;
    s.getApiSymbol = getApiSymbol;
    s.apiMajor = major;
    s.apiMinor = 0;
    s.fillConfig = fillConfig;
    s.setModel = setModelAt32;
    return s;
}

void unregisterFusion(const ixoeffects::LibrarySpec& spec, ixoeffects::State& s, void* block) {
    if (block != nullptr) DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    ixoeffects::unregisterLibrary(spec, s);
}

}  // namespace videoblur
}  // namespace android
