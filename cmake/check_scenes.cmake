# Runs scenes/make_scenes.py into OUT and fails unless it reproduces scenes/*.json byte for byte.
# cmake -DPYTHON=... -DSOURCE=<checkout> -DOUT=<folder> -P check_scenes.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SOURCE}/scenes/make_scenes.py" --out "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenes/make_scenes.py failed (${rc})")
endif()
foreach(name menu.json game.json)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SOURCE}/scenes/${name}" "${OUT}/${name}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "scenes/${name} is not what scenes/make_scenes.py writes: edit the script and "
                        "run `python3 scenes/make_scenes.py`")
  endif()
endforeach()
