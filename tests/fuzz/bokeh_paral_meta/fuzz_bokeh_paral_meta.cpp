// The parallel bokeh's request readers on host data of any size and content: the input metadata
// record, focus regions, names, gain and lux of the base frame (also as the turbo-raw bokeh reads them), the gyroscope, OIS and AF DAC
// packets, the JSON camera table and extra effects of any length, and the exported face
// converter. A record read holds two camera indexes that differ and terminated names; the OIS
// record handed on holds 0/1 flags and 16-bit Hall values; the converter gives at most ten faces;
// no memory is left.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"

using namespace android;
using namespace bokehtest;

namespace {

// One input feeds a chain of readers that share a single zeroed context: parameters first, then
// the metadata record, the turbo-raw reader of the same request, the face regions, the OIS record
// and last the face converter. Tags, request settings and JSON are all built before the memory
// baseline is taken. Later steps run on whatever the earlier ones left in the context, even when
// the metadata reader returned -1. The OIS result comes back through handOver and gHanded, while
// the others are checked in the structures they fill.
paral::BokehOISValue gHanded;
// Copies the record, so the checks do not depend on how long the caller keeps it; the pointer must
// cover a whole BokehOISValue.
int handOver(void*, void* record) {
    std::memcpy(&gHanded, record, sizeof(gHanded));
    return 0;
}

// Builds a JSON list of 16-bit values, such as [5, -2, 7]; a count of 0 gives an empty list, not a
// missing key.
std::string intArray(fuzz::Input& in, int maxCount) {
    const int n = in.range(0, maxCount);
    std::string text = "[";
    for (int i = 0; i < n; ++i) text += (i ? ", " : "") + std::to_string(in.take<int16_t>());
    return text + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<Tag> tags;
    if (in.flag()) {
        InputMetadataBokehDIZ m = inputMeta(in.flag());
        const std::string head = in.text(250);
        // Arbitrary bytes replace the record from byte 16 on, while the first 16 bytes keep what
        // inputMeta put there.
        std::memcpy(reinterpret_cast<char*>(&m) + 16, head.data(), head.size());
        // A cut of 1 to 3 bytes gives a tag slightly too short for the record.
        const size_t cut = in.flag() ? in.range(0, 3) : 0;
        tags.push_back(bytesTag("com.tavro.InputMetadataBokehDIZ", &m, sizeof(m) - cut));
    }
    for (const char* name : {"com.tavro.af.focus.roi", "com.mediatek.3afeature.afroi", "com.tavro.bokeh.crop.size",
                             "com.tavro.diz.sat.snapshot.frameDimension", "com.mediatek.control.capture.scalerCropRegion"}) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 10)));
        for (int32_t& x : v) x = in.take<int32_t>();
        // A length of 0 means no tag at all here, whereas a packet below can be present with zero
        // bytes.
        if (!v.empty()) tags.push_back(intsTag(name, v));
    }
    for (const char* packet : {"com.tavro.camera.gyro.value.gyrotoeis", "com.tavro.camera.ois.value.oistoeis",
                               "com.tavro.af.dac.value"}) {
        if (!in.flag()) continue;
        std::string bytes = in.text(255);
        bytes.resize(static_cast<size_t>(in.range(0, 3000)), '\0');
        tags.push_back(bytesTag(packet, bytes.data(), bytes.size()));
    }
    // The size leaves out the terminator, so the tag holds an unterminated name and the reader
    // must add its own.
    const std::string name = in.text(48);
    if (!name.empty()) tags.push_back(bytesTag("com.tavro.SensorName", name.data(), name.size()));
    if (in.flag()) tags.push_back(floatTag("com.qti.stats_control.aec_long_gain", in.take<float>()));
    MetaRequest req(tags, in.flag() ? DIZ_CAPMODE_FRONT_BOKEH : DIZ_CAPMODE_REAR_BOKEH);
    // The flag spreads the mode over 0x8010 to 0x8032; otherwise it is 0x8011.
    req.set("operation_mode", std::to_string(in.flag() ? 0x8010 + in.range(0, 0x22) : 0x8011));
    req.set("copied_base_frame_index", std::to_string(in.range(-2, 3)));

    DIZJsonParser::clearJsonValues();
    const std::string json = "{\"com.tavro.diz.params.bokeh\": " + intArray(in, 300) +
                             ", \"com.tavro.diz.bokeh.set.extra.effects\": " + intArray(in, 30) + "}";
    DIZJsonParser::loadJsonString(json);
    if (in.flag()) DIZJsonParser::setJsonInts("com.tavro.diz.sat.portrait.repair.facecoordinatetype", {1});

    // The request and the JSON table already exist and are released only after the compare, so
    // just the calls below can change the count.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    {
        auto* ctx = static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh)));
        paral::initBokehParametersParal(ctx, req.get());
        const int32_t w = ctx->bokehParam.cameraImageInfo.master[0];
        (void)w;
        const int rc = paral::bokehInitMetaDataParal(req.get(), &ctx->bokehMetaData);
        const paral::BokehMetaData& meta = ctx->bokehMetaData;
        if (rc != 0 && rc != -1) abort();
        // With indexes of 0 and 1, a sum of 1 means one of each in either order; 0 and 0 or 1 and
        // 1 abort. After -1 the indexes are not checked.
        if (rc == 0 && meta.masterMetaIndex + meta.slaveMetaIndex != 1) abort();
        // The terminator must be there after a failed read too.
        if (std::memchr(meta.sensorName, 0, sizeof(meta.sensorName)) == nullptr) abort();
        // The turbo-raw generation's reader of the same request.
        auto tr = std::make_unique<paral::BokehMetaData>();
        // Reads into its own fresh record, so nothing from the first reader can hide a field this
        // one fails to fill.
        const int trRc = trb::initTRBokehMetaData(req.get(), tr.get());
        if (trRc != 0 && trRc != -1) abort();
        if (trRc == 0 && tr->masterMetaIndex + tr->slaveMetaIndex != 1) abort();
        if (std::memchr(tr->sensorName, 0, sizeof(tr->sensorName)) == nullptr) abort();
        image_metadata_t master{}, aux{};
        paral::getFaceROI(req.get(), &ctx->bokehMetaData, &master, &aux, 0);
        if (master.face_num < 0 || master.face_num > 10 || aux.face_num != master.face_num) abort();
        ctx->funcs.bokehSetMultiOISValue = handOver;
        ctx->pAlgoHandle = ctx;
        // The fill also proves that the hand-over happened: 0xA5 with its lowest bit cleared is
        // 0xA4, not zero, so an untouched record fails the flag check.
        std::memset(&gHanded, 0xA5, sizeof(gHanded));
        paral::bokehSetOISValueParal(ctx, req.get(), 0, in.range(-1, 2));
        // Joining the flags lets one mask catch a stray bit in either of them.
        if ((gHanded.masterOisValid | gHanded.slaveOisValid) & ~1) abort();
        // The test is a negated range, so NaN, which fails both comparisons, aborts as well.
        for (float h : {gHanded.masterHall[0], gHanded.masterHall[1], gHanded.slaveHall[0], gHanded.slaveHall[1]})
            if (!(h >= -32768.0f && h <= 32767.0f)) abort();
        // The exported face converter on face records and sizes of any value.
        paral::BokehMetaData& m = ctx->bokehMetaData;
        // Any 32-bit count is possible, far above the faces the record can hold, so the converter
        // has to limit it itself.
        m.faceRoi.faceNum = in.take<uint32_t>();
        m.faceRoi.fdDimensionW = in.take<int32_t>();
        m.faceRoi.fdDimensionH = in.take<int32_t>();
        // Values in braces are evaluated from left to right, so the same input bytes always reach
        // the same fields.
        for (auto& f : m.faceRoi.faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
        m.teleDownsize[0] = in.take<int32_t>();
        m.teleDownsize[1] = in.take<int32_t>();
        APSRECT frame{0, 0, in.take<uint32_t>(), in.take<uint32_t>()};
        image_data_t image{};
        image.width = in.take<int32_t>();
        image.height = in.take<int32_t>();
        paral::bokehFillFaceInfoParal(&m, &frame, &image, in.flag(), in.flag() ? 0x8010 : 0x8011, req.get());
        if (image.meta.face_num < 0 || image.meta.face_num > 10) abort();
        std::free(ctx);
    }
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count != before) abort();
    DIZJsonParser::clearJsonValues();
    return 0;
}
