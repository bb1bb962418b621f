# GoogleTest built for wasm from the system's /usr/src/googletest by tools/web/build-deps.sh.
foreach(lib gtest gtest_main gmock)
  add_library(GTest::${lib} STATIC IMPORTED)
  set_target_properties(GTest::${lib} PROPERTIES IMPORTED_LOCATION "${GW_WEB_DEPS}/lib/lib${lib}.a"
    INTERFACE_INCLUDE_DIRECTORIES "${GW_WEB_DEPS}/include")
endforeach()
set_target_properties(GTest::gtest_main PROPERTIES INTERFACE_LINK_LIBRARIES GTest::gtest)
set(GTest_FOUND TRUE)
