// The frame-rate conversion node when its conversion thread cannot be made.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "frc/APSFRCNode.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FRC_RUNTIME_OWNS_THREADS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define FRC_RUNTIME_OWNS_THREADS 1
#endif

namespace {
// While set, no thread can be made. Not under ThreadSanitizer, whose runtime makes the threads.
std::atomic<bool> gRefuseThreads{false};
}  // namespace

#ifndef FRC_RUNTIME_OWNS_THREADS
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    if (gRefuseThreads) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attr, start, arg);
}
#endif

namespace {

// A cancel with a record starts the conversion; a thread that cannot be made is logged.
TEST(FrcConversionThread, ACancelWhoseThreadCannotBeMadeSaysSo) {
#ifdef FRC_RUNTIME_OWNS_THREADS
    GTEST_SKIP() << "the runtime makes the threads here";
#endif
    NodeTestRoot::get().clearControls();
    const size_t before = DIZMemTrace::outstanding().count;
    {
        android::DIZAlgoPipeline pipeline;
        NodeStream<android::DIZAlgoNode> stream;
        PreviewTestFrame f(0);
        f.setParam("intelligent_fps_range", "240");
        int rc = -1;
        ASSERT_NE(stream.open("preview_video_frc", pipeline, &f.data, true, &rc), nullptr);
        ASSERT_EQ(rc, 0);
        auto* frc = static_cast<android::APSFRCNode*>(stream.node);
        LogCapture log;
        android::AlgoPreviewProcessData record;
        gRefuseThreads = true;
        EXPECT_EQ(frc->doCancel(&record), 0);
        gRefuseThreads = false;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "", "create thread fail"), 1u);
        EXPECT_EQ(linesAt(lines, "", "create thread succeed"), 0u);
        frc->waitConversion();
        EXPECT_EQ(stream.stop(), 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

}  // namespace
