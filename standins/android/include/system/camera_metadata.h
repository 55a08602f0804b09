// Camera metadata: a packed, relocatable block of tagged entries.
//
// One contiguous allocation holds a header, an array of entries and a data
// area. An entry's values live inside the entry when they take 4 bytes or
// fewer, otherwise at an 8-byte aligned offset in the data area. A block has
// no pointers inside, so it can be copied with memcpy.
#pragma once

#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#include <system/camera_metadata_tags.h>
#include <system/camera_vendor_tags.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TYPE_BYTE = 0,      // uint8_t
    TYPE_INT32 = 1,     // int32_t
    TYPE_FLOAT = 2,     // float
    TYPE_INT64 = 3,     // int64_t
    TYPE_DOUBLE = 4,    // double
    TYPE_RATIONAL = 5,  // camera_metadata_rational_t
    NUM_TYPES
};

// Return codes.
#ifndef OK
#define OK 0
#endif
#ifndef ERROR
#define ERROR 1
#endif
#ifndef NOT_FOUND
#define NOT_FOUND (-ENOENT)
#endif

typedef struct camera_metadata_rational {
    int32_t numerator;
    int32_t denominator;
} camera_metadata_rational_t;

// A writable view of one entry; data points into the block and stays valid
// until the block is next changed.
typedef struct camera_metadata_entry {
    size_t index;
    uint32_t tag;
    uint8_t type;
    size_t count;
    union {
        uint8_t* u8;
        int32_t* i32;
        float* f;
        int64_t* i64;
        double* d;
        camera_metadata_rational_t* r;
    } data;
} camera_metadata_entry_t;

typedef struct camera_metadata_ro_entry {
    size_t index;
    uint32_t tag;
    uint8_t type;
    size_t count;
    union {
        const uint8_t* u8;
        const int32_t* i32;
        const float* f;
        const int64_t* i64;
        const double* d;
        const camera_metadata_rational_t* r;
    } data;
} camera_metadata_ro_entry_t;

struct camera_metadata;
typedef struct camera_metadata camera_metadata_t;

// Type names ("byte", "int32", "float", "int64", "double", "rational") and
// the size in bytes of one value of each type.
extern const char* camera_metadata_type_names[NUM_TYPES];
extern const size_t camera_metadata_type_size[NUM_TYPES];

// Allocation. entry_capacity entries and data_capacity bytes of data area.
// NULL when the block would not fit the 32-bit size field or malloc fails.
camera_metadata_t* allocate_camera_metadata(size_t entry_capacity, size_t data_capacity);
// Copies src_size bytes of src and returns the copy only when it validates.
camera_metadata_t* allocate_copy_camera_metadata_checked(const camera_metadata_t* src,
                                                         size_t src_size);
// Builds an empty block in caller memory (8-byte aligned); NULL when it does
// not fit dst_size. Such a block must not be passed to free_camera_metadata.
camera_metadata_t* place_camera_metadata(void* dst, size_t dst_size, size_t entry_capacity,
                                         size_t data_capacity);
void free_camera_metadata(camera_metadata_t* metadata);

// Bytes needed for a block of entry_count entries and data_count data bytes.
size_t calculate_camera_metadata_size(size_t entry_count, size_t data_count);
// Bytes of data area an entry of data_count values of type takes (0 when the
// values fit inside the entry or the type is unknown).
size_t calculate_camera_metadata_entry_data_size(uint8_t type, size_t data_count);

size_t get_camera_metadata_size(const camera_metadata_t* metadata);
// Size of the block once copied without spare capacity.
size_t get_camera_metadata_compact_size(const camera_metadata_t* metadata);
size_t get_camera_metadata_entry_count(const camera_metadata_t* metadata);
size_t get_camera_metadata_entry_capacity(const camera_metadata_t* metadata);
size_t get_camera_metadata_data_count(const camera_metadata_t* metadata);
size_t get_camera_metadata_data_capacity(const camera_metadata_t* metadata);

// Compact copy of src into dst (no spare capacity); NULL when it does not fit.
camera_metadata_t* copy_camera_metadata(void* dst, size_t dst_size, const camera_metadata_t* src);
// Newly allocated compact copy of src.
camera_metadata_t* clone_camera_metadata(const camera_metadata_t* src);

