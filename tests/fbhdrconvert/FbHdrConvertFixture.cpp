#include "FbHdrConvertFixture.h"

#include <cmath>
#include <cstdlib>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace fbhctest {

using namespace android;

std::string journal() { return hdrtranstest::journal(kPortraitLib); }

size_t journalCount(const std::string& needle) { return hdrtranstest::journalCount(needle, kPortraitLib); }

std::string field(const std::string& prefix, const std::string& key, size_t occurrence) {
    return hdrtranstest::journalField(prefix, key, occurrence, kPortraitLib);
}

hdrtest::Meta ispRampMeta() {
    hdrtest::Meta m = hdrtest::Meta::typical();
    std::vector<float> g(257);
    for (int i = 0; i < 257; ++i) g[i] = 4.0f * static_cast<float>(i);
    m.floats.push_back({"com.tavro.ipe.gamma.info", g});
    return m;
}

float halfToFloat(uint16_t c) {
    const int e = (c >> 10) & 0x1F;
    // The sign bit is ignored and an exponent of 0 gives 0, so subnormal values are lost. For
    // 0x3800 the exponent is 14 and the fraction 0: 1.0 x 2^(14 - 15) = 0.5.
    return e == 0 ? 0.0f : std::ldexp(1.0f + static_cast<float>(c & 0x3FF) / 1024.0f, e - 15);
}

void FbHdrConvertTest::lightUpMask(hdrtranstest::Request& r, uint32_t format) {
    auto* local = new LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(local, sizeof(LocalHDRData), "test", __LINE__));
    r.pd().pLocalHDRMeta = local;
    DizHostBufferSpec spec;
    spec.format = format;
    spec.width = 8;
    spec.height = 4;
    local->hwBuffer72 = DizHostBuffers::create(spec, "test", __LINE__);
    r.param("hdrtransform_lightup", "true");
}

void FbHdrConvertTest::SetUp() {
    standin_rt_reset(root.root().c_str());
    hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    trackedBefore = DIZMemTrace::nativeMemTotal();
}

void FbHdrConvertTest::TearDown() {
    // A request without an object empties the pool.
    fbHdrConvertUnregister(nullptr);
    root.removeControl(kPortraitLib);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    DIZMemTrace::clearFaults();
    EXPECT_EQ(fbHdrConvertPool().freeCount(), 0u);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, nativeBefore);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), trackedBefore);
}

bool FbHdrConvertTest::logged(const std::string& text) {
    // New lines are moved into seen first, so a later search still finds lines taken by an earlier
    // one. Calling this with an empty text just collects what is pending.
    for (LogLine& l : logs.take()) seen.push_back(l);
    for (const LogLine& l : seen)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace fbhctest
