# Outside libraries, the operating system's own interfaces and the engine's
# back ends are private to the layer that uses them (see engine/CMakeLists.txt).
# zept_layer_headers() keeps them so for any target: the engine's libraries,
# the game, the tests, the benchmarks and the tools.

# For each kind of private header, a folder of stand-ins under the real
# headers' names whose only content is an #error. A target that may not see
# the kind gets the folder first on its include path, so the stand-in is found
# before the real header, even one the system include path would find
# (<GL/gl.h>, <SDL2/SDL.h>, <stb/stb_image.h>) or one below the target's own
# include root ("sdl/OS_SdlWindowSystem.h" below engine/os).
set(ZEPT_FORBIDDEN_ROOT ${CMAKE_BINARY_DIR}/forbidden-headers)
# Written only when the content changes: the compiler reads the stand-ins of
# the system's headers in most of our sources (see POSIX below), and a new
# time on them would rebuild those sources at every configure.
function(zept_write_header path)
  string(CONCAT content ${ARGN})
  file(CONFIGURE OUTPUT ${path} CONTENT "${content}" @ONLY)
endfunction()
function(zept_write_stand_in kind name owner)
  # Named as they are included: <system>, 'ours'.
  set(shown "<${name}>")
  if(kind MATCHES "^(os_backends|render_opengl)$")
    set(shown "'${name}'")
  endif()
  zept_write_header(${ZEPT_FORBIDDEN_ROOT}/${kind}/${name} "#error \"${shown} is seen only by ${owner}\"\n")
endfunction()

