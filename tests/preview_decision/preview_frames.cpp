/*
 * Builds camera metadata for test frames from readable names and values. Each FrameMeta setter
 * turns its values into raw bytes and stores them as an entry under a tag, and build copies the
 * collected entries into a newly allocated metadata block. Vendor names become tags through the
 * host's registry, while Android tags are used as they are. faceBlock lays out the binary face
 * record, and defaultScene and fullFrame are ready-made starting points that a caller can extend
 * or override by chaining more setters.
 */
#include "preview_frames.h"

#include <system/camera_metadata.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZMetadata.h"
#include "DizMetadataDecision.h"

namespace {

// Aborting ends the whole test process, not just the running case, so a wrongly built frame cannot
// pass for a decision result.
[[noreturn]] void fault(const char* what, const char* name) {
    std::fprintf(stderr, "preview frame: %s %s\n", what, name);
    std::abort();
}

// Copies the values byte for byte in the machine's own byte order, the form the metadata calls
// expect. T must therefore be a plain type such as float.
template <typename T>
std::vector<uint8_t> raw(std::initializer_list<T> v) {
    std::vector<uint8_t> out(v.size() * sizeof(T));
    std::memcpy(out.data(), v.begin(), out.size());
    return out;
}

}  // namespace

// Safe to repeat only as long as the host accepts a name it already knows; the fixture calls this
// for every decision it makes, and put registers the same names again.
void registerPreviewTags() {
    // Each type has to agree with the setter used for that name: i32 for TYPE_INT32, f32 for
    // TYPE_FLOAT, i64 for TYPE_INT64, and text or bytes for TYPE_BYTE. A name added here with one
    // type and set with another would be registered twice with conflicting types.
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
        {"com.tavro.diz.sat.preview.master.pipeline", TYPE_INT32},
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
        {"com.tavro.control.dr.b2d", TYPE_INT32},
        {"com.tavro.control.bv", TYPE_INT32},
        {"com.tavro.aishutter.enable", TYPE_INT32},
        {"com.mediatek.3afeature.aishutISO", TYPE_INT32},
        {"com.mediatek.3afeature.aeCaptureSelectionShutter", TYPE_INT32},
        {"com.mediatek.3afeature.aishutExistMotion", TYPE_INT32},
        {"com.tavro.control.dr.oeratio", TYPE_INT32},
    };
    for (const auto& t : kTags) android::DIZVendorTags::registerTag(t.name, t.type);
}

