// The dual-portrait capture bokeh's per-request parameter stage: the capture metadata of the
// copied base frame, its exposure, and the faces of both cameras, as the context holds them.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BokehCaptureFixture.h"
#include "GlueScenario.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using gluetest::Fixture;
using gluetest::Session;

namespace {

using namespace android;
using bokehtest::Tag;

// Builds a tag found by number, so the name stays empty. The value travels as its four raw bytes
// with an explicit length; without that length, a zero byte in 400 (0x190) would end the string
// early. The ISO case uses 400 for the sensitivity and 100 for the boost and expects ISO 400, so a
// boost of 100 leaves the value unchanged.
Tag int32IdTag(uint32_t id, int32_t v) {
    return {"", id, TYPE_INT32, std::string(reinterpret_cast<const char*>(&v), sizeof(v))};
}
// text.size() does not count a terminator, so the tag's bytes end with the last letter. A reader
// has to bound the copy and end the string itself: the 40-letter chromatix name is expected back
// as 32 letters.
Tag textTag(const std::string& name, const std::string& text) {
    return bokehtest::bytesTag(name, text.data(), text.size());
}
// Three sensor gains, three ISP gains, three exposure times (ns).
Tag dolTag(std::vector<float> gains, std::vector<uint64_t> times) {
    // The layout is six 4-byte floats and then three 8-byte times, 48 bytes in all, with no
    // padding between the two parts. The caller must pass exactly six gains, sensor gains first;
    // one missing gain would shift every time by four bytes.
    std::string bytes(reinterpret_cast<const char*>(gains.data()), gains.size() * 4);
    bytes.append(reinterpret_cast<const char*>(times.data()), times.size() * 8);
    // Which of the three exposures counts depends on the parity of the depth base index. Base 1
    // takes the last: gains 4 and 1.5 give short ISO 4 * 1.5 * 100 = 600, and 5000000 ns gives 5.0
    // ms. Base 2 takes the first: gains 3 and 2 give ISO 600, and 10000000 ns gives 10.0 ms.
    return {"com.tavro.DolExposureInfo", 0, TYPE_BYTE, bytes};
}
// Focus ratios of 1 (the frame size equals the reference crop).
Tag unitCropTag() { return bokehtest::intsTag("org.quic.camera2.ref.cropsize.RefCropSize", {4096, 3072}); }
// The tag holds nine int32 values: the master rectangle, the slave rectangle, then the zoom. The
// list is taken by value, so appending the zoom does not alter the caller's crop.
Tag cropSizeTag(std::vector<int32_t> rects, float zoom) {
    int32_t z;
    // The ninth value carries the float's bit pattern, not its rounded number. A plain conversion
    // would store the integer 2 for 2.0f, which read back as a float is almost 0.
    std::memcpy(&z, &zoom, 4);
    rects.push_back(z);
    return bokehtest::intsTag("com.tavro.bokeh.crop.size", rects);
}

// A request whose slot 0 carries the tags (and, when frame is set, a 400 x 300 frame of type 1).
struct MetaCapture {
    bokehtest::MetaRequest meta;
    // The mode and tags go straight to the request; a frame is added only on demand. With the 400
    // x 300 frame the centre is (200, 150), so a 100-pixel box without a focus tag spans 150,100
    // to 250,200. Without a frame the centre is (0, 0), and the box is cut to 0,0 to 50,50 instead
    // of starting at -50.
    MetaCapture(const std::vector<Tag>& tags, DIZCapMode mode, bool frame) : meta(tags, mode) {
        if (!frame) return;
        DizHostBufferSpec spec;
        spec.format = 17;
        spec.width = 400;
        spec.height = 300;
        meta.get()->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
        meta.get()->dizInputBuff[0].role = 1;
    }
};

// Each line gets its own line break in front, so the list can follow a failure message directly,
// and an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// Prints four ints in stored order and gives them no meaning. The crops, faces and objects passed
// here are left, top, width, height, while the focus region in metaLines is printed separately as
// two corners.
std::string rect(const int32_t* r) {
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
}

// Object i's rectangle in a multi-object record (count at byte 8, 32-byte entries from byte 16,
// the rectangle in an entry's last 16 bytes).
const int32_t* objectRect(const uint8_t* record, int i) {
    // The buffer is static, so each call overwrites the previous result and the returned pointer
    // is good until the next call. Two objects cannot be compared through two kept pointers; print
    // or copy the first one before asking for the second.
    static int32_t r[4];
    // For object 0 the source offset is 16 + 32 * 0 + 16 = 32, the same byte at which objectsTag
    // writes its rectangle. The copy also avoids reading ints through a byte pointer that may not
    // be aligned for them.
    std::memcpy(r, record + 16 + 32 * i + 16, sizeof(r));
    return r;
}
// The default of 336 bytes is the 16-byte head plus ten 32-byte entries. Passing 335 keeps the
// count and the first rectangle intact and shortens the tail by one byte, so a refusal can come
// from the length alone. The size must be at least 48 and the list must hold four values, because
// both are written without a check.
Tag objectsTag(uint8_t count, std::vector<int32_t> first, size_t size = 336) {
    std::string bytes(size, '\0');
    bytes[8] = static_cast<char>(count);
    std::memcpy(&bytes[32], first.data(), 16);
    return bokehtest::bytesTag("com.tavro.multiobjects.objectinfo", bytes.data(), bytes.size());
}

// The context's metadata as lines a case picks from.
std::vector<std::string> metaLines(const tavrv::BokehMetaData& m, const tavrv::BokehParam& p) {
    // Both indices are used as they stand, so the context must already hold valid ones. The table
    // below also calls this after a failed stage (rc -1), where the lines show whatever the
    // context held at that point.
    const CameraMetadataDIZ& master = m.inputMeta.cameraMetadata[m.masterIndex];
    const CameraMetadataDIZ& slave = m.inputMeta.cameraMetadata[m.slaveIndex];
    const WeightedRegion& f = m.focusRoi.region;
    auto wh = [](const BokehRegion& r) { return std::to_string(r.width) + "x" + std::to_string(r.height); };
    char shutter[32];
    std::snprintf(shutter, sizeof(shutter), "%.1f", static_cast<double>(m.shutter));
    char lux[32];
    std::snprintf(lux, sizeof(lux), "%.1f", static_cast<double>(m.aecLux));
    char zoom[32];
    std::snprintf(zoom, sizeof(zoom), "%.1f", static_cast<double>(p.masterZoomRatioParam.realZoomRatio));
    // The texts are compared whole with the expected strings, so wording, spacing and the
    // one-decimal floats are part of the contract. The order counts too: another test below picks
    // the master's size line by position, as element 1.
    return {"master " + std::to_string(m.masterIndex) + " slave " + std::to_string(m.slaveIndex),
            "master fov " + wh(master.fovRectIFE) + " crop " + wh(master.ifeAppliedCrop),
            "slave fov " + wh(slave.fovRectIFE) + " crop " + wh(slave.ifeAppliedCrop),
            "focus " + std::to_string(m.focusRoi.roiType) + " " + std::to_string(f.xmin) + "," + std::to_string(f.ymin) +
                "," + std::to_string(f.xmax) + "," + std::to_string(f.ymax),
            "iso " + std::to_string(m.iso) + " short " + std::to_string(m.shortIso) + " shutter " + shutter,
            "orientation " + std::to_string(m.orientation), "lux " + std::string(lux),
            std::string("names [") + m.sensorName + "] [" + m.chromatixName + "]",
            "zoom " + std::string(zoom) + " master " + rect(p.masterZoomRatioParam.crop) + " slave " +
                rect(p.slaveZoomRatioParam.crop),
            "tele " + std::to_string(m.teleDownSize[0]) + "x" + std::to_string(m.teleDownSize[1]),
            "objects " + std::to_string(m.multiObjects[8]) + " first " + rect(objectRect(m.multiObjects, 0))};
}

// One request and what it must produce. The tags go into slot 0, the params onto the request, and
// the JSON pairs into the fixture before the session starts. A case lists just the lines it cares
// about; other lines the run yields are ignored.
struct MetaCase {
    const char* name;
    std::vector<Tag> tags;
    std::vector<std::pair<std::string, std::string>> params;
    gluetest::Pairs json;
    DIZCapMode mode;
    bool izoom;  // the configuration chose the izoom row without its sensor mode
    std::vector<std::string> expect;  // metaLines, "rc n", "last info <text>", or "logged"/"line"/"error"/"info" texts
};

// Each case runs the metadata reader once in its own session and turns the outcome into text
// notes. A log check in the expect list adds its own text as a note if it holds, so that a single
// lookup at the end covers both values and log lines.
TEST(DualPortraitMeta, CaptureMetadataOfTheBaseFrame) {
    using bokehtest::inputMeta;
    using bokehtest::inputTag;
    using bokehtest::intsTag;
    InputMetadataBokehDIZ noCrop = inputMeta();
    // A crop width of 0 in entry 0 lets the picture size tag set the sizes. With {2000, 1500,
    // 1000, 750} the master crop becomes 2000x1500 and the slave's 1000x750; crop12m then doubles
    // only the master field of view, to 4000x3000.
    noCrop.cameraMetadata[0].ifeAppliedCrop.width = 0;
    const InputMetadataBokehDIZ whole = inputMeta();
    // Master second; entry 0's crop narrower than the master's.
    InputMetadataBokehDIZ ownCrop = inputMeta(true);
    // A width other than 0 keeps the crops that came with the input, so the master crop stays
    // 4000x3000 although a picture size tag is present. The master is entry 1 here, which makes it
    // visible that the width examined is that of entry 0 and not the master's.
    ownCrop.cameraMetadata[0].ifeAppliedCrop.width = 3600;
    // One byte less than the record: 111191 instead of 111192. All other content is valid, so the
    // exact length check is what makes the stage return -1.
    const Tag shortInput = bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", &whole, sizeof(whole) - 1);
    // Six values: type 1, corners (100, 200) and (300, 400), weight 1. With unitCropTag the region
    // passes unchanged; without it both default ratios are 0.5 and the expected region is 50,100
    // to 150,200.
    const Tag focus = bokehtest::focusTag({1, 100, 200, 300, 400, 1});
    // Most rows add unitCropTag so that focus scaling stays out of the way, and leave out the tag
    // whose fallback they examine. In the vendor gain row, sensor gain 2.0 takes precedence over
    // sensitivity 800, but no ISP gain or boost exists, so the product is 0 and not 800. The
    // region fallback rows differ by mode: a front capture builds a centred box, while a rear
    // capture needs a tag and fails without one.
    const std::vector<MetaCase> cases = {
        {"input metadata one byte short", {shortInput, focus}, {}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc -1", "logged get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111191 fail"}},
        {"picture size with crop12m doubles the master field of view",
         {inputTag(noCrop), focus, unitCropTag(), intsTag("com.tavro.bokeh.picture.size", {2000, 1500, 1000, 750})},
         {}, {{"com.tavro.diz.sensor16m.crop12m", "[1]"}, {"com.tavro.diz.params.bokeh.tele.downsize", "[640, 480, 9]"}},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "master 0 slave 1", "master fov 4000x3000 crop 2000x1500", "slave fov 1000x750 crop 1000x750",
          "tele 640x480"}},
        {"operation mode 0x8010 reads the 2x picture size",
         {inputTag(noCrop), focus, unitCropTag(), intsTag("com.tavro.bokeh.picture.size.2x", {800, 600, 400, 300})},
         {{"operation_mode", "32784"}}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "master fov 800x600 crop 800x600", "slave fov 400x300 crop 400x300",
          "logged com.tavro.bokeh.picture.size no data, use meta com.tavro.bokeh.picture.size.2x",
          "line roiType            :1", "line weightedRegion     :[100, 200, 300, 400], weight=1"}},
        {"entry 0's own crop keeps the sizes; izoom without its sensor mode halves the master view",
         {inputTag(ownCrop), focus, unitCropTag(),
          intsTag("com.tavro.bokeh.picture.size", {2000, 1500, 1000, 750})},
         {}, {}, DIZ_CAPMODE_REAR_BOKEH, true,
         {"rc 0", "master 1 slave 0", "master fov 2000x1500 crop 4000x3000", "tele 0x0",
          "logged get com.tavro.diz.params.bokeh.tele.downsize fail",
          "line inputMetaData.cameraMetadata[0].ifeAppliedCrop.width :3600", "line for 2x binning, modify fovRectIFE size"}},
        {"focus region scaled by the default frame and crop sizes", {inputTag(whole), focus}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "focus 1 50,100,150,200", "logged qcom crop extras not found", "line frameDimension (4096, 3072)",
          "line get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:111192, sizeof(InputMetadataBokehDIZ) / "
          "sizeof(int8): 111192 ",
          "line widthRatio:0.500000, heightRatio:0.500000, weightedRegion[xMin 50, yMin 100, xMax 150, yMax 200]"}},
        {"front capture without a focus tag: a 100-pixel box in the frame's middle", {inputTag(whole), unitCropTag()},
         {}, {}, DIZ_CAPMODE_FRONT_BOKEH, false, {"rc 0", "focus 0 150,100,250,200"}},
        {"front capture without a frame of type 1: the box starts at 0, it does not wrap",
         {inputTag(whole), unitCropTag()}, {{"no_frame", "1"}}, {}, DIZ_CAPMODE_FRONT_BOKEH, false,
         {"rc 0", "focus 0 0,0,50,50"}},
        {"a focus tag of another count leaves the region zero",
         {inputTag(whole), unitCropTag(), intsTag("com.tavro.af.focus.roi", {1, 2, 3})}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "focus 0 0,0,0,0", "logged get meta data [com.tavro.af.focus.roi] entryCount:3 fail"}},
        {"rear capture falls back to the MediaTek region",
         {inputTag(whole), unitCropTag(), intsTag("com.mediatek.3afeature.afroi", {7, 7, 10, 20, 30, 40})}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "focus 0 10,20,30,40", "logged MTK replace af roi info: (10, 20, 30, 40)"}},
        {"rear capture without any focus region fails", {inputTag(whole), unitCropTag()}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc -1", "logged get meta data [com.mediatek.3afeature.afroi] entryCount:0 fail"}},
        {"ISO of sensitivity and post-raw boost; shutter in ms",
         {inputTag(whole), focus, unitCropTag(), int32IdTag(ANDROID_SENSOR_SENSITIVITY, 400),
          int32IdTag(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 100),
          int32IdTag(ANDROID_JPEG_ORIENTATION, 90)},
         {}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "iso 400 short 400 shutter 33.5", "orientation 90", "names [] []", "lux 0.0",
          "logged get meta data [com.tavro.SensorName] fail", "info orientation: 90",
          "error get meta data [com.tavro.SensorName] fail", "info get meta data [com.tavro.ChromatixName] fail",
          "info com.qti.chi.statsaec.AecLux is null", "last info X"}},
        {"vendor gains before the standard tags; no gain at all gives 0",
         {inputTag(whole), focus, unitCropTag(), bokehtest::floatTag("com.tavro.rawhdr.sensor.gain", 2.0f),
          int32IdTag(ANDROID_SENSOR_SENSITIVITY, 800), textTag("com.tavro.SensorName", "imx_main"),
          textTag("com.tavro.ChromatixName", std::string(40, 'c')),
          bokehtest::floatTag("com.qti.chi.statsaec.AecLux", 250.5f)},
         {}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "iso 0 short 0 shutter 33.5", "names [imx_main] [" + std::string(32, 'c') + "]", "lux 250.5",
          "info sensor name:imx_main", "info com.qti.chi.statsaec.AecLux is 250.500000",
          "logged ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null",
          "line get sensor gain: 2.000000", "line chromatix name:" + std::string(32, 'c'),
          "error get meta data ANDROID_JPEG_ORIENTATION fail"}},
        {"exposure of an odd depth base sets the short ISO",
         {inputTag(whole), focus, unitCropTag(), bokehtest::floatTag("com.tavro.rawhdr.sensor.gain", 1.0f),
          bokehtest::floatTag("com.tavro.rawhdr.isp.digital.gain", 1.0f),
          dolTag({1, 2, 4, 1, 1, 1.5f}, {10000000, 20000000, 5000000})},
         {{"ref_frame_index", "0"}, {"depth_base_frame_index", "1"}}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "iso 100 short 600 shutter 5.0",
          "line depthBaseIndex:1, sensorGain 4.000000 ispGain: 1.500000, shutter: 33.500000",
          "line shortISO 600, ISO 100, shutter:5.000000"}},
        {"exposure of an even depth base sets the ISO",
         {inputTag(whole), focus, unitCropTag(), dolTag({3, 2, 4, 2, 1, 1.5f}, {10000000, 20000000, 5000000})},
         {{"depth_base_frame_index", "2"}}, {}, DIZ_CAPMODE_REAR_BOKEH, false, {"rc 0", "iso 600 short 0 shutter 10.0"}},
        {"exposure ignored when the reference is the depth base",
         {inputTag(whole), focus, unitCropTag(), dolTag({3, 2, 4, 2, 1, 1.5f}, {10000000, 20000000, 5000000})},
         {{"ref_frame_index", "1"}, {"depth_base_frame_index", "1"}}, {}, DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "iso 0 short 0 shutter 33.5"}},
        {"exposure ignored without a reference or a depth base (both -1)",
         {inputTag(whole), focus, unitCropTag(), dolTag({3, 2, 4, 2, 1, 1.5f}, {10000000, 20000000, 5000000})}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false, {"rc 0", "iso 0 short 0 shutter 33.5"}},
        {"crop sizes fill both zoom records",
         {inputTag(whole), focus, unitCropTag(), cropSizeTag({0, 0, 4000, 3000, 10, 20, 2000, 1500}, 2.0f)}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "zoom 2.0 master 0,0,4000,3000 slave 10,20,2000,1500",
          "logged CropInfot: [0, 0, 4000, 3000], zoomRatio :2.000000, ratio:1.333333"}},
        // The host converts the objects for the master camera's output size (4000 x 3000 here;
        // the stand-in's objects are in a 1000 x 1000 space).
        {"multi-object record converted for the master output size",
         {inputTag(whole), focus, unitCropTag(), objectsTag(1, {100, 200, 300, 400})}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false, {"rc 0", "objects 1 first 400,600,1200,1200"}},
        {"a multi-object record under 336 bytes is not taken",
         {inputTag(whole), focus, unitCropTag(), objectsTag(1, {100, 200, 300, 400}, 335)}, {}, {},
         DIZ_CAPMODE_REAR_BOKEH, false,
         {"rc 0", "objects 0 first 0,0,0,0", "logged get meta data [com.tavro.multiobjects.objectinfo] entryCount:335 fail"}},
    };
    for (const MetaCase& c : cases) {
        Fixture f;
        f.json = c.json;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            // "no_frame" is a marker of this table that suppresses the frame of a front capture.
            // It is still set on the request with the other params.
            const bool noFrame = std::any_of(c.params.begin(), c.params.end(), [](auto& p) { return p.first == "no_frame"; });
            MetaCapture cap(c.tags, c.mode, c.mode == DIZ_CAPMODE_FRONT_BOKEH && !noFrame);
            for (auto& [k, v] : c.params) cap.meta.set(k, v);
            // 33500000 ns is the 33.5 ms seen in the shutter notes. Every case gets it, so a
            // shutter of 5.0 or 10.0 can only have come from the exposure tag replacing it.
            const int64_t exposure = 33500000;  // ns
            DIZMetadata::setMetadata(cap.meta.get()->logicMeta[0], ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
            // Has to run before the context is fetched on the next line; the values set on that
            // context afterwards would otherwise have nowhere to go.
            checkInitProcess(cap.meta.get());
            tavrv::Tavrvarido* context = tavrv::objectOf(cap.meta.get())->g_pTavrvArido;
            // Set by hand after the init and before the metadata call, because the reader takes
            // the izoom choice from the context. With it on, the 4000x3000 field of view is
            // expected as 2000x1500 while the crop keeps its size.
            context->param.isIzoomMode = c.izoom ? 1 : 0;
            // Output size used to convert the objects. In 1000 x 1000 coordinates, 100,200,300,400
            // becomes 100 * 4 = 400, 200 * 3 = 600, 300 * 4 = 1200 and 400 * 3 = 1200.
            context->param.masterImageInfo.ispOutWidth = 4000;
            context->param.masterImageInfo.ispOutHeight = 3000;
            // Names left by an earlier request: a tag replaces them whole, a missing tag clears them.
            std::strcpy(context->meta.sensorName, "earlier_sensor_name_0123456789");
            // Both old names are 30 letters long, longer than "imx_main". A copy that failed to
            // end the new name would leave old letters behind it, and a missing tag that cleared
            // nothing would show the old name instead of "[]".
            std::strcpy(context->meta.chromatixName, "earlier_chromatix_name_0123456");
            // The return code is noted and not asserted, so a failing case still goes on to its
            // log checks.
            s.note("rc " + std::to_string(tavrv::initBokehMetaData(cap.meta.get(), &context->meta)));
            for (const std::string& l : metaLines(context->meta, context->param)) s.note(l);
            // The messages come back in order, so the last one shows that nothing more was logged
            // at this level after it. The empty check on the next line is needed because back() on
            // an empty vector is undefined.
            const std::vector<std::string> info = s.messagesMatching(".*", ANDROID_LOG_INFO);
            if (!info.empty()) s.note("last info " + info.back());
            // rfind(prefix, 0) == 0 means "starts with", and substr drops the prefix with its
            // space: 7 letters for "logged ", 5 for "line ". "logged" accepts one or more hits;
            // "line", "error" and "info" demand exactly one, so a duplicated message fails. Texts
            // without one of these prefixes are left to the notes made above.
            for (const std::string& e : c.expect) {
                if (e.rfind("logged ", 0) == 0 && s.logged(e.substr(7)) > 0) s.note(e);
                if (e.rfind("line ", 0) == 0 && s.loggedLine(e.substr(5)) == 1) s.note(e);  // the whole line, once
                if (e.rfind("error ", 0) == 0 && s.loggedLine(e.substr(6), ANDROID_LOG_ERROR) == 1) s.note(e);
                if (e.rfind("info ", 0) == 0 && s.loggedLine(e.substr(5), ANDROID_LOG_INFO) == 1) s.note(e);
            }
        });
        // A membership test: neither order nor extra lines matter. On failure the message prints
        // all the notes of the run, which usually shows the value that came out instead.
        for (const std::string& e : c.expect)
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e << joined(lines);
    }
}

