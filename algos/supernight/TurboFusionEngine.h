// What the two turbo fusion engines' captures share (the seventh super night generation and the
// turbo moon): the register-time settings, the engine library with its optional QNN runtime, the
// early preparation list, the thread's cores during a run, the run's own host buffers, the image
// records, the hand-over of the result and the host's data callback. Each caller logs with its
// own module tag and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "SuperNightRecords.h"

namespace android {
namespace tfusion {

// The settings a register reads, kept until the next register overwrites them, and the estimate
// that get-info reports.
struct Settings {
    int32_t runTimeMem = 500;  // MB
    int32_t memPair[2] = {500, 500};
    int64_t processTimeout = 15000;  // ms
    int32_t prevCpuMask = 0xFF, bindCpuMask = 0xFF;
    int64_t totalMemory = 0;
    int32_t bypass = 0;
    int64_t lastProcessTime = 2500;  // ms
    int32_t timeEstimate = 2500;     // ms
};

// The names an engine's register reads its settings under, and the labels of its two lines
// ("<label> runTimeMemSize: %d, canceltime: %lld", "<coresLabel> lastCpuMask: 0x%x bindCpuMask : 0x%x").
struct SettingKeys {
    const char* bypassProperty;
    const char* memory;     // runtime memory, [normal, above 14 GB]
    const char* lowMemory;  // runtime memory at 10 GB and below
    const char* cancelTime;
    const char* bindCores;  // null: no cores read or bound
    const char* label;
    const char* coresLabel;
};

// The integers of a common JSON key, at most max into out: the key's count, -1 when absent or
// empty.
int jsonInts(const char* key, int32_t* out, int max);

// Register: "total_memory", the bypass property, the runtime memory by the total memory, the
// time-out (40000 ms from "thermal_level" 11 on), the calling thread's cores and the cores to bind.
// An absent key keeps the earlier value.
void readSettings(const DIZLogModule& tag, const SettingKeys& keys, DIZParamsHolder* holder, Settings& s);

// The early preparation list (ten values: switch, camera modes, then width and height per camera):
// true with camera 0's mode and size when it asks for a preparation and bypass is off. A list of
// fewer than six values prepares nothing (error line).
bool earlyPreparation(const DIZLogModule& tag, const char* key, int32_t bypass, int32_t* mode, int32_t* width,
                      int32_t* height);

// get-info: the estimate becomes the mean of itself and the last process time.
void reportEstimate(Settings& s, AlgoInfoData* info);

// One entry point bound by name.
struct Symbol {
    const char* name;
    void** slot;
    const char* label = nullptr;  // the name a missing symbol's line gives, when not its own
};

// Opens the QNN runtime named by "com.tavro.diz.params.qnn.libpath" (a plain file name under
// "/odm/lib64/"; a folder or parent reference is refused), then the engine library, and binds
// every symbol. 0, or -1 with its error line and nothing left open or bound.
int loadEngineLibrary(const DIZLogModule& tag, const char* library, const Symbol* symbols, size_t count, void** handle,
                      void** qnn);
// Closes the engine library, then the QNN runtime (each when open), and clears both.
void closeEngineLibrary(void** handle, void** qnn);

// The calling thread bound to the configured cores while a run lasts (when they differ from the
// register's), restored once: "<label> DIZ thread set cpu cores mask 0x%x", "... restore ...".
class CoreBinding {
public:
    CoreBinding(const DIZLogModule& tag, const char* label, const Settings& s);
    ~CoreBinding() { restore(); }
    void restore();
    CoreBinding(const CoreBinding&) = delete;
    CoreBinding& operator=(const CoreBinding&) = delete;

private:
    const DIZLogModule& tag_;
    const char* label_;
    int bind_, prev_;
    bool bound_ = false;
};

// A host buffer of a run with its lock (usage 0x20003, locked with 51); unlocked and released on
// destruction unless taken.
struct RunBuffer {
    void* buffer = nullptr;
    DizBufferPlanes planes;
    bool locked = false;

    bool allocate(uint32_t width, uint32_t height, uint32_t format);
    bool lock();
    void unlock();
    void release();
    void* take();
    ~RunBuffer() { release(); }
};

// A request parameter written as text (nothing without a holder).
void setParam(DIZParamsHolder* holder, const char* key, const std::string& value);
// The request parameters the IPE stage after a run reads: "ipe_output_buffer_format" (the
// platform's P010 variant with "10bits_enable", else NV21), "ipe_crop" 1, "crop_type" 2 and
// "crop_stage" 1.
void setIpeHandOff(DIZParamsHolder* holder);
// The format of a run's output: P010 (54) on platform 2, else the platform's P010 variant.
uint32_t outputFormat();

// An engine image record: one plane with its pitch.
void fillImage(SNImageInfo& image, int32_t state, int32_t index, int32_t count, int32_t format, int32_t width,
               int32_t height, void* plane, int32_t pitch, float ev, int32_t fd);
// The engine's output record over a locked two-plane buffer (format 3842).
void fillOutputImage(SNImageInfo& image, int32_t state, int32_t width, int32_t height, const RunBuffer& out);

// The common end of a run: on success the output takes slot 0 (frame 0's buffer released); then
// the metadata of slot 0 and of the reference slot change places, the reference index becomes 0,
// slots 1 and up are released and the request holds one frame. reference names the request's
// field that holds the reference index (metaIndex unless said otherwise); metaIndex becomes 0 too.
// A reference outside the frames exchanges nothing (logged under tag).
void handOver(const DIZLogModule& tag, AlgoProcessData* data, RunBuffer& output, bool success,
              int32_t AlgoProcessData::*reference = &AlgoProcessData::metaIndex);

// The host's data callback under "jni_custom_data_callback_ptr" with message 6 and one result
// record over the request's image list; nothing when the value is absent or not an address.
void notifyHost(AlgoProcessData* data);

}  // namespace tfusion
}  // namespace android
