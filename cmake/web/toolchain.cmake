# The WebAssembly build: Debian's emscripten toolchain plus find modules that hand the
# top-level CMakeLists the libraries built by tools/web/build-deps.sh (GW_WEB_DEPS), so the
# native build description is used unchanged.
#
#   cmake -S . -B build-web/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/web/toolchain.cmake -DGW_WEB_DEPS=build-web/deps
#
# The targets' own link flags (node or browser) are in web.cmake.

if(NOT DEFINED EMSCRIPTEN_ROOT_PATH)
  set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
endif()
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

set(GW_WEB_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build-web/deps" CACHE PATH "wasm libraries from tools/web/build-deps.sh")
get_filename_component(GW_WEB_DEPS "${GW_WEB_DEPS}" ABSOLUTE)
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/modules")
# pkg_check_modules(sdl2 SDL2_mixer stb) reads the .pc files written next to the wasm libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${GW_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# libc++ 13 ships only <experimental/coroutine> (clang 14 calls it deprecated; it is all there is).
# C++ exceptions are WebAssembly's own (-fwasm-exceptions): emscripten's default routes every call
# that may unwind through a JavaScript wrapper, a larger and slower wasm.
# File names compiled in (__FILE__ in the headers' asserts) are relative, so that two checkouts in
# two folders build the same wasm.
get_filename_component(GW_WEB_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
get_filename_component(GW_WEB_OUT "${GW_WEB_DEPS}/.." ABSOLUTE)
set(GW_WEB_PREFIX_MAPS "-ffile-prefix-map=${GW_WEB_OUT}/= -ffile-prefix-map=${GW_WEB_ROOT}/=")
set(CMAKE_C_FLAGS_INIT "${GW_WEB_PREFIX_MAPS}")
# Nor precompiled headers: a header precompiled in another folder holds that folder's paths, and
# the code compiled with it came out different (the exception scopes of nlohmann-json's parser).
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -Wno-deprecated-experimental-coroutine ${GW_WEB_PREFIX_MAPS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
