// The run of libarcsoft_turbo_raw.so: AddOneInputInfo keeps a copy of the frame and its records
// per engine; Process merges the kept frames one by one on a thread of its own, calling the
// progress callback after each frame (status 92 after the first, 0 after the others, 90 after
// the merge) and stopping with the cancel status when it answers 6; CorrectImage renders the
// input record's frame alone; Bokeh_Process runs like Process, returns, and reports status 100
// from another thread afterwards. PostProcess and UnInit drop the kept frames.
//
// Control keys: "frame_sleep_ms" (pause before each frame, default 0), "stop_wait_ms" (after the
// last frame, the run asks the callback every millisecond until it answers 6 or this time has
// passed; at most 60000, default 0), "crop" (four integers the run reports as its crop
// rectangle; default the whole image), "bokeh_done" ("once", "twice", "never"), "bokeh_done_ms"
// (delay of the report, default 1).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "standin_rt.h"
#include "standin_turbo_raw.h"
#include "turbo_raw_merge.h"

using namespace trstandin;

namespace {

constexpr int kBadParam = -2;
// The callback answer that ends a run early. Any other answer lets it go on.
constexpr long kStop = 6;
// Bounds the sample copies one engine holds: with 24 frames kept, a further AddOneInputInfo gets
// kBadParam.
constexpr size_t kMaxFrames = 24;

// State of one handle, owned by the map in engines(). AddOneInputInfo fills the frames and merge
// empties them; the reporter is started by Bokeh_Process once its run has succeeded.
struct Engine {
    // Destroying a std::thread that is still joinable ends the process, so the report is waited
    // for here.
    ~Engine() {
        if (reporter.joinable()) reporter.join();
    }
    std::vector<Frame> frames;
    std::thread reporter;  // the bokeh run's late report
};

// Guards the map, not the engines in it: engineOf hands out a plain pointer that is used after the
// lock is released and stays good only until drop takes the engine out.
std::mutex gLock;
std::map<const void*, std::unique_ptr<Engine>>& engines() {
    static std::map<const void*, std::unique_ptr<Engine>> all;
    return all;
}

// Waits until the late report has been made. The reporter is not joinable afterwards, which a new
// thread assigned to it requires.
void joinReporter(Engine& e) {
    if (e.reporter.joinable()) e.reporter.join();
}

// The engine of a live handle, made on first use; null for an unknown handle.
Engine* engineOf(void* handle) {
    if (!standin_handle_valid(standin_self(), handle)) return nullptr;
    std::lock_guard<std::mutex> lock(gLock);
    // The index operator inserts an empty pointer for a new handle, hence the null test that
    // follows.
    std::unique_ptr<Engine>& e = engines()[handle];
    if (!e) e.reset(new Engine());
    return e.get();
}

// Takes the engine out of the map under the lock, but joins and destroys it after the lock is
// released. The join can last as long as the host's callback, and holding gLock meanwhile would
// block engineOf for all other handles.
void drop(void* handle) {
    std::unique_ptr<Engine> gone;
    {
        std::lock_guard<std::mutex> lock(gLock);
        auto it = engines().find(handle);
        if (it == engines().end()) return;
        gone = std::move(it->second);
        engines().erase(it);
    }
    joinReporter(*gone);
}

// Writes the whole record as one journal line, with the EV entries joined by commas. Of the
// shading table only the enable flag and the first channel length appear.
void journalMeta(standin_lib* lib, const MetaInfo& m) {
    std::string evs;
    for (int i = 0; i < kEvEntries; ++i) evs += (i ? "," : "") + std::to_string(m.i32EV[i]);
    standin_journal(lib,
                    "meta raw=%d ev=%s white=%d,%d,%d,%d black=%d,%d,%d,%d wb=%g,%g,%g,%g shutter=%g sensor=%g isp=%g "
                    "total=%g lux=%d exp=%d adrc=%g dark=%g cct=%g lsc=%lld length=%d",
                    m.i32RawType, evs.c_str(), m.i32BrightLevel[0], m.i32BrightLevel[1], m.i32BrightLevel[2],
                    m.i32BrightLevel[3], m.i32BlackLevel[0], m.i32BlackLevel[1], m.i32BlackLevel[2], m.i32BlackLevel[3],
                    double(m.fWBGain[0]), double(m.fWBGain[1]), double(m.fWBGain[2]), double(m.fWBGain[3]),
                    double(m.fShutter), double(m.fSensorGain), double(m.fISPGain), double(m.fTotalGain), m.i32LuxIndex,
                    m.i32ExpIndex, double(m.fAdrcGain), double(m.fDarkBoostGain), double(m.fCCT),
                    static_cast<long long>(m.bEnableLSC), m.i32LSChannelLength[0]);
}

void journalImage(standin_lib* lib, const char* what, const ImgInputInfo& r) {
    standin_journal(lib, "%s state=%d index=%d count=%d ev=%g", what, r.cameraState, r.index, r.imgNum, double(r.ev));
    for (int k = 0; k < 3; ++k) {
        const ImgDesc& d = r.images[k];
        // A slot counts as unused only when format, width and first plane are all unset, so a
        // partly filled one still shows up in the journal.
        if (d.format == 0 && d.width == 0 && d.planes[0] == nullptr) continue;
        standin_journal(lib, "%s image %d format=%d size=%dx%d pitch=%d,%d planes=%s,%s fd=%d", what, k, d.format,
                        d.width, d.height, d.pitch[0], d.pitch[1], d.planes[0] ? "set" : "null",
                        d.planes[1] ? "set" : "null", r.fd[k]);
    }
}

// Fills the caller's rectangle with 0, 0, width, height of image 0, then replaces it if the
// control array has at least four items; a shorter array changes nothing. With a null crop nothing
// is written or journalled.
void reportCrop(standin_lib* lib, const ImgInputInfo& out, int32_t* crop) {
    if (crop == nullptr) return;
    const int32_t whole[4] = {0, 0, out.images[0].width, out.images[0].height};
    std::memcpy(crop, whole, sizeof(whole));
    if (standin_control_array_len(lib, "crop") >= 4)
        for (int k = 0; k < 4; ++k) crop[k] = static_cast<int32_t>(standin_control_item_double(lib, "crop", k, nullptr, 0));
    standin_journal(lib, "crop %d %d %d %d", crop[0], crop[1], crop[2], crop[3]);
}

// The merge of the kept frames on a worker thread, with the callback after each frame.
int merge(standin_lib* lib, Engine& e, const ColourParam* colour, const ImgInputInfo* out, int32_t* crop,
          TRProgressCallback callback, void* user) {
    // Returning here leaves the kept frames in place, so a call with a null output does not use up
    // the burst.
    if (out == nullptr || e.frames.empty()) return kBadParam;
    const long sleepMs = static_cast<long>(standin_control_int(lib, "frame_sleep_ms", 0));
    // Clamped at both ends: -5 becomes 0 and 90000 becomes 60000.
    const long stopWaitMs = static_cast<long>(std::min(std::max(standin_control_int(lib, "stop_wait_ms", 0), 0LL), 60000LL));
    int result = 0;
    // Capturing by reference works because merge joins the worker before its locals go out of
    // scope. The join also makes it correct to read result afterwards without a lock.
    std::thread worker([&] {
        Merger m;
        // Reports one step and says whether to stop. Without a callback the answer is false, so
        // the merge runs to its end.
        auto tell = [&](long progress, long status) {
            if (callback == nullptr) return false;
            const long answer = callback(progress, status, user);
            standin_journal(lib, "progress %ld status %ld answer %ld", progress, status, answer);
            return answer == kStop;
        };
        for (size_t i = 0; i < e.frames.size(); ++i) {
            if (sleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            if (!m.add(e.frames[i])) {
                result = kBadParam;
                return;
            }
            // Progress is the share of frames done, scaled to 90 with integer division: four
            // frames give 22, 45, 67 and 90.
            if (tell(static_cast<long>((i + 1) * 90 / e.frames.size()), i == 0 ? 92 : 0)) {
                // Leaving here skips the write, so a run cancelled between frames does not touch
                // the output images.
                result = static_cast<int>(standin_cancel_status(lib));
                return;
            }
        }
        if (stopWaitMs > 0 && callback != nullptr) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(stopWaitMs);
            bool stopped = false;
            while (!stopped && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Calls the callback directly instead of through tell, which would put a line in
                // the journal for each millisecond; one line after the loop gives the outcome.
                stopped = callback(90, 0, user) == kStop;
            }
            standin_journal(lib, "stop wait %s", stopped ? "stopped" : "ran out");
            if (stopped) {
                result = static_cast<int>(standin_cancel_status(lib));
                return;
            }
        }
        if (!m.write(colour, *out)) {
            result = kBadParam;
            return;
        }
        // The images are already written at this point. A stop answer still turns the result into
        // the cancel status, and the crop is then not reported.
        if (tell(95, 90)) result = static_cast<int>(standin_cancel_status(lib));
    });
    // The caller is blocked until the merge ends, while the callback runs on the worker thread,
    // not on the caller's.
    worker.join();
    // Done after success, failure and cancel alike: the next run needs its frames added again.
    e.frames.clear();
    if (result == 0) reportCrop(lib, *out, crop);
    return result;
}

int run(void* handle, void* faces, void* colour, void* output, int sceneMode, int cameraState, int inputMode,
        float faceLumaRatio, int zoomMode, int32_t* crop, TRProgressCallback callback, void* user, void* faceCurve,
        int exposureComposition, int orientation, int refIndex, const char* what) {
    standin_lib* lib = standin_self();
    Engine* e = engineOf(handle);
    if (e == nullptr) return kBadParam;
    // An earlier bokeh report has to finish before a new run starts, so that its callback does not
    // mix with this run's. It also leaves the reporter free for Bokeh_Process to assign.
    joinReporter(*e);
    standin_journal(lib,
                    "%s frames=%zu scene=%d state=%d input=%d luma=%g zoom=%d composition=%d orientation=%d ref=%d "
                    "faces=%s curve=%s callback=%s",
                    what, e->frames.size(), sceneMode, cameraState, inputMode, double(faceLumaRatio), zoomMode,
                    exposureComposition, orientation, refIndex, standin_ptr(faces), standin_ptr(faceCurve),
                    standin_ptr(reinterpret_cast<void*>(callback)));
    const auto* out = static_cast<const ImgInputInfo*>(output);
    if (out != nullptr) journalImage(lib, "output", *out);
    return merge(lib, *e, static_cast<const ColourParam*>(colour), out, crop, callback, user);
}

}  // namespace

