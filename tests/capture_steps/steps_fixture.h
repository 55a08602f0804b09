// A capture request with a small NV21 burst for the library's own steps.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"

// Gives each test a fresh request and checks at the end that nothing tracked in memory was left
// behind. SetUp notes the allocation and error counts before it builds the request, and TearDown
// compares them once the request is gone. In between, makeBurst fills the slots and remembers each
// frame's address and EV, which slotOrder and releasedFrames use to translate a step's result back
// into original frame numbers.
class StepsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (unsigned level : {DIZ_LOG_ERROR, DIZ_LOG_INFO}) {
            // The bits are added to the mask, so tags already enabled stay on; TearDown puts the
            // saved settings back.
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::LOGIC.id | diztag::ALGO_HDR.id | diztag::ALGO_ISPDEVICE.id;
        }
        // Taken before the request exists, so its parameter holder and frames must all be gone for
        // the counts to match again.
        before = DIZMemTrace::outstanding();
        memErrors = DIZMemTrace::errorCount();
        request = std::make_unique<android::AlgoProcessData>();
        // Entered in the memory trace as the host does; the record's teardown removes it.
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder),
                                                         __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();  // releases the frames still in the burst
        const DIZMemTrace::Usage after = DIZMemTrace::outstanding();
        EXPECT_EQ(after.count, before.count) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors);
        g_dizInterfaceLogInfo = savedLog;
    }

    // Valid from SetUp until TearDown resets the request.
    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Frames 0..evs.size()-1, each a 64x48 NV21 buffer with its EV in its metadata; the EVs
    // also go under "input_ev_list:".
    void makeBurst(const std::vector<int>& evs) {
        // Forgets the earlier addresses without freeing the buffers. A test that builds a second
        // burst must release the first one's slots beforehand, or they are overwritten and the
        // final count is off.
        frames.clear();
        for (size_t i = 0; i < evs.size(); ++i) {
            void* buffer = nullptr;
            // A failed assertion leaves only makeBurst; the test itself goes on, with frameNum not
            // yet updated.
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &buffer, 0,
                                                          ("frame-" + std::to_string(i)).c_str(), __FILE__,
                                                          __LINE__),
                      0);
            request->dizInputBuff[i].imageBuffer = buffer;
            // The two metadata sets are separate copies, so a step that moves only one of them is
            // noticed by slotOrder.
            request->logicMeta[i] = makeMeta(evs[i]);
            request->physicMeta[i] = makeMeta(evs[i]);
            frames.push_back(buffer);
        }
        request->frameNum = static_cast<int32_t>(evs.size());
        std::vector<int> copy(evs);
        params().setArray<int>("input_ev_list:", copy.data(), static_cast<int>(copy.size()));
        burstEvs = evs;
    }

    // Original frame index held by each slot of the burst; -1 for an unknown or empty slot.
    // A slot whose metadata does not belong to its frame gives -2.
    std::vector<int> slotOrder() const {
        // Example: after a cut that leaves frames 0, 6 and 7 the result is {0, 6, 7}. If slot 1
        // held frame 6 but carried the EV of frame 1, it would be {0, -2, 7}.
        std::vector<int> order;
        for (int s = 0; s < request->frameNum; ++s) {
            int index = -1;
            for (size_t f = 0; f < frames.size(); ++f) {
                if (frames[f] == request->dizInputBuff[s].imageBuffer) index = static_cast<int>(f);
            }
            if (index >= 0 && (metaEv(request->logicMeta[s]) != burstEvs[index] ||
                               metaEv(request->physicMeta[s]) != burstEvs[index])) {
                index = -2;
            }
            order.push_back(index);
        }
        return order;
    }

    // Frames of the burst no longer allocated.
    std::vector<int> releasedFrames() const {
        // Looks the addresses up without dereferencing them, and lists frames by rising index, not
        // in order of release. Call it before allocating more buffers, since a reused address
        // counts as allocated.
        std::vector<int> released;
        for (size_t f = 0; f < frames.size(); ++f) {
            if (!DIZMemTrace::isAllocated(frames[f], DIZMemTrace::Kind::HardwareBuff)) {
                released.push_back(static_cast<int>(f));
            }
        }
        return released;
    }

    static camera_metadata* makeMeta(int32_t ev) {
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        add_camera_metadata_entry(plain, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &ev, 1);
        // The request receives the copy made by DIZMetadata; the plain block belongs to this
        // function and is freed here.
        camera_metadata* tracked = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
        return tracked;
    }

    static int32_t metaEv(const camera_metadata* meta) {
        camera_metadata_ro_entry_t entry;
        if (meta == nullptr ||
            find_camera_metadata_ro_entry(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &entry) != 0) {
            // Marks null metadata or a missing entry, so no burst should use -999 as an EV.
            return -999;
        }
        return entry.data.i32[0];
    }

    // The default is the calling thread's id; for a key written by another thread, pass that
    // thread's id.
    static std::string processTypeKey(pid_t tid = gettid()) { return "process_type" + std::to_string(tid); }

    // Counts lines, not occurrences: a line holding the text twice adds 1.
    static size_t countText(const std::vector<LogLine>& lines, const std::string& text) {
        size_t n = 0;
        for (const LogLine& l : lines) {
            if (l.text.find(text) != std::string::npos) ++n;
        }
        return n;
    }

    std::unique_ptr<android::AlgoProcessData> request;
    // Addresses kept for identification only; they stay listed after a step has released the
    // buffer.
    std::vector<void*> frames;
    std::vector<int> burstEvs;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage before;
    size_t memErrors = 0;
};
