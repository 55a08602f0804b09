#include "blurless/VimoBlurlessInterface.h"

#include <algorithm>
#include <cctype>
#include <cfloat>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kBlurlessLibrary = "/odm/lib64/libVDBlurless.so";
constexpr const char* kVersionSymbol = "VDBlurless_GetVersion";

// Negative until the library's version has been read.
float gBlurlessVersion = glue::kVersionUnset<float>;

// The library record while the version is read (kept after a failed read for the next try).
struct BlurlessLib {
    void* handle;
    const char* (*getVersion)();
};
static_assert(sizeof(BlurlessLib) == 16);
BlurlessLib* g_diz_blurlesslib = nullptr;

struct Ops {
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*cancelFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
};

const Ops kV1{doBlurlessRegister_v1, doBlurlessUnregister_v1, doBlurlessProcess_v1, doBlurlessCancel_v1,
              doBlurlessGetInfoFunc_v1};
const Ops kV2{doBlurlessRegister_v2, doBlurlessUnregister_v2, doBlurlessProcess_v2, doBlurlessCancel_v2,
              doBlurlessGetInfoFunc_v2};
const Ops kV4{doBlurlessRegister_v4, doBlurlessUnregister_v4, doBlurlessProcess_v4, doBlurlessCancel_v4,
              doBlurlessGetInfoFunc_v4};
const Ops kV5{doBlurlessRegister_v5, doBlurlessUnregister_v5, doBlurlessProcess_v5, doBlurlessCancel_v5,
              doBlurlessGetInfoFunc_v5};
const Ops kV6{doBlurlessRegister_v6, doBlurlessUnregister_v6, doBlurlessProcess_v6, doBlurlessCancel_v6,
              doBlurlessGetInfoFunc_v6};

// Number ranges of the versions; 2.0 or less, an unread version and NaN reach v1.
const Ops& ops() {
    const double v = gBlurlessVersion;
    if (v >= 5.8) return kV6;
    if (v > 5.0) return kV5;
    if (v > 4.0) return kV4;
    if (v > 3.0) return kV1;
    if (v > 2.0) return kV2;
    return kV1;
}

// Reads the library's version once per process; a failure leaves it unread, and the next
// register or getBlurlessFunc tries again.
void getVersion() {
    if (gBlurlessVersion >= 0.0f) return;
    DIZ_LOGI(ALGO_BLURLESS, " blurlessLoadlib init ");
    if (g_diz_blurlesslib == nullptr) {
        g_diz_blurlesslib = static_cast<BlurlessLib*>(DIZMemTrace::Native::malloc(sizeof(BlurlessLib), __FILE__, __LINE__));
        if (g_diz_blurlesslib == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, " g_diz_blurless_lib malloc fail!");
            return;
        }
        *g_diz_blurlesslib = BlurlessLib{nullptr, nullptr};
    }
    DIZ_LOGI(ALGO_BLURLESS, "E");
    glue::LibraryProbe probe(diztag::ALGO_BLURLESS, kBlurlessLibrary, glue::kProbeLazyNoDelete);
    if (!probe.isOpen()) return;
    g_diz_blurlesslib->handle = probe.handle();
    g_diz_blurlesslib->getVersion = probe.function<const char* (*)()>(kVersionSymbol);
    if (g_diz_blurlesslib->getVersion == nullptr) {
        g_diz_blurlesslib->handle = nullptr;  // closed with the probe
        return;
    }
    const char* text = g_diz_blurlesslib->getVersion();
    // A null text is not read (it would crash the copy); the version stays unread.
    if (text == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "%s gave no text", kVersionSymbol);
        *g_diz_blurlesslib = BlurlessLib{nullptr, nullptr};
        return;
    }
    const float value = blurless::versionValue(text);
    DIZ_LOGI(ALGO_BLURLESS, "the blurless version value is : %f", static_cast<double>(value));
    gBlurlessVersion = value;
    probe.close();
    DIZMemTrace::Native::free(g_diz_blurlesslib, __FILE__, __LINE__);
    g_diz_blurlesslib = nullptr;
}

}  // namespace

namespace blurless {

// The digits between the 'v' and the '(' after it, the first '.' splitting the whole and the
// fraction; digits without a '.' are all fraction ("v3 (x)" is 0.3). Called only while the
// library record exists, so it does not look for the record itself.
float versionValue(const std::string& input) {
    std::string text = input;
    const size_t dot = text.find('.');
    if (dot != std::string::npos && dot >= 2) text.erase(0, dot - 2);
    const long v = text.find('v') == std::string::npos ? -1 : static_cast<long>(text.find('v'));
    const long p = text.find('(') == std::string::npos ? -1 : static_cast<long>(text.find('('));
    if (p - v - 1 < 1) return 0.0f;
    std::string t = text.substr(static_cast<size_t>(v + 1), static_cast<size_t>(p - v - 1));
    const size_t first = t.find('.');
    const size_t d = first == std::string::npos ? 0 : first;
    for (size_t i = t.size(); i-- > 1;)
        if (t[i] == '.' && i != d) t.erase(i, 1);
    double whole = 0.0;
    for (size_t i = 0; i < d; ++i)
        if (std::isdigit(static_cast<unsigned char>(t[i]))) whole = whole * 10 + (t[i] - '0');
    float fraction = 0.0f;
    for (size_t i = t.size(); i-- > d;)
        if (std::isdigit(static_cast<unsigned char>(t[i])))
            fraction = static_cast<float>((static_cast<double>(fraction) + (t[i] - '0')) * 0.1);
    // Held to the float range: a long digit run would overflow the conversion.
    return static_cast<float>(std::min<double>(whole + static_cast<double>(fraction), FLT_MAX));
}

}  // namespace blurless

int blurlessRegister(AlgoProcessData* data) {
    getVersion();
    return ops().registerFn(data);
}

int blurlessUnregister(AlgoProcessData* data) { return ops().unregisterFn(data); }
int blurlessProcess(AlgoProcessData* data) { return ops().processFn(data); }
int blurlessCancel(AlgoProcessData* data) { return ops().cancelFn(data); }
int blurlessGetInfoFunc(AlgoInfoData* info) { return ops().getInfoFn(info); }

AlgoWrapper getBlurlessFunc() {
    getVersion();
    AlgoWrapper wrapper{};
    wrapper.algoType = DIZ_ALGO_BLURLESS;
    wrapper.registerFunc = blurlessRegister;
    wrapper.unregister = blurlessUnregister;
    wrapper.process = blurlessProcess;
    wrapper.cancel = blurlessCancel;
    wrapper.getInfo = blurlessGetInfoFunc;
    return wrapper;
}

}  // namespace android
