// Runtime shared by the stand-in vendor libraries: call journal, control file
// with fault switches, cancel, handles, counters, device-path mapping and a
// few pixel kernels. C API; thread-safe.
//
// Per library (named after its file without ".so", e.g. "libmpbase"):
//   journal  <root>/standin/journal/<name>.log  ("<seq> symbol(args)" lines),
//            and an in-memory copy read with standin_journal_*;
//   control  <root>/standin/<name>.json, re-read when it changes.
// <root> is the device root (QUORVEL_DEVICE_ROOT); with no root there is no
// control file and the journal is kept in memory only.
#ifndef STANDIN_RT_H
#define STANDIN_RT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#if defined(__GNUC__)
#define STANDIN_API __attribute__((visibility("default")))
#define STANDIN_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define STANDIN_API
#define STANDIN_PRINTF(f, a)
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct json_object;
typedef struct standin_lib standin_lib;
typedef struct standin_counter standin_counter;

enum standin_role {
    STANDIN_ROLE_OTHER = 0,
    STANDIN_ROLE_INIT = 1,     // "fail_init" applies; clears the cancel flag
    STANDIN_ROLE_PROCESS = 2,  // "fail_process" applies; honours cancel
    STANDIN_ROLE_UNINIT = 3,
    STANDIN_ROLE_CANCEL = 4,
    STANDIN_ROLE_VERSION = 5,
};

// Called very often: journal off unless the control file sets "journal",
// control file checked for changes at most every 100 ms.
#define STANDIN_LIB_HOT 1u

// Registers (or finds) a library. The pointer stays valid while the runtime
// is loaded. version: the text reported unless the control file sets one.
STANDIN_API standin_lib* standin_lib_open(const char* name, const char* version,
                                          long long cancel_status, unsigned flags);
STANDIN_API standin_lib* standin_lib_find(const char* name);
STANDIN_API const char* standin_lib_name(const standin_lib* lib);

// Each stand-in defines this (hidden) for its behaviour code.
standin_lib* standin_self(void);

// The common entry of every bound symbol, in this order: re-read the control
// file if it changed; on a process call clear the cancel flag; journal the
// call (fmt/args give "symbol(args)"); sleep "sleep_ms"[symbol] (a process
// call wakes early when cancelled); then a switch may decide the result:
// "status"[symbol], "fail_init" (init role), "fail_process" (process role),
// or the cancel status when a process call was cancelled. Returns 1 with
// *status set when the caller must return it now, 0 to go on.
STANDIN_API int standin_enter(standin_lib* lib, const char* symbol, int role, long long* status,
                              const char* fmt, ...) STANDIN_PRINTF(5, 6);

// Journal a line outside standin_enter (hot libraries check
// standin_journal_enabled first).
STANDIN_API void standin_journal(standin_lib* lib, const char* fmt, ...) STANDIN_PRINTF(2, 3);
STANDIN_API int standin_journal_enabled(standin_lib* lib);
// Journals a record byte for byte: "record <name> <bytes> <hex>", or "record <name> null".
STANDIN_API void standin_journal_record(standin_lib* lib, const char* name, const void* data, size_t size);
// Journal spellings: "null"/"ptr" for pointers, the text or "null" for strings.
STANDIN_API const char* standin_ptr(const void* p);
STANDIN_API const char* standin_str(const char* s);
// 1 when the host's memory trace holds p as an object its owner entered (mapInsert), 0 when
// not, -1 without a host in the process (found by name: stand-ins do not link the host).
STANDIN_API int standin_host_entered(const void* p);

// Cancel: the flag is set by a cancel symbol, or a poll function (a wrapped
// cancel callback of the caller) answers non-zero. Honoured unless the
// control file sets "honour_cancel": false.
STANDIN_API void standin_cancel(standin_lib* lib);
STANDIN_API int standin_cancelled(standin_lib* lib);
STANDIN_API void standin_set_cancel_poll(standin_lib* lib, int (*poll)(void* ctx), void* ctx);
STANDIN_API long long standin_cancel_status(standin_lib* lib);
// Sleeps ms milliseconds; with honour_cancel wakes when cancelled and
// returns 1, else returns 0.
STANDIN_API int standin_sleep_ms(standin_lib* lib, long ms, int honour_cancel);

// The version text in force: the control file's "version" or the default.
// The text stays valid while the runtime is loaded.
STANDIN_API const char* standin_version(standin_lib* lib);

