/*
 * Routes the capture and reference filter entries to one of two filter backends. The register
 * entries settle gFilterVersion, and the process, unregister and get-info calls only read it, so
 * registration has to come first. The IPU entries bypass this choice and go straight to their own
 * implementation.
 */
#include "filter/VimoFilterInterface.h"

#include <cutils/properties.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kMeisheLibrary = "/odm/lib64/libmsnativefilter.so";
constexpr const char* kMeisheKey = "com.zeb.camera.ipu.meishe.filter.support";
constexpr const char* kVersionProperty = "vendor.tavro.filter.version";
constexpr int kCapture = 0;
constexpr int kReference = 1;

// 1 selects the Meishe filter, every other value Polarr.
int32_t gFilterVersion = -1;

int getVendorTagConfigValue(const std::string& key) {
    int32_t value = 0;
    if (!glue::jsonFirstInt(key.c_str(), &value)) value = 0;
    DIZ_LOGE(ALGO_FILTER, "tagName: %s, value: %d", key.c_str(), value);
    return value;
}

void updateFilterVersion() {
    // Decided once per process: a later change of the property or the JSON key has no effect, and
    // register and unregister stay on the same backend.
    if (gFilterVersion != -1) return;
    // The key is read only if the library file exists.
    if (glue::fileExists(kMeisheLibrary) && getVendorTagConfigValue(kMeisheKey) != 0) {
        gFilterVersion = 1;
    } else {
        DIZ_LOGE(ALGO_FILTER, "U don't have the rights to access the file libmsnativefilter.so");
        gFilterVersion = 0;
    }
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get(kVersionProperty, value, "") > 0 && value[0] != '\0') {
            const int forced = std::atoi(value);
            // A forced -1 is ignored because it would mean undecided again. Text that is not a
            // number becomes 0 in atoi and so selects Polarr.
            if (forced != -1) gFilterVersion = forced;
        }
    }
    DIZ_LOGE(ALGO_FILTER, "FilterVersion: %d", gFilterVersion);
}

bool meishe() { return gFilterVersion == 1; }

// The unregister results are not passed on.
int unregisterPath(AlgoProcessData* data, int path) {
    // The two backends differ only in the case of one letter: doFilter is Meishe, dofilter is
    // Polarr.
    meishe() ? doFilterUnregister(data, path) : dofilterUnregister(data, path);
    return 0;
}

}  // namespace

int filterRegister(AlgoProcessData* data) {
    updateFilterVersion();
    return meishe() ? doFilterRegister(data, kCapture) : dofilterRegister(data, kCapture);
}

int filterRefRegister(AlgoProcessData* data) {
    updateFilterVersion();
    return meishe() ? doFilterRegister(data, kReference) : dofilterRegister(data, kReference);
}

int filterUnregister(AlgoProcessData* data) { return unregisterPath(data, kCapture); }

int filterRefUnregister(AlgoProcessData* data) { return unregisterPath(data, kReference); }

int filterProcess(AlgoProcessData* data) {
    return meishe() ? doFilterProcess(data, kCapture) : dofilterProcess(data, kCapture);
}

int filterRefProcess(AlgoProcessData* data) {
    if (meishe()) return doFilterProcess(data, kReference);
    dofilterProcess(data, kReference);  // the Polarr result is not passed on
    return 0;
}

int filterGetInfoFunc(AlgoInfoData* info) {
    return meishe() ? filterGetInfoFuncMeishe(info) : filterGetInfoFuncPolarr(info);
}

int ipuFilterRegister(std::shared_ptr<DIZParamsHolder> holder) { return doIPUFilterRegister(holder); }
int ipuFilterUnregister(std::shared_ptr<DIZParamsHolder> holder) { return doIPUFilterUnregister(holder); }
int ipuFilterProcess(std::shared_ptr<DIZParamsHolder> holder) { return doIPUFilterProcess(holder); }

}  // namespace android
