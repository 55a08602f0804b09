// Multi-frame denoise tuning of a generation-0 capture: the ISO tables (per-sensor JSON or built
// in), the debug-property row, and the capture faces handed to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "dizcommon/DIZGeometry.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

constexpr int kBlurlessRows = 20;
constexpr size_t kBlurlessValues = 804;

struct BlurlessBlock {
    uint32_t processType;
    BokehDenoiseRow rows[kBlurlessRows];  // descending iso
};
static_assert(sizeof(BlurlessBlock) == 201 * 4, "201 values");

// Half-table blocks 0 and 1, then full-table blocks 0 and 1.
struct blurlessParams {
    BlurlessBlock half[2];
    BlurlessBlock full[2];
};
static_assert(sizeof(blurlessParams) == kBlurlessValues * 4, "804 values");

struct JsonParamsBokehBlurless {
    float values[kBlurlessValues];
};

// The built-in tables.
const blurlessParams& bokehDefaultBlurless();

// The first row whose iso is at most iso; row 0 when none is.
int bokehDenoiseRowIndex(const BlurlessBlock& block, int iso);

// Converts a JSON value of count floats into out (at most 804 are read); false, out untouched, when
// data is null or count is below minCount.
bool bokehBlurlessFromJson(const void* data, size_t count, size_t minCount, blurlessParams* out);
// The capture ISO: the positive "persist.camera.bokeh.blurless.iso", else the master camera's ISO
// on platform 2, else the metadata's.
int bokehDenoiseIso(const BokehMetaData* meta);
// Logs both blocks of set and returns the row for iso of block 1 (faces) or block 0.
BokehDenoiseRow bokehPickDenoiseRow(const BlurlessBlock* set, bool faces, int iso);
// The debug-property row; iso, fnrs and snrs are kept.
void bokehDebugDenoiseRow(BokehDenoiseRow* row);

int parseJsonParams(std::string key, std::string sensorName, blurlessParams* out);
void populateJsonToDIZData(JsonParamsBokehBlurless& json, blurlessParams* out);
void bokehSetupMultiframeParam(Vbokeh* ctx, BokehMetaData* meta);
void bokehSetupDebugMultiframeParam(Vbokeh* ctx);

// The capture faces of meta (at most ten) scaled from the face frame into frame, each with the
// capture orientation; none when the face frame has no size.
void bokehScaleFaces(const BokehMetaData* meta, const APSRECT* frame, int32_t* faceNum, int32_t (*faces)[4],
                     int32_t* angles);
// The same into a generation-0 image record.
void bokehFillFaceInfo(BokehMetaData* meta, APSRECT* crop, image_metadata_t* out);

// The host's input metadata record "com.tavro.InputMetadataBokehDIZ", or null.
DIZ_EXPORT InputMetadataBokehDIZ* bokehGetInputMetaData(camera_metadata* metadata, DIZVendorTagMap* tags);

}  // namespace android