// OK when the block is well formed: sizes, offsets, alignment, every entry's
// type matching its tag and its data inside the used data area. When
// expected_size is given, the block must also fit in that many bytes.
int validate_camera_metadata_structure(const camera_metadata_t* metadata,
                                       const size_t* expected_size);

// Appends every entry of src to dst; ERROR when dst lacks the room.
int append_camera_metadata(camera_metadata_t* dst, const camera_metadata_t* src);

// Adds an entry; the type comes from the tag. ERROR on an unknown tag, a
// null pointer or no room.
int add_camera_metadata_entry(camera_metadata_t* dst, uint32_t tag, const void* data,
                              size_t data_count);
// Sorts the entries by tag so that look-ups use a binary search.
int sort_camera_metadata(camera_metadata_t* dst);

int get_camera_metadata_entry(camera_metadata_t* src, size_t index,
                              camera_metadata_entry_t* entry);
int get_camera_metadata_ro_entry(const camera_metadata_t* src, size_t index,
                                 camera_metadata_ro_entry_t* entry);
// First entry with the tag; NOT_FOUND when there is none.
int find_camera_metadata_entry(camera_metadata_t* src, uint32_t tag,
                               camera_metadata_entry_t* entry);
int find_camera_metadata_ro_entry(const camera_metadata_t* src, uint32_t tag,
                                  camera_metadata_ro_entry_t* entry);
// Removes an entry; later entries move down by one index.
int delete_camera_metadata_entry(camera_metadata_t* dst, size_t index);
// Replaces an entry's values (same type, any count). A new data size moves
// the values to the end of the data area; ERROR when there is no room.
int update_camera_metadata_entry(camera_metadata_t* dst, size_t index, const void* data,
                                 size_t data_count, camera_metadata_entry_t* updated_entry);

metadata_vendor_id_t get_camera_metadata_vendor_id(const camera_metadata_t* metadata);
void set_camera_metadata_vendor_id(camera_metadata_t* metadata, metadata_vendor_id_t id);

// Tag look-ups; standard tags from the built-in tables, vendor tags
// (>= 0x80000000) through the vendor ops. NULL / -1 when unknown.
const char* get_camera_metadata_section_name(uint32_t tag);
const char* get_camera_metadata_tag_name(uint32_t tag);
int get_camera_metadata_tag_type(uint32_t tag);
const char* get_local_camera_metadata_section_name(uint32_t tag, const camera_metadata_t* meta);
const char* get_local_camera_metadata_tag_name(uint32_t tag, const camera_metadata_t* meta);
int get_local_camera_metadata_tag_type(uint32_t tag, const camera_metadata_t* meta);

// Installs the vendor tag description (NULL removes it). The ops must stay
// valid while installed.
int set_camera_metadata_vendor_ops(const vendor_tag_ops_t* query_ops);

// Tag id by section and tag name ("com.vendor.feature", "value"), standard
// or vendor. OK, or NOT_FOUND (ERROR on null arguments).
int get_camera_metadata_tag_id(const char* section_name, const char* tag_name, uint32_t* tag);
// Tag id by full dotted name ("android.jpeg.orientation").
int get_camera_metadata_tag_id_by_full_name(const char* full_name, uint32_t* tag);
// Vendor tags only, through the installed vendor ops.
int get_camera_metadata_vendor_tag_id(const char* section_name, const char* tag_name,
                                      uint32_t* tag);

// Text of an enumerated value ("HDR" for the scene mode 18). OK, or ERROR
// with the number written when the value has no name.
int camera_metadata_enum_snprint(uint32_t tag, uint32_t value, char* dst, size_t size);

// Writes a readable listing to fd: verbosity 0 entries only, 1 up to 16
// values per entry, 2 all values.
void dump_camera_metadata(const camera_metadata_t* metadata, int fd, int verbosity);
void dump_indented_camera_metadata(const camera_metadata_t* metadata, int fd, int verbosity,
                                   int indentation);

#ifdef __cplusplus
}
#endif
