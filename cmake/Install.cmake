# cmake --install: the component's libraries, their public headers and a package file, so that
# another project's find_package(LayoutBox) and target_link_libraries(app LayoutBox::layout)
# work.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LAYOUTBOX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LayoutBox)

install(TARGETS textutil toolkit layout EXPORT LayoutBoxTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The toolkit's own Qt-facing headers (toolkit/private) stay private: nothing above the
# toolkit sees Qt.
file(GLOB toolkit_headers ${PROJECT_SOURCE_DIR}/toolkit/Toolkit.h
     ${PROJECT_SOURCE_DIR}/toolkit/core/*.h ${PROJECT_SOURCE_DIR}/toolkit/graphics/*.h
     ${PROJECT_SOURCE_DIR}/toolkit/controls/*.h ${PROJECT_SOURCE_DIR}/toolkit/widgets/*.h
     ${PROJECT_SOURCE_DIR}/toolkit/streaming/*.h)
install(FILES ${toolkit_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutbox/toolkit)
install(FILES ${PROJECT_SOURCE_DIR}/layout/Layout.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutbox/layout)
install(FILES ${PROJECT_SOURCE_DIR}/textutil/TextUtil.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutbox/textutil)

install(EXPORT LayoutBoxTargets NAMESPACE LayoutBox:: DESTINATION ${LAYOUTBOX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LayoutBoxConfig.cmake.in
    ${PROJECT_BINARY_DIR}/LayoutBoxConfig.cmake
    INSTALL_DESTINATION ${LAYOUTBOX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LayoutBoxConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LayoutBoxConfig.cmake
    ${PROJECT_BINARY_DIR}/LayoutBoxConfigVersion.cmake
    DESTINATION ${LAYOUTBOX_CMAKE_DIR})

install(TARGETS layoutbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
