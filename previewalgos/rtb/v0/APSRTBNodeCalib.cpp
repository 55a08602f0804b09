// Calibration of the dual-camera preview nodes: the tag each node class chooses by tuning and mode (with the
// JSON multi-calibration override), the optional header, the fixed sizes of a headerless blob,
// and the printout bounded to the bytes held.
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

namespace {

constexpr const char* kCalibFile = "APSRTBNodeCalib.cpp";
constexpr const char* kDualTag = "com.tavro.bokeh.dual.calibration";
constexpr const char* kTeleTag = "com.tavro.tele.calibration";
constexpr const char* kUltraTeleTag = "com.tavro.ultratele.calibration";
constexpr int32_t kCalibMode6x = 0x8031;
constexpr size_t kTagTableSize = 4100;
constexpr size_t kTagNameSize = 128;
constexpr size_t kTagNames = 32;

template <typename T>
T readAt(const uint8_t* data, size_t size, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= size) std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// The tag names of the JSON override: tele (entry 0) and wide (entry 1); empty when not set.
struct CalibChoice {
    std::string tele = kTeleTag;
    std::string wide = kDualTag;
};

CalibChoice multiCalibration() {
    CalibChoice choice;
    const void* v = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.multicalibration.param", &v, &count, "");
    if (v == nullptr || count != 16) return choice;
    const auto* params = static_cast<const int32_t*>(v);
    uint8_t table[kTagTableSize] = {};
    const void* names = nullptr;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.calibration.vendortag", &names, &count, &bytes, "");
    // A shorter value is copied as far as it goes.
    if (names != nullptr) std::memcpy(table, names, std::min(bytes, kTagTableSize));
    uint32_t tableCount = 0;
    std::memcpy(&tableCount, table, sizeof(tableCount));
    if (tableCount == 0) DIZ_LOGW(ALGO_RTB, "get calibVendorTag error");
    auto nameAt = [&](int32_t index, const char* builtIn) {
        if (index < 0 || size_t(index) >= kTagNames) return std::string(builtIn);  // outside the table
        const char* name = reinterpret_cast<const char*>(table + 4 + kTagNameSize * size_t(index));
        return std::string(name, strnlen(name, kTagNameSize));
    };
    if (params[0] != 0) choice.tele = nameAt(params[1], kTeleTag);
    if (params[8] != 0) choice.wide = nameAt(params[9], kDualTag);
    return choice;
}

}  // namespace

uint8_t APSRTBNode::caliDataHeaderCheckSum(PacketHeader* header) {
    return uint8_t(CaliDataHeaderCheckSum(header) & 0xFFu);
}

bool APSRTBNode::isCalibdataValid(calibData_t* calib) { return android::isCalibdataValid(calib); }

void APSRTBNode::freeCalibdata(calibData_t* calib) {
    // A record without data is left as it is (a failed allocation keeps its size).
    if (calib == nullptr || calib->data == nullptr) return;
    android::freeCalibdata(calib);
    if (m_calibRule == 2) DIZ_LOGI(ALGO_RTB, "calibData DIZ_MEM_FREE");
}

