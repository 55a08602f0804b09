// createClient and the preview decision factory.
#include "DizPreviewDecisionFactory.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZPreviewHost.h"
#include "DizPreviewDecisionMTK.h"

namespace android {

namespace {
constexpr const char* kSiblingLibrary = "zivErezaviVaridadaZev.so";
constexpr size_t kEntryChars = sizeof(DecisionProjectTable::entries[0]) - 1;  // 127
constexpr int kEntries = static_cast<int>(sizeof(DecisionProjectTable::entries) / sizeof(DecisionProjectTable::entries[0]));
}  // namespace

DecisionProjectTable DizPreviewDecisionFactory::sDecisionProjects = {};
void* DizPreviewDecisionFactory::sHandle = nullptr;
// Constructed before every other initialiser of the library: project files insert from theirs.
std::map<std::string, DizPreviewDecisionFactory::Creator> DizPreviewDecisionFactory::sConstructorMap
    __attribute__((init_priority(101)));

DizPreviewDecisionFactory& DizPreviewDecisionFactory::getInstance() {
    static DizPreviewDecisionFactory instance;
    return instance;
}

DizPreviewDecisionFactory::DizPreviewDecisionFactory() {
    if (sDecisionProjects.count != 0) return;
    const void* value = nullptr;
    size_t count = 0;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.decision.override", &value, &count, &bytes, "");
    // A value shorter than a table is copied only as far as it goes; the rest stays zero.
    if (value != nullptr) std::memcpy(&sDecisionProjects, value, std::min(bytes, sizeof(sDecisionProjects)));
}

void DizPreviewDecisionFactory::registerCreator(const char* code, Creator creator) {
    if (code == nullptr || creator == nullptr) return;
    sConstructorMap.emplace(code, creator);  // a code that is there keeps its first creator
}

void* DizPreviewDecisionFactory::createClient(DIZCapMode mode) {
    const int count = static_cast<int>(sDecisionProjects.count);
    const int index = (mode >= 0 && mode < count && mode < kEntries) ? static_cast<int>(mode) : 0;
    const char* entry = sDecisionProjects.entries[index];
    // At most 127 characters: an entry without its NUL is not read past its slot.
    const std::string name(entry, strnlen(entry, kEntryChars));
    if (!name.empty()) {
        auto it = sConstructorMap.find(name);
        if (it != sConstructorMap.end()) {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "using class: DizPreviewDecision%s", name.c_str());
            return it->second();
        }
        if (sHandle == nullptr) {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "load zivErezaviVaridadaZev.so");
            sHandle = dizfs::dlopen(kSiblingLibrary, RTLD_LAZY);
            it = sConstructorMap.find(name);
            if (it != sConstructorMap.end()) {
                DIZ_LOGI(ALGO_PREVIEWDECISION, "using class: DizPreviewDecision%s", name.c_str());
                return it->second();
            }
        }
    }
    // No project class: the platform's own variant on the second platform.
    if (isMTKPlatform()) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "using platform class: DizPreviewDecisionMTK");
        return static_cast<DizPreviewDecisionBase*>(new DizPreviewDecisionMTK());
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "using default class: DizPreviewDecision");
    return static_cast<DizPreviewDecisionBase*>(new DizPreviewDecision());
}

}  // namespace android

extern "C" void* createClient(android::DIZCapMode mode) {
    DIZInterfaceLog::initLogInfo();
    return android::DizPreviewDecisionFactory::getInstance().createClient(mode);
}
