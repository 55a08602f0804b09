// Couple HDR's readers: frame 0's face record of any length, sensor name, sensitivity and boost,
// the EV list text, frame counts past the slots, tuning and AI-scene arrays of any words, and the
// replacement input files of any length for planes of any geometry. The record's name stays
// terminated, rows stay within the table, faces within the library's ten and a replacement within
// its buffer (ASan).
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "FuzzDeviceRoot.h"
#include "couplehdr/CoupleHdrDump.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Builds frame 0's metadata in a plain block, then trades it for the tracked copy a request slot
// holds. At most seven entries are added, and the largest, a face block of 12072 bytes, leaves
// room for the others in the 16384 data bytes.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(16, 16384);
    fuzz::addSizeAndFaces(in, meta);
    if (in.flag()) {
        const std::string name = in.flag() ? "imx766" : in.text(200);
        std::vector<char> bytes(name.begin(), name.end());
        // The terminator is optional, so the reader also meets names that fill their entry without
        // a final zero.
        if (in.flag()) bytes.push_back('\0');
        if (!bytes.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE), bytes.data(),
                                      bytes.size());
    }
    fuzz::addIntsAndExposure(in, meta,
                             {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, ANDROID_JPEG_ORIENTATION});
    return fuzz::slotBlock(meta);
}

// Set once at start-up and ends in a slash, so file names are appended directly.
std::string gFolder;

// Replacement files of the fuzzed bytes for two planes of fuzzed geometry over buffers of their own.
void replacement(fuzz::Input& in) {
    // The planes only point into these buffers, which therefore have to live until replaceInputs
    // returns.
    std::vector<uint8_t> buffers[2];
    DizBufferPlanes planes[2];
    for (int i = 0; i < 2; ++i) {
        // text() reads its length from a single byte, so a file holds at most 255 bytes even when
        // the drawn limit is 600.
        const std::string bytes = in.text(in.range(0, 600));
        FILE* f = std::fopen((gFolder + "chdrin" + std::to_string(i) + ".yuv").c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        buffers[i].resize(size_t(in.range(1, 400)));
        planes[i].planes[0].data = buffers[i].data();
        // Stride and scanline are drawn independently of the buffer: 64 x 64 describes 4096 bytes
        // over a buffer of at most 400, so the geometry alone cannot bound the copy.
        planes[i].planes[0].rowStride = uint32_t(in.range(0, 64));
        planes[i].planes[0].scanline = uint32_t(in.range(0, 64));
        planes[i].size = uint32_t(buffers[i].size());
        if (in.flag()) planes[i].allocSize = uint32_t(in.range(1, int(buffers[i].size())));
    }
    android::chdr::replaceInputs(true, planes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // The root has to be set first, because devicePath maps the folder through it.
    fuzz::tempDeviceRoot("fuzz-couplehdr", {"/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump"});
    gFolder = dizfs::devicePath("/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    // The request owns the metadata of its frames only.
    if (pd->frameNum >= 1 && in.flag()) pd->logicMeta[0] = frameMeta(in);
    // Runs after frameMeta, which registers tags of its own, so the map holds them on the very
    // first input too.
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"diz.params.snapshot.couplehdr", "diz.params.snapshot.couplehdr.face"}) {
        if (!in.flag()) continue;
        std::vector<int32_t> words(static_cast<size_t>(in.range(1, 200)));
        for (int32_t& w : words) {
            // Words are either the bits of a whole-number float, for example 1.0 stored as
            // 1065353216, or any bits at all, which includes NaN and infinity when read as a
            // float.
            if (in.flag()) {
                const float f = static_cast<float>(in.range(-20, 8000));
                std::memcpy(&w, &f, sizeof(f));
            } else {
                w = in.take<int32_t>();
            }
        }
        DIZJsonParser::setJsonRawWords(key, words, "imx766");
    }
    // Static, and cleared only when the flag says so, so gatherMetadata also runs over the values
    // of an earlier input.
    static chdr::CoupleHdrParam p;
    if (in.flag()) std::memset(static_cast<void*>(&p), 0, sizeof(p));
    const bool v4 = in.flag();
    if (in.flag()) {
        std::vector<int32_t> words(static_cast<size_t>(in.range(0, 6)));
        for (int32_t& w : words) w = in.take<int32_t>();
        DIZJsonParser::setJsonRawWords("COUPLEHDR_AISCENE_DETECTION", words, "");
    }
    chdr::gatherMetadata(pd.get(), p, v4);
    chdr::readAiSceneKeys(p);
    (void)chdr::aiSceneType(p, in.range(0, 3));
    if (std::memchr(p.sensorName, 0, sizeof(p.sensorName)) == nullptr) std::abort();
    // Both this count and rows further down start at -1, so a callee that never sets them fails
    // the range check.
    int32_t count = -1, rects[10][4], orient[10];
    chdr::convertFaces(p.faceRoi, in.range(0, 9000), in.range(0, 9000), count, rects, orient);
    if (count < 0 || count > 10) std::abort();
    // From here on the record carries the converted count, at most ten, in place of the one from
    // the metadata.
    p.faceRoi.ROICount = static_cast<uint32_t>(count);
    // Seven bytes are the six letters and the terminator. The fuzzed name has been checked by now,
    // and this one matches the name the tuning words were stored under.
    std::memcpy(p.sensorName, "imx766", 7);
    int rows = -1;
    const chdr::SensorTuning t = chdr::readTuning(p, rows);
    if (rows < 0 || rows > chdr::kTuningRows) std::abort();
    // The row is checked against the table's size and not against rows, which may be 0; index 0 is
    // still inside the table then.
    const int ki = chdr::isoRow(t, rows, p.iso);
    const int kl = chdr::luxRow(t, rows, p.lux);
    if (ki < 0 || ki >= chdr::kTuningRows || kl < 0 || kl >= chdr::kTuningRows) std::abort();
    if (in.flag()) replacement(in);
    DIZJsonParser::clearJsonValues();
    return 0;
}
