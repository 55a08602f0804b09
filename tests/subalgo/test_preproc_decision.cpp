// The process-wide pre-processing capture decision.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "PreProcCaptureDecision.h"

namespace {

// Concurrent first calls create one decision; every call returns the held one (null while
// the decision factory is not built).
TEST(PreProcCaptureDecision, OneDecisionForTheProcess) {
    g_dizInterfaceLogInfo.outputSwitch = 1;
    g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] |= diztag::ALGO_CAPTUREDECISION.id;
    LogCapture logs;
    std::vector<DizCaptureDecision*> seen(8, reinterpret_cast<DizCaptureDecision*>(1));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = getPreProcCaptureDecision(); });
    for (std::thread& t : threads) t.join();
    for (DizCaptureDecision* d : seen) EXPECT_EQ(d, seen[0]);
    EXPECT_EQ(getPreProcCaptureDecision(), seen[0]);
    EXPECT_EQ(PreProcCaptureDecision::getInstance().getCaptureDecision(), seen[0]);

    int created = 0;
    for (const LogLine& l : logs.take()) {
        created += l.text.find("DizCaptureDecisionFactory::createClient: not built") != std::string::npos ||
                   l.text.find("using default class: DizCaptureDecision") != std::string::npos ||
                   l.text.find("using class: DizCaptureDecision") != std::string::npos;
    }
    EXPECT_EQ(created, 1);
}

}  // namespace
