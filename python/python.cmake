# The Python module `polloss` (pybind11 over NumPy) and its pytest suite,
# built for Debian's /usr/bin/python3 with Debian's python3-* packages.
# Included from the top CMakeLists.txt after the library. When something is
# missing the module and its tests are left out with one line saying which
# packages to install; POLLOSS_REQUIRE_PYTHON (CI) makes that an error.
option(POLLOSS_PYTHON "Build the Python module when its packages are found" ON)
option(POLLOSS_REQUIRE_PYTHON "Fail the configuration when the Python module cannot be built" OFF)

set(polloss_python_missing "")
set(polloss_python_reason "")
if(POLLOSS_SANITIZE OR POLLOSS_FUZZ)
  # An instrumented module cannot be loaded into an uninstrumented Python.
  set(polloss_python_reason "not built with sanitizers")
elseif(POLLOSS_PYTHON OR POLLOSS_REQUIRE_PYTHON)
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3)
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
  if(NOT Python3_Development.Module_FOUND)
    list(APPEND polloss_python_missing python3-dev)
  endif()
  if(Python3_Interpreter_FOUND)
    foreach(module pybind11 numpy pytest pandas)
      execute_process(COMMAND ${Python3_EXECUTABLE} -c "import ${module}"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(NOT status EQUAL 0)
        list(APPEND polloss_python_missing python3-${module})
      endif()
    endforeach()
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pybind11; print(pybind11.get_cmake_dir())"
      OUTPUT_VARIABLE polloss_pybind11_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  else()
    list(APPEND polloss_python_missing python3)
  endif()
  if(NOT polloss_python_missing)
    find_package(pybind11 CONFIG QUIET HINTS ${polloss_pybind11_dir})
    if(NOT pybind11_FOUND)
      list(APPEND polloss_python_missing pybind11-dev)
    endif()
  endif()
else()
  set(polloss_python_reason "POLLOSS_PYTHON is OFF")
endif()

if(polloss_python_missing)
  list(REMOVE_DUPLICATES polloss_python_missing)
  list(JOIN polloss_python_missing " " polloss_python_missing)
  set(polloss_python_reason "install the Debian packages ${polloss_python_missing}")
endif()
if(polloss_python_reason)
  set(polloss_python_line "Python module polloss and its tests left out: ${polloss_python_reason}")
  if(POLLOSS_REQUIRE_PYTHON)
    message(FATAL_ERROR "${polloss_python_line}")
  endif()
  message(STATUS "${polloss_python_line}")
  return()
endif()

# The package as pip lays it out: build/.../python/polloss/ holds the
# extension (_polloss) beside copies of python/polloss/'s pure-Python files.
# The module links the static library, whose objects are position-independent.
pybind11_add_module(polloss_python MODULE ${CMAKE_CURRENT_LIST_DIR}/polloss_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_module.cpp)
set_target_properties(polloss_python PROPERTIES OUTPUT_NAME _polloss
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/python/polloss)
target_link_libraries(polloss_python PRIVATE polloss_api)
file(GLOB polloss_python_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/polloss/*.py
  ${CMAKE_CURRENT_LIST_DIR}/polloss/*.pyi ${CMAKE_CURRENT_LIST_DIR}/polloss/py.typed)
set(polloss_python_copies "")
foreach(file ${polloss_python_files})
  get_filename_component(name ${file} NAME)
  set(copy ${CMAKE_BINARY_DIR}/python/polloss/${name})
  add_custom_command(OUTPUT ${copy} DEPENDS ${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${copy} VERBATIM)
  list(APPEND polloss_python_copies ${copy})
endforeach()
add_custom_target(polloss_python_package ALL DEPENDS ${polloss_python_copies})
add_dependencies(polloss_python polloss_python_package)

if(POLLOSS_TESTS)
  # pytest with the Python the module was built for, against the module in
  # the build tree, the real polloss-sweep and the shared library (the
  # cross-face tests call it through ctypes).
  add_test(NAME python.pytest
    COMMAND ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider ${CMAKE_CURRENT_LIST_DIR}/tests)
  set_tests_properties(python.pytest PROPERTIES ENVIRONMENT
    "PYTHONPATH=${CMAKE_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1;POLLOSS_SWEEP=$<TARGET_FILE:polloss-sweep>;POLLOSS_LIBRARY=$<TARGET_FILE:polloss_api_shared>")
  # The package as a user installs it: pip into a virtual environment.
  add_test(NAME python.pip_install
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tests/pip_install_test.sh ${Python3_EXECUTABLE}
            ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(python.pip_install PROPERTIES LABELS slow)
  # A grid of 10^7 pairs and a budget CSV on a dask LocalCluster of worker
  # processes, every bit against one process (Debian's python3-distributed).
  add_test(NAME python.distributed
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/distributed_check.py
            $<BOOL:${POLLOSS_REQUIRE_PYTHON}>)
  set_tests_properties(python.distributed PROPERTIES SKIP_RETURN_CODE 77 LABELS slow TIMEOUT 600
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1")
  # The gallery (examples/*.ipynb), each notebook asserting its own results,
  # in fresh kernels (Debian's python3-nbclient, python3-ipykernel and
  # python3-matplotlib); skipped without them unless the module is required.
  add_test(NAME python.notebooks
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/examples/run_notebooks.py
            --require=$<BOOL:${POLLOSS_REQUIRE_PYTHON}>)
  set_tests_properties(python.notebooks PROPERTIES SKIP_RETURN_CODE 77 LABELS slow TIMEOUT 900
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;PYTHONDONTWRITEBYTECODE=1")
endif()
