# Outside libraries are private to the layer that uses them (see
# engine/CMakeLists.txt). zept_layer_headers() keeps them so for any target:
# the engine's libraries, the game, the tests, the benchmarks and the tools.

# For each outside library, a folder of stand-ins under the real headers'
# names whose only content is an #error. A target that may not see the library
# gets the folder first on its include path.
set(ZEPT_FORBIDDEN_ROOT ${CMAKE_BINARY_DIR}/forbidden-headers)
function(zept_forbid_library kind owner)
  set(folder ${ZEPT_FORBIDDEN_ROOT}/${kind})
  foreach(spec ${ARGN})
    # spec: <system folder>=<prefix the headers are also reached by>
    string(REPLACE "=" ";" parts "${spec}")
    list(GET parts 0 system_folder)
    list(LENGTH parts count)
    set(prefix "")
    if(count GREATER 1)
      list(GET parts 1 prefix)
    endif()
    file(GLOB headers RELATIVE ${system_folder} ${system_folder}/*.h ${system_folder}/*.hpp)
    foreach(header ${headers})
      if(prefix)
        file(WRITE ${folder}/${prefix}/${header} "#error \"<${prefix}/${header}> is seen only by ${owner}\"\n")
      endif()
      file(WRITE ${folder}/${header} "#error \"<${header}> is seen only by ${owner}\"\n")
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
zept_forbid_library(lua "the files that push objects to scripts" ${lua_folders})
find_path(ZEPT_AL_FOLDER AL/al.h REQUIRED)
find_path(ZEPT_VORBIS_FOLDER vorbis/vorbisfile.h REQUIRED)
find_path(ZEPT_OGG_FOLDER ogg/ogg.h REQUIRED)
zept_forbid_library(al "engine/sound: play through SoundEngine" "${ZEPT_AL_FOLDER}/AL=AL")
zept_forbid_library(vorbis "engine/sound: decode through SoundBuffer"
                    "${ZEPT_VORBIS_FOLDER}/vorbis=vorbis" "${ZEPT_OGG_FOLDER}/ogg=ogg")

# zept_layer_headers(target [SEES sdl|stb|gl|lua|al|vorbis ...]): the target compiles
# against the stand-ins of every outside library it does not see, and links
# the real ones it does see, privately.
set(ZEPT_OUTSIDE_sdl PkgConfig::SDL2)
set(ZEPT_OUTSIDE_stb "")
set(ZEPT_OUTSIDE_gl OpenGL::GL PkgConfig::GLU)
set(ZEPT_OUTSIDE_lua PkgConfig::LUA)
set(ZEPT_OUTSIDE_al PkgConfig::OPENAL)
set(ZEPT_OUTSIDE_vorbis PkgConfig::VORBISFILE)
function(zept_layer_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES")
  foreach(kind sdl stb gl lua al vorbis)
    if(kind IN_LIST arg_SEES)
      if(ZEPT_OUTSIDE_${kind})
        target_link_libraries(${target} PRIVATE ${ZEPT_OUTSIDE_${kind}})
      endif()
    else()
      target_include_directories(${target} BEFORE PRIVATE ${ZEPT_FORBIDDEN_ROOT}/${kind})
    endif()
  endforeach()
endfunction()
