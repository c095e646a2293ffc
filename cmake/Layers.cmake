# One library per layer, its sources gathered from its folder. The sanitizer build makes them
# shared: its instrumentation data is large, and static layers copy all of it into every test
# program, the game and the benchmarks.
option(GAME_SHARED_LAYERS "Build each layer as a shared library" OFF)
if(GAME_SHARED_LAYERS)
  set(GAME_LAYER_LIBRARY_TYPE SHARED)
else()
  set(GAME_LAYER_LIBRARY_TYPE STATIC)
endif()
function(game_layer_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    # A layer with nothing in it yet still links.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} ${GAME_LAYER_LIBRARY_TYPE} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE project_options)
endfunction()
