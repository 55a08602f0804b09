// The generation-0 node's motion samples: the gyro and OIS Hall samples nearest to the frame's
// start of frame, the Hall coefficients and the AF DAC positions, handed to the library; the
// sample files while the motion dump is on.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

namespace {

using paral::kAfDacTag;
using paral::kDefaultCoeff;
using paral::kGyroTag;
using paral::kOisTag;
// Upper limits for the samples converted from one payload; the work arrays must hold at least this
// many entries.
constexpr int kGyroSamples = 30;
constexpr int kOisSamples = 100;


// One camera's OIS payload into the work arrays; the index of the sample nearest to the start of
// frame, or -1 without samples.
int rtbHallSamples(APSRTBNode& node, const uint8_t* payload, int frameNumber, const char* emptyLine) {
    const int32_t active = paral::readAt<int32_t>(payload, 0);
    DIZ_LOGD(ALGO_RTB, "frameNumber: %d, activeNum: %d", frameNumber, active);
    // An empty payload ends here, so the search below has at least one sample to choose from.
    if (active < 1) {
        DIZ_LOGE(ALGO_RTB, "%s%d", emptyLine, active);
        return -1;
    }
    // Both cameras share these work arrays. The returned index is valid only until the other
    // camera's samples are converted, so each result has to be used at once.
    const int n = rtbConvertHallSamples(payload, node.m_oisX, node.m_oisY, node.m_oisTs, false);
    return int(paral::getSimilarSamples(uint32_t(n), node.m_oisTs, uint64_t(node.m_frameSof)));
}

}  // namespace

// Clearing the whole buffer first means a missing tag reads as zero samples and a short one is
// followed by zeros. True means that the tag was found, not that it filled the buffer.
bool rtbCopyTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, uint8_t* copy, size_t capacity) {
    std::memset(copy, 0, capacity);
    void* data = nullptr;
    size_t count = 0, size = 0;
    if (meta == nullptr || tags == nullptr || DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &size) != 0 ||
        data == nullptr)
        return false;
    // Comparing by division avoids overflow in count * size. With capacity 100 and size 4, a count
    // of 30 exceeds 25 and is cut to 100 bytes. A size of 0 copies nothing.
    const size_t bytes = size != 0 && count > capacity / size ? capacity : count * size;
    std::memcpy(copy, data, std::min(bytes, capacity));
    return true;
}

// Returns 0 when the stamp is missing or shorter than eight bytes.
int64_t rtbSensorTimestamp(camera_metadata* meta) {
    int64_t frameTime = 0;
    void* stamp = nullptr;
    size_t count = 0, size = 0;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_SENSOR_TIMESTAMP, &stamp, &count, &size) == 0 &&
        stamp != nullptr && count * size >= sizeof(frameTime))
        std::memcpy(&frameTime, stamp, sizeof(frameTime));
    return frameTime;
}

int rtbConvertHallSamples(const uint8_t* payload, float* x, float* y, uint64_t* ts, bool infoLevel) {
    // The payload holds 100 samples; a larger count uses those.
    const int n = std::max(0, std::min(paral::readAt<int32_t>(payload, 0), kOisSamples));
    for (int i = 0; i < n; ++i) {
        // An 8-byte header is followed by 16-byte records of x, y and a 64-bit time, so sample 3
        // starts at 8 + 48 = 56.
        const size_t o = 8 + size_t(i) * 16;
        const uint32_t hx = paral::readAt<uint32_t>(payload, o), hy = paral::readAt<uint32_t>(payload, o + 4);
        ts[i] = paral::readAt<uint64_t>(payload, o + 8);
        if (infoLevel)
            DIZ_LOGI(ALGO_RTB, "OIS [%d]x: %d, y: %d, ts: %lld", i, int(hx), int(hy), static_cast<long long>(ts[i]));
        else
            DIZ_LOGD(ALGO_RTB, "OIS [%d]x: %d, y: %d, ts: %lld", i, int(hx), int(hy), static_cast<long long>(ts[i]));
        // The cast to int16_t takes the low 16 bits as a signed number, so readings can be
        // negative before they become floats.
        x[i] = float(int16_t(paral::convertComplement2Original(hx)));
        y[i] = float(int16_t(paral::convertComplement2Original(hy)));
    }
    return n;
}

