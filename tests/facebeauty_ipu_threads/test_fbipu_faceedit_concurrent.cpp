// Register, process and unregister of the gallery-edit face edit from several threads, each with
// its own holder and gallery image: the entries serialise, every call answers, nothing leaks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "face_fixture.h"
#include "facebeauty/ipu/FaceEditState.h"
#include "facebeauty/ipu/RodoDadeRevaraZUV.h"

namespace {

TEST(FaceEditThreads, EntriesFromSeveralThreadsAreSerialised) {
    facetest::FaceRoot root;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    // Workers only count mismatches here, and the total is asserted once after the joins: 4
    // threads with 20 rounds of one register and three process calls make 320 checked statuses.
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&unexpected] {
            void* image = nullptr;
            if (DIZMemTrace::HardwareBuff::allocate(32, 24, DIZ_FMT_NV21, &image, 0x33, "gallery", "test", 1) != 0) {
                ++unexpected;
                return;
            }
            auto holder = std::make_shared<android::DIZParamsHolder>();
            // The address travels as decimal text, so the string does not keep the image alive; it
            // must stay allocated until this thread's last round is over.
            holder->setValue("input_image_data", std::to_string(reinterpret_cast<intptr_t>(image)));
            for (int i = 0; i < kRounds; ++i) {
                holder->set<int>("algo_init_type", 0);
                if (android::ipuFaceEditRegister(holder) != 0) ++unexpected;
                for (int type : {0, 1, 7}) {
                    holder->set<int>("algo_process_type", type);
                    // Types 0 and 1 should answer 0 and type 7 should answer 769; a status of 1 is
                    // tolerated for type 0 alone.
                    const int status = android::ipuFaceEditProcess(holder);
                    // Another thread's unregister may come between: then face information is not registered.
                    if (status != (type == 7 ? 769 : 0) && !(type == 0 && status == 1)) ++unexpected;
                }
                android::ipuFaceEditUnregister(holder);
            }
            DIZMemTrace::HardwareBuff::release(image, "test", 2);
        });
    }
    // Joining comes first because the threads hold a reference to the counter, and the state and
    // leak checks below need every unregister finished.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_FALSE(android::faceedit::gl_isFFDInit);
    size_t own = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList())
        own += a.file.find("RodoDadeRevaraZUV") != std::string::npos || a.file.find("FaceEdit") != std::string::npos;
    EXPECT_EQ(own, 0u) << DIZMemTrace::report();
}

}  // namespace
