# Build settings shared by every target of the project.

option(VADREL_WERROR "Treat warnings in project code as errors" OFF)
set(VADREL_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(vadrel_options INTERFACE)
target_compile_options(vadrel_options INTERFACE -Wall -Wextra)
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
  target_link_options(vadrel_options INTERFACE ${_san_flags})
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

# Gives an executable of a sanitizer build the project's default sanitizer
# options and suppression lists.
function(vadrel_sanitizer_defaults target)
  if(VADREL_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sanitizer/sanitizer_options.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/sanitizer/sanitizer_options.cpp
      TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_DEFINITIONS VADREL_SANITIZER_DIR=${PROJECT_SOURCE_DIR}/tests/sanitizer)
  endif()
endfunction()

# Applies the project's settings to an executable.
function(vadrel_executable target)
  target_link_libraries(${target} PRIVATE vadrel_options)
  vadrel_sanitizer_defaults(${target})
endfunction()
