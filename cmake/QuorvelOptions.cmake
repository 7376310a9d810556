# Warning and sanitizer flags shared by every target of the project.
add_library(qv_options INTERFACE)
target_compile_options(qv_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(QV_WERROR)
    target_compile_options(qv_options INTERFACE -Werror)
endif()
# CI builds the project as unity builds (-DCMAKE_UNITY_BUILD=ON) to keep two full builds
# quick on small machines. Every file must share a translation unit with any neighbour:
# file-local names of library files are specific, and each test file keeps its helpers
# and tests in a namespace named after the file.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # File-local types inside classes are fine when each .cpp is its own unit.
    target_compile_options(qv_options INTERFACE -Wno-subobject-linkage)
endif()
if(QV_SANITIZE)
    target_compile_options(qv_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()
# The race detector: the thread-using suites run under it (scripts/tsan).
if(QV_SANITIZE_THREAD)
    if(QV_SANITIZE)
        message(FATAL_ERROR "QV_SANITIZE_THREAD cannot be combined with QV_SANITIZE")
    endif()
    target_compile_options(qv_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qv_options INTERFACE -fsanitize=thread)
endif()
# Fuzzers (fuzz/) need clang: libFuzzer comes with it.
if(QV_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_BUILD_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

# Every source file of a library folder belongs to that library: new class files
# need no CMake edit. Resources and generators are kept out of the glob.
function(qv_glob_sources out_var folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/Resources/")
    list(FILTER sources EXCLUDE REGEX "/generators/")
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

