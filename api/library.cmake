# libpolloss: the C API over the loss model, as a shared and a static
# library built from the same objects, with its CMake package and polloss.pc.
# Included from the top CMakeLists.txt after the layers.

# The header's version is the project's: a release changes both at once.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/include/polloss/polloss.h polloss_header_version
  REGEX "^#define POLLOSS_VERSION_STRING ")
if(NOT polloss_header_version MATCHES "\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "api/include/polloss/polloss.h says ${polloss_header_version}, "
                      "project() says ${PROJECT_VERSION}")
endif()

# No exception exists in the API's code: every entry point is noexcept and
# reaches only the model's non-throwing steps. Without exception tables the
# objects need no C++ run-time support, which the link below checks.
add_library(polloss_api_objects OBJECT ${CMAKE_CURRENT_LIST_DIR}/polloss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_calls.cpp)
set_target_properties(polloss_api_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_options(polloss_api_objects PRIVATE -fno-exceptions -fno-rtti)
target_compile_definitions(polloss_api_objects PRIVATE POLLOSS_BUILDING)
target_include_directories(polloss_api_objects PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(polloss_api_objects PRIVATE polloss_model)

# The API's own headers beside the installed one (environment_guard.h),
# reached as "api/..." through a root that holds this folder alone, as the
# layers' are: for the API's code and its tests, never installed.
set(polloss_api_root ${CMAKE_BINARY_DIR}/layers/api)
file(MAKE_DIRECTORY ${polloss_api_root})
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR} ${polloss_api_root}/api SYMBOLIC)
target_include_directories(polloss_api_objects PRIVATE ${polloss_api_root})

set(polloss_library_objects
  $<TARGET_OBJECTS:polloss_api_objects> $<TARGET_OBJECTS:polloss_model>
  $<TARGET_OBJECTS:polloss_fast_steps>)
target_link_libraries(polloss_api_objects PRIVATE polloss_fast_steps)

# libpolloss.so.1 -> libpolloss.so.1.4.0: the SONAME carries the API's major
# version. Linked as C, with no undefined symbol allowed, so that a model
# change that needs the C++ run-time (an exception, a std:: container) fails
# here rather than in a C user's link.
# (Sanitized builds link as usual: their run-times resolve at the program's
# link.)
add_library(polloss_api_shared SHARED ${polloss_library_objects})
set_target_properties(polloss_api_shared PROPERTIES OUTPUT_NAME polloss EXPORT_NAME polloss
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
if(NOT POLLOSS_SANITIZE AND NOT POLLOSS_FUZZ)
  set_target_properties(polloss_api_shared PROPERTIES LINKER_LANGUAGE C)
  target_link_options(polloss_api_shared PRIVATE -Wl,--no-undefined)
endif()
target_link_libraries(polloss_api_shared PRIVATE m ${POLLOSS_SLEEF_LINK})

add_library(polloss_api STATIC ${polloss_library_objects})
set_target_properties(polloss_api PROPERTIES OUTPUT_NAME polloss EXPORT_NAME polloss_static)
target_link_libraries(polloss_api INTERFACE m ${POLLOSS_SLEEF_LINK})

foreach(library polloss_api_shared polloss_api)
  target_include_directories(${library} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_LIST_DIR}/include>
    $<BUILD_INTERFACE:${polloss_api_root}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()

# Installed: the header, both libraries, the CMake package
# (find_package(polloss CONFIG) -> polloss::polloss, polloss::polloss_static)
# and polloss.pc, whose paths are relative to where it lies, so that an
# installed tree can be moved or staged (DESTDIR) and still be found.
include(CMakePackageConfigHelpers)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/include/polloss/polloss.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/polloss)
install(TARGETS polloss_api_shared polloss_api EXPORT pollossTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(polloss_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/polloss)
install(EXPORT pollossTargets NAMESPACE polloss:: DESTINATION ${polloss_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/pollossConfig.cmake.in
  ${CMAKE_BINARY_DIR}/api/pollossConfig.cmake INSTALL_DESTINATION ${polloss_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/api/pollossConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/api/pollossConfig.cmake
  ${CMAKE_BINARY_DIR}/api/pollossConfigVersion.cmake DESTINATION ${polloss_cmake_dir})

file(RELATIVE_PATH polloss_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" polloss_pc_to_prefix "${polloss_pc_to_prefix}")
# A program linked through polloss.pc must find libpolloss.so.1 when it runs:
# in a folder the loader searches by itself (those the compiler links from
# by default: /usr/lib/<triplet>, /usr/lib, ...) it does, elsewhere
# (/usr/local/lib before ldconfig, /opt/..., $HOME/.local/lib) only with a
# run path, which the flags then carry. The prefix is the one installed to
# (cmake --install --prefix may change it), so polloss.pc is written at
# install time from polloss.pc.in, filled in here but for the run path.
set(polloss_pc_run_path "@polloss_pc_run_path@")
set(polloss_pc_sleef "")
if(POLLOSS_SLEEF_LINK)
  set(polloss_pc_sleef " -lsleef")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/polloss.pc.in ${CMAKE_BINARY_DIR}/api/polloss.pc.in @ONLY)
install(CODE "
  set(polloss_pc_run_path \" -Wl,-rpath,\\\${libdir}\")
  get_filename_component(polloss_libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\" REALPATH)
  foreach(system_dir ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES})
    get_filename_component(system_dir \"\${system_dir}\" REALPATH)
    if(polloss_libdir STREQUAL system_dir)
      set(polloss_pc_run_path \"\")
    endif()
  endforeach()
  # A file of this install's own: two installs of one build at once (the
  # tests run several) must not write, or ship, each other's.
  string(RANDOM LENGTH 16 polloss_pc_suffix)
  set(polloss_pc \"${CMAKE_BINARY_DIR}/api/polloss-\${polloss_pc_suffix}.pc\")
  configure_file(${CMAKE_BINARY_DIR}/api/polloss.pc.in \${polloss_pc} @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
    TYPE FILE FILES \${polloss_pc} RENAME polloss.pc)
  file(REMOVE \${polloss_pc})
")
