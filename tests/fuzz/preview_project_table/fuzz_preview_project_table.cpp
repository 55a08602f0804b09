// Project tables the preview decision factory reads: the host's JSON value (a text list or one
// text, stored as its 4100-byte block) or any 4100 bytes, then decision objects for capture modes
// from the input. Every mode must give an object: a registered code's, or the default class.
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "DIZJsonParser.h"
#include "DizPreviewDecision.h"
#include "DizPreviewDecisionFactory.h"
#include "FuzzSupport.h"

namespace {

struct Served : DizPreviewDecision {};
void* createServed() { return static_cast<DizPreviewDecisionBase*>(new Served()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::DizPreviewDecisionFactory::registerCreator("51203", &createServed);
    android::DizPreviewDecisionFactory::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DecisionProjectTable& table = android::DizPreviewDecisionFactory::sDecisionProjects;
    const int modes = in.byte() % 8;
    int mode[8];
    for (int i = 0; i < modes; ++i) mode[i] = in.range(-2, 40);
    if (in.flag()) {
        // Any bytes: the table as memory holds it.
        std::memset(&table, 0, sizeof table);
        const std::string bytes = in.rest();
        std::memcpy(&table, bytes.data(), bytes.size() < sizeof table ? bytes.size() : sizeof table);
    } else {
        // The host's value, copied as the factory copies it.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", in.rest());
        const void* value = nullptr;
        size_t count = 0;
        std::memset(&table, 0, sizeof table);
        DIZJsonParser::getJsonMetadata("com.tavro.diz.decision.override", &value, &count, "");
        if (value != nullptr) std::memcpy(&table, value, sizeof table);
    }
    for (int i = 0; i < modes; ++i) {
        auto* obj = static_cast<DizPreviewDecisionBase*>(
            android::DizPreviewDecisionFactory::getInstance().createClient(static_cast<android::DIZCapMode>(mode[i])));
        if (obj == nullptr) std::abort();
        delete obj;
    }
    return 0;
}
