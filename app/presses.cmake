# The buttons of the screens (app/screens.h) and of the console prompt box (app/widgets.h), for
# what presses them from outside C++: the scripts, the Python and JavaScript tests, the icon's
# drawing. Sets PLOTGRAPH_PRESS_<NAME> to "X,Y", the middle of the button (the form of a press
# in plotgraph-headless --clicks), and PLOTGRAPH_PRESS_<NAME>_SIZE to "W,H"; the names come from
# the constants, kGraphPlotterButton giving GRAPH_PLOTTER. Writes the same as NAME=X,Y lines
# to ${PROJECT_BINARY_DIR}/presses.txt, which a shell can source, and a change of either header
# configures the build again. In a script (cmake -P) it only sets the variables.
set(button_tables ${CMAKE_CURRENT_LIST_DIR}/screens.h ${CMAKE_CURRENT_LIST_DIR}/widgets.h)
set(press_list "# The middle of every button in window pixels (NAME=X,Y) and its size \
(NAME_SIZE=W,H),\n# written by the build from app/screens.h and app/widgets.h.\n")
foreach(table ${button_tables})
  file(STRINGS ${table} declarations REGEX "ButtonGeometry k")
  foreach(line ${declarations})
    # Whole numbers only: a press lands on a pixel.
    if(NOT line MATCHES
       "^inline constexpr ButtonGeometry k([A-Za-z]+)Button{([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)};")
      message(FATAL_ERROR "${table}: a button this list cannot read: ${line}")
    endif()
    set(middle "${CMAKE_MATCH_2},${CMAKE_MATCH_3}")
    set(size "${CMAKE_MATCH_4},${CMAKE_MATCH_5}")
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name "${CMAKE_MATCH_1}")
    string(TOUPPER "${name}" name)
    set(PLOTGRAPH_PRESS_${name} "${middle}")
    set(PLOTGRAPH_PRESS_${name}_SIZE "${size}")
    string(APPEND press_list "${name}=${middle}\n${name}_SIZE=${size}\n")
  endforeach()
endforeach()
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${button_tables})
set(PLOTGRAPH_PRESSES ${PROJECT_BINARY_DIR}/presses.txt)
# Written only when it changes, so that what depends on it is not made again for nothing.
set(old_press_list "")
if(EXISTS ${PLOTGRAPH_PRESSES})
  file(READ ${PLOTGRAPH_PRESSES} old_press_list)
endif()
if(NOT old_press_list STREQUAL press_list)
  file(WRITE ${PLOTGRAPH_PRESSES} "${press_list}")
endif()