int behave_ARC_Turbo_RAW_AddOneInputInfo(void* handle, void* metaInfo, void* inputInfo) {
    standin_lib* lib = standin_self();
    Engine* e = engineOf(handle);
    if (e == nullptr || metaInfo == nullptr || inputInfo == nullptr) return kBadParam;
    const auto& meta = *static_cast<const MetaInfo*>(metaInfo);
    const auto& input = *static_cast<const ImgInputInfo*>(inputInfo);
    // Journalled before the frame is judged, so a refused frame still leaves its records in the
    // journal.
    journalMeta(lib, meta);
    journalImage(lib, "input", input);
    Frame f;
    // The count is tested first, which spares copying the samples of a frame that would be refused
    // anyway.
    if (e->frames.size() >= kMaxFrames || !keepFrame(meta, input, f)) return kBadParam;
    e->frames.push_back(std::move(f));
    return 0;
}

int behave_ARC_Turbo_RAW_Process(void* handle, void* faces, void* colour, void* output, void*, int sceneMode,
                                 int cameraState, int inputMode, float faceLumaRatio, float, int zoomMode,
                                 int32_t* crop, TRProgressCallback callback, void* user, void* faceCurve, void*,
                                 int exposureComposition, int orientation, int refIndex) {
    return run(handle, faces, colour, output, sceneMode, cameraState, inputMode, faceLumaRatio, zoomMode, crop,
               callback, user, faceCurve, exposureComposition, orientation, refIndex, "process");
}

