// The register, load and unload flow every blurless version follows, with its own texts and
// the steps that differ (what is read before the library is loaded, what runs on every register).
#pragma once

#include <cstdio>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "blurless/common/BlurlessLibrary.h"

namespace android {
namespace blurless {

struct RegisterTexts {
    const char* memoryScope;    // AutoMemCalculator name
    const char* traceSection;
    const char* mallocFailed;   // "g_diz_blurless_lib malloc fail!"
    const char* failed;         // "blurlessRegister fail!"
    const char* finished;       // "blurlessRegister finished!"
    bool startLine;             // "blurlessRegister start!" first
};

// Register: a null request fails; an existing context with its library is kept; a context
// whose library is missing (a failed load) loads again; a new context is allocated zeroed,
// beforeLoad runs, then the library is loaded. everyRegister runs at the end of every register
// that has a loaded library. A failed load leaves the context (freed by unregister) unless
// freeOnFailure.
template <typename Lib>
int registerVersion(AlgoProcessData* data, Lib*& context, const RegisterTexts& texts, int (*load)(),
                    void (*beforeLoad)() = nullptr, void (*everyRegister)() = nullptr, bool freeOnFailure = false) {
    if (texts.startLine) DIZ_LOGI(ALGO_BLURLESS, "blurlessRegister start!");
    AutoMemCalculator memory(texts.memoryScope);
    DIZTraceScope trace(texts.traceSection);
    if (data == nullptr) return -1;
    if (context == nullptr || context->handle == nullptr) {
        if (context == nullptr) {
            context = static_cast<Lib*>(DIZMemTrace::Native::calloc(1, sizeof(Lib), dizBaseName(__FILE__), __LINE__));
            if (context == nullptr) {
                DIZ_LOGE(ALGO_BLURLESS, "%s", texts.mallocFailed);
                return -1;
            }
            if (beforeLoad != nullptr) beforeLoad();
        } else {
            DIZ_LOGW(ALGO_BLURLESS, "library of an earlier register is not loaded, loading again");
        }
        if (load() != 0) {
            DIZ_LOGE(ALGO_BLURLESS, "%s", texts.failed);
            if (freeOnFailure) {
                DIZMemTrace::Native::free(context, dizBaseName(__FILE__), __LINE__);
                context = nullptr;
            }
            return -1;
        }
    }
    if (everyRegister != nullptr) everyRegister();
    DIZ_LOGI(ALGO_BLURLESS, "%s", texts.finished);
    return 0;
}

// The engine entries of versions 4 (no exposure type, mask, HDR or tone-map entries), 5 (the
// tone-map entry spelt with two underscores, the mask trio before the process entry) and 6 (the
// mask trio last), in each version's lookup order.
template <typename Api>
std::vector<Binding> engineBindings(Api& a, int version) {
    std::vector<Binding> head = {
        bind("VDBlurless_Initialize", a.VDBlurless_Initialize),
        bind("VDBlurless_GetDefaultInitParameters", a.VDBlurless_GetDefaultInitParameters),
        bind("VDBlurlessEngine_SetImages", a.VDBlurlessEngine_SetImages),
    };
    if (version != 4) head.push_back(bind("VDBlurlessEngine_SetImageExposureType", a.VDBlurlessEngine_SetImageExposureType));
    for (Binding b : {
             bind("VDBlurlessEngine_SetImageFaces", a.VDBlurlessEngine_SetImageFaces),
             bind("VDBlurlessEngine_GetSharpnessAndBrightness", a.VDBlurlessEngine_GetSharpnessAndBrightness),
             bind("VDBlurlessEngine_GetDefaultProcessParametersForFrontCamera",
                  a.VDBlurlessEngine_GetDefaultProcessParametersForFrontCamera),
             bind("VDBlurlessEngine_GetDefaultProcessParametersForRearCamera",
                  a.VDBlurlessEngine_GetDefaultProcessParametersForRearCamera),
             bind("VDBlurlessEngine_GetDefaultProcessParametersForDualCamera",
                  a.VDBlurlessEngine_GetDefaultProcessParametersForDualCamera),
         })
        head.push_back(b);
    const std::vector<Binding> mask = {
        bind("VDBlurlessEngine_GetFilteringWeightMask", a.VDBlurlessEngine_GetFilteringWeightMask),
        bind("VDBlurlessEngine_GetHighDynamicRangeImage", a.VDBlurlessEngine_GetHighDynamicRangeImage),
        bind(version == 5 ? "VDBlurlessEngine__GetTonemapedImage" : "VDBlurlessEngine_GetTonemapedImage",
             a.VDBlurlessEngine_GetTonemapedImage),
    };
    const std::vector<Binding> tail = {
        bind("VDBlurlessEngine_Process", a.VDBlurlessEngine_Process),
        bind("VDBlurlessEngine_Release", a.VDBlurlessEngine_Release),
        bind("VDBlurless_ErrorString", a.VDBlurless_ErrorString),
        bind("VDBlurless_GetVersion", a.VDBlurless_GetVersion),
    };
    if (version == 5) head.insert(head.end(), mask.begin(), mask.end());
    head.insert(head.end(), tail.begin(), tail.end());
    if (version == 6) head.insert(head.end(), mask.begin(), mask.end());
    return head;
}

// Unload: closes the library, frees the context; nothing without one.
template <typename Lib>
int unloadVersion(Lib*& context) {
    if (context == nullptr) return 0;
    closeLibrary(&context->handle);
    DIZMemTrace::Native::free(context, dizBaseName(__FILE__), __LINE__);
    context = nullptr;
    return 0;
}

// Unregister: a null request does nothing; otherwise logs the request and unloads.
template <typename Lib>
int unregisterVersion(AlgoProcessData* data, Lib*& context, const char* traceSection, bool errorLevel,
                      const char* paramLine = "param:%p") {
    DIZTraceScope trace(traceSection);
    if (data == nullptr) return 0;
    char text[64];
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof(text), paramLine, static_cast<void*>(data));
#pragma clang diagnostic pop
    if (errorLevel) {
        DIZ_LOGE(ALGO_BLURLESS, "%s", text);
    } else {
        DIZ_LOGI(ALGO_BLURLESS, "%s", text);
    }
    return unloadVersion(context);
}

}  // namespace blurless
}  // namespace android
