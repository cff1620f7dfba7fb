# The SDL2 window backend: built only when SDL2 is present, so the core, the headless backend
# and every test build without it.
set(plotgraph_sdl_target "")
find_package(SDL2 CONFIG QUIET)
if(TARGET SDL2::SDL2)
  set(plotgraph_sdl_target SDL2::SDL2)
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(SDL2_PC QUIET IMPORTED_TARGET sdl2)
    if(SDL2_PC_FOUND)
      set(plotgraph_sdl_target PkgConfig::SDL2_PC)
    endif()
  endif()
endif()

if(plotgraph_sdl_target)
  plotgraph_backend(surface_sdl ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp ${plotgraph_sdl_target})
  target_sources(surface_sdl PRIVATE ${surface_window_sources}
                                     ${CMAKE_CURRENT_LIST_DIR}/terminal_modes.cpp)
  # The X error handler that tells a window destroyed by another client from other errors.
  find_package(X11 QUIET)
  if(X11_FOUND)
    target_link_libraries(surface_sdl PUBLIC X11::X11)
    target_compile_definitions(surface_sdl PRIVATE PLOTGRAPH_X11)
  endif()
else()
  message(STATUS "SDL2 not found: the window backend and plotgraph are not built")
endif()
