# Fails when a Windows program loads a DLL that Windows does not bring: the programs must run
# from a folder of their own, with nothing beside them.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAMS="a.exe;b.exe" -P check-imports.cmake
cmake_minimum_required(VERSION 3.16)
set(system_dlls
  kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
  comctl32.dll comdlg32.dll shcore.dll dwmapi.dll imm32.dll winmm.dll ws2_32.dll)
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  foreach(entry ${names})
    string(REPLACE "DLL Name: " "" dll "${entry}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} needs ${dll}, which Windows does not have")
    endif()
    message(STATUS "${program}: ${dll}")
  endforeach()
endforeach()
