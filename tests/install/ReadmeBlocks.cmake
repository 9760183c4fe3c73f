# Part of Consume.cmake (ROUTE=readme): every ```cpp block of README.md must be a complete
# program that compiles and links against the installed package in PREFIX, and every ```cmake
# block a project that configures, with the first C++ block as its main.cpp and LAYOUTBOX_DIR
# set to this source tree. A C++ block that includes "ui_NAME.h" is built with the README's
# last ```xml block as NAME.ui, through uic. The blocks that find the package are built too; those that take the
# source tree in would build the library again, which the add_subdirectory and FetchContent
# tests do already.
file(READ ${SOURCE_DIR}/README.md readme)
set(cpp_blocks)
set(cmake_blocks)
set(xml_blocks)
set(rest "${readme}")
while(TRUE)
    string(REGEX MATCH "```(cpp|cmake|xml)\n" fence "${rest}")
    if(NOT fence)
        break()
    endif()
    set(language ${CMAKE_MATCH_1})
    string(FIND "${rest}" "${fence}" start)
    string(LENGTH "${fence}" fence_length)
    math(EXPR start "${start} + ${fence_length}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "\n```" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "README.md: a ```${language} block is not closed")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} block)
    string(SUBSTRING "${rest}" ${end} -1 rest)
    string(SUBSTRING "${rest}" 4 -1 rest)
    list(LENGTH ${language}_blocks n)
    set(${language}_block_${n} "${block}\n")
    list(APPEND ${language}_blocks ${n})
endwhile()
list(LENGTH cpp_blocks cpp_count)
list(LENGTH cmake_blocks cmake_count)
if(cpp_count EQUAL 0 OR cmake_count EQUAL 0)
    message(FATAL_ERROR "README.md: expected C++ and CMake blocks, found ${cpp_count} and "
                        "${cmake_count}")
endif()

set(dir ${WORK_DIR}/readme)
file(REMOVE_RECURSE ${dir})
string(CONCAT lists "cmake_minimum_required(VERSION 3.21)\nproject(ReadmeBlocks LANGUAGES CXX)\n"
       "find_package(LayoutBox REQUIRED)\nset(CMAKE_AUTOUIC ON)\n")
foreach(n ${cpp_blocks})
    if(NOT cpp_block_${n} MATCHES "int main\\(")
        message(FATAL_ERROR "README.md: C++ block ${n} is no complete program:\n${cpp_block_${n}}")
    endif()
    file(WRITE ${dir}/cpp/block${n}.cpp "${cpp_block_${n}}")
    if(cpp_block_${n} MATCHES "#include \"ui_([A-Za-z0-9_]+)\\.h\"")
        list(LENGTH xml_blocks xml_count)
        if(xml_count EQUAL 0)
            message(FATAL_ERROR "README.md: C++ block ${n} includes a form, and no ```xml block "
                                "holds one")
        endif()
        list(GET xml_blocks -1 form)
        file(WRITE ${dir}/cpp/${CMAKE_MATCH_1}.ui "${xml_block_${form}}")
    endif()
    string(APPEND lists "add_executable(block${n} block${n}.cpp)\n"
                        "target_link_libraries(block${n} PRIVATE LayoutBox::Qt)\n")
endforeach()
file(WRITE ${dir}/cpp/CMakeLists.txt "${lists}")
step("configure the README's C++ blocks" ${CMAKE_COMMAND} -S ${dir}/cpp -B ${dir}/cpp/build
     ${flags} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${PREFIX})
step("build the README's C++ blocks" ${CMAKE_COMMAND} --build ${dir}/cpp/build --parallel 2)

foreach(n ${cmake_blocks})
    set(project ${dir}/cmake${n})
    file(WRITE ${project}/CMakeLists.txt "${cmake_block_${n}}")
    file(WRITE ${project}/main.cpp "${cpp_block_0}")
    step("configure the README's CMake block ${n}" ${CMAKE_COMMAND} -S ${project}
         -B ${project}/build ${flags} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
         -DCMAKE_PREFIX_PATH=${PREFIX} -DLAYOUTBOX_DIR=${SOURCE_DIR})
    if(NOT cmake_block_${n} MATCHES "add_subdirectory|FetchContent")
        step("build the README's CMake block ${n}" ${CMAKE_COMMAND} --build ${project}/build
             --parallel 2)
    endif()
endforeach()
