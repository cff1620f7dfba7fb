# Fails when a Windows program loads a DLL that Windows does not bring: the programs must run
# from a folder of their own, with nothing beside them. Also fails when one of the elementary
# functions named in CRT_MATHS is not taken from msvcrt.dll (see windows-maths.cmake).
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAMS="a.exe;b.exe" -DCRT_MATHS="sin;cos"
#         -P check-imports.cmake
cmake_minimum_required(VERSION 3.16)
set(system_dlls
  kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
  comctl32.dll comdlg32.dll shcore.dll dwmapi.dll imm32.dll winmm.dll ws2_32.dll)
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE rest RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${program}")
  endif()
  # One section per import descriptor, from its "DLL Name: " to the next; a DLL may have more
  # than one (the maths functions' import library makes its own for msvcrt.dll).
  set(crt "")
  string(FIND "${rest}" "DLL Name: " at)
  while(NOT at EQUAL -1)
    math(EXPR at "${at} + 10")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(FIND "${rest}" "DLL Name: " at)
    set(section "${rest}")
    if(NOT at EQUAL -1)
      string(SUBSTRING "${rest}" 0 ${at} section)
    endif()
    string(REGEX MATCH "^[^\r\n]+" dll "${section}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} needs ${dll}, which Windows does not have")
    endif()
    message(STATUS "${program}: ${dll}")
    if(dll STREQUAL "msvcrt.dll")
      string(APPEND crt "${section}")
    endif()
  endwhile()
  foreach(function ${CRT_MATHS})
    if(NOT crt MATCHES "[ \t]${function}[\r\n]")
      message(FATAL_ERROR "${program} does not take ${function} from msvcrt.dll")
    endif()
  endforeach()
endforeach()
