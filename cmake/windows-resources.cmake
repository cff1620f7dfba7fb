# plotgraph_windows_resources(PROGRAM DESCRIPTION [ICON]): links into the Windows program
# PROGRAM its manifest (packaging/windows/plotgraph.manifest: UTF-8 code page, DPI awareness),
# its version information, and the icon file ICON when given.
function(plotgraph_windows_resources program description)
  set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/plotgraph.manifest)
  string(REPLACE "." "," version_commas "${PROJECT_VERSION}.0")
  set(icon_note "")
  set(icon_resource "")
  if(ARGC GREATER 2)
    set(icon_note " and the icon")
    set(icon_resource "1 ICON \"${ARGV2}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  # Seen from the program's own directory, which may be another.
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${program} APPEND PROPERTY
    OBJECT_DEPENDS ${manifest} ${ARGV2})
endfunction()
