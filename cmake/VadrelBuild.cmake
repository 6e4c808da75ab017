# Build settings shared by every target of the project.

option(VADREL_WERROR "Treat warnings in project code as errors" OFF)
set(VADREL_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

# ccache, when installed, serves units it has compiled before. It caches units
# built with a precompiled header only with these sloppiness settings, since the
# header is rebuilt (and so newer than the units) in every fresh build tree.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()

# lld links the project's hundred executables in about half the time of the
# default linker, which is most of a fresh build's serial tail on two cores.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VADREL_HAVE_LLD)
if(VADREL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_library(vadrel_options INTERFACE)
target_compile_options(vadrel_options INTERFACE -Wall -Wextra)
# Stricter checks that the code already meets; each catches a kind of slip the
# compiler would otherwise let pass (a hidden name, a missed override, a stray
# global function, a condition tested twice).
target_compile_options(vadrel_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:
  -Wshadow -Wsuggest-override -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wduplicated-cond -Wduplicated-branches -Wlogical-op -Wextra-semi -Wredundant-decls
  -Wold-style-cast -Wzero-as-null-pointer-constant -Wmismatched-tags -Wredundant-tags
  -Wmissing-declarations -Wundef>)
target_include_directories(vadrel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(VADREL_WERROR)
  target_compile_options(vadrel_options INTERFACE -Werror)
endif()

if(VADREL_SANITIZE)
  list(JOIN VADREL_SANITIZE "," _san)
  set(_san_flags -fsanitize=${_san} -fno-omit-frame-pointer)
  if(_san MATCHES "undefined")
    list(APPEND _san_flags -fno-sanitize-recover=all)
  endif()
  target_compile_options(vadrel_options INTERFACE ${_san_flags})
  # g++ 12 under ThreadSanitizer's instrumentation reports copies inside
  # libstdc++'s own string concatenation and comparison as out of bounds,
  # overflowing or over-reading (a known compiler false positive); the other
  # builds keep these checks.
  if(_san MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(vadrel_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  target_link_options(vadrel_options INTERFACE ${_san_flags})
  # Under AddressSanitizer a position-independent test binary carries over a
  # million relative relocations, which the loader applies at every start:
  # a third of starting a suite that ctest runs alone. A fixed-address link
  # has none to apply; the compiled units are the same.
  if(_san MATCHES "address")
    target_link_options(vadrel_options INTERFACE -no-pie)
  endif()
endif()


# A static library; folders add their sources with vadrel_add_folder_sources.
function(vadrel_library target)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${target} PUBLIC vadrel_options)
endfunction()

# Adds every source and header of the calling folder (not its subfolders) to a target.
function(vadrel_add_folder_sources target)
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_sources)
    target_sources(${target} PRIVATE ${_sources})
  endif()
endfunction()

# The project's default sanitizer options and suppression lists, compiled
# once for the hundred executables of a sanitizer build.
if(VADREL_SANITIZE)
  add_library(vadrel_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/tests/sanitizer/sanitizer_options.cpp)
  target_link_libraries(vadrel_sanitizer_options PRIVATE vadrel_options)
  target_compile_definitions(vadrel_sanitizer_options PRIVATE
    VADREL_SANITIZER_DIR=${PROJECT_SOURCE_DIR}/tests/sanitizer)
endif()

# Gives an executable of a sanitizer build the project's default sanitizer
# options and suppression lists.
function(vadrel_sanitizer_defaults target)
  if(VADREL_SANITIZE)
    target_link_libraries(${target} PRIVATE vadrel_sanitizer_options)
  endif()
endfunction()

# Applies the project's settings to an executable.
function(vadrel_executable target)
  target_link_libraries(${target} PRIVATE vadrel_options)
  vadrel_sanitizer_defaults(${target})
endfunction()

# Standard and system headers that most units include, parsed once per target
# through a precompiled header. Project headers stay out of it, so editing one
# still recompiles only the units that include it.
set(VADREL_COMMON_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <functional> <map> <memory> <mutex> <set> <span> <string>
  <string_view> <thread> <unordered_map> <unordered_set> <utility> <vector> <SDL.h>)

# Compiles the target's sources in batches of `batch` units each: headers and
# inline code shared by a batch are compiled once instead of once per unit.
# Units listed after ALONE (paths relative to the calling folder) compile on
# their own, for example because their file-local names clash with another's.
function(vadrel_unity target batch)
  cmake_parse_arguments(PARSE_ARGV 2 _unity "" "" ALONE)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # Within a batch every unit is an included file, where GCC takes a fixture in
  # an anonymous namespace for one declared in a header; here it is not.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  if(_unity_ALONE)
    set_source_files_properties(${_unity_ALONE} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
