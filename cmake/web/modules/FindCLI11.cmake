# The system's header-only CLI11, seen through $GW_WEB_DEPS/include (never all of /usr/include).
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GW_WEB_DEPS}/include")
set(CLI11_FOUND TRUE)
