# Debian packages the tree builds against.
set(ANDROID_LIBDIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android)
find_library(ANDROID_LOG_LIB log PATHS ${ANDROID_LIBDIR} NO_DEFAULT_PATH REQUIRED)
find_library(ANDROID_CUTILS_LIB cutils PATHS ${ANDROID_LIBDIR} NO_DEFAULT_PATH REQUIRED)
find_library(JSONC_LIB json-c REQUIRED)
find_library(JPEG_LIB jpeg REQUIRED)
find_path(RAPIDJSON_INCLUDE rapidjson/document.h REQUIRED)
find_path(JSONC_INCLUDE json-c/json.h REQUIRED)
find_package(Threads REQUIRED)

add_library(android_platform INTERFACE)
target_include_directories(android_platform SYSTEM INTERFACE /usr/include/android)
target_link_libraries(android_platform INTERFACE ${ANDROID_LOG_LIB} ${ANDROID_CUTILS_LIB})
target_link_options(android_platform INTERFACE "-Wl,-rpath,${ANDROID_LIBDIR}")

add_library(jsonc INTERFACE)
target_include_directories(jsonc SYSTEM INTERFACE ${JSONC_INCLUDE} ${JSONC_INCLUDE}/json-c)
target_link_libraries(jsonc INTERFACE ${JSONC_LIB})

# Mesa's EGL and GLES (the device's GPU interfaces; software rendering here), for the host's
# context in the tests, the simulator and the stand-ins; the library takes its GLES calls from the
# process at run time. A cross tree without them builds no GPU part.
find_library(EGL_LIB EGL)
find_library(GLESV2_LIB GLESv2)
add_library(gles INTERFACE)
if(EGL_LIB AND GLESV2_LIB)
  target_link_libraries(gles INTERFACE ${GLESV2_LIB} ${EGL_LIB})
elseif(NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "Mesa's EGL and GLESv2 libraries are needed (libegl-dev, libgles-dev)")
endif()
