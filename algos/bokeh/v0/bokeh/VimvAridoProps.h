// Debug properties of the bokeh: read only while the host allows debug properties; a property
// without a value counts as unset.
#pragma once

namespace android {

// The property's leading decimal number; def when unset or not allowed.
int bokehPropInt(const char* name, int def);
// The property's decimal fraction; def when unset or not allowed.
float bokehPropFloat(const char* name, float def);
// True when the property is allowed and has a value.
bool bokehPropSet(const char* name);

}  // namespace android
