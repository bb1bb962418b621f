# Box2D 2.4.1 from Debian's source package with the engine's changes (tools/deps/patch-box2d.sh),
# built here as a static release library: the native, sanitizer and web builds all run this one,
# and a sanitizer build instruments it too.
set(GW_DEPS_CACHE "" CACHE PATH "Where Debian source packages are fetched and unpacked (shared by build trees)")
if(NOT GW_DEPS_CACHE)
  if(DEFINED ENV{GW_DEPS_CACHE})
    set(GW_DEPS_CACHE "$ENV{GW_DEPS_CACHE}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(GW_DEPS_CACHE "$ENV{XDG_CACHE_HOME}/gravewatch-deps")
  else()
    set(GW_DEPS_CACHE "$ENV{HOME}/.cache/gravewatch-deps")
  endif()
endif()
set(GW_BOX2D_TREE ${CMAKE_BINARY_DIR}/box2d)
execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/deps/box2d.sh ${GW_DEPS_CACHE} ${GW_BOX2D_TREE}
  RESULT_VARIABLE GW_BOX2D_RESULT)
if(NOT GW_BOX2D_RESULT EQUAL 0)
  message(FATAL_ERROR "Box2D: tools/deps/box2d.sh ${GW_DEPS_CACHE} ${GW_BOX2D_TREE} failed (see above)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/deps/box2d.sh
  ${CMAKE_SOURCE_DIR}/tools/deps/patch-box2d.sh ${CMAKE_SOURCE_DIR}/tools/deps/apt-source.sh)
file(GLOB_RECURSE GW_BOX2D_SOURCES ${GW_BOX2D_TREE}/src/*.cpp)
add_library(box2d STATIC ${GW_BOX2D_SOURCES})
add_library(box2d::box2d ALIAS box2d)
# SYSTEM: the library's headers are not ours to warn about, as when they came from /usr/include.
target_include_directories(box2d SYSTEM PUBLIC ${GW_BOX2D_TREE}/include PRIVATE ${GW_BOX2D_TREE}/src)
set_target_properties(box2d PROPERTIES CXX_STANDARD 17 CXX_EXTENSIONS OFF) # the compiler's default, as Debian builds it
# Release whatever the build type: -O3 after the type's own flags wins; no asserts, whose file
# names would carry the builder's folders into the web build.
target_compile_options(box2d PRIVATE -O3)
target_compile_definitions(box2d PRIVATE NDEBUG)
set_source_files_properties(${GW_BOX2D_SOURCES} PROPERTIES COMPILE_OPTIONS -w)
# The engine's shape overlap test takes the place of the library's (renamed by the change): in the
# library's own archive, the library's calls find it with no help from the linker.
set(GW_BOX2D_OVERLAP ${CMAKE_SOURCE_DIR}/src/platform/physics/box2d_overlap.cpp)
target_sources(box2d PRIVATE ${GW_BOX2D_OVERLAP})
