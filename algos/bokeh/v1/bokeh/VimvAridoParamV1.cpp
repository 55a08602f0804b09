// Generation-1 init parameters: the camera-pair block by capture and operation mode, the library
// row, the dump folder and the debug switches; the six library rows with their blur tables.
#include <cstring>

#include "DIZDump.h"
#include "DIZEnumRows.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

namespace {

struct Points {
    int32_t v[9][3];  // face width, distance, intensity
};

constexpr BokehBlurRow row(BokehSceneType type, const Points& p) {
    BokehBlurRow r{};
    r.sceneType = type;
    for (int k = 0; k < 9; ++k) r.param[k] = {p.v[k][0], p.v[k][1], p.v[k][2]};
    return r;
}

constexpr BokehLib makeLib(int32_t id, const char* path, const Points& halfFace, const Points& halfObject,
                           const Points& fullFace, const Points& fullObject) {
    BokehLib lib{};
    lib.id = id;
    lib.libPath = path;
    lib.halfPortraitBlur[0] = row(kBokehFaceScene, halfFace);
    lib.halfPortraitBlur[1] = row(kBokehObjectScene, halfObject);
    lib.fullPortraitBlur[0] = row(kBokehFaceScene, fullFace);
    lib.fullPortraitBlur[1] = row(kBokehObjectScene, fullObject);
    return lib;
}

constexpr Points k0HalfFace = {{{320, 20, 6}, {265, 50, 5}, {175, 80, 5}, {155, 120, 4}, {135, 160, 4},
                                {110, 200, 3}, {85, 300, 3}, {80, 400, 2}, {0, 90000, 2}}};
constexpr Points k0HalfObject = {{{320, 20, 7}, {265, 50, 6}, {175, 80, 6}, {155, 120, 5}, {135, 160, 5},
                                  {110, 200, 4}, {85, 300, 4}, {80, 400, 3}, {0, 500, 3}}};
constexpr Points k0FullFace = {{{240, 20, 35}, {195, 50, 35}, {95, 80, 35}, {80, 120, 30}, {65, 160, 30},
                                {50, 200, 25}, {40, 300, 20}, {30, 400, 15}, {0, 90000, 10}}};
constexpr Points kCommonObject = {{{320, 20, 45}, {265, 50, 45}, {175, 80, 40}, {155, 120, 35}, {135, 160, 35},
                                   {110, 200, 30}, {85, 300, 30}, {80, 400, 30}, {0, 500, 30}}};
constexpr Points k1HalfFace = {{{600, 0, 60}, {500, 0, 55}, {450, 0, 50}, {400, 0, 46}, {350, 0, 40},
                                {300, 0, 34}, {200, 0, 34}, {100, 0, 30}, {0, 0, 20}}};
constexpr Points k1HalfObject = {{{0, 20, 60}, {0, 50, 60}, {0, 80, 60}, {0, 120, 60}, {0, 160, 60},
                                  {0, 200, 60}, {0, 300, 60}, {0, 400, 60}, {0, 500, 60}}};
constexpr Points k1FullFace = {{{350, 20, 40}, {300, 50, 35}, {250, 80, 30}, {200, 120, 30}, {150, 160, 30},
                                {100, 200, 25}, {50, 300, 20}, {25, 400, 15}, {0, 90000, 10}}};
constexpr Points k4Face = {{{720, 20, 65}, {630, 50, 60}, {540, 80, 60}, {468, 120, 50}, {396, 160, 48},
                            {288, 200, 45}, {216, 300, 43}, {90, 400, 38}, {0, 90000, 37}}};
constexpr Points k4Object = {{{320, 20, 70}, {265, 50, 65}, {175, 80, 65}, {155, 120, 53}, {135, 160, 50},
                              {110, 200, 45}, {85, 300, 47}, {80, 400, 35}, {0, 500, 36}}};

constexpr const char* kRear = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
constexpr BokehLib kLib0 =
    makeLib(0, "/odm/lib/libSTDualCamCaptureBokeh.so", k0HalfFace, k0HalfObject, k0FullFace, kCommonObject);
constexpr BokehLib kLib1 = makeLib(1, kRear, k1HalfFace, k1HalfObject, k1FullFace, kCommonObject);
// Rows 2 and 3 are never chosen (their id differs from their index).
constexpr BokehLib kLib2 = makeLib(1, kRear, k1HalfFace, k1HalfObject, k1FullFace, kCommonObject);
constexpr BokehLib kLib3 =
    makeLib(1, "/odm/lib/libarcsoft_dualcam_bokeh_api.so", k1HalfFace, k1HalfObject, k1FullFace, kCommonObject);
constexpr BokehLib kLib4 = makeLib(4, kRear, k4Face, k4Object, k4Face, k4Object);
constexpr BokehLib kLib5 = makeLib(1, "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so", k1HalfFace, k1HalfObject,
                                   k1FullFace, kCommonObject);

const BokehLib* const gBokehLibTable[kBokehLibRows] = {&kLib0, &kLib1, &kLib2, &kLib3, &kLib4, &kLib5};

constexpr int kBlockSize = 10;
constexpr int32_t kDefaults[kBlockSize] = {0, 2, 1, 0, 8, 800, 4608, 3456, 2592, 1940};

bool switchOn(BokehProp prop) { return bokehPropInt(prop) != 0; }

}  // namespace

