# cmake -DFILE=plotgraph.wasm -DLIMIT=BYTES [-DWARN=ON] -P check_size.cmake: fails when FILE has
# LIMIT bytes or more, naming both; with WARN on, only says so. The size is printed anyway.
file(SIZE "${FILE}" size)
math(EXPR kib "${size} / 1024")
if(NOT size LESS LIMIT)
  if(NOT WARN)
    message(FATAL_ERROR "${FILE} is ${size} bytes (${kib} KiB): it must stay under ${LIMIT}")
  endif()
  message(WARNING "${FILE} is ${size} bytes (${kib} KiB): over the limit of ${LIMIT}")
else()
  message(STATUS "${FILE}: ${size} bytes (${kib} KiB), under ${LIMIT}")
endif()
