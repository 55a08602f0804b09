// AI night: the engine's option record from its defaults, the sensor's tuning record (by zoom,
// interpolated by lux) or the first matching row of the common tuning table.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "ainight/VimoAiNight.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
namespace ainight {

namespace {

// The 82 floats are laid out as red gain at 0, lux row count at 1, five lux rows of five without
// faces from 2, five more with faces from 27, and ten zoom rows of three from 52: 2 + 25 + 25 + 30
// = 82. Changing a row count here means moving the fixed offsets in getSensorJsonParams too.
constexpr size_t kSensorFloats = 82;
// Four words to match on, then the twenty words that are copied over the option record.
constexpr size_t kRowWords = 24;
constexpr size_t kMaxRows = 512;
constexpr int kLuxRows = 5;
constexpr int kZoomRows = 10;

// A float converted to an unsigned word: negative and not-a-number give 0, too large the
// largest.
uint32_t toUnsigned(float v) {
    // Written as a negated comparison because every comparison with not-a-number is false;
    // converting such a value, or a negative one, to unsigned would be undefined.
    if (!(v > 0)) return 0;
    // The constant rounds to 2^32 as a float, so the values that reach the cast are below 2^32 and
    // fit.
    return v >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(v);
}

}  // namespace

// Ids other than 2 and 3 share code 1, so an unknown camera gets the same tuning as the default
// one.
int32_t cameraCode(int32_t cameraId) {
    switch (cameraId) {
        case 2: return 2;
        case 3: return 4;
        default: return 1;
    }
}

// Expects x0 <= x1 and clamps to the end values outside that range. Ends closer than 0.01 give the
// mean, which avoids dividing by almost zero. For x = 150 between 100 and 200 with y from 1 to 3,
// the result is (50 * 1 + 50 * 3) / 100 = 2.
float linear_interp(float x, float x0, float x1, float y0, float y1) {
    if (std::fabs(x1 - x0) < 0.01f) return (y0 + y1) * 0.5f;
    if (x < x0) return y0;
    if (x > x1) return y1;
    return ((x1 - x) * y0 + (x - x0) * y1) / (x1 - x0);
}

void defaultOptions(const trigger_data& t, SMegSdkOptions* o) {
    const bool faces = t.faceNum > 0;
    *o = SMegSdkOptions{};
    o->mode = 0;
    o->camera_id = t.cameraCode;
    o->denoise_strength = 0.9f;
    o->hdr_target_lum = faces ? 0.65f : 0.5f;
    o->noise_blend_threshold = t.cameraCode == 1 ? 8.0f : 4.0f;
    o->noise_blend_strength = t.cameraCode == 1 ? 60.0f : 50.0f;
    // The gain is capped at 1.5, so the strength tops out at 0.8; a gain of 1.0 gives 0.55.
    o->face_brighten_strength = std::min(t.drcGain, 1.5f) * 0.5f + 0.05f;
    o->shading_correction_strength = 0.5f;
    o->background_brighten_strength = 0.4f;
    o->evn2_max_blend_ratio = 1.0f;
    o->hdr_highlight_suppress_strength = faces ? 0.05f : 0.3f;
    o->red_gain_correction = 0.98f;
    o->local_contrast_strength = 0.3f;
}

// Overlays only some fields, so the record must already hold usable values, such as those of
// defaultOptions. On -1 it is left untouched.
int getSensorJsonParams(const trigger_data& t, SMegSdkOptions* o, const char* sensor) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("diz.params.snapshot.ainight", &value, &count, sensor != nullptr ? sensor : "");
    // A record shorter than its 82 values counts as missing.
    if (value == nullptr || count < kSensorFloats) {
        if (value != nullptr && count > 0)
            DIZ_LOGE(ION_AI_Night, "diz.params.snapshot.ainight holds %zu values, %zu needed", count, kSensorFloats);
        DIZ_LOGI(ION_AI_Night, "camera(id = %d) meta is null", t.cameraCode);
        return -1;
    }
    float r[kSensorFloats];
    std::memcpy(r, value, sizeof(r));
    o->red_gain_correction = r[0];
    // Each row holds an exclusive upper zoom bound, sharpening and denoising. The first bound
    // above the zoom wins, so bounds must ascend: with 1, 2 and 5, a zoom of 2.0 takes the row of
    // 5. Without a match both strengths stay as they were.
    for (int k = 0; k < kZoomRows; ++k) {
        const float* row = &r[52 + 3 * k];
        if (row[0] > t.zoomRatio) {
            o->sharpen_strength = row[1];
            o->denoise_strength = row[2];
            DIZ_LOGI(ION_AI_Night, "sharpen_strength %0.2f, denoise_strength %0.2f", static_cast<double>(row[1]),
                     static_cast<double>(row[2]));
            break;
        }
    }
    // The count comes from the tuning data; clamping it to 0..5 keeps the loop inside its table.
    const int rows = std::min(std::max(dizcommon::saturatedInt32(r[1]), 0), kLuxRows);
    const float* table = &r[t.faceNum != 0 ? 27 : 2];
    for (int i = 0; i < rows; ++i) {
        const float* row = &table[5 * i];
        // Each row starts with a lower lux bound and the rows must descend. The first bound below
        // the lux is taken; a lux at or under all bounds leaves the four strengths unchanged.
        if (!(t.lux > row[0])) continue;
        float v[4];
        for (int c = 0; c < 4; ++c) {
            // Row 0 has no brighter neighbour and is used as it stands. Later rows blend with the
            // one before: bounds 400 and 300 with values 0.8 and 0.4 give 0.6 at lux 350.
            v[c] = i == 0 ? row[1 + c] : linear_interp(t.lux, row[0], row[0 - 5], row[1 + c], row[1 + c - 5]);
        }
        o->brighten_strength = v[0];
        o->hdr_target_lum = v[1];
        o->shading_correction_strength = v[2];
        o->local_contrast_strength = v[3];
        break;
    }
    // The factor reaches 1 at a gain of 1.5, so there is no jump at the limit; a gain of 1.2 turns
    // 0.9 into 0.63. The floor has to come afterwards, since a gain under 0.5 makes the product
    // negative.
    if (t.drcGain < 1.5f && t.cameraCode != 2) o->denoise_strength *= t.drcGain - 0.5f;
    if (o->denoise_strength < 0.5f) o->denoise_strength = 0.5f;
    DIZ_LOGI(ION_AI_Night,
             "camId:%d lux:%.1f drc:%.2f zoom:%.2f faceNum:%d. get params: bright_str:%.2f, hdr_tar:%.2f, shading_cor_str:%.2f, "
             "local_cont_str:%.2f sharp:%.2f denoise:%.2f",
             t.cameraCode, static_cast<double>(t.lux), static_cast<double>(t.drcGain), static_cast<double>(t.zoomRatio), t.faceNum,
             static_cast<double>(o->brighten_strength), static_cast<double>(o->hdr_target_lum),
             static_cast<double>(o->shading_correction_strength), static_cast<double>(o->local_contrast_strength),
             static_cast<double>(o->sharpen_strength), static_cast<double>(o->denoise_strength));
    return 0;
}

