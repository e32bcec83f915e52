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
  sorvane_layer_headers(sorvane_${folder} ${folder})
endfunction()

# Every header of <folder>/ as the public header set of `target`, each one
# compiled on its own with only what the target passes on to its users
# (VERIFY_INTERFACE_HEADER_SETS: the build's <target>_verify_interface_header_sets).
# A header that includes a higher layer, or that leans on an include it does
# not make itself, fails the build even when no source of its layer
# includes it. The headers are named through the include root, so the set
# adds no include directory of its own. A name_windows.h or name_posix.h
# would belong to one platform's build only; the headers that only the
# Windows sides include (base/win32_error_words.h,
# base/registry_settings_store.h) are portable declarations and are
# verified on every platform.
function(sorvane_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
    ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(WIN32)
    list(FILTER headers EXCLUDE REGEX "_posix\\.h$")
  else()
    list(FILTER headers EXCLUDE REGEX "_windows\\.h$")
  endif()
  list(TRANSFORM headers PREPEND ${root}/${folder}/)
  # Moc finds each header beside its source, by its real path; a second
  # look through the include root would define its classes twice.
  set_source_files_properties(${headers} PROPERTIES SKIP_AUTOMOC ON)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${root} FILES ${headers})
  set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
endfunction()
