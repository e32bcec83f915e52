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

# A layer: the library sorvane_<folder> of every .cc in <folder>/, whose
# headers are included as "<folder>/name.h" by it and by what links it.
function(sorvane_layer folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cc)
  add_library(sorvane_${folder} STATIC ${sources} ${ARGN})
  sorvane_include_root(sorvane_${folder} PUBLIC ${folder})
endfunction()