// Common end of the vendor setters. bytes is the size of the data and count the number of
// elements: one int64 gives 8 and 1, three floats give 12 and 3. The data is copied at once, so
// the caller's initializer list may end with the statement.
FrameMeta& FrameMeta::put(const char* name, int type, const void* data, size_t bytes, size_t count) {
    // The tag identifies the entry from here on, so replacing an earlier value relies on the
    // registry returning the same tag for the same name. Zero means the name was refused.
    const uint32_t tag = android::DIZVendorTags::registerTag(name, type);
    if (tag == 0) fault("vendor tag refused", name);
    Entry e{tag, std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes), count};
    for (Entry& old : mEntries) {
        if (old.tag == tag) {
            // A second value for a tag overwrites the first in place. Setting AecLux to 400 on a
            // defaultScene frame thus leaves one entry holding 400, not a second one beside the
            // 150.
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
// The terminating NUL is part of the entry and counted in its length: "IMX766" is stored as 7
// bytes, so a reader can treat the data as a C string.
FrameMeta& FrameMeta::text(const char* name, const std::string& text) {
    return put(name, TYPE_BYTE, text.c_str(), text.size() + 1, text.size() + 1);
}
FrameMeta& FrameMeta::bytes(const char* name, const std::vector<uint8_t>& data) {
    return put(name, TYPE_BYTE, data.data(), data.size(), data.size());
}

// Takes int64 values whatever the tag's width and narrows them to the type that the Android tag
// table gives. Only byte, int32 and int64 tags belong here; a float tag goes through tagF.
FrameMeta& FrameMeta::tag(uint32_t tag, std::initializer_list<int64_t> v) {
    const int type = get_camera_metadata_tag_type(tag);
    std::vector<uint8_t> b;
    for (int64_t x : v) {
        if (type == TYPE_BYTE) {
            // Keeps the low 8 bits, so values should lie in 0 to 255.
            b.push_back(static_cast<uint8_t>(x));
        } else if (type == TYPE_INT32) {
            const int32_t i = static_cast<int32_t>(x);
            // An int32 tag takes four bytes per value: a sensitivity of 100 becomes one 4-byte
            // element. Writing the int64 as it stands would put 8 bytes where the metadata expects
            // 4.
            b.insert(b.end(), reinterpret_cast<const uint8_t*>(&i), reinterpret_cast<const uint8_t*>(&i) + 4);
        } else {
            // Reached for int64 tags such as the sensor exposure time, where 8000000 nanoseconds
            // (8 ms) is stored in full.
            b.insert(b.end(), reinterpret_cast<const uint8_t*>(&x), reinterpret_cast<const uint8_t*>(&x) + 8);
        }
    }
    for (Entry& old : mEntries) {
        if (old.tag == tag) {
            // The same replacement rule as in put, so a test can start from a ready-made scene and
            // change only the ISO. The new list may differ in length from the old one, since count
            // is replaced along with the bytes.
            old = Entry{tag, b, v.size()};
            return *this;
        }
    }
    mEntries.push_back(Entry{tag, b, v.size()});
    return *this;
}

FrameMeta& FrameMeta::tagF(uint32_t tag, float v) {
    // raw keeps the float's own four bytes; tag() takes integers only and cannot carry a fraction.
    mEntries.push_back(Entry{tag, raw<float>({v}), 1});
    return *this;
}

// Starts from a zeroed block of fixed size, so whatever is not written below reads as 0. The count
// and the rectangles are independent: a caller can announce 5 faces and supply 2 rectangles to
// test how a reader copes with the mismatch.
std::vector<uint8_t> faceBlock(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum) {
    std::vector<uint8_t> b(DizFaceBlock::kSize, 0);
    // memcpy lets a field sit at any offset without an alignment requirement.
    auto put = [&b](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    // A negative faceNum means "use the number of rectangles"; 0 is taken literally and announces
    // no faces even when rectangles are given.
    put(DizFaceBlock::kFaceNumAt, faceNum >= 0 ? faceNum : static_cast<int32_t>(rects.size()));
    // At most ten rectangles are written, while the count above is not capped: eleven rectangles
    // give a count of 11 and ten stored records.
    for (size_t i = 0; i < rects.size() && i < 10; ++i) {
        // Records are 24 bytes apart, but only their first 16 bytes, the four int32 values, are
        // filled. The top of the third rectangle (i = 2, k = 1) lands at kRectAt + 48 + 4 =
        // kRectAt + 52.
        for (size_t k = 0; k < 4; ++k) put(DizFaceBlock::kRectAt + 24 * i + 4 * k, rects[i][k]);
    }
    put(DizFaceBlock::kSpaceAt, w);
    put(DizFaceBlock::kSpaceAt + 4, h);
    return b;
}

// Writes the face block and the separate face-number entry together, with the same rule for a
// negative faceNum, so the two agree. A test that wants them to differ can set the number again
// afterwards with i32.
FrameMeta& FrameMeta::faces(const std::vector<std::array<int32_t, 4>>& rects, int32_t w, int32_t h, int32_t faceNum) {
    bytes("com.tavro.PlatformFaceROIInfoDIZ", faceBlock(rects, w, h, faceNum));
    return i32("com.qti.stats_control.aec_face_num", {faceNum >= 0 ? faceNum : static_cast<int32_t>(rects.size())});
}

// Leaves the collected entries untouched, so one FrameMeta can be built many times, each call
// giving a separate block to free.
camera_metadata* FrameMeta::build() const {
    size_t data = 0;
    // Metadata data is padded to a multiple of 8 bytes, and the extra 8 per entry covers that: a
    // 7-byte text occupies 8 bytes and is granted 15.
    for (const Entry& e : mEntries) data += e.bytes.size() + 8;
    // Both capacities are fixed at allocation. The 4 spare entries and 64 spare bytes leave a
    // caller a little room to add more to the finished block.
    camera_metadata* m = allocate_camera_metadata(mEntries.size() + 4, data + 64);
    for (const Entry& e : mEntries) {
        // The element type is looked up from the tag and the size worked out from count, so
        // e.bytes must hold exactly that many elements. A non-zero return means the entry did not
        // get in, for instance because its tag has no known type.
        if (add_camera_metadata_entry(m, e.tag, e.bytes.data(), e.count) != 0) fault("entry not added", "");
    }
    return m;
}

// Returned by value, so a test can chain changes onto it and pass the result straight to frame.
// The setters return a reference to that temporary, so to keep a changed scene, copy it into a
// FrameMeta variable rather than binding a reference.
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

namespace {

// Keeps the bit pattern instead of converting the number: 26.0f becomes 1104150528 (0x41D00000),
// where a cast would give 26. This lets a float travel inside an int32 entry.
int32_t floatBits(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

}  // namespace

// Where two entries carry similar quantities, their values differ, so a mix-up shows: the Android
// exposure time is 20 ms and the vendor one 33 ms. The nightmode estimate of 4200000000 lies
// beyond the int32 limit of 2147483647, so a reader that narrows it gives a visibly wrong number.
// When changing the face rectangles, keep aec_face_num in step by hand, because this frame does
// not use faces().
FrameMeta fullFrame() {
    FrameMeta m;
    m.text("com.tavro.SensorName", "IMX766")
        .i32("com.tavro.facebeauty.level", {3})
        .text("com.tavro.diz.result.data",
              "ASD_scene_icon;1;8;ASD_hdr_scope;1;20;ASD_hdr_scene;1;0;ASD_capture_scene;1;16;star_video_enable;1;1;")
        .i32("com.tavro.auto.hdr.enable", {1})
        .f32("com.qti.stats_control.drc_gain", {1.25f})
        .f32("com.qti.stats_control.dark_boost_gain", {1.5f})
        .f32("com.qti.stats_control.aec_long_gain", {2.0f})
        .f32("com.qti.stats_control.aec_short_gain", {1.75f})
        .f32("com.tavro.rawhdr.isp.luxindex", {300.5f})
        .f32("com.tavro.rawhdr.aperture.fNumber", {1.8f})
        .f32("com.tavro.aec.faceLumaRatio", {-0.5f})
        .f32("com.qti.stats_control.aec_3hdr_ratio", {4.0f})
        .f32("com.qti.chi.statsaec.AecLux", {339.6f})
        .i32("com.qti.stats_control.is_flash_snapshot", {0})
        .i32("com.qti.stats_control.motion_detected", {1})
        .i32("com.qti.stats_control.aec_hdr_decision", {1, 1, 1, 0, -12, 6, -24, 12})
        .i32("com.tavro.night.shake.state", {2})
        .i32("com.qti.stats_control.exLowLightShot", {1})
        .i32("com.tavro.faceblur.enable", {1})
        .i32("com.tavro.filter.mode", {4})
        .i32("com.tavro.diz.sat.snapshot.multicamera.number", {2})
        .i32("com.qti.stats_control.hdr_detected", {1})
        .f32("com.qti.stats_control.hdr_EV_Plus", {6.5f})
        .f32("com.qti.stats_control.hdr_EV_Minus", {-18.0f})
        .i32("com.qti.stats_control.couple_hdr_detected", {1})
        .f32("com.qti.stats_control.couple_hdr_EV_Minus", {-9.0f})
        .i32("com.qti.stats_control.night_detected", {1})
        .i64("com.tavro.sensor.night.exposureTime", {0})
        .i32("com.tavro.sensor.night.sensitivity", {800})
        .f32("com.qti.stats_control.night_EV_Zero", {-3.0f})
        .f32("com.qti.stats_control.night_EV_Plus_Hand", {4.0f})
        .f32("com.qti.stats_control.night_EV_Plus_Tripod", {8.0f})
        .i64("com.tavro.count.down.estimator", {1500000000})
        .i64("com.tavro.count.down.estimator.nightmode", {4200000000})
        .f32("com.qti.stats_control.night_EV_Minus", {-20.0f})
        .i32("com.qti.stats_control.is_BackLit_Face", {1})
        .tag(ANDROID_CONTROL_SCENE_MODE, {0})
        .tag(ANDROID_FLASH_MODE, {2})
        .f32("com.marvoss.camera.AverageGyroscopeValue", {0.12f})
        .f32("com.tavro.gyroSqrCutom", {0.3f})
        .tag(ANDROID_JPEG_ORIENTATION, {90})
        .tag(ANDROID_SENSOR_SENSITIVITY, {100})
        .tag(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150})
        .tag(ANDROID_SENSOR_EXPOSURE_TIME, {20000000})
        .tag(ANDROID_CONTROL_CAPTURE_INTENT, {1})
        .tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {-2})
        .i32("com.qti.stats_control.aec_face_num", {2})
        .f32("com.qti.stats_control.aec_face_max_size", {0.2f})
        .bytes("org.quic.camera2.oemfdresults.OEMFDResults", faceBlock({{100, 200, 40, 50}, {900, 700, 60, 60}}, 4000, 3000, 2))
        .text("com.tavro.ChromatixName", "imx766_wide_chromatix")
        .tag(ANDROID_CONTROL_AE_MODE, {3})
        .tag(ANDROID_CONTROL_AE_STATE, {4})
        .i32("com.tavro.diz.sat.snapshot.master.pipeline", {2})
        .i32("com.tavro.diz.sat.preview.sensors.mask", {1, 0, 1})
        .i32("com.qti.stats_control.qbc_hdr_detected", {1})
        .i32("com.qti.stats_control.adrcBracket_detected", {1})
        .i32("com.qti.stats_control.isSIDNeeded", {1})
        .i32("com.tavro.sceneClassifyLabelID", {10, 904, 3})
        .f32("com.tavro.sceneClassifyConfidenceLevel", {0.95f, 0.5f, 0.1f})
        .i32("com.tavro.IsMacroMode", {1})
        .i32("com.tavro.video.rectify.flag", {1})
        .f32("com.tavro.underExpRatio", {0.25f})
        .i32("com.tavro.af.mw.info", {3})
        .i32("com.tavro.aec.dol.state", {2})
        .i32("com.tavro.zoom.state", {1})
        .f32("com.tavro.gyro.data", {0.1f, -0.7f, 0.2f})
        .tagF(ANDROID_LENS_FOCUS_DISTANCE, 2.0f)
        .i64("com.tavro.sensor.exposureTime", {33000000})
        .tag(ANDROID_SENSOR_TEST_PATTERN_MODE, {0})
        .bytes("com.tavro.is.low.memory", {1})
        .i32("com.tavro.DolIsStaggerState", {1})
        .f32("com.tavro.awb.colorsensor.dataIR", {0.75f})
        .i32("com.tavro.sensor.properties.info", {2, floatBits(26.0f)});
    return m;
}
