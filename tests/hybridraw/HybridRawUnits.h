// The staged units of a hybrid raw request, run through the glue's process-type dispatch.
#pragma once

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/VimoHybridRawInterface.h"

namespace hrtest {

inline int unit(android::AlgoProcessData* r, int type) {
    r->pParamsHolder->set<int>(gluetest::processTypeKey(), type);
    return android::hybridRawProcessAllItf(r);
}

// A parameter's text, "-" when absent.
inline std::string keyOr(android::DIZParamsHolder& p, const char* key) {
    return p.hasValue(key) ? p.getValue(key) : "-";
}

// While it lives, new buffers have rows padded to 256 bytes and 16-row multiples.
struct PaddedBuffers {
    DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    PaddedBuffers() {
        DizHostLayoutConfig padded = saved;
        padded.strideAlign = 256;
        padded.scanlineAlign = 16;
        DizHostBuffers::setDefaultLayout(padded);
    }
    ~PaddedBuffers() { DizHostBuffers::setDefaultLayout(saved); }
    PaddedBuffers(const PaddedBuffers&) = delete;
    PaddedBuffers& operator=(const PaddedBuffers&) = delete;
};

// The process records the stand-in library received in the session, in call order.
inline std::vector<std::string> receivedRecords(const std::string& root) {
    std::vector<std::string> out;
    for (int n = 0;; ++n) {
        std::string rec = readFile(root + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(n));
        if (rec.empty()) return out;
        out.push_back(std::move(rec));
    }
}

// A record's int32 words at the offsets, comma-separated; -1 past its end.
inline std::string recordWords(const std::string& record, std::initializer_list<size_t> offsets) {
    std::string out;
    for (size_t at : offsets) {
        int32_t v = -1;
        if (record.size() >= at + 4) std::memcpy(&v, record.data() + at, 4);
        out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return out;
}

// The session's end: the release unit, the resources, a note when hardware buffers are left over the
// count the session began with.
inline void closeSession(gluetest::Session& s, size_t buffers) {
    unit(&s.request(), 77);
    android::hybridRawReleaseResource(&s.request());
    if (DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count != buffers) s.note("buffers left");
    android::hybridRawUnregisterItf(&s.request());
}

// An isolated session of the version-3 library given its control text: registered, the body run,
// then closed against the hardware-buffer count taken after registering.
inline std::vector<std::string> runV3Session(const std::string& control,
                                             const std::function<void(gluetest::Session&)>& body) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    f.controls = {{"libTZAlgoCamHybridRaw", control}};
    return gluetest::runIsolated(f, [&](gluetest::Session& s) {
        android::hybridRawRegisterItf(&s.request());
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        body(s);
        closeSession(s, buffers);
    });
}

}  // namespace hrtest
