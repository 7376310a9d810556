# Warning and sanitizer flags shared by every target of the project.
add_library(qv_options INTERFACE)
target_compile_options(qv_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(QV_WERROR)
    target_compile_options(qv_options INTERFACE -Werror)
endif()
if(QV_SANITIZE)
    target_compile_options(qv_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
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
