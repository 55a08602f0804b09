#include "bokeh/v0/bokeh/VimvAridoCalib.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

constexpr size_t kHeaderSize = sizeof(PacketHeader);

// Bounded text of a fixed header field.
struct Field {
    char text[9];
    explicit Field(const char (&src)[8]) {
        std::memcpy(text, src, 8);
        text[8] = '\0';
    }
};

template <typename T>
T readAt(const uint8_t* data, size_t size, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= size) std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

uint8_t* copyTracked(const uint8_t* src, size_t size) {
    auto* out = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__));
    if (out != nullptr && src != nullptr) std::memcpy(out, src, size);
    return out;
}

long fileLength(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(file);
    return length < 0 ? 0 : length;
}

}  // namespace

unsigned CaliDataHeaderCheckSum(PacketHeader* header) {
    if (header == nullptr) return 0;
    DIZ_LOGD(ALGO_BOKEH, "header->vendor                   = %s", Field(header->vendor).text);
    DIZ_LOGD(ALGO_BOKEH, "header->version                  = %s", Field(header->version).text);
    DIZ_LOGD(ALGO_BOKEH, "header->date                     = %s", Field(header->date).text);
    DIZ_LOGD(ALGO_BOKEH, "header->projectName              = %s", Field(header->projectName).text);
    DIZ_LOGD(ALGO_BOKEH, "header->masterPictureSize.width  = %d", header->masterPictureSize.width);
    DIZ_LOGD(ALGO_BOKEH, "header->masterPictureSize.height = %d", header->masterPictureSize.height);
    DIZ_LOGD(ALGO_BOKEH, "header->slavePictureSize.width   = %d", header->slavePictureSize.width);
    DIZ_LOGD(ALGO_BOKEH, "header->slavePictureSize.height  = %d", header->slavePictureSize.height);
    DIZ_LOGD(ALGO_BOKEH, "header->caliDataSize             = %d", static_cast<int>(header->caliDataSize));
    DIZ_LOGD(ALGO_BOKEH, "header->checkSum                 = %u", static_cast<unsigned>(header->checkSum));
    const auto* bytes = reinterpret_cast<const uint8_t*>(header);
    uint32_t sum = 0;
    for (size_t i = 0; i < kHeaderSize - 1; ++i) sum += bytes[i];
    const unsigned result = ~sum & 0xFFu;
    DIZ_LOGD(ALGO_BOKEH, "sum = %u ", result);
    return result;
}

bool isCalibHeaderAccepted(const PacketHeader& header) {
    PacketHeader copy = header;
    if (copy.checkSum != (CaliDataHeaderCheckSum(&copy) & 0xFFu)) return false;
    return std::memcmp(header.vendor, "ruvi", 4) == 0 || std::memcmp(header.vendor, "tavro", 5) == 0;
}

bool calibPayload(const uint8_t* data, size_t size, const uint8_t** payload, size_t* length) {
    if (data == nullptr || size == 0 || payload == nullptr || length == nullptr) return false;
    *payload = data;
    *length = size;
    if (size >= kHeaderSize) {
        PacketHeader header;
        std::memcpy(&header, data, kHeaderSize);
        if (isCalibHeaderAccepted(header)) {
            *payload = data + kHeaderSize;
            *length = std::min<size_t>(header.caliDataSize, size - kHeaderSize);
        }
    }
    return true;
}

int allocGetCalibdata(const char* path, calibData_t* calib) {
    FILE* file = path != nullptr ? dizfs::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "unable to open the calib file, errno: %d", errno);
        return 0;
    }
    PacketHeader header;
    std::memset(&header, 0, sizeof(header));
    const size_t headerRead = std::fread(&header, 1, kHeaderSize, file);
    DIZ_LOGD(ALGO_BOKEH, "header fread length = %u", static_cast<unsigned>(headerRead));
    const long length = fileLength(file);
    size_t offset = 0;
    size_t size = static_cast<size_t>(length);
    // A file shorter than a header is all payload: what follows a header would be a negative size.
    if (headerRead == kHeaderSize && isCalibHeaderAccepted(header)) {
        // The header's size, held to what the file holds after it.
        offset = kHeaderSize;
        size = std::min<size_t>(header.caliDataSize, static_cast<size_t>(length) - kHeaderSize);
    }
    calib->data = nullptr;
    calib->size = static_cast<uint32_t>(size);
    if (size > 0 && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
        calib->data = copyTracked(nullptr, size);
        if (calib->data == nullptr) {
            calib->size = 0;
        } else {
            const size_t got = std::fread(calib->data, 1, size, file);
            DIZ_LOGD(ALGO_BOKEH, "fread length = %d", static_cast<int>(got));
        }
    }
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "calibrate data path: %s, size: %d", path, static_cast<int>(calib->size));
    return 2;
}

bool isCalibdataValid(calibData_t* calib) {
    return calib != nullptr && calib->data != nullptr && calib->size != 0;
}

void freeCalibdata(calibData_t* calib) {
    if (calib == nullptr) return;
    if (calib->data != nullptr) DIZMemTrace::Native::free(calib->data, dizBaseName(__FILE__), __LINE__);
    calib->data = nullptr;
    calib->size = 0;
}

CalibFields calibFields(const calibData_t& calib) {
    const uint8_t* d = calib.data;
    const size_t n = d != nullptr ? calib.size : 0;
    auto f = [&](size_t offset) { return static_cast<double>(readAt<float>(d, n, offset)); };
    CalibFields c{f(0), readAt<int16_t>(d, n, 200) / 200.0, f(160), f(164), f(168), f(172), f(176), f(180), {}};
    for (size_t i = 0; i < 6; ++i) c.distortion[i] = f(216 + 4 * i);
    return c;
}

void printCalibdata(calibData_t* calib, const char* title) {
    if (!isCalibdataValid(calib)) {
        DIZ_LOGI(ALGO_BOKEH, "No calib data found");
        return;
    }
    const CalibFields c = calibFields(*calib);
    DIZ_LOGI(ALGO_BOKEH, "%s pCalibdata, errY:%f", title, c.errY);
    DIZ_LOGI(ALGO_BOKEH, "%s pCalibdata, yaw:%f, pitch:%f, roll:%f", title, c.yaw * kCalibDegrees,
             c.pitch * kCalibDegrees, c.roll * kCalibDegrees);
    DIZ_LOGI(ALGO_BOKEH, "%s pCalibdata, xShift:%f, ySshift:%f, zShift:%f", title, c.xShift, c.yShift, c.zShift);
    DIZ_LOGI(ALGO_BOKEH, "%s pCalibdata, cam1K1:%f, cam1K2:%f, cam1K3:%f,cam2K1:%f, cam2K2:%f, cam2K3:%f, ", title,
             c.distortion[0], c.distortion[1], c.distortion[2], c.distortion[3], c.distortion[4], c.distortion[5]);
}

}  // namespace android
