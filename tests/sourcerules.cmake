cmake_minimum_required(VERSION 3.25)
# Include rules the layer libraries cannot enforce by themselves: a quoted
# include is searched beside the including file first, so "../" reaches any
# folder; and the system headers of SDL, SDL_mixer, libmad and X11 lie on the
# default search path. Run as: cmake -DSRC=<src folder> -P sourcerules.cmake
set(private
  graphics/backends/gfx_sdl.cpp
  audio/music_sdl.cpp audio/mp3chunk.cpp audio/lumprwops.cpp
  platform/fbwindow.cpp)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h ${SRC}/*.c)
set(faults "")
foreach(file ${sources})
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "\"\\.\\./|\"\\./")
      list(APPEND faults "${file}: relative include: ${line}")
    endif()
    if(line MATCHES "<(SDL|SDL/|X11/|mad\\.h)" AND NOT file IN_LIST private)
      list(APPEND faults "${file}: outside library header: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" "\n" text "${faults}")
  message(FATAL_ERROR "${text}")
endif()
