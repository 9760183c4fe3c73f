# Installs the build into a fresh prefix, then configures, builds and runs a small outside
# project against the installed package. Run with cmake -P; the variables come from
# tests/CMakeLists.txt.
foreach(var BUILD_DIR WORK_DIR CONSUMER_DIR GENERATOR CXX_COMPILER BUILD_TYPE)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "InstallTest.cmake needs -D${var}=...")
    endif()
endforeach()

function(step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
    message(STATUS "${what}: ok\n${out}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file include/layoutbox/layout/Layout.h include/layoutbox/toolkit/Toolkit.h
        lib/cmake/LayoutBox/LayoutBoxConfig.cmake)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(EXISTS ${prefix}/include/layoutbox/toolkit/QtBridge.h)
    message(FATAL_ERROR "a private toolkit header was installed")
endif()

set(flags)
if(SANITIZE)
    # The installed libraries carry the sanitizers' calls; the program links their runtime.
    set(flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined"
              "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
step("configure the outside project" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build
     -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${flags})
step("build the outside project" ${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel 2)
step("run the outside project" ${WORK_DIR}/build/app)
