# Draws the icon (cmake -P): plotgraph-headless plots sin(x) over [-10, 10], and the frame of
# the plot's pause, cropped around the origin, is scaled to the icon's size.
#   -DHEADLESS=plotgraph-headless -DICON_MAKER=icon_maker -DWORK=dir -DICON=out.png
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/console "sin(x)\n-10\n10\n")
# MENU, GRAPH PLOTTER, PLOT A FUNCTION, OK; then the main screen waits for a press that
# never comes (status 3).
include(${CMAKE_CURRENT_LIST_DIR}/../app/presses.cmake)
set(clicks "${PLOTGRAPH_PRESS_MENU} ${PLOTGRAPH_PRESS_GRAPH_PLOTTER}")
string(APPEND clicks " ${PLOTGRAPH_PRESS_PLOT_FUNCTION} ${PLOTGRAPH_PRESS_OK}")
execute_process(
  COMMAND ${HEADLESS} --clicks "${clicks}" --frames ${WORK}/frames
  INPUT_FILE ${WORK}/console
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 3 OR NOT EXISTS ${WORK}/frames/0001.png)
  message(FATAL_ERROR "plotgraph-headless did not plot the icon (status ${status})")
endif()
execute_process(
  COMMAND ${ICON_MAKER} ${WORK}/frames/0001.png ${ICON} 400 100 400 256
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "icon_maker failed (status ${status})")
endif()
