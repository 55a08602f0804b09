// createNode in libquorvel.so as the host reaches it: a plain exported name; a name no node
// answers to gives null after the factory's one error line.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"

namespace {

using CreateNodeFn = android::DIZAlgoNode* (*)(const std::string&, android::DIZAlgoPipeline*,
                                                android::AlgoPreviewProcessData*);

TEST(CreateNodeExport, AnUnknownNameGivesNullWithTheFactorysLine) {
    void* lib = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto create = reinterpret_cast<CreateNodeFn>(dlsym(lib, "createNode"));
    ASSERT_NE(create, nullptr);
    android::DIZAlgoPipeline pipeline;
    LogCapture log;
    EXPECT_EQ(create("preview_no_such_node", &pipeline, nullptr), nullptr);
    std::vector<std::string> errors;
    for (const auto& l : log.take())
        if (l.priority == ANDROID_LOG_ERROR) errors.push_back(NodeLogSwitch::message(l.text));
    EXPECT_EQ(errors, std::vector<std::string>{"Unkonwn node type: 0"});
    // Kept loaded, as the host keeps it: an unloaded copy's static objects would read as leaks.
}

}  // namespace
