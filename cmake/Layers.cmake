# Each layer's headers are reached through an include root of its own,
# build/include/<folder>, that holds only a link to that folder: a target
# sees the headers of itself and of the layers it links, and no others, so
# an include from a lower layer to a higher one fails to build.
function(sorvane_include_root target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC COPY_ON_ERROR)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The platform's side of a service whose header is portable: on Windows,
# name_windows.cc is built in place of name.cc and name_posix.cc; elsewhere
# name_windows.cc is left out. Every other source is built on both. Filters
# the list variable `sources_var`.
function(sorvane_platform_sources sources_var)
  set(kept)
  foreach(source ${${sources_var}})
    if(source MATCHES "_windows\\.cc$")
      if(WIN32)
        list(APPEND kept ${source})
      endif()
    elseif(WIN32)
      string(REGEX REPLACE "(_posix)?\\.cc$" "_windows.cc" windows_side ${source})
      if(NOT source MATCHES "_posix\\.cc$" AND NOT EXISTS ${windows_side})
        list(APPEND kept ${source})
      endif()
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# A layer: the library sorvane_<folder> of every .cc in <folder>/ (of this
# platform), whose headers are included as "<folder>/name.h" by it and by
# what links it.
function(sorvane_layer folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cc)
  sorvane_platform_sources(sources)
  add_library(sorvane_${folder} STATIC ${sources} ${ARGN})
  sorvane_include_root(sorvane_${folder} PUBLIC ${folder})
endfunction()