// Without the base frame's metadata both readers stop with their line; the stage fails.
TEST(DualPortraitMeta, MissingBaseFrameMetadata) {
    // The result is compared as a whole list here, so an extra note would fail too. Both readers
    // are called on the same request, and the regular expression must match two error lines, one
    // for each.
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        bokehtest::MetaRequest r({});
        // The request's own pointer is kept and put back before the request is destroyed, so that
        // its clean-up finds the metadata it set up and not null.
        camera_metadata* kept = r.get()->logicMeta[0];
        r.get()->logicMeta[0] = nullptr;
        auto meta = std::make_unique<tavrv::BokehMetaData>();
        s.note("rc " + std::to_string(tavrv::initBokehMetaData(r.get(), meta.get())));
        tavrv::updBokehMetaData(r.get(), meta.get());
        r.get()->logicMeta[0] = kept;
        s.note("lines " + std::to_string(s.loggedMatching("pMetaInfo: .*, meta is NULL", ANDROID_LOG_ERROR)));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"rc -1", "lines 2"}));
}

// A face ROI record with faces (left, top, width, height) in the result and stabilized slots.
PlatformFaceROIInfo faceRecord(uint32_t count, std::vector<std::vector<uint32_t>> faces) {
    // Starts from all zeros, so a field that reads non-zero later was set below. The count is
    // stored as given and may exceed the ten slots or the number of faces supplied; the case with
    // 12 relies on that.
    PlatformFaceROIInfo r;
    std::memset(&r, 0, sizeof(r));
    r.faceNum = count;
    // A detection frame of 1000 x 750 against the usual master crop of 2000 x 1500 gives a factor
    // of exactly 2 on both sides, which keeps the expected rectangles free of rounding.
    r.fdDimensionW = 1000;
    r.fdDimensionH = 750;
    r.orientation = 270;
    for (size_t i = 0; i < faces.size() && i < 10; ++i) {
        r.faces[i] = {faces[i][0], faces[i][1], faces[i][2], faces[i][3], {}};
        // Stabilized faces are shifted by one in left and top, so the source array can be told
        // from the numbers: 10,20 comes from the result slots and 11,21 from the stabilized ones.
        r.captureFaces[i] = {faces[i][0] + 1, faces[i][1] + 1, faces[i][2], faces[i][3], {}};
        r.yaw[i] = static_cast<float>(i + 1);
    }
    // Marks in the parts the face record copies as they are, by the record's byte offsets.
    auto* raw = reinterpret_cast<uint8_t*>(&r);
    // The number of bytes written follows from the type of v. Since i is a size_t, 100 + i would
    // write eight bytes and run into the neighbouring field; the casts to int32_t and float below
    // keep each mark at four.
    const auto put = [raw](size_t at, auto v) { std::memcpy(raw + at, &v, sizeof(v)); };
    // These two floats come back as previewScaleRatioW and previewScaleRatioH, noted as "scale
    // 0.50x0.25". Different values reveal a swap.
    put(11452, 0.5f);
    put(11456, 0.25f);
    // All ten slots are marked, also those past the face count. A copy that ignored the count
    // would carry 100 + n into the slot after the last face, where the "beyond" note expects 0.
    for (size_t i = 0; i < 10; ++i) {
        put(12 + 24 * i, static_cast<int32_t>(100 + i));
        // Each face's landmark block is 1096 bytes, with the second half starting 548 bytes after
        // the first (1040 - 492). Face 1 is marked at 492 + 1096 = 1588 with 201 and at 2136 with
        // 301, which gives "201/301" in its note.
        put(492 + 1096 * i, static_cast<int32_t>(200 + i));
        put(1040 + 1096 * i, static_cast<int32_t>(300 + i));
        // Four arrays of ten ints lie one after another, 40 bytes apart. The mark encodes both
        // indices: array 2 of face 1 holds 400 + 20 + 1 = 421, so mixing up arrays and faces would
        // be seen.
        for (size_t a = 0; a < 4; ++a) put(11748 + 40 * a + 4 * i, static_cast<int32_t>(400 + 10 * a + i));
        put(11952 + 4 * i, static_cast<float>(i + 2));
        put(11992 + 4 * i, static_cast<float>(i + 3));
    }
    return r;
}

