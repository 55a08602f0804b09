// Vendor tag descriptions handed to the camera metadata library.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CAMERA_METADATA_VENDOR_TAG_BOUNDARY 0x80000000u
#define CAMERA_METADATA_INVALID_VENDOR_ID UINT64_MAX

typedef uint64_t metadata_vendor_id_t;

typedef struct vendor_tag_ops vendor_tag_ops_t;
struct vendor_tag_ops {
    // Number of vendor tags, or -1 on error.
    int (*get_tag_count)(const vendor_tag_ops_t* v);
    // Fills tag_array (get_tag_count entries) with every vendor tag.
    void (*get_all_tags)(const vendor_tag_ops_t* v, uint32_t* tag_array);
    // Section ("com.vendor.feature") of a vendor tag, or NULL.
    const char* (*get_section_name)(const vendor_tag_ops_t* v, uint32_t tag);
    // Name of a vendor tag inside its section, or NULL.
    const char* (*get_tag_name)(const vendor_tag_ops_t* v, uint32_t tag);
    // TYPE_* of a vendor tag, or -1.
    int (*get_tag_type)(const vendor_tag_ops_t* v, uint32_t tag);
    void* reserved[8];
};

#ifdef __cplusplus
}
#endif
