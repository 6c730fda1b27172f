# The layers of the program, drawn by the build: each layer is a library that sees only its own
# headers and those of the libraries it links, so a lower layer including a higher one fails to
# compile ("No such file or directory"). A layer's headers are offered through a folder of its
# own, build/layers/<library>/, holding links to its source folders (or single files) under
# src/; nothing else of src/ is on its include path.

# Warnings for every target of the project; turned into errors by the presets
# (CMAKE_COMPILE_WARNING_AS_ERROR).
add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE -Wall -Wextra)

# corvane_layer(<library> HEADERS <folder or file under src/>... SOURCES <file>... LINKS <library>...)
function(corvane_layer library)
  cmake_parse_arguments(LAYER "" "" "HEADERS;SOURCES;LINKS" ${ARGN})
  add_library(${library} STATIC ${LAYER_SOURCES})
  set(view ${CMAKE_BINARY_DIR}/layers/${library})
  foreach(item IN LISTS LAYER_HEADERS)
    get_filename_component(parent ${view}/${item} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${item} ${view}/${item} SYMBOLIC)
  endforeach()
  target_include_directories(${library} PUBLIC ${view})
  target_link_libraries(${library} PUBLIC ${LAYER_LINKS} PRIVATE corvane_warnings)
endfunction()

# The .cpp files of src/<folder>, without the ones listed after EXCEPT.
function(corvane_sources variable folder)
  cmake_parse_arguments(FOLDER "" "" "EXCEPT" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file IN LISTS FOLDER_EXCEPT)
    list(REMOVE_ITEM found ${CMAKE_SOURCE_DIR}/src/${file})
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()
