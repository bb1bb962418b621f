# Box2D built for wasm by tools/web/build-deps.sh.
add_library(box2d::box2d STATIC IMPORTED)
set_target_properties(box2d::box2d PROPERTIES IMPORTED_LOCATION "${GW_WEB_DEPS}/lib/libbox2d.a"
  INTERFACE_INCLUDE_DIRECTORIES "${GW_WEB_DEPS}/include")
set(box2d_FOUND TRUE)
