# Helpers shared by the project's CMake files.

# Collects every .cpp under the given folders (relative to the source root).
function(mb_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One test executable per source file, so a failing build of one file does not hide the rest.
# Every test gets the built asset pack (MB_ASSETS) and the source root (MB_SOURCE_DIR).
function(mb_add_test_dir dir prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE mb_test_support GTest::gtest GTest::gmock
                          GTest::gtest_main)
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      # Two properties of one value each: a list value would be split by test discovery.
      PROPERTIES ENVIRONMENT "MB_ASSETS=${CMAKE_BINARY_DIR}/assets"
                 ENVIRONMENT_MODIFICATION "MB_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}"
      DISCOVERY_TIMEOUT 60)
    if(TARGET mb_assets)
      add_dependencies(${target} mb_assets)
    endif()
  endforeach()
endfunction()

# A static library of the given sources; an interface library while a layer has no sources yet.
function(mb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()
