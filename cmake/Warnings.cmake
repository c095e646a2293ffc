# Every target of ours gets the same warnings; the math relies on IEEE semantics, so
# no fast-math flag may ever be added here.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports false positives for coroutine frames and std::variant under -O2.
  target_compile_options(project_options INTERFACE -Wno-maybe-uninitialized -Wno-dangling-reference)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang's -Wdouble-promotion also flags a float handed to a double parameter, which is exact
  # and harmless; the g++ builds (release, dev) still catch the promotions in arithmetic.
  target_compile_options(project_options INTERFACE -Wno-double-promotion)
endif()
# Debug sections are compressed: the sanitizer build's test programs each carry the whole
# game's debug information, and uncompressed the three builds CI makes need about 7 GB.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz=zlib GAME_HAS_COMPRESSED_DEBUG)
if(GAME_HAS_COMPRESSED_DEBUG)
  target_compile_options(project_options INTERFACE -gz=zlib)
  target_link_options(project_options INTERFACE -gz=zlib)
endif()
if(GAME_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()
if(GAME_SANITIZE AND GAME_FUZZ)
  message(FATAL_ERROR "GAME_SANITIZE and GAME_FUZZ are separate builds (the dev and fuzz presets)")
endif()
if(GAME_SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
if(GAME_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GAME_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
