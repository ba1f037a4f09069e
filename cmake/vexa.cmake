# Shared build rules: warnings, sanitizers and the per-folder targets.

add_compile_options(-Wall -Wextra)

# lld links the large instrumented programs several times faster than ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VEXA_HAS_LLD)
if(VEXA_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(VEXA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VEXA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# vexa_include_root(<target> <folder> <scope>): the target's users see only
# <folder>, under its path from the source root ("foundation/..."): an include
# root in the build tree holds a link to that folder alone, so a library never
# sees the folders of the libraries above it.
function(vexa_include_root target folder scope)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${folder})
  set(_root ${CMAKE_BINARY_DIR}/include_roots/${target})
  if(NOT EXISTS ${_root}/${_rel})
    get_filename_component(_parent ${_root}/${_rel} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${folder} ${_root}/${_rel} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${_root})
endfunction()

# Unity builds: a library or test executable compiles its sources in batches of
# VEXA_UNITY_BATCH files (0: one by one), which saves re-reading the same Qt and
# standard headers for each file. Names local to a source file (anonymous
# namespace, static) must therefore be unique within its library or test
# executable; helpers several test files need belong in a shared header.
set(VEXA_UNITY_BATCH 32 CACHE STRING "Sources per unity batch of a library or test (0: none)")

# vexa_unity_build(<target> <sources...>): the batch files include the sources by
# their path relative to the batch file, so that the compiler cache finds the
# same text, and the same __FILE__, in every checkout with the same build folder.
function(vexa_unity_build target)
  if(NOT VEXA_UNITY_BATCH OR ARGC LESS 3)
    return()
  endif()
  set(_sources ${ARGN})
  list(SORT _sources)
  list(LENGTH _sources _total)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  # The moc output joins the last batch instead of compiling apart, which would
  # read the Qt headers once more for every target (absent when the target uses
  # no Qt, so that AUTOMOC leaves it out).
  set(_mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
  file(RELATIVE_PATH _mocs_rel ${_dir} ${_mocs})
  set(_batches)
  set(_text)
  set(_count 0)
  set(_seen 0)
  foreach(_src ${_sources})
    file(RELATIVE_PATH _rel ${_dir} ${_src})
    string(APPEND _text "#include \"${_rel}\"\n")
    math(EXPR _count "${_count} + 1")
    math(EXPR _seen "${_seen} + 1")
    if(_seen EQUAL _total)
      string(APPEND _text "#if __has_include(\"${_mocs_rel}\")\n#include \"${_mocs_rel}\"\n#endif\n")
    endif()
    if(_count EQUAL VEXA_UNITY_BATCH OR _seen EQUAL _total)
      list(LENGTH _batches _done)
      set(_batch ${_dir}/unity_${_done}.cpp)
      # Written only when its text changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${_batch} CONTENT "${_text}" @ONLY)
      list(APPEND _batches ${_batch})
      set(_text)
      set(_count 0)
    endif()
  endforeach()
  set_source_files_properties(${_mocs} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  set_source_files_properties(${_sources} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${_batches} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${_batches})
  # In a batch every source counts as an included file, so GCC would name each type
  # of its anonymous namespace that a class of the same source holds.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# vexa_add_library(<name> [SHARED] DIR <folder> [EXCLUDE <regex>] [DEPS ...] [PCH ...])
# One static library of every .cpp under the folder (a new file needs no edit here);
# SHARED for one that the program and a library it loads later both use, so that
# both see one copy of its objects.
function(vexa_add_library name)
  cmake_parse_arguments(ARG "SHARED" "DIR;EXCLUDE" "DEPS;PCH" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE _own_lists CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
  foreach(_list ${_own_lists})
    get_filename_component(_sub ${_list} DIRECTORY)
    list(FILTER _src EXCLUDE REGEX "^${_sub}/")
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(_all_src ${_src})
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  if(NOT _src)
    add_library(${name} INTERFACE)
    vexa_include_root(${name} ${ARG_DIR} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  set(_type STATIC)
  if(ARG_SHARED)
    set(_type SHARED)
  endif()
  add_library(${name} ${_type} ${_all_src})
  vexa_unity_build(${name} ${_src})
  vexa_include_root(${name} ${ARG_DIR} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# Every test executable runs in a new order each time, so that a test leaning on
# what an earlier one left behind fails in CI (the run prints its seed).
set(VEXA_GTEST_ARGS --gtest_brief=1 --gtest_shuffle)

# vexa_add_test(<name> [DEPS ...] [ENV ...] [EXCLUDE <regex>] [ALONE <regex>]): one
# GoogleTest executable of the .cpp files in the calling folder (less those EXCLUDE
# matches: sources other executables share, compiled once in an object library)
# with the shared test main of tests/support,
# registered with CTest as one test. One process
# per executable keeps the suite fast under the sanitizers; the executable's own
# output names each failing case. The sources compile in unity batches like a
# library's; those ALONE matches compile on their own (a source whose headers
# cannot share a batch with the others').
function(vexa_add_test name)
  cmake_parse_arguments(ARG "" "EXCLUDE;ALONE" "DEPS;ENV" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  if(ARG_ALONE)
    list(FILTER _src EXCLUDE REGEX "${ARG_ALONE}")
  endif()
  vexa_unity_build(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM test_support)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} ${VEXA_GTEST_ARGS} WORKING_DIRECTORY ${VEXA_OUTPUT_DIR})
  set(_env QT_QPA_PLATFORM=offscreen TZ=Asia/Shanghai
      LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
      VEXA_SOURCE_DIR=${CMAKE_SOURCE_DIR} ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
endfunction()

# vexa_add_screen_test(<target> [SCREEN <xvfb screen>] [TIMEOUT <s>] [ENV ...]): registers
# the GoogleTest executable <target> with CTest on an X screen of its own, under
# xvfb-run where it is installed; otherwise offscreen, where its tests that need a
# screen skip themselves and say why. No session bus: libdbus would fork dbus-launch
# from a thread, and a child forked while another thread holds the sanitizer's
# allocator lock spins for ever.
function(vexa_add_screen_test target)
  cmake_parse_arguments(ARG "" "SCREEN;TIMEOUT" "ENV" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  set(_env TZ=Asia/Shanghai LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
      VEXA_SOURCE_DIR=${CMAKE_SOURCE_DIR} DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
      ${ARG_ENV})
  if(XVFB_RUN)
    set(_server)
    if(ARG_SCREEN)
      set(_server -s "-screen 0 ${ARG_SCREEN}")
    endif()
    add_test(NAME ${target}
             COMMAND ${XVFB_RUN} -a ${_server} $<TARGET_FILE:${target}> ${VEXA_GTEST_ARGS}
             WORKING_DIRECTORY ${VEXA_OUTPUT_DIR})
    list(APPEND _env QT_QPA_PLATFORM=xcb)
  else()
    add_test(NAME ${target} COMMAND ${target} ${VEXA_GTEST_ARGS} WORKING_DIRECTORY ${VEXA_OUTPUT_DIR})
    list(APPEND _env QT_QPA_PLATFORM=offscreen)
  endif()
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${_env}")
  if(ARG_TIMEOUT)
    set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
