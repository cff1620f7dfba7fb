# Makes the Windows installer and the portable zip of the same files (cmake -P; the target
# windows_package passes the paths):
#   SOURCE VERSION PLOTGRAPH HEADLESS ICON STRIP MAKENSIS ZIP STAGE OUT
# OUT/plotgraph-VERSION-setup.exe and OUT/plotgraph-VERSION-windows.zip.
file(REMOVE_RECURSE ${STAGE})
set(files ${STAGE}/plotgraph-${VERSION})
file(MAKE_DIRECTORY ${files})
file(COPY ${PLOTGRAPH} ${HEADLESS} ${ICON} DESTINATION ${files})
execute_process(COMMAND ${STRIP} ${files}/plotgraph.exe ${files}/plotgraph-headless.exe
                COMMAND_ERROR_IS_FATAL ANY)

# Text files with Windows line ends, for any editor.
function(windows_text out text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()
foreach(page plotgraph plotgraph-headless)
  # The manual page as plain text: no overstrike, no escapes.
  execute_process(COMMAND groff -man -Tascii -P-c -P-b -P-u ${SOURCE}/docs/${page}.1
                  OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
  windows_text(${files}/${page}.txt "${manual}")
endforeach()
file(READ ${SOURCE}/platform/surface/FONT-LICENSE licence)
windows_text(${files}/FONT-LICENSE.txt "${licence}")
file(READ ${SOURCE}/LICENSE licence)
windows_text(${files}/LICENSE.txt "${licence}")
file(READ ${SOURCE}/docs/plotgraph-windows.txt manual)
windows_text(${files}/plotgraph-windows.txt "${manual}")

set(setup ${OUT}/plotgraph-${VERSION}-setup.exe)
set(zip ${OUT}/plotgraph-${VERSION}-windows.zip)
file(REMOVE ${setup} ${zip})
execute_process(
  COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DFILES=${files} -DOUTFILE=${setup}
          ${SOURCE}/packaging/windows/plotgraph.nsi
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${ZIP} -q -r -X ${zip} plotgraph-${VERSION} WORKING_DIRECTORY ${STAGE}
                COMMAND_ERROR_IS_FATAL ANY)
file(SIZE ${setup} setup_size)
file(SIZE ${zip} zip_size)
message(STATUS "${setup}: ${setup_size} bytes")
message(STATUS "${zip}: ${zip_size} bytes")
