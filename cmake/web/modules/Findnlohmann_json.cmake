# The system's header-only nlohmann-json, seen through $GW_WEB_DEPS/include (never all of /usr/include).
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GW_WEB_DEPS}/include")
set(nlohmann_json_FOUND TRUE)
