// What both HDR generations' load and register do alike; each generation's texts are a row.
#pragma once

#include <type_traits>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdr/VimoHdrSymbols.h"

namespace android {
namespace hdr {

struct GenerationTexts {
    const char* load;          // "<load> E" and "<load> out"
    const char* registerName;  // "<registerName>  in param=%p" and "<registerName> out"
    const char* trace;
    const char* meter;
};

// Opens path and binds the symbols symbolsOf(*lib) gives (an array of HdrSymbol) into lib.
template <typename Lib, typename SymbolsOf>
int loadWith(const GenerationTexts& t, Lib* lib, const char* path, SymbolsOf symbolsOf) {
    DIZ_LOGI(ALGO_HDR, "%s E", t.load);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib hdr not register.");
        return -1;
    }
    const auto symbols = symbolsOf(*lib);
    void* handle = hdrOpenLibrary(path, "", symbols.data(), static_cast<int>(symbols.size()));
    if (handle == nullptr) return -1;
    lib->handle = handle;
    DIZ_LOGI(ALGO_HDR, "%s out", t.load);
    return 0;
}

// The record made and loaded at the first register (a failed load frees it, so the next register
// loads again); afterLoad, when given, runs once the library is bound.
template <typename Lib>
int registerWith(const GenerationTexts& t, AlgoProcessData* data, Lib*& lib, void (*readSettings)(), int (*load)(),
                 void (*freeRecord)(), void (*afterLoad)(typename std::common_type<Lib>::type&, AlgoProcessData*)) {
    DIZTraceScope trace(t.trace);
    AutoMemCalculator memory(t.meter);
    DIZ_LOGI(ALGO_HDR, "%s  in param=%p", t.registerName, static_cast<void*>(data));
    readSettings();
    if (lib == nullptr) {
        lib = static_cast<Lib*>(DIZMemTrace::Native::calloc(1, sizeof(Lib), dizBaseName(__FILE__), __LINE__));
        if (lib == nullptr) {
            DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib malloc fail!");
            return -1;
        }
        if (load() != 0) {
            DIZ_LOGE(ALGO_HDR, "hdr_loadlib fail");
            freeRecord();
            return -1;
        }
        if (afterLoad != nullptr) afterLoad(*lib, data);
    }
    DIZ_LOGI(ALGO_HDR, "%s out", t.registerName);
    return 0;
}

}  // namespace hdr
}  // namespace android