// Opaque handles with a zeroed user block of the given size.
STANDIN_API void* standin_handle_new(standin_lib* lib, size_t user_bytes);
STANDIN_API int standin_handle_valid(standin_lib* lib, const void* handle);
// What frees the state a handle points to when standin_handles_release frees the handle.
STANDIN_API void standin_handle_on_release(standin_lib* lib, void* handle, void (*freeState)(void* handle));
// Returns 1 when the handle was live (and is now freed), 0 otherwise.
STANDIN_API int standin_handle_free(standin_lib* lib, void* handle);
STANDIN_API long standin_handle_count(const char* lib);
// Frees every handle the library still holds (a test's clean-up after refused releases); the number freed.
STANDIN_API long standin_handles_release(const char* lib);

// Control values for behaviour code (library-specific keys).
STANDIN_API long long standin_control_int(standin_lib* lib, const char* key, long long def);
STANDIN_API double standin_control_double(standin_lib* lib, const char* key, double def);
// Copies a string value; returns its length, or -1 when absent.
STANDIN_API int standin_control_string(standin_lib* lib, const char* key, char* buf, size_t len);
// Deep copy of a value (release with json_object_put), or NULL.
STANDIN_API struct json_object* standin_control_copy(standin_lib* lib, const char* key);
// Arrays in the control file (scripted results, one element per call): the length of the array
// under key (-1 when absent or not an array), and a number or text of element index (the last
// element when index is past the end). field names a member of an element that is an object;
// NULL takes the element itself.
STANDIN_API int standin_control_array_len(standin_lib* lib, const char* key);
STANDIN_API double standin_control_item_double(standin_lib* lib, const char* key, int index, const char* field,
                                               double def);
// Copies the text; returns its length, or -1 when absent.
STANDIN_API int standin_control_item_string(standin_lib* lib, const char* key, int index, const char* field,
                                            char* buf, size_t len);
// Re-reads the control file now (hot libraries otherwise wait up to 100 ms).
STANDIN_API void standin_control_reload(const char* lib);

// Counters (e.g. live blocks): lock-free once referenced.
STANDIN_API standin_counter* standin_counter_ref(standin_lib* lib, const char* name);
STANDIN_API void standin_counter_add(standin_counter* counter, long long delta);
STANDIN_API long long standin_counter_get(const char* lib, const char* name);

// Reading the in-memory journal (lines without the sequence number).
STANDIN_API size_t standin_journal_count(const char* lib);
// Copies line index into buf (truncated, NUL-terminated); returns its full
// length, or -1 when there is no such line.
STANDIN_API int standin_journal_line(const char* lib, size_t index, char* buf, size_t len);
STANDIN_API unsigned long long standin_journal_seq(const char* lib, size_t index);
// All lines, '\n'-terminated, in one malloc'ed text (free it).
STANDIN_API char* standin_journal_text(const char* lib);
STANDIN_API void standin_journal_clear(const char* lib);

// Tests: switch to another device root (NULL: QUORVEL_DEVICE_ROOT again) and
// forget journals, counters, cancel flags and cached control files.
STANDIN_API void standin_rt_reset(const char* root);
// Called with the new root by every standin_rt_reset: the host stand-in keeps its own mapping
// layer and follows the stand-ins' root through it.
STANDIN_API void standin_rt_on_root(void (*listener)(const char* root));

// Device paths handed to a stand-in (model folders, tuning files) are
// mapped under the device root here.
STANDIN_API int standin_device_path(const char* path, char* out, size_t len);
STANDIN_API FILE* standin_fopen(const char* path, const char* mode);
STANDIN_API int standin_access(const char* path, int mode);

STANDIN_API void standin_log(standin_lib* lib, const char* fmt, ...) STANDIN_PRINTF(2, 3);

// Pixel kernels over plain planes; widths in samples, strides in bytes.
STANDIN_API void standin_px_copy(const void* src, int src_stride, void* dst, int dst_stride,
                                 int width_bytes, int height);
// dst = rounded mean of n planes.
STANDIN_API void standin_px_mean_u8(const uint8_t* const* src, const int* src_strides, int n,
                                    uint8_t* dst, int dst_stride, int width, int height);
STANDIN_API void standin_px_mean_u16(const uint16_t* const* src, const int* src_strides, int n,
                                     uint16_t* dst, int dst_stride, int width, int height);
// dst = round(src * gain), clamped to [0, max] (max 255 for u8).
STANDIN_API void standin_px_gain_u8(const uint8_t* src, int src_stride, uint8_t* dst,
                                    int dst_stride, int width, int height, float gain);
STANDIN_API void standin_px_gain_u16(const uint16_t* src, int src_stride, uint16_t* dst,
                                     int dst_stride, int width, int height, float gain,
                                     uint16_t max);

#ifdef __cplusplus
}
#endif

#endif
