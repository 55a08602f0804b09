// Couple HDR's readers: frame 0's face record of any length, sensor name, sensitivity and boost,
// the EV list text, frame counts past the slots and tuning arrays of any words. The record's
// name stays terminated, rows stay within the table and faces within the library's ten.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(16, 16384);
    fuzz::addSizeAndFaces(in, meta);
    if (in.flag()) {
        const std::string name = in.flag() ? "imx766" : in.text(200);
        std::vector<char> bytes(name.begin(), name.end());
        if (in.flag()) bytes.push_back('\0');
        if (!bytes.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE), bytes.data(),
                                      bytes.size());
    }
    fuzz::addIntsAndExposure(in, meta,
                             {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, ANDROID_JPEG_ORIENTATION});
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    // The request owns the metadata of its frames only.
    if (pd->frameNum >= 1 && in.flag()) pd->logicMeta[0] = frameMeta(in);
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"diz.params.snapshot.couplehdr", "diz.params.snapshot.couplehdr.face"}) {
        if (!in.flag()) continue;
        std::vector<int32_t> words(static_cast<size_t>(in.range(1, 200)));
        for (int32_t& w : words) {
            if (in.flag()) {
                const float f = static_cast<float>(in.range(-20, 8000));
                std::memcpy(&w, &f, sizeof(f));
            } else {
                w = in.take<int32_t>();
            }
        }
        DIZJsonParser::setJsonRawWords(key, words, "imx766");
    }
    static chdr::CoupleHdrParam p;
    if (in.flag()) std::memset(static_cast<void*>(&p), 0, sizeof(p));
    const bool v4 = in.flag();
    chdr::gatherMetadata(pd.get(), p, v4);
    if (std::memchr(p.sensorName, 0, sizeof(p.sensorName)) == nullptr) std::abort();
    int32_t count = -1, rects[10][4], orient[10];
    chdr::convertFaces(p.faceRoi, in.range(0, 9000), in.range(0, 9000), count, rects, orient);
    if (count < 0 || count > 10) std::abort();
    p.faceRoi.ROICount = static_cast<uint32_t>(count);
    std::memcpy(p.sensorName, "imx766", 7);
    int rows = -1;
    const chdr::SensorTuning t = chdr::readTuning(p, rows);
    if (rows < 0 || rows > chdr::kTuningRows) std::abort();
    const int ki = chdr::isoRow(t, rows, p.iso);
    const int kl = chdr::luxRow(t, rows, p.lux);
    if (ki < 0 || ki >= chdr::kTuningRows || kl < 0 || kl >= chdr::kTuningRows) std::abort();
    DIZJsonParser::clearJsonValues();
    return 0;
}
