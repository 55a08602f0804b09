// What both SuperPhoto interfaces do alike: the process-wide library record with its zero-filled
// scratch block (created at the first register, bound again while unbound, released at
// unregister), the register and unregister around it, and a rectangle of four int32 from a
// numbered metadata tag.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace superphoto {

// Table has `handle`, `scratch` and `bound`. 0, or -1 with the line of the failure logged.
template <typename Table>
int bindRecord(Table*& record, size_t scratchBytes, int (*load)(), const char* allocFailed, const char* bindFailed) {
    if (record == nullptr) {
        void* block = DIZMemTrace::Native::calloc(1, sizeof(Table), dizBaseName(__FILE__), __LINE__);
        void* scratch =
            block != nullptr ? DIZMemTrace::Native::calloc(1, scratchBytes, dizBaseName(__FILE__), __LINE__) : nullptr;
        if (scratch == nullptr) {
            DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
            DIZ_LOGE(ALGO_SUPERPHOTO, "%s", allocFailed);
            return -1;
        }
        record = new (block) Table();
        record->scratch = scratch;
    }
    // A record left unbound by an earlier failure is bound again.
    if (!record->bound && load() != 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "%s", bindFailed);
        return -1;
    }
    return 0;
}

// After a failed binding: the library closed, every function cleared, the scratch block kept.
template <typename Table>
void unbind(Table* record) {
    if (record->handle != nullptr) dizfs::dlclose(record->handle);
    void* scratch = record->scratch;
    *record = Table{};
    record->scratch = scratch;
}

template <typename Table>
void releaseRecord(Table*& record) {
    if (record == nullptr) return;
    if (record->handle != nullptr) dizfs::dlclose(record->handle);
    DIZMemTrace::Native::free(record->scratch, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
    record = nullptr;
}

// The texts of one interface's register and unregister lines.
struct EntryNames {
    const char* registerName;    // its start and finish lines and its trace
    const char* meter;
    const char* allocFailed;
    const char* bindFailed;
    const char* unregisterName;  // its E and X lines and its trace
};

// The register of one interface: the record bound, then the interface's own keys read.
template <typename Table>
int registerWith(AlgoProcessData* data, const EntryNames& n, Table*& record, size_t scratchBytes, int (*load)(),
                 void (*readKeys)()) {
    DIZ_LOGI(ALGO_SUPERPHOTO, "%s start!", n.registerName);
    if (data == nullptr) return -1;
    AutoMemCalculator meter(n.meter);
    DIZTraceScope trace(n.registerName);
    if (bindRecord(record, scratchBytes, load, n.allocFailed, n.bindFailed) != 0) return -1;
    readKeys();
    DIZ_LOGI(ALGO_SUPERPHOTO, "%s finished!", n.registerName);
    return 0;
}

template <typename Table>
int unregisterWith(AlgoProcessData* data, const EntryNames& n, Table*& record) {
    if (data == nullptr) return 0;
    DIZTraceScope trace(n.unregisterName);
    DIZ_LOGI(ALGO_SUPERPHOTO, "%s E param:%p", n.unregisterName, static_cast<void*>(data));
    releaseRecord(record);
    DIZ_LOGI(ALGO_SUPERPHOTO, "%s X", n.unregisterName);
    return 0;
}

inline bool region(camera_metadata* meta, uint32_t tag, int32_t out[4]) {
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &v, &n) != 0 || v == nullptr || n < 4) return false;
    std::memcpy(out, v, 4 * sizeof(int32_t));
    return true;
}

}  // namespace superphoto
}  // namespace android
