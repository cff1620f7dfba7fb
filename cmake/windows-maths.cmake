# The trigonometric functions of the function language from the C runtime DLL the programs
# already load (msvcrt.dll). Left alone, mingw-w64 links its own sin and cos into the programs:
# x87 code whose reduction by a 66-bit pi loses the digits of results near a multiple of pi/2
# (sin(pi) comes out 1.22461e-16 instead of 1.22465e-16) and gives anything at all beyond
# 2^63. tan, sinh, cosh, tanh, asin, acos and atan come from msvcrt.dll anyway; they are named
# here so that the programs' check holds them to it. exp and log stay mingw-w64's, which are
# right to the last bit: Wine's msvcrt.dll, which the tests run on, answers exp(x) = x + 1
# below x = -1024. sqrt and fabs are exact in every library.
set(PLOTGRAPH_CRT_MATHS sin cos tan sinh cosh tanh asin acos atan)

# An import library naming them in msvcrt.dll, put on every link line after the program's own
# objects and libraries and before the compiler's (mingw-w64's own come last): the linker takes
# each function from the first library that defines it.
find_program(PLOTGRAPH_DLLTOOL NAMES ${PLOTGRAPH_MINGW_TRIPLE}-dlltool dlltool REQUIRED)
set(def ${CMAKE_BINARY_DIR}/msvcrt-maths.def)
set(lib ${CMAKE_BINARY_DIR}/lib/libmsvcrt-maths.a)
list(JOIN PLOTGRAPH_CRT_MATHS "\n" exports)
file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY msvcrt.dll\nEXPORTS\n${exports}\n")
if(NOT EXISTS ${lib} OR ${def} IS_NEWER_THAN ${lib})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  execute_process(COMMAND ${PLOTGRAPH_DLLTOOL} --input-def ${def} --output-lib ${lib}
                  --dllname msvcrt.dll RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dlltool could not make ${lib}")
  endif()
endif()
set(CMAKE_CXX_STANDARD_LIBRARIES "${lib} ${CMAKE_CXX_STANDARD_LIBRARIES}")
set(CMAKE_C_STANDARD_LIBRARIES "${lib} ${CMAKE_C_STANDARD_LIBRARIES}")
# GCC would otherwise join a sin and a cos of one argument into one call of mingw-w64's
# sincos, the same x87 code.
add_compile_options(-fno-builtin-sin -fno-builtin-cos)