int APSRTBNode::getCalibData(AlgoPreviewProcessData* frame, calibData_t* calib, int calibType) {
    if (frame == nullptr) return -1;
    if (m_calibRule == 2 && frame->metadata == nullptr) return -1;  // record untouched
    if (calib == nullptr) {
        if (m_calibRule == 3) DIZ_LOGE(ALGO_RTB, "pCalData is NULL");
        return -1;
    }
    const int32_t mode = param<int>(frame, "operation_mode", 0x8011);
    const bool tele = m_rtbParams[20] != 0;
    std::string tag;
    switch (m_calibRule) {
        case 1:  // no override
            tag = tele ? kTeleTag : kDualTag;
            DIZ_LOGI(ALGO_RTB, "get CalibData from tag %s", tag.c_str());
            break;
        case 2:
            if (mode == kCalibMode6x)
                tag = isPortrait6xFallback(frame->pParamsHolder) ? multiCalibration().tele : kUltraTeleTag;
            else if (mode == 0x8010)
                tag = multiCalibration().tele;
            else
                tag = multiCalibration().wide;
            break;
        case 3: tag = kDualTag; break;
        default:
            tag = !tele ? multiCalibration().wide : mode == kCalibMode6x ? std::string(kUltraTeleTag)
                                                                          : multiCalibration().tele;
            DIZ_LOGI(ALGO_RTB, "get CalibData from tag %s", tag.c_str());
            break;
    }
    void* data = nullptr;
    size_t count = 0;
    m_packetHeaderValid = 0;
    const bool present = frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
                         DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap, tag.c_str(), &data, &count) == 0 &&
                         data != nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t offset = 0;
    size_t size = 0;
    if (present && count >= sizeof(PacketHeader)) {
        std::memset(&m_packetHeader, 0, sizeof(m_packetHeader));
        std::memcpy(&m_packetHeader, bytes, sizeof(m_packetHeader));
        const uint8_t sum = caliDataHeaderCheckSum(&m_packetHeader);
        const bool vendor = std::memcmp(m_packetHeader.vendor, "ruvi", 4) == 0 ||
                            std::memcmp(m_packetHeader.vendor, "tavro", 5) == 0;
        if (sum == m_packetHeader.checkSum && vendor) {
            m_packetHeaderValid = 1;
            offset = sizeof(PacketHeader);
            size = m_packetHeader.caliDataSize;
        }
    }
    if (m_packetHeaderValid == 0) {
        // Generation 1 has no 2450-byte form; the AI colour node always takes 3102 bytes.
        const bool form2450 = tele && (m_calibRule == 0 || m_calibRule == 2);
        size = m_calibRule == 3 ? 3102 : calibType == 0 ? 2048 : form2450 ? 2450 : 3102;
    }
    // A tag shorter than what is copied counts as absent.
    if (!present || count < offset + size) {
        DIZ_LOGE(ALGO_RTB, "Dual Calibration data error!");
        freeCalibdata(calib);
        m_packetHeaderValid = 0;
        return -1;
    }
    calib->size = uint32_t(size);
    calib->data = nullptr;
    if (size != 0) calib->data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, kCalibFile, __LINE__));
    if (calib->data != nullptr) {
        std::memcpy(calib->data, bytes + offset, size);
    } else {
        DIZ_LOGE(ALGO_RTB, "calibData malloc filed!");
    }
    if (m_packetHeaderValid == 0)
        DIZ_LOGI(ALGO_RTB, "Dual Calibration data size is %d, packetHeaderVaild: %d", int(size), 0);
    DIZ_LOGI(ALGO_RTB, "Dual Calibration data OK!");
    if (calib->data == nullptr || calib->size == 0) {
        DIZ_LOGE(ALGO_RTB, "failed to get calib data");
        return -1;
    }
    return 0;
}

int APSRTBNode::printCalibdata(calibData_t* calib, const char* label) {
    if (calib == nullptr || calib->data == nullptr) {
        DIZ_LOGE(ALGO_RTB, "No calib data found");
        return -22;
    }
    const uint8_t* d = calib->data;
    const size_t n = calib->size;
    constexpr float kDegrees = 180.0f / 3.1415927f;
    auto f = [&](size_t offset) { return double(readAt<float>(d, n, offset)); };
    auto deg = [&](size_t offset) { return double(readAt<float>(d, n, offset) * kDegrees); };
    // Lines whose fields lie past the bytes held are skipped.
    if (n >= 202) DIZ_LOGI(ALGO_RTB, "%s pCalibdata, errY:%f", label, readAt<int16_t>(d, n, 200) / 200.0);
    if (n >= 172) DIZ_LOGI(ALGO_RTB, "%s pCalibdata, yaw:%f, pitch:%f, roll:%f", label, deg(160), deg(164), deg(168));
    if (n >= 184) DIZ_LOGI(ALGO_RTB, "%s pCalibdata, xShift:%f, ySshift:%f, zShift:%f", label, f(172), f(176), f(180));
    if (n >= 240)
        DIZ_LOGI(ALGO_RTB, "%s pCalibdata, cam1K1:%f, cam1K2:%f, cam1K3:%f,cam2K1:%f, cam2K2:%f, cam2K3:%f, ", label,
                 f(216), f(220), f(224), f(228), f(232), f(236));
    return 0;
}

}  // namespace android
