// createClient and the preview decision factory: the decision class by device project and
// capture mode. A project table from the host's JSON says which project code serves which
// capture mode; project files register a creator under their code; without one, the factory
// tries an older sibling library once and otherwise builds DizPreviewDecisionMTK on the second
// platform (isMTKPlatform) and DizPreviewDecision elsewhere.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "DIZExport.h"
#include "DizDecisionProjectTable.h"
#include "dizcommon/DIZAlgoTypes.h"

class DizPreviewDecisionBase;

namespace android {

class DizPreviewDecisionFactory {
public:
    using Creator = void* (*)();

    static DizPreviewDecisionFactory& getInstance();
    // A new decision object (owned by the caller) for the capture mode.
    void* createClient(DIZCapMode mode);

    // The factory's copy of the project table; zero until the singleton is made.
    static DecisionProjectTable sDecisionProjects;
    // Project code -> creator. Filled by the initialisers of project files here and in the
    // sibling library; the first creator of a code stays. Built before any other initialiser
    // of the library runs.
    DIZ_EXPORT static std::map<std::string, Creator> sConstructorMap;
    // The sibling library, once opened; never closed.
    static void* sHandle;

    // Inserts a creator unless the code has one (what project initialisers call).
    static void registerCreator(const char* code, Creator creator);

private:
    DizPreviewDecisionFactory();
};

}  // namespace android

// The host's entry: a new preview decision for the capture mode.
extern "C" DIZ_EXPORT void* createClient(android::DIZCapMode mode);
