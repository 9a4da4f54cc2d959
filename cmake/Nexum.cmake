# nexum_library(<name> [FRONTEND] [LIBS lib...]): the folder's *.cpp (not *_test.cpp, not main.cpp)
# become static library nx_<name>; its *_test.cpp become the GoogleTest binary <name>_tests,
# created by nexum_finish() once every library exists, since tests link the whole engine.
# A FRONTEND library implements engine/base/frontend.h: it joins nexum_all (the engine with the
# console) but not nexum_engine, which another front end links with its own hooks.
function(nexum_library name)
  cmake_parse_arguments(NL "FRONTEND" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(tests)
    list(REMOVE_ITEM srcs ${tests})
  endif()
  add_library(nx_${name} STATIC ${srcs})
  target_include_directories(nx_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(NL_LIBS)
    target_link_libraries(nx_${name} PUBLIC ${NL_LIBS})
  endif()
  if(NL_FRONTEND)
    set_property(GLOBAL APPEND PROPERTY NEXUM_FRONTEND_LIBS nx_${name})
  else()
    set_property(GLOBAL APPEND PROPERTY NEXUM_LIBS nx_${name})
  endif()
  if(tests)
    string(REPLACE ";" "|" tjoined "${tests}")
    set_property(GLOBAL APPEND PROPERTY NEXUM_TESTS "${name}|${tjoined}")
  endif()
endfunction()

function(nexum_finish)
  get_property(engine_libs GLOBAL PROPERTY NEXUM_LIBS)
  get_property(front_libs GLOBAL PROPERTY NEXUM_FRONTEND_LIBS)
  set_property(GLOBAL PROPERTY NEXUM_ENGINE_LIBS ${engine_libs})
  set(libs ${engine_libs} ${front_libs})
  add_library(nexum_all INTERFACE)
  # Subsystems call each other in both directions: link them as one rescanned group.
  string(REPLACE ";" "," grp "${libs}")
  target_link_libraries(nexum_all INTERFACE "$<LINK_GROUP:RESCAN,${grp}>" Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(nexum_all INTERFACE ${PROJECT_SOURCE_DIR})
  # Helpers every unit test may share (tests/support): a request line run and captured,
  # scratch folders, whole-file reads and writes.
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
  add_library(nx_testsupport STATIC ${support})
  target_link_libraries(nx_testsupport PUBLIC nexum_all GTest::gtest)
  # In that group the first definition met wins without a word, so a stand-in could replace
  # the real function: every program linking the group waits for this check of the libraries.
  set(libfiles)
  foreach(lib ${libs})
    list(APPEND libfiles $<TARGET_FILE:${lib}>)
  endforeach()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dupsyms.stamp
    COMMAND NM=${CMAKE_NM} bash ${PROJECT_SOURCE_DIR}/cmake/dupsyms.sh
            ${PROJECT_BINARY_DIR}/dupsyms.stamp ${libfiles}
    DEPENDS ${libs} ${PROJECT_SOURCE_DIR}/cmake/dupsyms.sh
    COMMENT "Checking the engine libraries for symbols defined twice"
    VERBATIM)
  add_custom_target(nexum_dupsyms DEPENDS ${PROJECT_BINARY_DIR}/dupsyms.stamp)
  get_property(tlist GLOBAL PROPERTY NEXUM_TESTS)
  foreach(entry ${tlist})
    string(REPLACE "|" ";" parts "${entry}")
    list(POP_FRONT parts tname)
    add_executable(${tname}_tests ${parts})
    target_link_libraries(${tname}_tests PRIVATE nx_testsupport nexum_all GTest::gtest)
    add_dependencies(${tname}_tests nexum_dupsyms)
    # Preferences and user folders a test might read or write stay in the build folder, never the
    # user's own (one variable per property: a list would be split into property names).
    gtest_discover_tests(${tname}_tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES LABELS unit FIXTURES_REQUIRED user_home
      ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
      ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${CMAKE_BINARY_DIR}/test-home/data")
  endforeach()
endfunction()

# The home every test runs with (tests/home.sh): ctest reads test-home.cmake before any test of
# the tree is listed or run, so the tests, the programs they start and the listing of the unit
# tests see that folder as HOME and its subfolders as the XDG folders, never the user's own.
# A test that gives its programs folders of their own overrides these. The caches (fontconfig
# writes one of its own when it finds the system's stale and may not rewrite it, as an ordinary
# user) and the runtime folder (without one Qt makes runtime-USER in the temporary folder) are
# the suite's own, beside the home: what tools keep there is no test's writing.
function(nexum_test_home)
  set(home ${PROJECT_BINARY_DIR}/test-home/home)
  set(runtime ${PROJECT_BINARY_DIR}/test-home/runtime)
  file(WRITE ${PROJECT_BINARY_DIR}/test-home.cmake
    "file(MAKE_DIRECTORY \"${home}\" \"${runtime}\")\n"
    "file(CHMOD \"${runtime}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n"
    "set(ENV{HOME} \"${home}\")\n"
    "set(ENV{XDG_CONFIG_HOME} \"${home}/.config\")\n"
    "set(ENV{XDG_DATA_HOME} \"${home}/.local/share\")\n"
    "set(ENV{XDG_CACHE_HOME} \"${PROJECT_BINARY_DIR}/test-home/cache\")\n"
    "set(ENV{XDG_STATE_HOME} \"${home}/.local/state\")\n"
    "set(ENV{XDG_RUNTIME_DIR} \"${runtime}\")\n"
    # The ODBC library finds the user's data sources through the passwd entry, not HOME.
    "set(ENV{ODBCINI} \"${PROJECT_BINARY_DIR}/test-home/odbc.ini\")\n")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/test-home.cmake)
endfunction()

# Every test of the calling folder runs between home/before and home/after (tests/CMakeLists.txt),
# which fail when a test wrote into the home of nexum_test_home.
function(nexum_guard_home)
  get_property(names DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM names home/before home/after)
  if(names)
    set_tests_properties(${names} PROPERTIES FIXTURES_REQUIRED user_home)
  endif()
endfunction()
