# cmake -DROOT=<source tree> [-DFILES=<file;...>] -P ZeptIncludeCheck.cmake
#
# A folder's include path is what decides which headers it may see. An include
# that names a folder gets round that: "../physics/Physics_RigidBody.h" climbs
# out of the includer's folder and reaches whatever sits beside it, and
# "opengl/Internal_OGLRenderer.h" reaches down into a back end from the folder
# above it, where the compiler looks first. So our own headers are included by
# file name only, and nothing climbs. Angle-bracket includes name outside
# libraries, whose folders (<GL/gl.h>, <sys/socket.h>) are part of their names.
#
# Checks every source and header of engine/, game/, tools/, bench/ and tests/
# under ROOT, or only FILES when given, and fails naming each file and line.

set(include_line "^[ \t]*#[ \t]*include[ \t]*")
# A quoted name with a folder in it, or any name with a parent step.
set(offending "${include_line}(\"[^\"]*/[^\"]*\"|<[^>]*\\.\\.[^>]*>)")

if(FILES)
  set(targets ${FILES})
else()
  set(targets)
  foreach(folder engine game tools bench tests)
    if(IS_DIRECTORY ${ROOT}/${folder})
      list(APPEND targets ${ROOT}/${folder})
    endif()
  endforeach()
endif()

# grep is on every system this builds on, and reads the whole tree in a few
# milliseconds: the check runs before every build.
execute_process(
  COMMAND grep -rnHE --include=*.h --include=*.hpp --include=*.cpp --include=*.cc --include=*.c
          --include=*.inl "${offending}" ${targets}
  OUTPUT_VARIABLE hits
  RESULT_VARIABLE status)
if(status GREATER 1)
  message(FATAL_ERROR "include check: grep failed (${status})")
endif()
if(NOT hits)
  return()
endif()

string(REPLACE ";" "\\;" hits "${hits}")
string(REGEX REPLACE "\n$" "" hits "${hits}")
string(REPLACE "\n" ";" hits "${hits}")
set(report "")
set(count 0)
foreach(hit IN LISTS hits)
  # grep prints file:line:text
  if(NOT hit MATCHES "^([^:]+):([0-9]+):(.*)$")
    continue()
  endif()
  set(file "${CMAKE_MATCH_1}")
  set(line "${CMAKE_MATCH_2}")
  string(STRIP "${CMAKE_MATCH_3}" text)
  if(ROOT)
    file(RELATIVE_PATH file "${ROOT}" "${file}")
  endif()
  if(text MATCHES "\\.\\.")
    set(why "climbs out of its folder")
  else()
    set(why "names a folder")
  endif()
  string(APPEND report "${file}:${line}: error: ${text} ${why}\n")
  math(EXPR count "${count} + 1")
endforeach()
# Compiler-style lines, unwrapped, so that editors can jump to them.
message("${report}include check: ${count} include(s) get round the layers. Include our headers by file "
        "name and let each folder's include path decide what it may see.")
message(FATAL_ERROR "include check failed")
