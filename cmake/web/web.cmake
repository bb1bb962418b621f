# The emscripten targets, included by the top-level CMakeLists after the native description, in
# one build folder so that they share the compiled core:
#   gravewatch, gravewatch_tests   for node: `gravewatch sim` and the unit tests, host files
#   gravewatch_web                 the browser page (needs the windowed driver)
# The page around gravewatch_web (index.html, boot.js, manifest, icons, service worker) is put
# together by tools/web/build.sh.

# Each file's compile command in compile_commands.json, for tools/web/vary_objects.py.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Whole host file system (scenes, traces, the store) and a synchronous start under node.
foreach(target gravewatch gravewatch_tests)
  if(TARGET ${target})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  endif()
endforeach()

if(NOT TARGET gravewatch_window)
  message(STATUS "web: no windowed driver in this tree, so no browser page")
  return()
endif()

set(GW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "font put into the page's data file")
if(NOT EXISTS "${GW_WEB_FONT}")
  message(FATAL_ERROR "${GW_WEB_FONT}: not found (Debian package fonts-dejavu-core)")
endif()

# The page carries the font cut to the characters the game draws; the cut refuses a scene text
# it could not show (tools/web/subset_font.py, Debian's python3-fonttools).
find_program(GW_WEB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
file(GLOB GW_WEB_SCENES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
set(GW_WEB_PAGE_FONT ${CMAKE_BINARY_DIR}/page-font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${GW_WEB_PAGE_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-font
  COMMAND ${GW_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py ${GW_WEB_FONT} ${GW_WEB_PAGE_FONT} ${GW_WEB_SCENES}
  DEPENDS ${GW_WEB_FONT} ${GW_WEB_SCENES} ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py
  COMMENT "web: the font cut to the characters the game draws" VERBATIM)
add_custom_target(gravewatch_web_font DEPENDS ${GW_WEB_PAGE_FONT})

add_executable(gravewatch_web ${CMAKE_SOURCE_DIR}/web/src/web_main.cpp ${CMAKE_SOURCE_DIR}/web/src/web_board_client.cpp
  ${CMAKE_SOURCE_DIR}/web/src/web_png_file.cpp)
add_dependencies(gravewatch_web gravewatch_web_font)
target_link_libraries(gravewatch_web PRIVATE gravewatch_window gravewatch_core)
set_target_properties(gravewatch_web PROPERTIES OUTPUT_NAME gravewatch
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)

file(GLOB_RECURSE GW_WEB_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
set(GW_WEB_GLUE ${CMAKE_SOURCE_DIR}/web/src/web_glue.js)
set(GW_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/web/src/web_library.js)
set_property(TARGET gravewatch_web APPEND PROPERTY LINK_DEPENDS ${GW_WEB_DATA} ${GW_WEB_GLUE} ${GW_WEB_LIBRARY} ${GW_WEB_PAGE_FONT})
# SDL2's audio and callbacks need these JS library functions; given through a file, since a '$'
# on the link line does not survive the generated makefiles.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json "[\"\$autoResumeAudioContext\", \"\$dynCall\"]\n")
target_link_options(gravewatch_web PRIVATE
  "SHELL:-sENVIRONMENT=web"
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['ccall']"
  "SHELL:-sINITIAL_MEMORY=33554432"
  # SDL's renderer asks for no WebGL extension; enabling every one the browser has took a
  # tenth of a second of the renderer's creation on a slow phone.
  "SHELL:-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0"
  -lidbfs.js
  "SHELL:--pre-js ${GW_WEB_GLUE}"
  "SHELL:--js-library ${GW_WEB_LIBRARY}"
  "SHELL:--preload-file ${GW_WEB_PAGE_FONT}@/game/fonts/DejaVuSans.ttf")
# Every file of scenes/ and assets/ but notes and scripts, named one by one in sorted order: the
# file packager walks a folder in the file system's own order, which differs from one checkout to
# another, and so would the data file.
file(GLOB_RECURSE GW_WEB_PACKED RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER GW_WEB_PACKED EXCLUDE REGEX "[.](md|py)$")
list(SORT GW_WEB_PACKED)
foreach(file ${GW_WEB_PACKED})
  target_link_options(gravewatch_web PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/${file}@/game/${file}")
endforeach()
