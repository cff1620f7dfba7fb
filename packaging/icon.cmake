# Draws the icon (cmake -P): plotgraph-headless plots sin(x) over [-10, 10], and the frame of
# the plot's pause, cropped around the origin, is scaled to the icon's size.
#   -DHEADLESS=plotgraph-headless -DICON_MAKER=icon_maker -DWORK=dir -DICON=out.png
#   [-DSIZES=16;32;...] [-DEMULATOR=runner]
# With SIZES, one picture per side in pixels, WORK/plotgraph-SIDE.png, instead of ICON at 256;
# EMULATOR runs a cross build's programs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/console "sin(x)\n-10\n10\n")
# MENU, GRAPH PLOTTER, PLOT A FUNCTION, OK; then the main screen waits for a press that
# never comes (status 3).
include(${CMAKE_CURRENT_LIST_DIR}/../app/presses.cmake)
set(clicks "${PLOTGRAPH_PRESS_MENU} ${PLOTGRAPH_PRESS_GRAPH_PLOTTER}")
string(APPEND clicks " ${PLOTGRAPH_PRESS_PLOT_FUNCTION} ${PLOTGRAPH_PRESS_OK}")
execute_process(
  COMMAND ${EMULATOR} ${HEADLESS} --clicks "${clicks}" --frames ${WORK}/frames
  INPUT_FILE ${WORK}/console
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 3 OR NOT EXISTS ${WORK}/frames/0001.png)
  message(FATAL_ERROR "plotgraph-headless did not plot the icon (status ${status})")
endif()
set(outputs ${ICON})
if(SIZES)
  set(outputs "")
  foreach(side ${SIZES})
    list(APPEND outputs ${WORK}/plotgraph-${side}.png)
  endforeach()
else()
  set(SIZES 256)
endif()
foreach(side output IN ZIP_LISTS SIZES outputs)
  execute_process(
    COMMAND ${EMULATOR} ${ICON_MAKER} ${WORK}/frames/0001.png ${output} 400 100 400 ${side}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "icon_maker failed (status ${status})")
  endif()
endforeach()