int rtbConvertGyroSamples(const uint8_t* payload, float* xyz, uint64_t* ts, bool spacedLine) {
    const int n = std::max(0, std::min(paral::readAt<int32_t>(payload, 0), kGyroSamples));
    for (int i = 0; i < n; ++i) {
        // The gyro header is 16 bytes, because the start of frame follows the count at offset 8.
        // Axes are written in threes, so xyz needs three floats per sample.
        const auto s = paral::readAt<rtb::NCSDataGyro>(payload, 16 + size_t(i) * sizeof(rtb::NCSDataGyro));
        xyz[3 * i] = s.x;
        xyz[3 * i + 1] = s.y;
        xyz[3 * i + 2] = s.z;
        ts[i] = s.timestamp;
        if (spacedLine)
            DIZ_LOGD(ALGO_RTB, "gyro [%d] x: %f, y: %f, z: %f, ts: %lld", i, s.x, s.y, s.z,
                     static_cast<long long>(s.timestamp));
        else
            DIZ_LOGD(ALGO_RTB, "gyro [%d]x: %f, y: %f, z:%f, ts: %lld", i, s.x, s.y, s.z,
                     static_cast<long long>(s.timestamp));
    }
    return n;
}

// Returns false only when the tag is missing. An empty payload returns true, updates m_frameSof
// and leaves nearest as the caller set it.
bool APSRTBNode::readGyroSamples(camera_metadata* meta, DIZVendorTagMap* tags, bool spacedLine, bool dump,
                                 float* nearest) {
    if (!rtbCopyTag(meta, tags, kGyroTag, m_gyroData, sizeof(m_gyroData))) return false;
    const int32_t active = paral::readAt<int32_t>(m_gyroData, 0);
    // Set even without samples, since the OIS search measures against this time as well.
    m_frameSof = paral::readAt<int64_t>(m_gyroData, 8);
    DIZ_LOGD(ALGO_RTB, "activeNum: %d, frame_sof: %lld", active, static_cast<long long>(m_frameSof));
    if (active < 1) return true;
    const int n = rtbConvertGyroSamples(m_gyroData, m_gyroXyz, m_gyroTs, spacedLine);
    const uint32_t k = paral::getSimilarSamples(uint32_t(n), m_gyroTs, uint64_t(m_frameSof));
    std::copy_n(&m_gyroXyz[3 * k], 3, nearest);
    if (dump) {
        m_sampleFiles.dumpGyroSamplesAll(uint32_t(n), m_gyroXyz, m_gyroTs);
        m_sampleFiles.dumpGyroSamples({m_gyroXyz[3 * k], m_gyroXyz[3 * k + 1], m_gyroXyz[3 * k + 2], 0, m_gyroTs[k]});
    }
    return true;
}

