# Finds the WebAssembly toolchain and, where it is, builds the module (and the page) in a
# second configuration under the build directory, as the target `web`. Sets
# QUILLMERE_WEB_FOUND, QUILLMERE_NODE and QUILLMERE_WEB_MODULE for the tests.
set(QUILLMERE_WEB AUTO CACHE STRING "Build the WebAssembly module and test it: AUTO, ON or OFF")
set(QUILLMERE_WEB_INSTALL
    "apt-get install clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 binaryen nodejs")
set(QUILLMERE_WEB_FOUND FALSE)
if(NOT QUILLMERE_WEB STREQUAL OFF)
  find_program(QUILLMERE_CLANGXX clang++)
  find_program(QUILLMERE_WASM_LD NAMES wasm-ld wasm-ld-14 wasm-ld-15 wasm-ld-16)
  find_program(QUILLMERE_WASM_OPT wasm-opt)
  find_program(QUILLMERE_NODE node)
  set(web_missing "")
  foreach(tool CLANGXX WASM_LD WASM_OPT NODE)
    if(NOT QUILLMERE_${tool})
      list(APPEND web_missing ${tool})
    endif()
  endforeach()
  if(QUILLMERE_CLANGXX)
    # The C and C++ libraries and the compiler's runtime for wasm32, as clang finds them.
    foreach(query -print-file-name=libc.a -print-file-name=libc++.a
                  "--rtlib=compiler-rt;-print-libgcc-file-name")
      execute_process(COMMAND ${QUILLMERE_CLANGXX} --target=wasm32-wasi ${query}
                      OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT IS_ABSOLUTE "${library}" OR NOT EXISTS "${library}")
        list(APPEND web_missing "${query}")
      endif()
    endforeach()
  endif()
  if(web_missing)
    if(QUILLMERE_WEB STREQUAL ON)
      message(FATAL_ERROR "The WebAssembly toolchain is incomplete (${web_missing}): ${QUILLMERE_WEB_INSTALL}")
    endif()
    message(STATUS "No WebAssembly build; its tests are skipped (${QUILLMERE_WEB_INSTALL})")
  else()
    set(QUILLMERE_WEB_FOUND TRUE)
  endif()
endif()

# The browser tests drive Debian's Chromium with Debian's Selenium, which only Debian's own
# Python may have.
set(QUILLMERE_BROWSER_PYTHON "")
foreach(python /usr/bin/python3 python3)
  execute_process(COMMAND ${python} -c "import selenium" RESULT_VARIABLE no_selenium
                  OUTPUT_QUIET ERROR_QUIET)
  if(no_selenium EQUAL 0)
    set(QUILLMERE_BROWSER_PYTHON ${python})
    break()
  endif()
endforeach()
if(NOT QUILLMERE_BROWSER_PYTHON)
  set(QUILLMERE_BROWSER_PYTHON python3)
endif()

set(QUILLMERE_WEB_DIR ${PROJECT_BINARY_DIR}/web)
set(QUILLMERE_WEB_MODULE ${QUILLMERE_WEB_DIR}/quillmere.wasm)
if(QUILLMERE_WEB_FOUND)
  include(ExternalProject)
  ExternalProject_Add(web
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/web
    BINARY_DIR ${PROJECT_BINARY_DIR}/wasm
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/web/wasm32-wasi.cmake
               -DCMAKE_CXX_COMPILER=${QUILLMERE_CLANGXX} -DWASM_OPT=${QUILLMERE_WASM_OPT}
               -DNODE=${QUILLMERE_NODE}
               -DQUILLMERE_WEB_DIR=${QUILLMERE_WEB_DIR} -DQUILLMERE_WERROR=${QUILLMERE_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()
