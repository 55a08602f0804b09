// Key/value pairs and rectangles carried by the records shared with the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZLayout.h"

// One key/value pair (both texts owned). A list keeps insertion order; lookups take the first match.
struct params_key_value_t {
    std::string key;    // key text
    std::string value;  // value text
};

// A key/value list as the shared records hold it (begin, end, capacity).
using params_list_t = std::vector<params_key_value_t>;

// A rectangle as edges (left, top, right, bottom) plus its attributes; copying deep-copies the list.
struct rect_info_t {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    params_list_t params;  // attributes, owned
};

DIZ_CHECK_HOST_SIZE(params_key_value_t, 48);
DIZ_CHECK_HOST_OFFSET(params_key_value_t, value, 24);
DIZ_CHECK_HOST_SIZE(params_list_t, 24);
DIZ_CHECK_OFFSET(rect_info_t, bottom, 12);
DIZ_CHECK_OFFSET(rect_info_t, params, 16);
DIZ_CHECK_SIZE(rect_info_t, 40);