// Returns -1 only when the table is absent. A table with no matching row still returns 0, with the
// options as the caller passed them.
int getCommonJsonParams(const trigger_data& t, SMegSdkOptions* o) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.ainight", &value, &count, "");
    if (value == nullptr || count == 0) {
        DIZ_LOGE(ION_AI_Night, "ainight json para not configure !!!");
        return -1;
    }
    const auto* values = static_cast<const float*>(value);
    const size_t rows = std::min(count / kRowWords, kMaxRows);
    int found = -1;
    for (size_t i = 0; i < rows && found < 0; ++i) {
        const float* row = &values[i * kRowWords];
        // Both sides are compared as 64-bit values, so a large unsigned key cannot wrap into a
        // negative camera code.
        if (static_cast<int64_t>(toUnsigned(row[0])) != t.cameraCode) continue;
        // Zoom, lux and colour temperature are exclusive upper bounds, and a negative bound
        // matches everything. The first match wins, so narrow rows must precede wide ones.
        if (!(row[1] > t.zoomRatio || row[1] < 0)) continue;
        if (!(row[2] > t.lux || row[2] < 0)) continue;
        if (!(row[3] > t.colorTemperature || row[3] < 0)) continue;
        found = static_cast<int>(i);
    }
    if (found >= 0) {
        const float* row = &values[static_cast<size_t>(found) * kRowWords];
        uint32_t words[20];
        // The first two option words are integers but stand in the table as floats, so they are
        // converted by value. The other 18 are copied bit for bit. The record must therefore begin
        // with twenty 4-byte fields in table order, and a match replaces them all.
        words[0] = toUnsigned(row[4]);
        words[1] = toUnsigned(row[5]);
        std::memcpy(&words[2], &row[6], 18 * sizeof(uint32_t));
        std::memcpy(o, words, sizeof(words));
        DIZ_LOGI(ION_AI_Night, "para location index: %d", found);
    } else {
        DIZ_LOGE(ION_AI_Night, "ainight para in json not configure !!!");
    }
    DIZ_LOGI(ION_AI_Night, "camera id : %d, zoomRatio : %f, lux: %f, cct : %f", t.cameraCode, static_cast<double>(t.zoomRatio),
             static_cast<double>(t.lux), static_cast<double>(t.colorTemperature));
    DIZ_LOGI(ION_AI_Night,
             "%d %d %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %0.2f %d\n",
             o->mode, o->camera_id, static_cast<double>(o->denoise_strength), static_cast<double>(o->hdr_target_lum),
             static_cast<double>(o->brighten_strength), static_cast<double>(o->noise_blend_threshold),
             static_cast<double>(o->noise_blend_strength), static_cast<double>(o->noise_blend_start_strength),
             static_cast<double>(o->face_brighten_strength), static_cast<double>(o->face_saturation_suppress),
             static_cast<double>(o->shading_correction_strength), static_cast<double>(o->enable_handshake_detect),
             static_cast<double>(o->background_brighten_strength), static_cast<double>(o->face_noise_blend_strength),
             static_cast<double>(o->evn2_max_blend_ratio), static_cast<double>(o->hdr_highlight_suppress_strength),
             static_cast<double>(o->red_gain_correction), static_cast<double>(o->local_contrast_strength),
             static_cast<double>(o->sharpen_strength), static_cast<int>(o->word19));
    return 0;
}

}  // namespace ainight
}  // namespace android
