// createNode in libquorvel.so as the host reaches it: a plain exported name; a name no node
// answers to gives null after the factory's one error line.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"

namespace {

using CreateNodeFn = android::DIZAlgoNode* (*)(const std::string&, android::DIZAlgoPipeline*,
                                                android::AlgoPreviewProcessData*);

TEST(CreateNodeExport, AnUnknownNameGivesNullWithTheFactorysLine) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateNodeFn>(dlsym(lib, "createNode"));
    ASSERT_NE(create, nullptr);
    auto* quiet = static_cast<DIZInterfaceLogInfo*>(dlsym(lib, "g_dizInterfaceLogInfo"));
    ASSERT_NE(quiet, nullptr);
    quiet->outputSwitch = 0;  // error lines only
    android::DIZAlgoPipeline pipeline;
    LogCapture log;
    EXPECT_EQ(create("preview_no_such_node", &pipeline, nullptr), nullptr);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Unkonwn node type: -1");
    dlclose(lib);
}

}  // namespace