int behave_ARC_Turbo_RAW_Bokeh_Process(void* handle, void* faces, void* colour, void* output, void*, int sceneMode,
                                       int cameraState, int inputMode, float faceLumaRatio, float, int zoomMode,
                                       int32_t* crop, TRProgressCallback callback, void* user, void* faceCurve, void*,
                                       int exposureComposition, int orientation, int refIndex) {
    standin_lib* lib = standin_self();
    const int r = run(handle, faces, colour, output, sceneMode, cameraState, inputMode, faceLumaRatio, zoomMode,
                      crop, callback, user, faceCurve, exposureComposition, orientation, refIndex, "bokeh process");
    Engine* e = engineOf(handle);
    if (r != 0 || e == nullptr || callback == nullptr) return r;
    char mode[16] = "once";
    standin_control_string(lib, "bokeh_done", mode, sizeof(mode));
    // Any mode other than "never" and "twice" gives one report.
    const int reports = std::strcmp(mode, "never") == 0 ? 0 : (std::strcmp(mode, "twice") == 0 ? 2 : 1);
    const long delayMs = static_cast<long>(standin_control_int(lib, "bokeh_done_ms", 1));
    // Captures by value because this call has returned by the time the thread reports. The
    // callback and user pointer must therefore stay usable until the last report, which the next
    // run, PostProcess or UnInit waits for.
    e->reporter = std::thread([lib, callback, user, reports, delayMs] {
        for (int i = 0; i < reports; ++i) {
            // The pause comes before each report: with "twice" and 5 ms they arrive after about 5
            // and 10 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const long answer = callback(100, 100, user);
            standin_journal(lib, "progress 100 status 100 answer %ld", answer);
        }
    });
    return 0;
}