const BokehLib* bokehLibRow(int index) {
    const BokehLib* const* row = rowOrNull(gBokehLibTable, index);
    return row != nullptr ? *row : nullptr;
}

int bokehSetupInitParametersV1(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return -1;
    int32_t blocks[3 * kBlockSize];
    for (int b = 0; b < 3; ++b) std::memcpy(blocks + b * kBlockSize, kDefaults, sizeof(kDefaults));
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bokeh.v1", &value, &count, "") == 0 && value != nullptr) {
        std::memcpy(blocks, value, std::min<size_t>(count, 3 * kBlockSize) * sizeof(int32_t));
    }
    const int captureMode = static_cast<int>(request->capMode);
    const int operationMode =
        request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("operation_mode", 0x8011) : 0x8011;
    const int block = captureMode == DIZ_CAPMODE_REAR_BOKEH ? (operationMode == 0x8010 ? 2 : 0) : 1;
    const int32_t* b = blocks + block * kBlockSize;
    DIZ_LOGI(ALGO_BOKEH,
             "getJsonMetadata, pData: %p, count: %d, rotation: %d, portraitMode: %d, dualCaliType: %d, isTeleMaster: "
             "%d, foregroundBlurScale: %d, runTimeMemSize: %d, master: {%d %d}, slave: {%d %d}",
             value, static_cast<int>(count), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]);
    BokehParam& p = ctx->param;
    p.rotation = b[0];
    p.portraitMode = b[1];
    ctx->dualCaliType = b[2];
    ctx->isTeleMaster = b[3];
    p.foregroundBlurScale = b[4];
    ctx->runTimeMemSize = b[5];
    std::memcpy(p.cameraImageInfo, b + 6, sizeof(p.cameraImageInfo));
    p.captureMode = captureMode;

    const int select = bokehPropInt(BokehProp::SelectLib);
    const BokehLib* lib = bokehLibRow(select);
    if (lib == nullptr || lib->id != select) {
        DIZ_LOGE(ALGO_BOKEH, "lib id mismatch,id:%d, bokehLibSelect:%d", select, lib != nullptr ? lib->id : -1);
        return -1;
    }
    ctx->bokehLib = captureMode == DIZ_CAPMODE_FRONT_BOKEH ? bokehLibRow(5) : lib;

    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    if (DIZDump::createDumpDirectory(folder) == -1) {
        DIZ_LOGE(ALGO_BOKEH, "createDumpDirectory: %s failed !!", folder.c_str());
    }
    p.debugMode = DIZDump::isDumpPropEnable() ? bokehPropInt(BokehProp::DebugCap) : 0;
    p.drawInfo = switchOn(BokehProp::DrawInfo) ? 1 : 0;
    p.drawAf = switchOn(BokehProp::DrawAf) ? 1 : 0;
    p.drawFace = switchOn(BokehProp::DrawFace) ? 1 : 0;
    p.dumpCalibImg = switchOn(BokehProp::DumpCalibImg) ? 1 : 0;
    DIZ_LOGI(ALGO_BOKEH, "debugMode: %d, draw_info: %d, draw_af: %d, draw_face: %d, dump_calib_img: %d", p.debugMode,
             p.drawInfo, p.drawAf, p.drawFace, p.dumpCalibImg);
    return 0;
}

}  // namespace bokehv1
}  // namespace android
