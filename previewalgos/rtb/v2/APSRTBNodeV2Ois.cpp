// The generation-2 node's motion samples: gyro, both cameras' OIS Hall samples with their
// coefficients and the AF DAC positions of a frame, handed to the library's parameter entry; the
// sample files while the motion dump is on.
#include <algorithm>
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

void APSRTBNodeV2::getRtbHalCoeffData(AlgoPreviewProcessData* frame, paral::ConfigHalCoeff& out,
                                      const std::string& key) {
    paral::HalCoeffFacts facts{param<int>(frame, "operation_mode", 32785), isPortrait2xIZOOM(frame), false, false,
                               false, 3};
    if (isPortrait6xFallback(frame->pParamsHolder)) facts.forceTriple = 1;
    out = paral::pickHalCoeff(key.c_str(), facts);
}

int APSRTBNodeV2::setRtbOISParams(AlgoPreviewProcessData* frame) {
    std::memset(&m_oisBlock, 0, sizeof(m_oisBlock));  // the in-use slots of the parameter text
    camera_metadata* m0 = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    if (m0 == nullptr) {
        DIZ_LOGD(ALGO_RTB, "metaAddr is null");
        return -1;
    }
    DIZVendorTagMap* tags = frame->vendorTagMap;
    const int64_t frameTime = rtbSensorTimestamp(m0);
    const bool dump = m_eisDump != 0;
    rtb::rtb_ois_block_v2_t& b = m_oisBlockV2;
    std::memset(&b, 0, sizeof(b));

    paral::ConfigHalCoeff mc{}, sc{};
    // Made once: a frame makes no key string.
    static const std::string kMasterKey = "com.tavro.rear.bokeh.ois", kSlaveKey = "com.tavro.rear.bokeh.slave.ois";
    getRtbHalCoeffData(frame, mc, kMasterKey);
    getRtbHalCoeffData(frame, sc, kSlaveKey);
    std::memcpy(b.master.coeff, &mc, sizeof(b.master.coeff));
    std::memcpy(b.slave.coeff, &sc, sizeof(b.slave.coeff));

    if (!readGyroSamples(m0, tags, true, dump, b.master.gyro)) DIZ_LOGE(ALGO_RTB, "get gyro failed");

    // One camera's samples into its arrays and its half of the block; false without samples.
    auto hall = [&](const uint8_t* payload, bool slave, float* x, float* y, uint64_t* ts) {
        const int32_t active = paral::readAt<int32_t>(payload, 0);
        if (slave)
            DIZ_LOGI(ALGO_RTB, "frameNumber: %d, activeNum: %d", frame->frameNumber, active);
        else
            DIZ_LOGD(ALGO_RTB, "activeNum: %d", active);
        if (active < 1) {
            if (slave)
                DIZ_LOGE(ALGO_RTB, "m_ois_data_slave.activeNum is %d", active);
            else
                DIZ_LOGE(ALGO_RTB, "m_ois_data.activeNum is %d", active);
            return false;
        }
        const int n = rtbConvertHallSamples(payload, x, y, ts, slave);
        rtb::rtb_ois_half_t& half = slave ? b.slave : b.master;
        half.count = n;
        half.x = x;
        half.y = y;
        half.ts = ts;
        half.sof = uint64_t(m_frameSof);
        // Both cameras go to the master files, the slave's lines after the master's.
        if (dump) {
            const uint32_t k = paral::getSimilarSamples(uint32_t(n), ts, uint64_t(m_frameSof));
            m_sampleFiles.dumpOISSamplesAll(uint32_t(n), x, y, ts);
            m_sampleFiles.dumpOISSamples(x[k], y[k], ts[k]);
        }
        return true;
    };

    if (!rtbCopyTag(m0, tags, paral::kOisTag, m_oisData, sizeof(m_oisData))) {
        DIZ_LOGE(ALGO_RTB, "get OIS failed.");
    } else if (hall(m_oisData, false, m_oisX, m_oisY, m_oisTs)) {
        const int n = b.master.count;
        DIZ_LOGD(ALGO_RTB, "ois data %f %f %d %lld", m_oisX[n - 1], m_oisY[n - 1], n,
                 static_cast<long long>(m_oisTs[n - 1]));
    }

    camera_metadata* slaveMeta =
        m_slaveIndex < frame->inputImages.size() ? frame->inputImages[m_slaveIndex].metadata : nullptr;
    if (m_dualOis != 1 || frame->inputImages.size() < 2 ||
        !rtbCopyTag(slaveMeta, tags, paral::kOisTag, m_oisDataSlave, sizeof(m_oisDataSlave))) {
        DIZ_LOGE(ALGO_RTB, "get OIS slave failed.");
    } else if (hall(m_oisDataSlave, true, m_slaveOisX, m_slaveOisY, m_slaveOisTs)) {
        b.slaveValid = 1;
        // The master's first sample, then the slave's.
        DIZ_LOGI(ALGO_RTB, "OIS []x: %f, y: %f, ts: %lld   slave   %f  %f  %lld", m_oisX[0], m_oisY[0],
                 static_cast<long long>(m_oisTs[0]), m_slaveOisX[0], m_slaveOisY[0],
                 static_cast<long long>(m_slaveOisTs[0]));
    }

    uint8_t dac[sizeof(m_afDac)];
    if (!rtbCopyTag(m0, tags, paral::kAfDacTag, dac, sizeof(dac))) DIZ_LOGE(ALGO_RTB, "get af dac failed");
    std::memcpy(m_afDac, dac, sizeof(m_afDac));
    if (dump) m_sampleFiles.dumpFrameSample(frame->frameNumber, m_afDac, frameTime, m_frameSof);

    if (gBokehPreivew != nullptr) {
        rtb::rtb_set_params_t record{};
        record.dualOis = m_dualOis;
        record.ois = &b;
        gBokehPreivew->setParameters(&record);
    } else {
        DIZ_LOGE(ALGO_RTB, "bokehSet OIS params failed, rc = %d", -1);
    }
    return 0;
}

}  // namespace android
