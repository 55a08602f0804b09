// createNode in libquorvel.so as the host reaches it: a plain exported name; node classes
// still carried as placeholders give null after one "not built" line.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"

namespace {

using CreateNodeFn = android::DIZAlgoNode* (*)(const std::string&, android::DIZAlgoPipeline*,
                                                android::AlgoPreviewProcessData*);

TEST(CreateNodeExport, PlaceholderClassesGiveNullWithOneLine) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateNodeFn>(dlsym(lib, "createNode"));
    ASSERT_NE(create, nullptr);
    auto* quiet = static_cast<DIZInterfaceLogInfo*>(dlsym(lib, "g_dizInterfaceLogInfo"));
    ASSERT_NE(quiet, nullptr);
    quiet->outputSwitch = 0;  // only the placeholder line is left
    android::DIZAlgoPipeline pipeline;
    struct Case {
        const char* name;
        const char* line;
    } const cases[] = {
        {"preview_ai_composition", "android::APSAICompositionNode::create: not built"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(create(c.name, &pipeline, nullptr), nullptr) << c.name;
        const auto lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].text, c.line);
    }
    dlclose(lib);
}

}  // namespace
