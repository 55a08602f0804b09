// The gallery-edit vendor library rows with their blur lists, and the row selection.
#include "bokeh/ipu/bokeh/VimvAridoIPUParam.h"

#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "bokeh/ipu/bokeh/VimvAridoIPU.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {

namespace {

struct Triples {
    int32_t v[9][3];
};

constexpr BokehBlurRow galleryRow(BokehSceneType scene, const Triples& t) {
    BokehBlurRow row{};
    row.sceneType = scene;
    for (int i = 0; i < 9; ++i) row.param[i] = {t.v[i][0], t.v[i][1], t.v[i][2]};
    return row;
}

struct RowLists {
    Triples mode1Face, mode1Object, otherFace, otherObject;
};

constexpr BokehLib galleryLib(int32_t id, const char* path, const RowLists& l) {
    BokehLib lib{};
    lib.id = id;
    lib.libPath = path;
    lib.halfPortraitBlur[0] = galleryRow(kBokehFaceScene, l.mode1Face);
    lib.halfPortraitBlur[1] = galleryRow(kBokehObjectScene, l.mode1Object);
    lib.fullPortraitBlur[0] = galleryRow(kBokehFaceScene, l.otherFace);
    lib.fullPortraitBlur[1] = galleryRow(kBokehObjectScene, l.otherObject);
    return lib;
}

constexpr Triples kOtherObject = {{{320, 20, 45},
                                   {265, 50, 45},
                                   {175, 80, 40},
                                   {155, 120, 35},
                                   {135, 160, 35},
                                   {110, 200, 30},
                                   {85, 300, 30},
                                   {80, 400, 30},
                                   {0, 500, 30}}};

constexpr RowLists kRow0 = {{{{320, 20, 6},
                              {265, 50, 5},
                              {175, 80, 5},
                              {155, 120, 4},
                              {135, 160, 4},
                              {110, 200, 3},
                              {85, 300, 3},
                              {80, 400, 2},
                              {0, 90000, 2}}},
                            {{{320, 20, 7},
                              {265, 50, 6},
                              {175, 80, 6},
                              {155, 120, 5},
                              {135, 160, 5},
                              {110, 200, 4},
                              {85, 300, 4},
                              {80, 400, 3},
                              {0, 500, 3}}},
                            {{{240, 20, 35},
                              {195, 50, 35},
                              {95, 80, 35},
                              {80, 120, 30},
                              {65, 160, 30},
                              {50, 200, 25},
                              {40, 300, 20},
                              {30, 400, 15},
                              {0, 90000, 10}}},
                            kOtherObject};
constexpr RowLists kRow1 = {{{{600, 0, 60},
                              {500, 0, 55},
                              {450, 0, 50},
                              {400, 0, 46},
                              {350, 0, 40},
                              {300, 0, 34},
                              {200, 0, 34},
                              {100, 0, 30},
                              {0, 0, 20}}},
                            {{{0, 20, 60},
                              {0, 50, 60},
                              {0, 80, 60},
                              {0, 120, 60},
                              {0, 160, 60},
                              {0, 200, 60},
                              {0, 300, 60},
                              {0, 400, 60},
                              {0, 500, 60}}},
                            {{{350, 20, 40},
                              {300, 50, 35},
                              {250, 80, 30},
                              {200, 120, 30},
                              {150, 160, 30},
                              {100, 200, 25},
                              {50, 300, 20},
                              {25, 400, 15},
                              {0, 90000, 10}}},
                            kOtherObject};
constexpr RowLists kRow2 = {{{{320, 0, 35},
                              {265, 0, 35},
                              {125, 0, 35},
                              {110, 0, 30},
                              {90, 0, 30},
                              {80, 0, 25},
                              {65, 0, 20},
                              {50, 0, 20},
                              {0, 0, 20}}},
                            {{{0, 20, 35},
                              {0, 50, 35},
                              {0, 80, 35},
                              {0, 120, 35},
                              {0, 160, 35},
                              {0, 200, 30},
                              {0, 300, 30},
                              {0, 400, 25},
                              {0, 500, 20}}},
                            {{{720, 20, 70},
                              {630, 50, 66},
                              {540, 80, 66},
                              {468, 120, 60},
                              {396, 160, 58},
                              {288, 200, 55},
                              {216, 300, 55},
                              {90, 400, 44},
                              {0, 90000, 42}}},
                            {{{320, 20, 70},
                              {265, 50, 65},
                              {175, 80, 60},
                              {155, 120, 58},
                              {135, 160, 56},
                              {110, 200, 55},
                              {85, 300, 52},
                              {80, 400, 50},
                              {0, 500, 46}}}};
constexpr RowLists kRow3 = {{{{320, 0, 35},
                              {265, 0, 35},
                              {125, 0, 35},
                              {110, 0, 30},
                              {90, 0, 30},
                              {80, 0, 25},
                              {65, 0, 20},
                              {50, 0, 15},
                              {0, 0, 10}}},
                            {{{0, 20, 45},
                              {0, 50, 45},
                              {0, 80, 40},
                              {0, 120, 35},
                              {0, 160, 35},
                              {0, 200, 30},
                              {0, 300, 30},
                              {0, 400, 25},
                              {0, 500, 20}}},
                            {{{720, 20, 60},
                              {630, 50, 50},
                              {540, 80, 50},
                              {468, 120, 40},
                              {396, 160, 40},
                              {288, 200, 30},
                              {216, 300, 30},
                              {90, 400, 25},
                              {0, 90000, 25}}},
                            {{{320, 20, 35},
                              {265, 50, 35},
                              {175, 80, 35},
                              {155, 120, 35},
                              {135, 160, 35},
                              {110, 200, 35},
                              {85, 300, 35},
                              {80, 400, 35},
                              {0, 500, 35}}}};
constexpr Triples kRow4Face = {{{720, 20, 65},
                                {630, 50, 60},
                                {540, 80, 60},
                                {468, 120, 50},
                                {396, 160, 48},
                                {288, 200, 45},
                                {216, 300, 43},
                                {90, 400, 38},
                                {0, 90000, 37}}};
constexpr Triples kRow4Object = {{{320, 20, 70},
                                  {265, 50, 65},
                                  {175, 80, 65},
                                  {155, 120, 53},
                                  {135, 160, 50},
                                  {110, 200, 45},
                                  {85, 300, 47},
                                  {80, 400, 35},
                                  {0, 500, 36}}};
constexpr RowLists kRow4 = {kRow4Face, kRow4Object, kRow4Face, kRow4Object};

constexpr const char* kArc64 = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";

}  // namespace

const BokehLib gIpuBokehLibTable[kIpuBokehLibRows] = {
    galleryLib(0, "/odm/lib/libSTDualCamCaptureBokeh.so", kRow0),
    galleryLib(1, kArc64, kRow1),
    galleryLib(2, kArc64, kRow2),
    galleryLib(3, "/odm/lib/libarcsoft_dualcam_bokeh_api.so", kRow3),
    galleryLib(4, kArc64, kRow4),
    galleryLib(5, "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so", kRow1),
    BokehLib{},
};

int bokehSetupInitParam(ipubokeh::Vbokeh* bokeh) {
    if (bokeh == nullptr) return -1;
    const int select = bokehPropInt(BokehProp::SelectLib);
    // Row 6 is empty: only rows 0 to 5 can be chosen.
    if (select < 0 || select >= kIpuBokehLibRows - 1 || gIpuBokehLibTable[select].id != select) {
        const int id = select >= 0 && select < kIpuBokehLibRows ? gIpuBokehLibTable[select].id : -1;
        DIZ_LOGE(ALGO_BOKEH, "lib id mismatch,id:%d, bokehLibSelect:%d", select, id);
        return -1;
    }
    bokeh->lib = &gIpuBokehLibTable[select];
    return 0;
}

}  // namespace android
