# cmake -DFOLDER=<name> -DSOURCES=<regex> -DROWS=<file> -DCOMPILE_COMMANDS=<file>
#       -DINCLUDE_CHECK=<script> -DWORK=<folder> -P LayerProbe.cmake
#
# Tries each row of ROWS as a source of one include compiled with the flags
# the build gives the folder's own sources: the first entry of
# COMPILE_COMMANDS whose source matches SOURCES. A row is
#   refuse|<include>|<folder>   the compiler refuses it, and the refusal is
#                               the stand-in's "<include> is seen only by";
#                               tried only when <folder> (empty: always) is on
#                               the folder's include path
#   climb|<include>|            the include check refuses it
#   compile|<include>|          it compiles: the folder does see this
# A refusal for another reason (a header gone, flags that no longer work)
# fails the row too: it would prove nothing about the layers.
#
# A compiler run costs far more than a row, and an #error does not stop the
# preprocessor, whose stand-ins name what they refuse: the refused rows are
# first tried all in one source, and only those it does not show refused are
# tried again one by one, to say what became of them.

cmake_minimum_required(VERSION 3.25)

file(READ ${ROWS} rows)
string(REGEX REPLACE "\n$" "" rows "${rows}")
string(REPLACE "\n" ";" rows "${rows}")

# The folder's compile command. CMake writes one "command" line per source.
file(STRINGS ${COMPILE_COMMANDS} commands REGEX "^  \"command\": ")
set(flags)
foreach(entry IN LISTS commands)
  string(REGEX REPLACE "^  \"command\": \"(.*)\",?$" "\\1" command "${entry}")
  string(REPLACE "\\\"" "\"" command "${command}")
  string(REPLACE "\\\\" "\\" command "${command}")
  separate_arguments(args UNIX_COMMAND "${command}")
  list(FIND args -c at)
  if(at LESS 0)
    continue()
  endif()
  math(EXPR at "${at} + 1")
  list(GET args ${at} source)
  if(NOT source MATCHES "${SOURCES}")
    continue()
  endif()
  # Everything but what names the source, the object and the dependency file.
  set(skip 0)
  foreach(arg IN LISTS args)
    if(skip)
      set(skip 0)
    elseif(arg MATCHES "^-(o|c|MT|MF|MQ)$")
      set(skip 1)
    elseif(NOT arg STREQUAL "-MD")
      list(APPEND flags "${arg}")
    endif()
  endforeach()
  break()
endforeach()
if(NOT flags)
  message(FATAL_ERROR "${FOLDER}: no source matching ${SOURCES} in ${COMPILE_COMMANDS}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# compile(<variable> <status variable> <source text>)
set(probes 0)
function(compile output_variable status_variable text)
  math(EXPR probes "${probes} + 1")
  set(probes ${probes} PARENT_SCOPE)
  set(probe ${WORK}/probe${probes}.cpp)
  file(WRITE ${probe} "${text}")
  execute_process(COMMAND ${flags} -fsyntax-only ${probe} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${output_variable} "${output}" PARENT_SCOPE)
  set(${status_variable} ${status} PARENT_SCOPE)
endfunction()

# What the stand-in of an include says: <system> as written, "ours" as 'ours'.
function(refusal_of include variable)
  string(REGEX REPLACE "^\"(.*)\"$" "'\\1'" shown "${include}")
  set(${variable} "${shown} is seen only by" PARENT_SCOPE)
endfunction()

set(refused)
set(tried 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 expect)
  list(GET fields 1 include)
  list(LENGTH fields count)
  set(needs "")
  if(count GREATER 2)
    list(GET fields 2 needs)
  endif()
  if(needs AND NOT "-I${needs}" IN_LIST flags)
    continue()
  endif()
  math(EXPR tried "${tried} + 1")
  set(line "${FOLDER}: #include ${include}")
  if(expect STREQUAL "refuse")
    list(APPEND refused "${include}")
  elseif(expect STREQUAL "compile")
    compile(output status "#include ${include}\n")
    if(NOT status EQUAL 0)
      string(APPEND failures "${line}: should compile here and does not:\n${output}\n")
    endif()
  elseif(expect STREQUAL "climb")
    math(EXPR probes "${probes} + 1")
    set(probe ${WORK}/probe${probes}.cpp)
    file(WRITE ${probe} "#include ${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DFILES=${probe} -P ${INCLUDE_CHECK}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(status EQUAL 0 OR NOT output MATCHES "climbs out of its folder")
      string(APPEND failures "${line}: the include check lets it through\n")
    endif()
  else()
    message(FATAL_ERROR "${FOLDER}: unknown row ${row}")
  endif()
endforeach()

if(refused)
  set(text "")
  foreach(include IN LISTS refused)
    string(APPEND text "#include ${include}\n")
  endforeach()
  compile(output status "${text}")
  foreach(include IN LISTS refused)
    refusal_of("${include}" refusal)
    string(FIND "${output}" "${refusal}" found)
    if(found GREATER_EQUAL 0)
      continue()
    endif()
    set(line "${FOLDER}: #include ${include}")
    compile(alone status "#include ${include}\n")
    string(FIND "${alone}" "${refusal}" found)
    if(status EQUAL 0)
      string(APPEND failures "${line}: compiles\n")
    elseif(found LESS 0)
      string(APPEND failures "${line}: refused, but not by the layers:\n${alone}\n")
    endif()
  endforeach()
endif()

if(failures)
  message("${failures}")
  message(FATAL_ERROR "${FOLDER}: the layers do not hold (${tried} includes tried)")
endif()
message("${FOLDER}: ${tried} includes tried, each as the layers say")