// Works on a local frame and merger in the caller's thread, so the frames kept for a running burst
// are neither used nor cleared. The handle is only checked.
int behave_ARC_Turbo_RAW_CorrectImage(void* handle, void* metaInfo, void* colour, void* inputInfo, void* output) {
    standin_lib* lib = standin_self();
    if (engineOf(handle) == nullptr || metaInfo == nullptr || inputInfo == nullptr || output == nullptr)
        return kBadParam;
    const auto& meta = *static_cast<const MetaInfo*>(metaInfo);
    const auto& input = *static_cast<const ImgInputInfo*>(inputInfo);
    const auto& out = *static_cast<const ImgInputInfo*>(output);
    journalMeta(lib, meta);
    journalImage(lib, "correct input", input);
    journalImage(lib, "correct output", out);
    Frame f;
    Merger m;
    if (!keepFrame(meta, input, f) || !m.add(f)) return kBadParam;
    return m.write(static_cast<const ColourParam*>(colour), out) ? 0 : kBadParam;
}

// The handle stays valid: the next call that looks up its engine gets a new, empty one.
int behave_ARC_Turbo_RAW_PostProcess(void* handle) {
    if (!standin_handle_valid(standin_self(), handle)) return kBadParam;
    drop(handle);
    return 0;
}

int behave_ARC_Turbo_RAW_UnInit(void** handle) {
    standin_lib* lib = standin_self();
    if (handle == nullptr || !standin_handle_valid(lib, *handle)) return kBadParam;
    // Must come before the handle is freed. Engines are keyed by address, so an entry left behind
    // would be picked up by a later handle at the same address.
    drop(*handle);
    standin_handle_free(lib, *handle);
    *handle = nullptr;
    return 0;
}
