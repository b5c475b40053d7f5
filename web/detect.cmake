# Finds the WebAssembly toolchain: clang++ with wasm32-wasi's C and C++ libraries and
# compiler runtime, wasm-ld, binaryen's wasm-opt and wasm-as, Node, and esbuild for the
# one-file page. Sets QUILLMERE_WEB_FOUND, the tools' paths and QUILLMERE_WEB_INSTALL, the
# line that installs what is missing.
set(QUILLMERE_WEB AUTO CACHE STRING "Build the WebAssembly module and test it: AUTO, ON or OFF")
# The packages are listed once, in tools/prerequisites.sh.
set(QUILLMERE_WEB_INSTALL "tools/prerequisites.sh web installs it")
set(QUILLMERE_WEB_FOUND FALSE)
if(NOT QUILLMERE_WEB STREQUAL OFF)
  find_program(QUILLMERE_CLANGXX clang++)
  find_program(QUILLMERE_WASM_LD NAMES wasm-ld wasm-ld-14 wasm-ld-15 wasm-ld-16)
  find_program(QUILLMERE_WASM_OPT wasm-opt)
  find_program(QUILLMERE_WASM_AS wasm-as)
  find_program(QUILLMERE_NODE node)
  find_program(QUILLMERE_ESBUILD esbuild)
  set(web_missing "")
  foreach(tool CLANGXX WASM_LD WASM_OPT WASM_AS NODE ESBUILD)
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
