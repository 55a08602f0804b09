#include "fisheye/AlgoFisheye.h"

#include <cutils/properties.h>

#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

namespace android {

const char* const LIB_PATH = "/odm/lib64/libalgoFisheye.so";

namespace {

constexpr const char* kAlgoName = "Fisheye";
constexpr int kBackwardWithCoefficients = 15;

// The property's text while debug properties are on, else def.
std::string debugProperty(const char* name, const char* def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0 || value[0] == '\0') return def;
    return value;
}

int debugInt(const char* name, int def) {
    const std::string text = debugProperty(name, "");
    return text.empty() ? def : int(std::strtol(text.c_str(), nullptr, 10));
}

// Parsed as double, carried with float precision.
double debugCoefficient(const char* name, const char* def) {
    return double(float(std::strtod(debugProperty(name, def).c_str(), nullptr)));
}

const char* sideName(ProcessAlgoType type) {
    switch (type) {
        case PROCESS_ALGO_PREVIEW: return "Preview";
        case PROCESS_ALGO_CAPTURE: return "Capture";
    }
    return "";
}

}  // namespace

AlgoFisheye::AlgoFisheye(ProcessAlgoType type) : mProcessType(type), mName(sideName(type)) {}

AlgoFisheye::~AlgoFisheye() = default;

// A failed step releases what the earlier ones loaded, so the capture's retry of init starts
// from an unloaded adapter rather than loading the library a second time.
int AlgoFisheye::init(int width, int height, APSRECT rect) {
    DIZ_LOGI(ALGO_FISHEYE, "%s::init E", mName.c_str());
    int ret = loadAlgoAPI(LIB_PATH, kAlgoName);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FISHEYE, "load algoAPI fail: %d", ret);
        return ret;
    }
    const int logLevel = debugInt("vendor.camera.Fisheye.loglevel", 4);
    ret = initAlgo(nullptr, logLevel);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FISHEYE, "initAlgo fail: %d", ret);
        unLoadAlgoApi();
        return ret;
    }
    AlgoFisheyeInitParam param{};
    param.f = 1781.0f;
    param.width = width;
    param.height = height;
    param.sensorWidth = int32_t(rect.width);
    param.sensorHeight = int32_t(rect.height);
    param.processMode = mProcessType;
    param.forwardType = debugInt("vendor.camera.Fisheye.forward", 6);
    param.backward = debugInt("vendor.camera.Fisheye.backward", kBackwardWithCoefficients);
    param.k1 = debugCoefficient("vendor.camera.Fisheye.k1", "1.2");
    param.k2 = debugCoefficient("vendor.camera.Fisheye.k2", "1.0");
    DIZ_LOGI(ALGO_FISHEYE,
             "initParam: f:%f, width:%d, height:%d, sensorWidth:%d, sensorHeight:%d, processMode:%d, forwardType:%d, "
             "backward:%d",
             param.f, param.width, param.height, param.sensorWidth, param.sensorHeight, param.processMode,
             param.forwardType, param.backward);
    if (param.backward == kBackwardWithCoefficients) DIZ_LOGI(ALGO_FISHEYE, "k1:%f, k2:%f", param.k1, param.k2);
    ret = setParameters(&param, 0);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FISHEYE, "setParameters fail: %d", ret);
        uninitAlog(nullptr);
        unLoadAlgoApi();
        return ret;
    }
    mInitialised = true;
    return 0;
}

int AlgoFisheye::process(DizBufferPlanes* planes, int fd, AlgoFisheyeProcessParam* param) {
    if (!mInitialised) {
        // Our own line: callers act on the -1 alone.
        DIZ_LOGE(ALGO_FISHEYE, "not inited");
        return -1;
    }
    if (param == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "input param is NULL");
        return -22;
    }
    Image image;
    prepareImage(planes, &image, fd);
    DIZ_LOGD(ALGO_FISHEYE, "image %dx%d stride %d scanline %d size %d fd %d", image.imageWidth, image.imageHeight,
             image.planes[0].stride, image.planes[0].scanline, image.imageBufferSize, image.planes[0].fd);
    if (processImage(&image, &image, param, nullptr, TIME_PROCESS_NONE) != 0) {
        DIZ_LOGE(ALGO_FISHEYE, "processImage fail.\n");
        return -1;
    }
    return 0;
}

int AlgoFisheye::uninit() {
    if (!mInitialised) {
        DIZ_LOGI(ALGO_FISHEYE, "uninit bypass");
        return 0;
    }
    if (uninitAlog(nullptr) != 0) DIZ_LOGE(ALGO_FISHEYE, "uninitAlog fail.\n");
    if (unLoadAlgoApi() != 0) DIZ_LOGE(ALGO_FISHEYE, "unLoadAlgoApi fail.\n");
    mInitialised = false;
    DIZ_LOGI(ALGO_FISHEYE, "%s::uninit X", mName.c_str());
    return 0;
}

}  // namespace android
