#include "preview_fixture.h"

#include <cstring>

#include <system/camera_metadata.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"

namespace {

template <typename T>
std::vector<uint8_t> raw(std::initializer_list<T> v) {
    std::vector<uint8_t> out(v.size() * sizeof(T));
    std::memcpy(out.data(), v.begin(), out.size());
    return out;
}

// Every vendor entry the decision reads, with its type, so that init finds them all.
void registerPreviewTags() {
    static const struct {
        const char* name;
        int type;
    } kTags[] = {
        {"com.tavro.SensorName", TYPE_BYTE},
        {"com.tavro.facebeauty.level", TYPE_INT32},
        {"com.tavro.diz.result.data", TYPE_BYTE},
        {"com.tavro.auto.hdr.enable", TYPE_INT32},
        {"com.qti.stats_control.drc_gain", TYPE_FLOAT},
        {"com.qti.stats_control.dark_boost_gain", TYPE_FLOAT},
        {"com.qti.stats_control.aec_long_gain", TYPE_FLOAT},
        {"com.qti.stats_control.aec_short_gain", TYPE_FLOAT},
        {"com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT},
        {"com.tavro.rawhdr.aperture.fNumber", TYPE_FLOAT},
        {"com.tavro.aec.faceLumaRatio", TYPE_FLOAT},
        {"com.qti.stats_control.aec_3hdr_ratio", TYPE_FLOAT},
        {"com.qti.chi.statsaec.AecLux", TYPE_FLOAT},
        {"com.qti.stats_control.is_flash_snapshot", TYPE_INT32},
        {"com.qti.stats_control.motion_detected", TYPE_INT32},
        {"com.qti.stats_control.aec_hdr_decision", TYPE_INT32},
        {"com.tavro.night.shake.state", TYPE_INT32},
        {"com.qti.stats_control.exLowLightShot", TYPE_INT32},
        {"com.tavro.faceblur.enable", TYPE_INT32},
        {"com.tavro.filter.mode", TYPE_INT32},
        {"com.tavro.diz.sat.snapshot.multicamera.number", TYPE_INT32},
        {"com.qti.stats_control.hdr_detected", TYPE_INT32},
        {"com.qti.stats_control.hdr_EV_Plus", TYPE_FLOAT},
        {"com.qti.stats_control.hdr_EV_Minus", TYPE_FLOAT},
        {"com.qti.stats_control.couple_hdr_detected", TYPE_INT32},
        {"com.qti.stats_control.couple_hdr_EV_Minus", TYPE_FLOAT},
        {"com.qti.stats_control.night_detected", TYPE_INT32},
        {"com.tavro.sensor.night.exposureTime", TYPE_INT64},
        {"com.tavro.sensor.night.sensitivity", TYPE_INT32},
        {"com.qti.stats_control.night_EV_Zero", TYPE_FLOAT},
        {"com.qti.stats_control.night_EV_Plus_Hand", TYPE_FLOAT},
        {"com.qti.stats_control.night_EV_Plus_Tripod", TYPE_FLOAT},
        {"com.tavro.count.down.estimator", TYPE_INT64},
        {"com.tavro.count.down.estimator.nightmode", TYPE_INT64},
        {"com.qti.stats_control.night_EV_Minus", TYPE_FLOAT},
        {"com.qti.stats_control.is_BackLit_Face", TYPE_INT32},
        {"com.marvoss.camera.AverageGyroscopeValue", TYPE_FLOAT},
        {"com.tavro.gyroSqrCutom", TYPE_FLOAT},
        {"com.qti.stats_control.aec_face_num", TYPE_INT32},
        {"com.qti.stats_control.aec_face_max_size", TYPE_FLOAT},
        {"org.quic.camera2.oemfdresults.OEMFDResults", TYPE_BYTE},
        {"com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE},
        {"com.tavro.ChromatixName", TYPE_BYTE},
        {"com.tavro.diz.sat.snapshot.master.pipeline", TYPE_INT32},
        {"com.tavro.diz.sat.preview.sensors.mask", TYPE_INT32},
        {"com.qti.stats_control.qbc_hdr_detected", TYPE_INT32},
        {"com.qti.stats_control.adrcBracket_detected", TYPE_INT32},
        {"com.qti.stats_control.isSIDNeeded", TYPE_INT32},
        {"com.tavro.sceneClassifyLabelID", TYPE_INT32},
        {"com.tavro.sceneClassifyConfidenceLevel", TYPE_FLOAT},
        {"com.tavro.IsMacroMode", TYPE_INT32},
        {"com.tavro.video.rectify.flag", TYPE_INT32},
        {"com.tavro.underExpRatio", TYPE_FLOAT},
        {"com.tavro.af.mw.info", TYPE_INT32},
        {"com.tavro.aec.dol.state", TYPE_INT32},
        {"com.tavro.zoom.state", TYPE_INT32},
        {"com.tavro.gyro.data", TYPE_FLOAT},
        {"com.tavro.sensor.exposureTime", TYPE_INT64},
        {"com.tavro.is.low.memory", TYPE_BYTE},
        {"com.tavro.DolIsStaggerState", TYPE_INT32},
        {"com.tavro.awb.colorsensor.dataIR", TYPE_FLOAT},
        {"com.tavro.sensor.properties.info", TYPE_INT32},
    };
    for (const auto& t : kTags) android::DIZVendorTags::registerTag(t.name, t.type);
}

}  // namespace

FrameMeta& FrameMeta::put(const char* name, int type, const void* data, size_t bytes, size_t count) {
    const uint32_t tag = android::DIZVendorTags::registerTag(name, type);
    EXPECT_NE(tag, 0u) << name;
    Entry e{tag, std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes), count};
    for (Entry& old : mEntries) {
        if (old.tag == tag) {
            old = e;
            return *this;
        }
    }
    mEntries.push_back(std::move(e));
    return *this;
}

FrameMeta& FrameMeta::i32(const char* name, std::initializer_list<int32_t> v) {
    return put(name, TYPE_INT32, v.begin(), v.size() * 4, v.size());
}
FrameMeta& FrameMeta::f32(const char* name, std::initializer_list<float> v) {
    return put(name, TYPE_FLOAT, v.begin(), v.size() * 4, v.size());
}
FrameMeta& FrameMeta::i64(const char* name, std::initializer_list<int64_t> v) {
    return put(name, TYPE_INT64, v.begin(), v.size() * 8, v.size());
}
FrameMeta& FrameMeta::text(const char* name, const std::string& text) {
    return put(name, TYPE_BYTE, text.c_str(), text.size() + 1, text.size() + 1);
}
FrameMeta& FrameMeta::bytes(const char* name, const std::vector<uint8_t>& data) {
    return put(name, TYPE_BYTE, data.data(), data.size(), data.size());
}

FrameMeta& FrameMeta::tag(uint32_t tag, std::initializer_list<int64_t> v) {
    const int type = get_camera_metadata_tag_type(tag);
    std::vector<uint8_t> b;
    for (int64_t x : v) {
        if (type == TYPE_BYTE) {
            b.push_back(static_cast<uint8_t>(x));
        } else if (type == TYPE_INT32) {
            const int32_t i = static_cast<int32_t>(x);
            b.insert(b.end(), reinterpret_cast<const uint8_t*>(&i), reinterpret_cast<const uint8_t*>(&i) + 4);
        } else {
            b.insert(b.end(), reinterpret_cast<const uint8_t*>(&x), reinterpret_cast<const uint8_t*>(&x) + 8);
        }
    }
    for (Entry& old : mEntries) {
        if (old.tag == tag) {
            old = Entry{tag, b, v.size()};
            return *this;
        }
    }
    mEntries.push_back(Entry{tag, b, v.size()});
    return *this;
}

FrameMeta& FrameMeta::tagF(uint32_t tag, float v) {
    mEntries.push_back(Entry{tag, raw<float>({v}), 1});
    return *this;
}

std::vector<uint8_t> faceBlock(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum) {
    std::vector<uint8_t> b(DizFaceBlock::kSize, 0);
    auto put = [&b](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    put(DizFaceBlock::kFaceNumAt, faceNum >= 0 ? faceNum : static_cast<int32_t>(rects.size()));
    for (size_t i = 0; i < rects.size() && i < 10; ++i) {
        for (size_t k = 0; k < 4; ++k) put(DizFaceBlock::kRectAt + 24 * i + 4 * k, rects[i][k]);
    }
    put(DizFaceBlock::kSpaceAt, w);
    put(DizFaceBlock::kSpaceAt + 4, h);
    return b;
}

FrameMeta& FrameMeta::faces(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum) {
    bytes("com.tavro.PlatformFaceROIInfoDIZ", faceBlock(rects, w, h, faceNum));
    return i32("com.qti.stats_control.aec_face_num", {faceNum >= 0 ? faceNum : static_cast<int32_t>(rects.size())});
}

camera_metadata* FrameMeta::build() const {
    size_t data = 0;
    for (const Entry& e : mEntries) data += e.bytes.size() + 8;
    camera_metadata* m = allocate_camera_metadata(mEntries.size() + 4, data + 64);
    for (const Entry& e : mEntries) {
        EXPECT_EQ(add_camera_metadata_entry(m, e.tag, e.bytes.data(), e.count), 0) << std::hex << e.tag;
    }
    return m;
}

FrameMeta defaultScene() {
    FrameMeta m;
    m.text("com.tavro.SensorName", "IMX766")
        .f32("com.qti.chi.statsaec.AecLux", {150.0f})
        .f32("com.qti.stats_control.drc_gain", {1.0f})
        .f32("com.qti.stats_control.dark_boost_gain", {1.0f})
        .tag(ANDROID_SENSOR_SENSITIVITY, {100})
        .tag(ANDROID_SENSOR_EXPOSURE_TIME, {8000000})
        .tag(ANDROID_CONTROL_CAPTURE_INTENT, {1})
        .tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {0})
        .f32("com.tavro.gyro.data", {0.0f, 0.0f, 0.0f});
    return m;
}

std::vector<int> PreviewTest::allAlgos() {
    std::vector<int> all;
    for (int i = 0; i < DIZ_ALGO_MAX; ++i) all.push_back(i);
    return all;
}

void PreviewTest::SetUp() {
    resetDizPreviewStatics();
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::resetZoomValues();
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    android::setPlatform(1);
    log = std::make_unique<LogCapture>();
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (auto& level : group) level = kDizLogAllBits;
    input = android::decisionInput_info_t{};
    input.mZoomRatio = 1.0f;
    input.mParamsHolder = &frameParams;
}

void PreviewTest::TearDown() {
    decision.reset();
    for (auto& group : g_dizInterfaceLogInfo.mask) {
        group[DIZ_LOG_ERROR] = kDizLogAllBits;
        for (int l = DIZ_LOG_WARN; l <= DIZ_LOG_VERBOSE; ++l) group[l] = 0;
    }
    log.reset();
    DIZJsonParser::clearJsonValues();
    dizandroid::clearProperties();
    resetDizPreviewStatics();
}

void PreviewTest::makeDecision(int mode, const std::vector<int>& algos, const std::map<std::string, std::string>& params) {
    decision = std::make_unique<DizPreviewDecision>();
    request = std::make_unique<android::AlgoProcessData>();
    for (int a : algos) request->enabledAlgoList.push_back(static_cast<AlgoType>(a));
    auto* holder = new android::DIZParamsHolder();
    for (const auto& kv : params) holder->setValue(kv.first, kv.second);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(*holder), __FILE__, __LINE__));
    request->pParamsHolder = holder;
    request->cameraId = (mode == 1 || mode == 3 || mode == 5) ? 1 : 0;
    vendorTags.clear();
    registerPreviewTags();
    android::DIZVendorTags::fillVendorTagMap(vendorTags);
    captureModeName = android::getDIZCapModeString(mode);
    input.mCameraId = request->cameraId;
    decision->init(request.get(), static_cast<android::DIZCapMode>(mode), vendorTags);
}

int PreviewTest::frame(const FrameMeta& meta) {
    camera_metadata* m = meta.build();
    input.mCaptureMode = captureModeName.c_str();
    const int rc = decision->handlerPreviewMetaArrived(result, m, input);
    free_camera_metadata(m);
    return rc;
}

std::string PreviewTest::param(const std::string& key) const {
    for (const auto& kv : result.resultVector)
        if (kv.key == key) return kv.value;
    return "";
}

int PreviewTest::count(const std::string& key) const {
    int n = 0;
    for (const auto& kv : result.resultVector) n += kv.key == key ? 1 : 0;
    return n;
}