# zept_forbid_library(kind owner <folder>[=<prefix>] ...): every header of
# each folder, by its bare name and, with a prefix, as <prefix>/<name>.
function(zept_forbid_library kind owner)
  foreach(spec ${ARGN})
    string(REPLACE "=" ";" parts "${spec}")
    list(GET parts 0 folder)
    list(LENGTH parts count)
    set(prefix "")
    if(count GREATER 1)
      list(GET parts 1 prefix)
    endif()
    # Our own folders gain headers: a new one gets its stand-in at the next build.
    set(refresh "")
    if(folder MATCHES "^${CMAKE_SOURCE_DIR}/")
      set(refresh CONFIGURE_DEPENDS)
    endif()
    file(GLOB headers ${refresh} RELATIVE ${folder} ${folder}/*.h ${folder}/*.hpp)
    foreach(header ${headers})
      if(prefix)
        zept_write_stand_in(${kind} ${prefix}/${header} "${owner}")
      endif()
      zept_write_stand_in(${kind} ${header} "${owner}")
    endforeach()
  endforeach()
endfunction()

set(sdl_folders)
foreach(folder ${SDL2_INCLUDE_DIRS})
  if(folder MATCHES "/SDL2$")
    list(APPEND sdl_folders "${folder}=SDL2")
  endif()
endforeach()
find_path(ZEPT_STB_FOLDER stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(ZEPT_GL_FOLDER GL/gl.h REQUIRED)
set(lua_folders)
foreach(folder ${LUA_INCLUDE_DIRS})
  get_filename_component(name ${folder} NAME)
  list(APPEND lua_folders "${folder}=${name}")
endforeach()
zept_forbid_library(sdl "engine/os: call the OS layer instead" ${sdl_folders})
zept_forbid_library(stb "engine/os: decode through OS_Image.h" "${ZEPT_STB_FOLDER}=stb")
zept_forbid_library(gl "engine/render/opengl: draw through Renderer::IRenderer"
                    "${ZEPT_GL_FOLDER}/GL=GL")
zept_forbid_library(lua "engine/script and the script tables in each folder's lua/" ${lua_folders})
find_path(ZEPT_AL_FOLDER AL/al.h REQUIRED)
find_path(ZEPT_VORBIS_FOLDER vorbis/vorbisfile.h REQUIRED)
find_path(ZEPT_OGG_FOLDER ogg/ogg.h REQUIRED)
zept_forbid_library(al "engine/sound: play through SoundEngine" "${ZEPT_AL_FOLDER}/AL=AL")
zept_forbid_library(vorbis "engine/sound: decode through SoundBuffer"
                    "${ZEPT_VORBIS_FOLDER}/vorbis=vorbis" "${ZEPT_OGG_FOLDER}/ogg=ogg")
# The X client library is SDL's own, which the OS layer reaches at run time
# only where it must answer for the display connection itself.
find_path(ZEPT_X11_FOLDER X11/Xlib.h REQUIRED)
zept_forbid_library(x11 "engine/os: the display is the OS layer's" "${ZEPT_X11_FOLDER}/X11=X11")
# The compressor behind the PNG writer; its two headers sit among the
# system's own, so they are refused by name alone.
foreach(header zlib.h zconf.h)
  zept_write_stand_in(zlib ${header} "engine/os: write images through OS_Image.h")
endforeach()

# The back ends: the SDL and headless halves of the OS layer, and the OpenGL
# half of the renderer. Each folder is on the include path of its own library
# only; the stand-ins refuse their headers by bare name and by the path below
# the owner's public include root.
zept_forbid_library(os_backends "engine/os: use the OS layer's interfaces (OS_*.h)"
                    "${CMAKE_SOURCE_DIR}/engine/os/sdl=sdl" "${CMAKE_SOURCE_DIR}/engine/os/headless=headless")
zept_forbid_library(render_opengl "engine/render/opengl: use Renderer::IRenderer and Renderer::TextureManager"
                    "${CMAKE_SOURCE_DIR}/engine/render/opengl=opengl")
add_library(zept_os_backend_headers INTERFACE)
target_include_directories(zept_os_backend_headers INTERFACE
  ${CMAKE_SOURCE_DIR}/engine/os/sdl ${CMAKE_SOURCE_DIR}/engine/os/headless)
add_library(zept_render_opengl_headers INTERFACE)
target_include_directories(zept_render_opengl_headers INTERFACE ${CMAKE_SOURCE_DIR}/engine/render/opengl)

# POSIX and sockets: only the OS layer calls the system. The C and C++
# libraries include some of these headers themselves (<thread> reaches
# <pthread.h>, <csignal> reaches <unistd.h>), so these stand-ins pass the real
# header through while one of the library headers that do so is being read:
# a stand-in of that header, below, opens the window around the real one.
# The C library's own plumbing (sys/types.h, sys/select.h, sys/cdefs.h and
# the like) is not refused: every translation unit has it already through
# <cstdlib>, which reaches it by a path no stand-in can step into, so a
# refusal of its names would refuse nothing.
set(ZEPT_POSIX_HEADERS
  aio.h cpio.h dirent.h dlfcn.h fcntl.h fmtmsg.h fnmatch.h ftw.h glob.h grp.h iconv.h ifaddrs.h
  langinfo.h libgen.h monetary.h mqueue.h netdb.h nl_types.h poll.h pthread.h pwd.h regex.h sched.h
  search.h semaphore.h spawn.h syslog.h tar.h termios.h ulimit.h unistd.h utime.h utmpx.h wordexp.h)
set(ZEPT_POSIX_FOLDERS sys arpa net netinet)
set(ZEPT_POSIX_PLUMBING sys/types.h sys/select.h sys/cdefs.h sys/single_threaded.h sys/ucontext.h
    sys/sysmacros.h)
# The library headers that include refused ones, by the name they are included by.
set(ZEPT_POSIX_INCLUDERS bits/gthr-default.h bits/sigstksz.h bits/atomic_wait.h)

set(posix_owner "engine/os: call the OS layer instead")
function(zept_posix_stand_in name)
  zept_write_header(${ZEPT_FORBIDDEN_ROOT}/posix/${name}
       "#ifdef ZEPT_SYSTEM_INCLUDES_POSIX\n"
       "#include_next <${name}>\n"
       "#else\n"
       "#error \"<${name}> is seen only by ${posix_owner}\"\n"
       "#endif\n")
endfunction()
set(posix_names ${ZEPT_POSIX_HEADERS})
foreach(folder ${ZEPT_POSIX_FOLDERS})
  foreach(system_folder /usr/include /usr/include/${CMAKE_LIBRARY_ARCHITECTURE})
    file(GLOB headers RELATIVE ${system_folder} ${system_folder}/${folder}/*.h)
    list(APPEND posix_names ${headers})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES posix_names)
list(REMOVE_ITEM posix_names ${ZEPT_POSIX_PLUMBING})
foreach(name ${posix_names})
  zept_posix_stand_in(${name})
endforeach()
foreach(name ${ZEPT_POSIX_INCLUDERS})
  # push/pop: the windows nest.
  zept_write_header(${ZEPT_FORBIDDEN_ROOT}/posix/${name}
       "#pragma push_macro(\"ZEPT_SYSTEM_INCLUDES_POSIX\")\n"
       "#define ZEPT_SYSTEM_INCLUDES_POSIX 1\n"
       "#include_next <${name}>\n"
       "#pragma pop_macro(\"ZEPT_SYSTEM_INCLUDES_POSIX\")\n")
endforeach()

# The tests, benchmarks and tools are not layers: they may use the system's
# own interfaces (GoogleTest and Google Benchmark include them themselves).
set(ZEPT_HARNESS_SEES posix)

# zept_layer_headers(target [SEES <kind> ...]): the target compiles against
# the stand-ins of every kind it does not see, and links the real ones it does
# see, privately. Kinds: sdl stb gl lua al vorbis x11 zlib (outside libraries), posix
# (the system's interfaces), os_backends and render_opengl (the back ends'
# own headers).
set(ZEPT_LAYER_KINDS sdl stb gl lua al vorbis x11 zlib posix os_backends render_opengl)
set(ZEPT_OUTSIDE_sdl PkgConfig::SDL2)
set(ZEPT_OUTSIDE_stb "")
set(ZEPT_OUTSIDE_gl OpenGL::GL PkgConfig::GLU)
set(ZEPT_OUTSIDE_lua PkgConfig::LUA)
set(ZEPT_OUTSIDE_al PkgConfig::OPENAL)
set(ZEPT_OUTSIDE_vorbis PkgConfig::VORBISFILE)
set(ZEPT_OUTSIDE_x11 "")
set(ZEPT_OUTSIDE_zlib PkgConfig::ZLIB)
set(ZEPT_OUTSIDE_posix "")
set(ZEPT_OUTSIDE_os_backends zept_os_backend_headers)
set(ZEPT_OUTSIDE_render_opengl zept_render_opengl_headers)
function(zept_layer_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES")
  foreach(kind ${ZEPT_LAYER_KINDS})
    if(kind IN_LIST arg_SEES)
      if(ZEPT_OUTSIDE_${kind})
        target_link_libraries(${target} PRIVATE ${ZEPT_OUTSIDE_${kind}})
      endif()
    else()
      target_include_directories(${target} BEFORE PRIVATE ${ZEPT_FORBIDDEN_ROOT}/${kind})
    endif()
  endforeach()
  add_dependencies(${target} zept_include_check)
endfunction()

# Our own headers are included by file name, never by a path that climbs out
# of a folder or reaches into another's (cmake/ZeptIncludeCheck.cmake). The
# check reads the whole tree in milliseconds, so it runs before every build,
# and every target waits for it.
add_custom_target(zept_include_check
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/ZeptIncludeCheck.cmake
  COMMENT "Checking that includes keep to their folders"
  VERBATIM)
