// The five stage tables of the dependency-driven single portrait, as rows of step and
// dependency names, and the steps those names stand for.
#pragma once

#include "singleportrait/v2/SinglePortraitSteps_V2.h"

namespace android {
namespace sp2 {

struct StepName {
    const char* name;
    StepFunc func;
};

constexpr StepName kStepNames[] = {
    {"r2y_process", doR2YProcess},           {"hdr_process", doHDRProcess},
    {"ffd_process", doFFDProcess},           {"bokeh_segment", dvAridoSegmentProcess},
    {"bokeh_blurmap", dvAridoBlurmapProcess}, {"bokeh_dofmask", dvAridoDofmaskProcess},
    {"bokeh_render", dvAridoRenderProcess},  {"facebeauty1", doFacebeautyProcess},
    {"bokeh_refine", dvAridoRefineProcess},  {"fb_makeup", doFBMakeupProcess},
};

// A row: name, steps in order, dependencies (null ends each list). No dependency: ready at once.
struct TableRow {
    const char* name;
    const char* steps[3];
    const char* deps[4];
};

#define SP2_COMMON_ROWS                                                          \
    {"render", {"bokeh_dofmask", "bokeh_render"}, {"blurmap"}},                  \
        {"fb1", {"facebeauty1"}, {"blurmap"}},                                   \
        {"refine", {"bokeh_refine", "fb_makeup"}, {"render", "fb1"}}

// 1: the EV- frame feeds the segmentation, no HDR step.
constexpr TableRow kTable1[] = {
    {"r2y", {"r2y_process", "bokeh_segment"}, {}},
    {"ffd", {"ffd_process"}, {}},
    {"blurmap", {"bokeh_blurmap"}, {"r2y", "ffd"}},
    SP2_COMMON_ROWS,
};
// 2: HDR without the EV- frame.
constexpr TableRow kTable2[] = {
    {"hdr", {"r2y_process", "hdr_process"}, {}},
    {"segment", {"bokeh_segment"}, {}},
    {"ffd", {"ffd_process"}, {}},
    {"blurmap", {"bokeh_blurmap"}, {"segment", "hdr", "ffd"}},
    SP2_COMMON_ROWS,
};
// 3: HDR and the EV- frame.
constexpr TableRow kTable3[] = {
    {"r2y", {"r2y_process"}, {}},
    {"ffd", {"ffd_process"}, {}},
    {"hdr", {"hdr_process"}, {"r2y"}},
    {"segment", {"bokeh_segment"}, {"r2y"}},
    {"blurmap", {"bokeh_blurmap"}, {"segment", "hdr", "ffd"}},
    SP2_COMMON_ROWS,
};
// 4: no HDR step.
constexpr TableRow kTable4[] = {
    {"segment", {"bokeh_segment"}, {}},
    {"ffd", {"ffd_process"}, {}},
    {"blurmap", {"bokeh_blurmap"}, {"segment", "ffd"}},
    SP2_COMMON_ROWS,
};
// 5: face detection and HDR in one pipeline.
constexpr TableRow kTable5[] = {
    {"hdr", {"ffd_process", "hdr_process"}, {}},
    {"segment", {"bokeh_segment"}, {}},
    {"blurmap", {"bokeh_blurmap"}, {"segment", "hdr"}},
    SP2_COMMON_ROWS,
};

#undef SP2_COMMON_ROWS

struct Table {
    const TableRow* rows;
    int count;
};

constexpr Table kTables[] = {
    {kTable1, sizeof(kTable1) / sizeof(kTable1[0])}, {kTable2, sizeof(kTable2) / sizeof(kTable2[0])},
    {kTable3, sizeof(kTable3) / sizeof(kTable3[0])}, {kTable4, sizeof(kTable4) / sizeof(kTable4[0])},
    {kTable5, sizeof(kTable5) / sizeof(kTable5[0])},
};

}  // namespace sp2
}  // namespace android
