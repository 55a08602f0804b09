// The six vendor bokeh library rows with their blur curves.
#include "DIZEnumRows.h"
#include "bokeh/v0/bokeh/VimvArido.h"

namespace android {

namespace {

struct Curve {
    int32_t threshold[9];
    int32_t intensity[9];
};

constexpr BokehBlurRow faceRow(const Curve& c) {
    BokehBlurRow row{};
    row.sceneType = kBokehFaceScene;
    for (int i = 0; i < 9; ++i) row.param[i] = {c.threshold[i], 0, c.intensity[i]};
    return row;
}

constexpr BokehBlurRow objectRow(const Curve& c) {
    BokehBlurRow row{};
    row.sceneType = kBokehObjectScene;
    for (int i = 0; i < 9; ++i) row.param[i] = {0, c.threshold[i], c.intensity[i]};
    return row;
}

struct Curves {
    Curve face;
    Curve object;
};

constexpr void fill(BokehBlurParam& table, const Curves& c) {
    table[0] = faceRow(c.face);
    table[1] = objectRow(c.object);
}

constexpr BokehLib makeLib(int32_t id, const char* path, const Curves& half, const Curves& full) {
    BokehLib lib{};
    lib.id = id;
    lib.libPath = path;
    fill(lib.halfPortraitBlur, half);
    fill(lib.fullPortraitBlur, full);
    return lib;
}

constexpr Curve kObjectCommon = {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {45, 45, 40, 35, 35, 30, 30, 30, 30}};

constexpr Curves kLib0Half = {{{320, 265, 175, 155, 135, 110, 85, 80, 0}, {6, 5, 5, 4, 4, 3, 3, 2, 2}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {7, 6, 6, 5, 5, 4, 4, 3, 3}}};
constexpr Curves kLib0Full = {{{240, 195, 95, 80, 65, 50, 40, 30, 0}, {35, 35, 35, 30, 30, 25, 20, 15, 10}},
                              kObjectCommon};
constexpr Curves kLib1Half = {{{600, 500, 450, 400, 350, 300, 200, 100, 0}, {60, 55, 50, 46, 40, 34, 34, 30, 20}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {60, 60, 60, 60, 60, 60, 60, 60, 60}}};
constexpr Curves kLib1Full = {{{350, 300, 250, 200, 150, 100, 50, 25, 0}, {40, 35, 30, 30, 30, 25, 20, 15, 10}},
                              kObjectCommon};
constexpr Curves kLib2Half = {{{320, 265, 125, 110, 90, 80, 65, 50, 0}, {35, 35, 35, 30, 30, 25, 20, 20, 20}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {35, 35, 35, 35, 35, 30, 30, 25, 20}}};
constexpr Curves kLib2Full = {{{720, 630, 540, 468, 396, 288, 216, 90, 0}, {70, 66, 66, 60, 58, 55, 55, 44, 42}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {70, 65, 60, 58, 56, 55, 52, 50, 46}}};
constexpr Curves kLib3Half = {{{320, 265, 125, 110, 90, 80, 65, 50, 0}, {35, 35, 35, 30, 30, 25, 20, 15, 10}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {45, 45, 40, 35, 35, 30, 30, 25, 20}}};
constexpr Curves kLib3Full = {{{720, 630, 540, 468, 396, 288, 216, 90, 0}, {60, 50, 50, 40, 40, 30, 30, 25, 25}},
                              {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {35, 35, 35, 35, 35, 35, 35, 35, 35}}};
constexpr Curves kLib4Curves = {{{720, 630, 540, 468, 396, 288, 216, 90, 0}, {65, 60, 60, 50, 48, 45, 43, 38, 37}},
                          {{20, 50, 80, 120, 160, 200, 300, 400, 500}, {70, 65, 65, 53, 50, 45, 47, 35, 36}}};

constexpr const char* kArcRear = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";

constexpr BokehLib kLib0 = makeLib(0, "/odm/lib/libSTDualCamCaptureBokeh.so", kLib0Half, kLib0Full);
constexpr BokehLib kLib1 = makeLib(1, kArcRear, kLib1Half, kLib1Full);
constexpr BokehLib kLib2 = makeLib(1, kArcRear, kLib2Half, kLib2Full);
constexpr BokehLib kLib3 = makeLib(1, "/odm/lib/libarcsoft_dualcam_bokeh_api.so", kLib3Half, kLib3Full);
constexpr BokehLib kLib4 = makeLib(4, kArcRear, kLib4Curves, kLib4Curves);
constexpr BokehLib kLib5 = makeLib(1, "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so", kLib1Half, kLib1Full);

const BokehLib* const gBokehLibTable[kBokehLibRows] = {&kLib0, &kLib1, &kLib2, &kLib3, &kLib4, &kLib5};

}  // namespace

const BokehLib* bokehLibRow(int index) {
    const BokehLib* const* row = rowOrNull(gBokehLibTable, index);
    return row != nullptr ? *row : nullptr;
}

}  // namespace android
