// Generation-1 bokeh: its debug-mode names, master type and vendor-tag readers.
#pragma once

#include <cstddef>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

namespace android {

extern DIZ_EXPORT const char* const TAVRO_BOKEH_DEBUG_MAP_V1[10];

// 1 for type 0, else 0.
DIZ_EXPORT int masterTypeVimoTvAridoV1(int type);

// The capture's metadata as bokehInitMetaData reads it, without the picture-size variants and
// the field-of-view switch; 0, or -1 without input metadata or a focus region.
int bokehInitMetaDataV1(AlgoProcessData* request, BokehMetaData* meta);

// The tag's data through the map, or null; the count form also gives its entries.
void* bokehGetMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags, const char* name);
void* bokehGetMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count);

// The input metadata record when the tag holds exactly its size, else null.
DIZ_EXPORT InputMetadataBokehDIZ* bokehGetInputMetaDataV1(camera_metadata* meta, DIZVendorTagMap* tags);
// The same lookup with its lines, without the record's dump (each generation dumps its own way).
InputMetadataBokehDIZ* bokehFindInputMetaData(camera_metadata* meta, DIZVendorTagMap* tags);

}  // namespace android
