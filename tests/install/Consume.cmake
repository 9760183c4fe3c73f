# Builds and runs the outside program in consumer/ against LayoutBox taken in one way. Run with
# cmake -P; the variables come from tests/CMakeLists.txt:
#   ROUTE=install       cmake --install the build into PREFIX (shared by the tests after it)
#   ROUTE=find_package  the program against PREFIX
#   ROUTE=add_subdirectory / ROUTE=FetchContent   the program with the source tree in it
#   ROUTE=deb           cpack -G DEB in the build, its contents listed and checked, unpacked
#                       with dpkg-deb -x and the program built against the unpacked tree
#   ROUTE=readme        every C++ and CMake block of README.md, against PREFIX
#   ROUTE=defaults      LayoutBox configured on its own without options: a Release build with
#                       its tests
cmake_minimum_required(VERSION 3.21)
foreach(var ROUTE WORK_DIR SOURCE_DIR BUILD_DIR GENERATOR CXX_COMPILER)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "Consume.cmake needs -D${var}=...")
    endif()
endforeach()

function(step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
    message(STATUS "${what}: ok\n${out}")
    set(STEP_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

set(consumer ${SOURCE_DIR}/tests/install/consumer)
set(flags -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
          -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(SANITIZE)
    # Libraries that carry the sanitizers' calls need their runtime in the program.
    list(APPEND flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer"
                      "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()

# Configures, builds and runs the outside program in WORK_DIR/NAME. With KEEP_BUILD the folder
# of an earlier route is configured again rather than started afresh.
function(build_consumer name)
    set(build ${WORK_DIR}/${name})
    if(NOT KEEP_BUILD)
        file(REMOVE_RECURSE ${build})
    endif()
    step("configure the outside program (${name})" ${CMAKE_COMMAND} -S ${consumer} -B ${build}
         ${flags} ${ARGN})
    step("build the outside program (${name})" ${CMAKE_COMMAND} --build ${build} --parallel 2)
    step("run app (${name})" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${build}/app)
    step("run qtapp (${name})" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${build}/qtapp)
endfunction()

function(expect_files root)
    foreach(file include/LayoutBox/Layout.h include/LayoutBox/Toolkit.h
            include/LayoutBox/LayoutBoxWidget.h lib/cmake/LayoutBox/LayoutBoxConfig.cmake
            lib/liblayoutbox_layout.a lib/liblayoutbox_qt.a bin/layoutbox
            share/doc/LayoutBox/LICENSE share/LayoutBox/glyphs/sound.bmp
            share/LayoutBox/glyphs/help@2x.bmp)
        if(NOT EXISTS ${root}/${file})
            message(FATAL_ERROR "not installed: ${file}")
        endif()
    endforeach()
    file(GLOB top ${root}/include/*)
    if(NOT top STREQUAL "${root}/include/LayoutBox")
        message(FATAL_ERROR "include/ holds more than LayoutBox/: ${top}")
    endif()
    foreach(private QtBridge.h HostWidgets.h ControlIndex.h LayoutPass.h LabelPool.h
            LayoutBoxState.h ReadingOrder.h PageText.h SyntheticInput.h)
        if(EXISTS ${root}/include/LayoutBox/${private})
            message(FATAL_ERROR "a private header or test helper was installed: ${private}")
        endif()
    endforeach()
endfunction()

if(ROUTE STREQUAL "install")
    file(REMOVE_RECURSE ${PREFIX})
    step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
    expect_files(${PREFIX})
elseif(ROUTE STREQUAL "find_package")
    build_consumer(find_package -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${PREFIX})
elseif(ROUTE STREQUAL "add_subdirectory" OR ROUTE STREQUAL "FetchContent")
    # The library is built again inside the program's build: unoptimised, the quickest. Both
    # routes put it in the same binary folder with the same commands, so FetchContent, run in
    # the folder that add_subdirectory left, reconfigures and finds the objects up to date.
    if(ROUTE STREQUAL "FetchContent")
        set(KEEP_BUILD ON)
    endif()
    build_consumer(source-tree -DLAYOUTBOX_ROUTE=${ROUTE} -DLAYOUTBOX_SOURCE_DIR=${SOURCE_DIR}
                   -DCMAKE_BUILD_TYPE=)
elseif(ROUTE STREQUAL "deb")
    set(packages ${WORK_DIR}/packages)
    file(REMOVE_RECURSE ${packages})
    step("cpack -G DEB" ${CMAKE_CPACK_COMMAND} -G DEB -B ${packages}
         --config ${BUILD_DIR}/CPackConfig.cmake)
    file(GLOB deb ${packages}/*.deb)
    list(LENGTH deb count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one .deb in ${packages}, found: ${deb}")
    endif()
    step("dpkg-deb --info" dpkg-deb --info ${deb})
    step("dpkg-deb --contents" dpkg-deb --contents ${deb})
    foreach(entry ./usr/bin/layoutbox ./usr/include/LayoutBox/Layout.h
            ./usr/include/LayoutBox/LayoutBoxWidget.h ./usr/lib/liblayoutbox_toolkit.a
            ./usr/lib/cmake/LayoutBox/LayoutBoxTargets.cmake ./usr/share/doc/LayoutBox/LICENSE
            ./usr/share/LayoutBox/glyphs/help.bmp)
        string(FIND "${STEP_OUTPUT}" " ${entry}\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the package lacks ${entry}")
        endif()
    endforeach()
    set(tree ${WORK_DIR}/unpacked)
    file(REMOVE_RECURSE ${tree})
    step("dpkg-deb -x" dpkg-deb -x ${deb} ${tree})
    expect_files(${tree}/usr)
    step("layoutbox --help from the package" ${tree}/usr/bin/layoutbox --help)
    build_consumer(deb -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${tree}/usr)
elseif(ROUTE STREQUAL "defaults")
    set(build ${WORK_DIR}/defaults)
    file(REMOVE_RECURSE ${build})
    step("configure LayoutBox without options" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build}
         -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
    file(STRINGS ${build}/CMakeCache.txt cache
         REGEX "^(CMAKE_BUILD_TYPE|LAYOUTBOX_BUILD_TESTS|LAYOUTBOX_BUILD_BENCH):")
    set(expected "CMAKE_BUILD_TYPE:STRING=Release" "LAYOUTBOX_BUILD_BENCH:BOOL=ON"
                 "LAYOUTBOX_BUILD_TESTS:BOOL=ON")
    list(SORT cache)
    if(NOT cache STREQUAL expected)
        message(FATAL_ERROR "configured on its own: ${cache}; expected ${expected}")
    endif()
    file(REMOVE_RECURSE ${build})
elseif(ROUTE STREQUAL "readme")
    include(${SOURCE_DIR}/tests/install/ReadmeBlocks.cmake)
else()
    message(FATAL_ERROR "unknown ROUTE '${ROUTE}'")
endif()