// Runs the face reader alone, with the crop records filled by hand, and checks the three outputs
// together: the master's faces, the slave's faces and the copied face record.
TEST(DualPortraitMeta, FacesOfBothCameras) {
    struct Case {
        const char* name;
        const char* tag;  // null: no face tag
        PlatformFaceROIInfo record;
        std::vector<int32_t> crop;  // the crop tag's two rectangles
        std::vector<std::string> expect;
        int tagType = TYPE_BYTE;  // TYPE_INT32: the record leads 12072 int32 values
        bool recordOnly = false;  // TYPE_INT32 values of the record's 12072 bytes only
    };
    // Same wide face as the platform row, but with a detection height of 0. The horizontal values
    // still double, while top and height become 0 instead of coming from a division by zero.
    PlatformFaceROIInfo noHeight = faceRecord(1, {{10, 20, 200, 100}});
    noHeight.fdDimensionH = 0;
    // The slave rectangle is the master's times the crop ratio, cut to whole numbers: 11,21,30,40
    // by 0.5 is 5,10,15,20. Platform faces are first squared around their centre: 10,20,200,100
    // loses 100 in width and moves 50 right to 60,20,100,100, then doubles to 120,40,200,200. A
    // tall 10,20,100,200 moves 50 down instead, to 10,70,100,100. With heights 300 and 1500 the
    // vertical ratio is 0.2, so 21 becomes 4 and 40 becomes 8.
    const std::vector<Case> cases = {
        {"capture tag: stabilized rectangles unscaled, slave by the crop ratio", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(2, {{10, 20, 30, 40}, {50, 60, 70, 80}}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 2/2/2", "master 0 11,21,30,40 angle 270", "master 1 51,61,70,80 angle 270",
          "copies 0 100 200/300 400,410,420,430 roll 2.0 pitch 3.0", "copies 1 101 201/301 401,411,421,431 roll 3.0 pitch 4.0",
          "scale 0.50x0.25",
          "slave 0 5,10,15,20 angle 270", "record result 0 10,20,30,40 yaw 1.0 fd 1000x750 angle 270",
          "line bokeh master face[0] --> angle:270, rect:[11, 21, 30, 40]",
          "line bokeh slave face[0] --> angle:270, rect:[5, 10, 15, 20]",
          "line bokeh slave face[1] --> angle:270, rect:[25, 30, 35, 40]"}},
        {"platform tag: result rectangles squared, then scaled to the master crop", "com.tavro.PlatformFaceROIInfoDIZ",
         faceRecord(1, {{10, 20, 200, 100}}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 1/1/1", "master 0 120,40,200,200 angle 270", "slave 0 60,20,100,100 angle 270",
          "record result 0 60,20,100,100 yaw 1.0 fd 1000x750 angle 270",
          "logged get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:0"}},
        {"platform tag: a tall result rectangle moves down", "com.tavro.PlatformFaceROIInfoDIZ",
         faceRecord(1, {{10, 20, 100, 200}}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 1/1/1", "record result 0 10,70,100,100 yaw 1.0 fd 1000x750 angle 270", "beyond 0,0,0,0 0,0,0,0 0 angles 0/0"}},
        // No face-detection height: the vertical sides have no scale, the horizontal ones keep theirs.
        {"platform tag without a face-detection height", "com.tavro.PlatformFaceROIInfoDIZ", noHeight,
         {0, 0, 2000, 1500, 0, 0, 1000, 750}, {"faces 1/1/1", "master 0 120,0,200,0 angle 270"}},
        // The auxiliary crop is half as wide and a fifth as high: each side scales by its own ratio.
        {"slave rectangles scale by the width and the height ratio apart", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(1, {{10, 20, 30, 40}}), {0, 0, 2000, 1500, 0, 0, 1000, 300},
         {"faces 1/1/1", "master 0 11,21,30,40 angle 270", "slave 0 5,4,15,8 angle 270"}},
        {"a face count above ten takes ten", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(12, std::vector<std::vector<uint32_t>>(10, {1, 2, 3, 4})), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 10/10/10", "master 9 2,3,3,4 angle 270"}},
        {"a master crop width of 0 leaves the slave rectangles", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(1, {{10, 20, 30, 40}}), {0, 0, 0, 1500, 0, 0, 1000, 750},
         {"faces 1/1/1", "master 0 11,21,30,40 angle 270", "slave 0 0,0,0,0 angle 0"}},
        // 12072 values of four bytes: the entry count matches, the size does not.
        {"capture tag of int32 values", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(2, {{10, 20, 30, 40}, {50, 60, 70, 80}}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 0/0/0", "line get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:12072",
          "logged get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:0"},
         TYPE_INT32},
        // 3018 values of four bytes are the record's 12072 bytes.
        {"capture tag of the record as int32 values", "com.tavro.diz.capture.HalInputFaceROI",
         faceRecord(2, {{10, 20, 30, 40}, {50, 60, 70, 80}}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 2/2/2", "master 1 51,61,70,80 angle 270"}, TYPE_INT32, true},
        {"platform tag of int32 values", "com.tavro.PlatformFaceROIInfoDIZ", faceRecord(1, {{10, 20, 200, 100}}),
         {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 0/0/0", "line get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:12072"}, TYPE_INT32},
        {"no face tag: no faces", nullptr, faceRecord(0, {}), {0, 0, 2000, 1500, 0, 0, 1000, 750},
         {"faces 0/0/0", "logged get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:0", "beyond 0,0,0,0 0,0,0,0 0 angles 0/0"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [&c](Session& s) {
            std::vector<Tag> tags = {cropSizeTag(c.crop, 1.0f)};
            if (c.tag != nullptr) {
                Tag t = bokehtest::bytesTag(c.tag, &c.record, sizeof(c.record));
                // Changes the type to four-byte values. Grown to 12072 * 4 bytes, the tag has the
                // entry count of a valid byte tag but the wrong size; left at 12072 bytes it has
                // 3018 entries and the right size. Together the two rows show that bytes decide,
                // not entries.
                if (c.tagType == TYPE_INT32) {
                    t.type = TYPE_INT32;
                    if (!c.recordOnly) t.bytes.resize(sizeof(c.record) * 4, '\0');
                }
                tags.push_back(t);
            }
            MetaCapture cap(tags, DIZ_CAPMODE_REAR_BOKEH, false);
            checkInitProcess(cap.meta.get());
            tavrv::Tavrvarido* context = tavrv::objectOf(cap.meta.get())->g_pTavrvArido;
            // The face reader is called without the metadata stage here, so both crop records must
            // be filled first. The case's list holds eight values: the master rectangle in the
            // first four, the slave's from index 4.
            tavrv::initCropRegionParams(&context->param.masterZoomRatioParam, 1.0f, c.crop.data());
            tavrv::initCropRegionParams(&context->param.slaveZoomRatioParam, 1.0f, c.crop.data() + 4);
            tavrv::image_metadata_t master{}, slave{};
            tavrv::FaceRoiInfo& faces = context->param.faceRoiInfo;
            // A stale count of 5 must not survive: the row without a face tag expects 0/0/0.
            context->meta.faceRoi.faceNum = 5;  // left by an earlier capture
            tavrv::initFaceROIInfo(cap.meta.get(), &context->meta, &master, &slave, &faces);
            s.note("faces " + std::to_string(master.face_num) + "/" + std::to_string(slave.face_num) + "/" +
                   std::to_string(faces.count));
            // The master's count drives the loop for both images, so a slave rectangle that was
            // never filled is noted as well. That is how the row with a master crop width of 0 can
            // show "slave 0 0,0,0,0 angle 0".
            for (int i = 0; i < master.face_num; ++i) {
                s.note("master " + std::to_string(i) + " " + rect(master.faceRect[i]) + " angle " +
                       std::to_string(master.faceAngle[i]));
                s.note("slave " + std::to_string(i) + " " + rect(slave.faceRect[i]) + " angle " +
                       std::to_string(slave.faceAngle[i]));
            }
            if (faces.count > 0) {
                int32_t result[4];
                // In the copied record each result entry has its rectangle 8 bytes in. These are
                // the squared faces before scaling to the crop, so the platform row has 60,20 here
                // and 120,40 in the master note.
                std::memcpy(result, faces.result[0] + 8, sizeof(result));
                char yaw[16];
                std::snprintf(yaw, sizeof(yaw), "%.1f", static_cast<double>(faces.yaw[0]));
                s.note("record result 0 " + rect(result) + " yaw " + yaw + " fd " + std::to_string(faces.fdDimensionW) +
                       "x" + std::to_string(faces.fdDimensionH) + " angle " + std::to_string(faces.angle));
                char scale[32];
                std::snprintf(scale, sizeof(scale), "scale %.2fx%.2f", static_cast<double>(faces.previewScaleRatioW),
                              static_cast<double>(faces.previewScaleRatioH));
                s.note(scale);
            }
            // The slot after the last face stays untouched.
            if (master.face_num < 10) {
                // The record has ten face slots, so with ten faces there is no next one to look
                // at; the condition above keeps n at 9 or less. Both images started zeroed, hence
                // any non-zero value in slot n was written by the reader.
                const int n = master.face_num;
                int32_t unstabilized = 0;
                std::memcpy(&unstabilized, faces.unstabilized[n], sizeof(unstabilized));
                s.note("beyond " + rect(master.faceRect[n]) + " " + rect(slave.faceRect[n]) + " " +
                       std::to_string(unstabilized) + " angles " + std::to_string(master.faceAngle[n]) + "/" +
                       std::to_string(slave.faceAngle[n]));
            }
            for (int i = 0; i < faces.count; ++i) {
                int32_t unstabilized = 0, first = 0, second = 0;
                std::memcpy(&unstabilized, faces.unstabilized[i], sizeof(unstabilized));
                std::memcpy(&first, faces.landmarks[i].first, sizeof(first));
                std::memcpy(&second, faces.landmarks[i].second, sizeof(second));
                char line[160];
                // Gathers the marks planted by faceRecord. For face 0 that is 100, 200/300, then
                // 400,410,420,430, roll 2.0 and pitch 3.0, each traced to its own byte offset.
                std::snprintf(line, sizeof(line), "copies %d %d %d/%d %d,%d,%d,%d roll %.1f pitch %.1f", i, unstabilized,
                              first, second, faces.values[0][i], faces.values[1][i], faces.values[2][i],
                              faces.values[3][i], static_cast<double>(faces.roll[i]), static_cast<double>(faces.pitch[i]));
                s.note(line);
            }
            for (const std::string& e : c.expect) {
                if (e.rfind("logged ", 0) == 0 && s.logged(e.substr(7)) > 0) s.note(e);
                if (e.rfind("line ", 0) == 0 && s.loggedLine(e.substr(5)) == 1) s.note(e);  // the whole line, once
            }
        });
        for (const std::string& e : c.expect)
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e << joined(lines);
    }
}

// Dirties the context first and then runs the whole parameter stage, so each "cleared" note proves
// a write and not merely a field that happened to be zero.
TEST(DualPortraitMeta, ParameterStageResetsTheRequestRecords) {
    struct Case {
        const char* name;
        bool propEnable;
        const char* bypass;  // "persist.camera.bokeh.bypass.multiseg", null when unset
        std::vector<std::string> expect;
        bool masterSecond = false;  // the master camera is record 1 (its focus distance 45.7 cm)
    };
    // The bypass value becomes 1 for anything other than 0, so "-1" gives 1 as well. The field is
    // preset to 1, which means the two rows expecting 0 need the stage to write it. The distance
    // is truncated, not rounded: 45.7 gives 45.
    const std::vector<Case> cases = {
        {"bypass property honoured", true, "1",
         {"stage 0", "distance 60", "bypass 1", "refocus cleared yes", "old faces cleared yes", "master fov 4000x3000 crop 4000x3000",
          "old metadata cleared yes"}},
        {"bypass property ignored without debug properties", false, "1", {"stage 0", "bypass 0"}},
        {"bypass property 0", true, "0", {"stage 0", "bypass 0"}},
        {"a negative bypass value is non-zero", true, "-1", {"stage 0", "bypass 1"}},
        {"the master camera's focus distance, truncated", false, nullptr, {"stage 0", "distance 45"}, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.propEnable = c.propEnable;
        // A null entry leaves the property undefined, which differs from the row that sets it to
        // "0".
        if (c.bypass != nullptr) f.properties = {{"persist.camera.bokeh.bypass.multiseg", c.bypass}};
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            InputMetadataBokehDIZ input = bokehtest::inputMeta(c.masterSecond);
            // Entry 1 gets 45.7 in every case, but it appears only where entry 1 is the master.
            // The first row has entry 0 as master and expects 60, so reading a fixed entry would
            // fail one of the two.
            input.cameraMetadata[1].focusDistCm = 45.7f;
            MetaCapture cap({bokehtest::inputTag(input), bokehtest::focusTag(), unitCropTag()}, DIZ_CAPMODE_REAR_BOKEH,
                            false);
            checkInitProcess(cap.meta.get());
            tavrv::Tavrvarido* context = tavrv::objectOf(cap.meta.get())->g_pTavrvArido;
            context->param.refocus_param.reserved17[0] = 5;
            context->param.refocus_param.blur_intensity = 7;
            context->param.multiSegBypass = 1;
            context->masterImage.mData.face_num = 3;
            // Any address other than null would do: the pointer is a mark that is later compared
            // with null, and this code does not read through it.
            context->outputImage.y = reinterpret_cast<uint8_t*>(context);
            // Values an earlier request left where this capture's tags give none.
            context->meta.teleDownSize[0] = 9;
            context->meta.multiObjects[8] = 3;
            s.note("stage " + std::to_string(initTavrvAridoProcessParam(cap.meta.get())));
            s.note("distance " + std::to_string(context->masterImage.mData.object_distance));
            s.note("bypass " + std::to_string(context->param.multiSegBypass));
            // Compares every byte of the record, padding included, with zero. The end pointer is
            // the address of one record past it, so fields added later are covered without a
            // change here.
            s.note(std::string("refocus cleared ") +
                   (std::all_of(reinterpret_cast<const uint8_t*>(&context->param.refocus_param),
                                reinterpret_cast<const uint8_t*>(&context->param.refocus_param + 1),
                                [](uint8_t b) { return b == 0; })
                        ? "yes"
                        : "no"));
            s.note(std::string("old faces cleared ") +
                   (context->masterImage.mData.face_num == 0 && context->outputImage.y == nullptr ? "yes" : "no"));
            // Element 1 is the line with the master's field of view and crop. Inserting a line
            // ahead of it in metaLines would make this note, and the first row, look at something
            // else.
            s.note(metaLines(context->meta, context->param)[1]);
            s.note(std::string("old metadata cleared ") +
                   (context->meta.teleDownSize[0] == 0 && context->meta.multiObjects[8] == 0 ? "yes" : "no"));
        });
        for (const std::string& e : c.expect)
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e << joined(lines);
    }
    // A request without tags that has not been through checkInitProcess: the stage must answer -1
    // and not go on.
    bokehtest::MetaRequest none({}, DIZ_CAPMODE_REAR_BOKEH);
    EXPECT_EQ(initTavrvAridoProcessParam(none.get()), -1);
}

}  // namespace

namespace {

TEST(DualPortraitMeta, ReferenceRefocusRecordCarriesTheBlurShown) {
    tavrv::refocus_param_t in{};
    // Bytes count up from 1, so that a field left out, moved or swapped changes the comparison
    // below; equal bytes could hide it. The cast lets the count wrap past 255 should the record be
    // that long.
    for (size_t i = 0; i < sizeof(in); ++i) reinterpret_cast<uint8_t*>(&in)[i] = static_cast<uint8_t>(i + 1);
    // Without "blur_show" the record must carry 16.0. Both numbers have exact float forms, so the
    // equality check needs no tolerance.
    const std::vector<std::pair<const char*, float>> cases = {{nullptr, 16.0f}, {"7.5", 7.5f}};
    for (const auto& [value, shown] : cases) {
        bokehtest::MetaRequest r({}, DIZ_CAPMODE_REAR_BOKEH);
        if (value != nullptr) r.set("blur_show", value);
        tavrv::refocus_param_v2_t out;
        // Filled with a non-zero pattern so that neither the base part nor the blur value can pass
        // by having been zero beforehand.
        std::memset(&out, 0xEE, sizeof(out));
        convertTavroRefocusParam(&in, &out, r.get());
        EXPECT_EQ(std::memcmp(&out.base, &in, sizeof(in)), 0);
        EXPECT_EQ(out.blurShow, shown) << (value != nullptr ? value : "unset");
    }
}

}  // namespace

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"

namespace {

TEST(DualPortraitMeta, ExportedHelpers) {
    // The last size is 4000 / 1800, about 2.22, wider than 16:9 (about 1.78), and falls to "full".
    // Only width and height are set in the image, as the text depends on their ratio.
    const std::vector<std::tuple<int32_t, int32_t, const char*>> ratios = {
        {4000, 3000, "4:3"}, {1920, 1080, "16:9"}, {3000, 3000, "1:1"}, {4000, 1800, "full"}};
    for (const auto& [w, h, text] : ratios) {
        tavrv::image_data_t image{};
        image.mData.width = w;
        image.mData.height = h;
        EXPECT_STREQ(bokehAspectRatio(&image), text) << w << "x" << h;
    }
    // Checks both sides of each edge: 0 and 5 lie outside, 1 and 4 inside.
    const std::vector<std::pair<int, bool>> scenes = {{0, false}, {1, true}, {4, true}, {5, false}};
    for (const auto& [scene, hdr] : scenes) EXPECT_EQ(isBokehHdrSceneParalV2(scene), hdr) << scene;
    // Rectangles are left, top, width, height. The first ends at 10 and the second starts at 9, so
    // they share a single unit in each direction, the smallest overlap whole numbers allow.
    EXPECT_TRUE(isOverlapParalV2({0, 0, 10, 10}, {9, 9, 5, 5}));
    EXPECT_FALSE(isOverlapParalV2({0, 0, 10, 10}, {10, 0, 5, 5}));  // touching edges do not overlap
    // The first rectangle is wider (110 against 100) but lower (110 against 120), so neither
    // contains the other. Its area is larger, 12100 against 12000, and still the answer is false:
    // comparing areas would not do.
    EXPECT_FALSE(isMaxlapParalV2({0, 0, 110, 110}, {0, 0, 100, 120}));

    InputMetadataBokehDIZ whole = bokehtest::inputMeta();
    bokehtest::MetaRequest r({bokehtest::inputTag(whole), bokehtest::intsTag("com.tavro.af.focus.roi", {1, 2, 3})},
                             DIZ_CAPMODE_REAR_BOKEH);
    unsigned long count = 0;
    EXPECT_NE(parseBokehMetaData(r.get()->logicMeta[0], r.get()->vendorTagMap, "com.tavro.af.focus.roi", &count), nullptr);
    // Counts entries, not bytes: three ints give 3, not 12. The next lookup leaves the count out,
    // so that argument is optional.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(parseBokehMetaData(r.get()->logicMeta[0], r.get()->vendorTagMap, "com.tavro.none"), nullptr);
    EXPECT_NE(bokehGetInputMetaDataParalV2(r.get()->logicMeta[0], r.get()->vendorTagMap), nullptr);
}

// The exported face converter: faces of the detection frame scaled to the crop in single
// precision (angles from the camera roll), down-sized in operation mode 0x8010 when allowed, or
// mapped through the scaler crop of the request's first frame when the face-coordinate key is set.
TEST(DualPortraitMeta, FaceConverter) {
    struct Case {
        const char* what;
        int32_t face[4];  // on the 480 x 360 detection frame
        bool downSize;    // tele down-size 2000 x 1500
        int mode;
        bool allow;
        bool coordinateKey;
        std::vector<int32_t> crop;  // "com.mediatek.control.capture.scalerCropRegion" of frame 0
        std::vector<int32_t> expected;  // count, then the first face
    };
    // A face is scaled from the detection frame to the crop, then one further step may follow.
    // Down-sizing multiplies by 2000 / 4000: 48,36,96,72 becomes 400,300,800,600 and then
    // 200,150,400,300. Through the scaler crop the corner is taken off first: 84,72,24,36 becomes
    // 700,600,200,300, then (700 - 100) * 4000 / 4800 = 500, (600 - 150) * 3000 / 3600 = 375, 200
    // * 4000 / 4800 = 166 after truncation, and 250.
    const std::vector<Case> cases = {
        // 4000 / 480 and 3000 / 360 in single precision fall just short of 125, 225, 250, 425.
        {"scaled in single precision", {15, 27, 30, 51}, false, 0x8011, true, false, {}, {1, 124, 224, 249, 424}},
        {"down-sized in 0x8010", {48, 36, 96, 72}, true, 0x8010, true, false, {}, {1, 200, 150, 400, 300}},
        {"down-size not allowed", {48, 36, 96, 72}, true, 0x8010, false, false, {}, {1, 400, 300, 800, 600}},
        {"down-size only in 0x8010", {48, 36, 96, 72}, true, 0x8011, true, false, {}, {1, 400, 300, 800, 600}},
        {"through the first frame's scaler crop", {84, 72, 24, 36}, false, 0x8011, true, true, {100, 150, 4800, 3600},
         {1, 500, 375, 166, 250}},
        {"key without a crop: scaled only", {84, 72, 24, 36}, false, 0x8011, true, true, {}, {1, 700, 600, 200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The JSON values are shared by the whole process, so they are emptied for each case;
        // otherwise the coordinate key of one row would still be set in the next.
        DIZJsonParser::clearJsonValues();
        if (c.coordinateKey) DIZJsonParser::setJsonInts("com.tavro.diz.sat.portrait.repair.facecoordinatetype", {1});
        std::vector<Tag> tags;
        if (!c.crop.empty()) tags.push_back(bokehtest::intsTag("com.mediatek.control.capture.scalerCropRegion", c.crop));
        bokehtest::MetaRequest req(tags);
        // The base frame is frame 1, which carries no metadata: the crop is the first frame's.
        req.get()->frameNum = 2;
        // Makes the two candidates differ: a converter that took the crop from the base frame
        // would find none and return the plainly scaled 700,600 instead of 500,375.
        req.set("copied_base_frame_index", "1");
        auto meta = std::make_unique<tavrv::BokehMetaData>();
        meta->orientation = 270;
        meta->faceRoi.faceNum = 1;
        // The face record is filled by hand, since the converter reads it from the metadata record
        // and no face tag is involved. The orientation of 270 set above must come back as the
        // face's angle.
        meta->faceRoi.fdDimensionW = 480;
        meta->faceRoi.fdDimensionH = 360;
        meta->faceRoi.faces[0] = {uint32_t(c.face[0]), uint32_t(c.face[1]), uint32_t(c.face[2]), uint32_t(c.face[3])};
        if (c.downSize) {
            meta->teleDownSize[0] = 2000;
            meta->teleDownSize[1] = 1500;
        }
        APSRECT crop{0, 0, 4000, 3000};
        tavrv::image_data_t image{};
        image.mData.width = 4000;
        image.mData.height = 3000;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(bokehFillFaceInfoParalV2(meta.get(), &crop, &image, c.allow, c.mode, req.get()), 0);
        // Adds a bool per log line, so it counts the lines that report the key as absent. Exactly
        // one is expected without the key and none with it, also in the row where the key is set
        // but no crop exists.
        size_t missing = 0;
        for (const LogLine& l : log.take())
            missing += l.text.find("get com.tavro.diz.sat.portrait.repair.facecoordinatetype failed") != std::string::npos;
        EXPECT_EQ(missing, c.coordinateKey ? 0u : 1u) << "the missing key's line";
        // The count goes first, and the rectangle follows only if there is a face. A converter
        // that filled nothing then fails by list length instead of comparing leftover numbers.
        std::vector<int32_t> got = {image.mData.face_num};
        if (image.mData.face_num > 0) {
            got.insert(got.end(), image.mData.faceRect[0], image.mData.faceRect[0] + 4);
            EXPECT_EQ(image.mData.faceAngle[0], 270);
        }
        EXPECT_EQ(got, c.expected);
    }
    // A missing record: nothing filled, still 0.
    auto meta = std::make_unique<tavrv::BokehMetaData>();
    // One face is present, so the final check of a count of 0 shows that the calls below returned
    // before filling, not that there was nothing to fill. Each call leaves out a different one of
    // the three records.
    meta->faceRoi.faceNum = 1;
    APSRECT crop{0, 0, 4000, 3000};
    tavrv::image_data_t image{};
    EXPECT_EQ(bokehFillFaceInfoParalV2(nullptr, &crop, &image, true, 0x8011, nullptr), 0);
    EXPECT_EQ(bokehFillFaceInfoParalV2(meta.get(), nullptr, &image, true, 0x8011, nullptr), 0);
    EXPECT_EQ(bokehFillFaceInfoParalV2(meta.get(), &crop, nullptr, true, 0x8011, nullptr), 0);
    EXPECT_EQ(image.mData.face_num, 0);
    // Leaves the shared JSON store empty for whatever test runs next.
    DIZJsonParser::clearJsonValues();
}

}  // namespace

namespace {

// Runs the parameter setup on a zeroed context with a few seeded fields, and sums up what it wrote
// in one line per case. A second part reuses one context for two further calls, to look at
// leftovers and at the debug properties.
TEST(DualPortraitMeta, PerRequestParameters) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> params;
        int frames;
        int afMode;  // -1: no tag
        std::string expect;
    };
    // Only as many EVs count as there are frames: with [0, -2, -4, -8] and 3 frames the minimum is
    // -4, and -8 is not seen. The minimum starts from 0, so [2, 4] leaves it there. Modes are
    // given in decimal: 32784 is 0x8010, 32816 is 0x8030 and 32817 is 0x8031. For 0x8031 the 6x
    // fallback turns class 6 into 3, while 0x8010 has 3 either way.
    const std::vector<Case> cases = {
        {"defaults", {}, 2, -1, "ev 0/0 fnum 16.0 focal 1 zoom 1.0 touch 0 blur 0"},
        {"reference EV and the lowest of the frames", {{"input_ev_list:", "[0, -2, -4, -8]"}, {"ref_frame_index", "1"}}, 3,
         1, "ev -2/-4 fnum 16.0 focal 1 zoom 1.0 touch 1 blur 0"},
        {"positive EVs keep the minimum at 0", {{"input_ev_list:", "[2, 4]"}}, 2, -1,
         "ev 0/0 fnum 16.0 focal 1 zoom 1.0 touch 0 blur 0"},
        {"a reference index past the list is refused", {{"input_ev_list:", "[2, 4]"}, {"ref_frame_index", "30"}}, 2, -1,
         "ev 0/0 fnum 16.0 focal 1 zoom 1.0 touch 0 blur 0"},
        {"user values; 0x8010 is 3 even in the 6x fallback",
         {{"operation_mode", "32784"}, {"portrait_6x_fallback", "true"}, {"blur_value", "55"}, {"blur_show", "2.8"},
          {"zoom_ratio", "2.5"}},
         2, 4, "ev 0/0 fnum 2.8 focal 3 zoom 2.5 touch 4 blur 55"},
        {"0x8031 in the 6x fallback is 3", {{"operation_mode", "32817"}, {"portrait_6x_fallback", "true"}}, 2, -1,
         "ev 0/0 fnum 16.0 focal 3 zoom 1.0 touch 0 blur 0"},
        {"0x8030 is 2", {{"operation_mode", "32816"}}, 2, -1, "ev 0/0 fnum 16.0 focal 2 zoom 1.0 touch 0 blur 0"},
        {"0x8031 is 6", {{"operation_mode", "32817"}}, 2, -1, "ev 0/0 fnum 16.0 focal 6 zoom 1.0 touch 0 blur 0"},
        {"another mode keeps the earlier class", {{"operation_mode", "5"}}, 2, -1,
         "ev 0/0 fnum 16.0 focal 9 zoom 1.0 touch 0 blur 0"},
    };
    for (const Case& c : cases) {
        bokehtest::MetaRequest r({}, DIZ_CAPMODE_REAR_BOKEH);
        r.get()->frameNum = 1;
        for (auto& [k, v] : c.params) r.set(k, v);
        if (c.afMode >= 0) {
            const uint8_t mode = static_cast<uint8_t>(c.afMode);
            DIZMetadata::setMetadata(r.get()->logicMeta[0], ANDROID_CONTROL_AF_MODE, &mode, 1);
        }
        // Raised just before the call, after params and tags are in place, and lowered again once
        // the log is taken.
        r.get()->frameNum = c.frames;  // the EVs of this many frames count
        auto context = std::make_unique<tavrv::Tavrvarido>();
        std::memset(static_cast<void*>(context.get()), 0, sizeof(tavrv::Tavrvarido));
        std::strcpy(context->meta.sensorName, "main");
        // The setup passes the two names on in pairs: sensorName arrives as masterSensorName and
        // chromatixName as slaveSensorName. Two different words show that they are not crossed.
        std::strcpy(context->meta.chromatixName, "aux");
        context->meta.iso = 320;
        // A seed no listed mode produces. The row with mode 5 expects this 9 back, which shows
        // that an unknown mode leaves the class as it was.
        context->param.focusLength = 9;
        // Preset to 7 so that the zeros expected below must have been written by the setup.
        context->param.hdr_select = context->param.Bbright = context->param.UnfaceBlur = 7;
        LogMasksOn masks;
        LogCapture log;
        tavrv::bokehSetupParametersParal(context.get(), r.get(), &context->meta);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "bokehSetDepthmapSize, widthxheight: 900 x 1200"), 1u) << c.name;
        // The tag decides both text and level: with it an info line naming the value, without it
        // an error line. Each must appear exactly once.
        EXPECT_EQ(c.afMode >= 0 ? linesAt(lines, "INFO", "pTavrvAridoParam->isTouch is " + std::to_string(c.afMode))
                                : linesAt(lines, "ERROR", "pTavrvAridoParam->isTouch is NULL"),
                  1u)
            << c.name;
        r.get()->frameNum = 1;  // slot 0 alone owns metadata
        const tavrv::BokehParam& p = context->param;
        char line[160];
        std::snprintf(line, sizeof(line), "ev %d/%d fnum %.1f focal %d zoom %.1f touch %d blur %d", p.refIndexEV, p.minEV,
                      static_cast<double>(p.f_num), p.focusLength, static_cast<double>(p.zoomRatio), p.isTouch,
                      p.blurValue);
        EXPECT_EQ(line, c.expect) << c.name;
        EXPECT_STREQ(p.masterSensorName, "main");
        EXPECT_STREQ(p.slaveSensorName, "aux");
        EXPECT_EQ(p.iso_value, 320);
        // Folds both sizes into one number, 9001200, so a single check covers them. A height below
        // 10000 cannot run into the width's digits.
        EXPECT_EQ(p.depthWidth * 10000 + p.depthHeight, 900 * 10000 + 1200);
        // The debug properties are unset (and not allowed): each value is 0.
        EXPECT_EQ((std::vector<int>{p.hdr_select, p.Bbright, p.UnfaceBlur}), (std::vector<int>{0, 0, 0})) << c.name;
    }
    // Allowed and set, each takes its property.
    bokehtest::MetaRequest r({}, DIZ_CAPMODE_REAR_BOKEH);
    r.get()->frameNum = 1;
    auto context = std::make_unique<tavrv::Tavrvarido>();
    std::memset(static_cast<void*>(context.get()), 0, sizeof(tavrv::Tavrvarido));
    {
        // EVs of an earlier capture are not kept past a shorter list (nor without one).
        std::fill(std::begin(context->param.evList), std::end(context->param.evList), -9);
        bokehtest::MetaRequest shorter({}, DIZ_CAPMODE_REAR_BOKEH);
        shorter.set("input_ev_list:", "[0, -2]");
        // Index 23 lies past the two-entry list, so the reference EV must be 0. Reading the
        // prefilled array instead would have a chance to return -9.
        shorter.set("ref_frame_index", "23");
        // Three frames but two EVs: the third slot has no list entry and must become 0. Had its -9
        // been kept, the minimum would be -9 and not -2.
        shorter.get()->frameNum = 3;
        tavrv::bokehSetupParametersParal(context.get(), shorter.get(), &context->meta);
        shorter.get()->frameNum = 1;
        EXPECT_EQ(context->param.minEV, -2);
        EXPECT_EQ(context->param.refIndexEV, 0);
        EXPECT_EQ(context->param.evList[2], 0);
    }
    // Flag and properties belong to the process, not to the request. Both are reset straight after
    // the call, ahead of the checks, so that later tests start with debug properties disallowed.
    g_PropEnableFlag = true;
    const std::pair<const char*, const char*> props[] = {
        {"persist.camera.bokeh.hdr_select", "2"}, {"persist.camera.bokeh.Bbright", "3"}, {"persist.camera.bokeh.UnfaceBlur", "4"}};
    for (const auto& [name, value] : props) property_set(name, value);
    tavrv::bokehSetupParametersParal(context.get(), r.get(), &context->meta);
    for (const auto& pr : props) property_set(pr.first, "");
    g_PropEnableFlag = false;
    const tavrv::BokehParam& p = context->param;
    EXPECT_EQ((std::vector<int>{p.hdr_select, p.Bbright, p.UnfaceBlur}), (std::vector<int>{2, 3, 4}));
}

}  // namespace

namespace {

// Seeds the refocus record, applies the property overrides once and prints all seven fields, so a
// property written to the wrong field changes two places in the line.
TEST(DualPortraitMeta, DebugPropertiesOverrideTheRefocusValues) {
    struct Case {
        const char* name;
        bool propEnable;
        gluetest::Pairs properties;
        std::string expect;  // light, trigger, saturation, curve, amount, radius, blur
    };
    // Each property has its own value meaning "leave the field": -1 for the light spots and the
    // blur, -1.0 for saturation, 2 for the curve, 150 for the amount and 1 for the radius. The
    // third row sets all of them and expects the seeds back. In the second row 0.75 appears as 0.8
    // because the line prints one decimal.
    const std::vector<Case> cases = {
        {"unset: the values stay", true, {}, "5 6 1.5 2.5 7 8 9"},
        {"set values replace them",
         true,
         {{"persist.camera.bokeh.lightSpot", "40"},
          {"persist.camera.bokeh.tlightSpot", "41"},
          {"persist.camera.bokeh.saturation", "0.75"},
          {"persist.camera.bokeh.curveVal", "3"},
          {"persist.camera.bokeh.spotAmount", "120"},
          {"persist.camera.bokeh.spotRadius", "3"},
          {"persist.camera.bokeh.blur_img", "77"}},
         "40 41 0.8 3.0 120 3 77"},
        {"the sentinels leave the fields alone",
         true,
         {{"persist.camera.bokeh.lightSpot", "-1"},
          {"persist.camera.bokeh.tlightSpot", "-1"},
          {"persist.camera.bokeh.blur_img", "-1"},
          {"persist.camera.bokeh.saturation", "-1.0"},
          {"persist.camera.bokeh.curveVal", "2"},
          {"persist.camera.bokeh.spotAmount", "150"},
          {"persist.camera.bokeh.spotRadius", "1"}},
         "5 6 1.5 2.5 7 8 9"},
        {"ignored without debug properties", false, {{"persist.camera.bokeh.lightSpot", "40"}}, "5 6 1.5 2.5 7 8 9"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.propEnable = c.propEnable;
        f.properties = c.properties;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
            auto param = std::make_unique<tavrv::BokehParam>();
            std::memset(static_cast<void*>(param.get()), 0, sizeof(tavrv::BokehParam));
            tavrv::RefocusParam& r = param->refocus_param;
            // The seven seeds all differ from each other and from the sentinels, so an untouched
            // field can be told from one that took its default.
            r.light_spot_strength = 5;
            r.trigger_light_spot_bright = 6;
            r.lightSpotSaturation = 1.5f;
            r.curve_val = 2.5f;
            r.spotSharpenAmount = 7;
            r.spotSharpenRadius = 8;
            r.blur_intensity = 9;
            configSimulateModeRefocusParamsParalV2(param.get());
            char line[96];
            std::snprintf(line, sizeof(line), "%d %d %.1f %.1f %d %d %d", r.light_spot_strength,
                          r.trigger_light_spot_bright, static_cast<double>(r.lightSpotSaturation),
                          static_cast<double>(r.curve_val), r.spotSharpenAmount, r.spotSharpenRadius, r.blur_intensity);
            s.note(line);
        });
        // The whole list must equal this one line; unlike the tables above, an extra note would
        // fail.
        EXPECT_EQ(lines, std::vector<std::string>{c.expect}) << c.name;
    }
}

}  // namespace

#include "bokeh/dualportrait/TavrvAridoBlur.h"

namespace {

// Both row copiers: whole rows of 28 ints only, each level logged with its scene; rows past the
// copied ones keep their values.
TEST(DualPortraitMeta, BlurRowCopiers) {
    using Copier = void (*)(const void*, BokehBlurParam&, unsigned long);
    // Both functions share a signature and are held to the same result, so a change in one of them
    // alone shows up under its name.
    const std::pair<const char*, Copier> copiers[] = {{"parseBlurParams", parseBlurParams},
                                                      {"parseJsonParamForBlurParamParalV2",
                                                       parseJsonParamForBlurParamParalV2}};
    // 60 ints are two whole rows of 28 and four left over. The remainder must be dropped, not
    // copied as part of a third row.
    std::vector<int32_t> values(60);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int32_t>(500 + i);
    for (const auto& [name, copy] : copiers) {
        BokehBlurParam block;
        for (auto& r : block) {
            // Marks that the input, which runs from 500 to 559, cannot contain. Any row still
            // holding them was not written.
            r.sceneType = static_cast<BokehSceneType>(-7);
            for (auto& p : r.param) p = {-1, -2, -3};
        }
        LogMasksOn masks;
        LogCapture log;
        copy(values.data(), block, values.size());
        std::vector<std::string> expected;
        // A row is one scene number followed by nine triples of face, distance and blur, 1 + 9 * 3
        // = 28 ints, which makes 18 lines for two rows.
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 9; ++k) {
                // For row 1 and level 8 this is 500 + 28 + 1 + 24 = 553, so the blur two places on
                // is 555, the last int of the second row and the value checked in block[1] below.
                const int at = 500 + 28 * row + 1 + 3 * k;
                expected.push_back("scene_type:" + std::to_string(500 + 28 * row) + ", face:" + std::to_string(at) +
                                   ", objectdistance:" + std::to_string(at + 1) +
                                   ", blur intensity:" + std::to_string(at + 2));
            }
        EXPECT_EQ(bodiesAt(log.take(), "DEBUG", "scene_type:"), expected) << name;
        EXPECT_EQ(block[1].sceneType, 528) << name;
        EXPECT_EQ(block[1].param[8].blurIntensity, 555) << name;
        // Had the four leftover ints been taken as a row, the scene would read 556 and the first
        // distance 558 instead of the marks.
        EXPECT_EQ(block[2].sceneType, -7) << name;
        EXPECT_EQ(block[2].param[0].objectDistance, -2) << name;
    }
}

}  // namespace
