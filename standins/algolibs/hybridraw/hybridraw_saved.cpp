// Files the stand-in hybrid raw library writes next to the control file: saveBytes, and byte
// copies of what each processImage call is handed: for call n (counted from 0 per device root)
//   "standin/libTZAlgoCamHybridRaw.record<n>"            the input record (58,576 or 560 bytes)
//   "...record<n>.out"                                   the output record (160 bytes, when given)
//   "...record<n>.meta<i>"                               each per-frame record of a 560-byte record
//   "...record<n>.pre"                                   the pre-process information (16 bytes)
//   "...record<n>.in<i>", "...record<n>.image"           each input Image and the output Image
//   "...record<n>.facemask", ".gray", ".fusion", ".spotlight"  the Images the records point to
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "hybridraw_fusion.h"
#include "standin_rt.h"

namespace {

constexpr size_t kOutputV2 = 160;
constexpr size_t kMetaBytes = 42356;
constexpr size_t kMetaBytesV3 = 53504;  // the staged record with its tail
constexpr int kMaxMetas = 19;
constexpr size_t kMetaPtrs = 32;     // record: per-frame record pointers
constexpr size_t kPreInfo = 192;     // record: pre-process information
constexpr size_t kFaceMask = 296;    // record: face-mask Image
constexpr size_t kOutFusion = 8;     // output record: fusion, gray and spotlight Images
constexpr size_t kOutGray = 16;
constexpr size_t kOutSpot = 128;

const void* pointerAt(const void* base, size_t offset) {
    const void* p = nullptr;
    std::memcpy(&p, static_cast<const uint8_t*>(base) + offset, sizeof(p));
    return p;
}

void write(const std::string& path, const void* bytes, size_t size) {
    if (bytes == nullptr) return;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, size, f);
        std::fclose(f);
    }
}

// The device root (the folder above "/odm"); empty without one.
std::string deviceRoot() {
    char odm[4096];
    const int n = standin_device_path("/odm", odm, sizeof(odm));
    if (n <= 4) return std::string();
    odm[n - 4] = '\0';
    return odm;
}

}  // namespace

namespace hybridraw_standin {

void saveBytes(const std::string& name, const void* bytes, size_t size) {
    const std::string root = deviceRoot();
    if (!root.empty()) write(root + "/standin/" + name, bytes, size);
}

void saveCall(const InputImage* in, const Image* out, const void* record, size_t recordBytes, const void* outRecord) {
    static std::mutex mutex;
    static std::string countedRoot;
    static int serial = 0;
    const std::string root = deviceRoot();
    if (root.empty()) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (countedRoot != root) {
        countedRoot = root;
        serial = 0;
    }
    const std::string base = countedRoot + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(serial++);
    if (record != nullptr) {
        write(base, record, recordBytes);
        if (recordBytes == kRecordV2 || recordBytes == kRecordV3) {
            for (int i = 0; i < kMaxMetas; ++i)
                write(base + ".meta" + std::to_string(i), pointerAt(record, kMetaPtrs + sizeof(void*) * i),
                      recordBytes == kRecordV3 ? kMetaBytesV3 : kMetaBytes);
            write(base + ".pre", pointerAt(record, kPreInfo), 16);
            write(base + ".facemask", pointerAt(record, kFaceMask),
                  recordBytes == kRecordV3 ? kRemapTableBytes : sizeof(Image));
        }
    }
    if (outRecord != nullptr) {
        write(base + ".out", outRecord, kOutputV2);
        write(base + ".fusion", pointerAt(outRecord, kOutFusion), sizeof(Image));
        write(base + ".gray", pointerAt(outRecord, kOutGray), sizeof(Image));
        write(base + ".spotlight", pointerAt(outRecord, kOutSpot), sizeof(Image));
    }
    if (in != nullptr && in->image != nullptr)
        for (uint32_t i = 0; i < in->imageNum; ++i) write(base + ".in" + std::to_string(i), &in->image[i], sizeof(Image));
    if (out != nullptr) write(base + ".image", out, sizeof(Image));
}

}  // namespace hybridraw_standin