int APSRTBNode::setRtbOISParams(AlgoPreviewProcessData* frame) {
    // Clears both valid flags and all sample values, so a camera without samples this frame is
    // reported as not valid.
    std::memset(&m_oisBlock, 0, sizeof(m_oisBlock));
    // Requires at least one input image; getInputMetaData returns before this call when the list
    // is empty.
    camera_metadata* m0 = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    const int64_t frameTime = rtbSensorTimestamp(m0);
    RTBFuncTable* f = m_funcRTBHandle;
    // With neither entry point available there is nobody to receive the samples, so no motion tag
    // is read and nothing is dumped.
    if (f == nullptr || (f->rtbSetOISValue == nullptr && f->rtbSetOISMultiValue == nullptr)) return 0;
    const bool dump = m_eisDump != 0 || DIZDump::mDebugUIPreviewDumpOpen;

    paral::ConfigHalCoeff& mc = m_oisBlock.masterCoeff;
    paral::ConfigHalCoeff& sc = m_oisBlock.slaveCoeff;
    // The defaults go in first, so they are already in place when the configuration lookups run.
    mc = sc = kDefaultCoeff;
    getConfigHalCoeffData(frame, mc, "com.tavro.rear.bokeh.ois");
    getConfigHalCoeffData(frame, sc, "com.tavro.rear.bokeh.slave.ois");

    // Must precede both Hall searches, which pick the sample nearest to the m_frameSof read here.
    if (!readGyroSamples(m0, tags, false, dump, m_oisBlock.gyro)) DIZ_LOGW(ALGO_RTB, "get gyro failed");

    // One camera's chosen sample into the block (and the files).
    auto useHall = [&](int k, bool slave) {
        int32_t& enable = slave ? m_oisBlock.slaveOisValid : m_oisBlock.masterOisValid;
        float* hall = slave ? m_oisBlock.slaveHall : m_oisBlock.masterHall;
        const paral::ConfigHalCoeff& c = slave ? sc : mc;
        enable = 1;
        hall[0] = m_oisX[k];
        hall[1] = m_oisY[k];
        if (!dump) return;
        // The raw count is at least 1 here, because k came from a payload with samples, so only
        // the upper limit is needed.
        const int n = std::min(paral::readAt<int32_t>(slave ? m_oisDataSlave : m_oisData, 0), kOisSamples);
        m_sampleFiles.dumpOISSamplesAll(uint32_t(n), m_oisX, m_oisY, m_oisTs, slave);
        const rtb::ois_data_t used = {hall[0], hall[1], c.xcoeff, c.ycoeff, c.zcoeff};
        m_sampleFiles.dumpOISSamples(&used, m_oisTs[k], slave);
    };
    if (!rtbCopyTag(m0, tags, kOisTag, m_oisData, sizeof(m_oisData))) {
        DIZ_LOGW(ALGO_RTB, "get OIS failed.");
    } else if (const int k = rtbHallSamples(*this, m_oisData, frame->frameNumber, "m_ois_data.activeNum is "); k >= 0) {
        useHall(k, false);
    }
    // The slave index can lie past the end in a frame with one image; null then makes rtbCopyTag
    // return false.
    camera_metadata* slaveMeta = m_slaveIndex < frame->inputImages.size() ? frame->inputImages[m_slaveIndex].metadata : nullptr;
    // Slave samples need m_dualOis at 1, two images and the tag. Otherwise the slave's valid flag
    // stays 0.
    if (m_dualOis != 1 || frame->inputImages.size() < 2 ||
        !rtbCopyTag(slaveMeta, tags, kOisTag, m_oisDataSlave, sizeof(m_oisDataSlave))) {
        DIZ_LOGI(ALGO_RTB, "get OIS slave failed.");
    } else if (const int k = rtbHallSamples(*this, m_oisDataSlave, frame->frameNumber, "m_ois_data_slave.activeNum is ");
               k >= 0) {
        useHall(k, true);
    }

    uint8_t dac[sizeof(m_afDac)];
    // After a failed read the buffer holds zeros, and these replace the previous frame's positions
    // in m_afDac below.
    if (!rtbCopyTag(m0, tags, kAfDacTag, dac, sizeof(dac))) DIZ_LOGE(ALGO_RTB, "get af dac failed");
    std::memcpy(m_afDac, dac, sizeof(m_afDac));
    if (dump) m_sampleFiles.dumpFrameSample(frame->frameNumber, m_afDac, frameTime, m_frameSof);

    // The multi-value call is preferred because it takes the whole block: gyro, both cameras and
    // their coefficients. The fallback is handed just the master's Hall values, which are zero if
    // no sample was found.
    if (f->rtbSetOISMultiValue != nullptr) {
        DIZ_LOGD(ALGO_RTB, "master: %d, hal coeff: %f, %f, %f", m_oisBlock.masterOisValid, mc.xcoeff, mc.ycoeff, mc.zcoeff);
        DIZ_LOGD(ALGO_RTB, "slave: %d, hal coeff: %f, %f, %f", m_oisBlock.slaveOisValid, sc.xcoeff, sc.ycoeff, sc.zcoeff);
        const int rc = f->rtbSetOISMultiValue(m_algoHandle, &m_oisBlock);
        if (rc == 0)
            DIZ_LOGI(ALGO_RTB, "rtbSetOISMultiValue success");
        else
            DIZ_LOGE(ALGO_RTB, "rtbSetOISMultiValue failed, rc = %d", rc);
    } else {
        DIZ_LOGD(ALGO_RTB, "hal coeff: %f, %f, %f", mc.xcoeff, mc.ycoeff, mc.zcoeff);
        const int rc = f->rtbSetOISValue(m_algoHandle, m_oisBlock.masterHall);
        if (rc == 0)
            DIZ_LOGI(ALGO_RTB, "rtbSetOISValue success");
        else
            DIZ_LOGE(ALGO_RTB, "rtbSetOISValue failed, rc = %d", rc);
    }
    // A failed library call is logged but not returned, so it does not fail the frame.
    return 0;
}

}  // namespace android
