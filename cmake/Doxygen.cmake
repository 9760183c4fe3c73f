# The `doxygen` target: the API reference as HTML from the installed headers, in
# <build>/docs/api/html. It fails when a public member of the widget (LayoutBoxWidget) or of
# the box (TLayoutBox) is undocumented; other headers' warnings are listed, not fatal.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
    message(STATUS "LayoutBox: no doxygen: no `doxygen` target")
    return()
endif()
set(LAYOUTBOX_DOXYGEN_OUT ${PROJECT_BINARY_DIR}/docs/api)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${LAYOUTBOX_DOXYGEN_OUT}/Doxyfile @ONLY)
add_custom_target(doxygen
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAYOUTBOX_DOXYGEN_OUT}
    COMMAND Doxygen::doxygen ${LAYOUTBOX_DOXYGEN_OUT}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -DWARNINGS=${LAYOUTBOX_DOXYGEN_OUT}/warnings.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/DoxygenWarnings.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "API reference in ${LAYOUTBOX_DOXYGEN_OUT}/html"
    VERBATIM)
