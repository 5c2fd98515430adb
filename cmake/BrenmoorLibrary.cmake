# brenmoor_library(NAME FOLDER): a static library of every source below FOLDER.
# Headers sit beside their sources and are included by their path from the
# top folder ("board/chessboard.h").
function(brenmoor_library name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  # The Qt backend of the user interface is built with the window only.
  list(FILTER srcs EXCLUDE REGEX "/platform/ui/qt/")
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# The tests that the sanitizer tree runs (scripts/test.sh builds it in
# build-asan/ and runs `ctest -L asan` there), as a GoogleTest filter: they
# get the CTest label asan.
set(BRENMOOR_ASAN_TESTS "*MoveListBounds*:*SeaSnakeRecordBounds*")

# brenmoor_test(NAME FOLDER LIBS...): one GoogleTest program per test folder.
function(brenmoor_test name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  # The chess truth (perft counts, published problems) and the test files.
  target_compile_definitions(${name} PRIVATE BRENMOOR_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${BRENMOOR_ASAN_TESTS}" PROPERTIES TIMEOUT 900)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${BRENMOOR_ASAN_TESTS}"
                       PROPERTIES TIMEOUT 900 LABELS asan)
endfunction()
