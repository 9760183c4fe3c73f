# cmake --install and cpack: the libraries, their public headers (under include/LayoutBox/, put
# there by layoutbox_public_headers), a package file for find_package(LayoutBox), the layoutbox
# tool and the license.
include(CMakePackageConfigHelpers)

set(LAYOUTBOX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LayoutBox)

install(TARGETS layoutbox_textutil layoutbox_toolkit layoutbox_layout layoutbox_qt EXPORT LayoutBoxTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(EXPORT LayoutBoxTargets NAMESPACE LayoutBox:: DESTINATION ${LAYOUTBOX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LayoutBoxConfig.cmake.in
    ${PROJECT_BINARY_DIR}/LayoutBoxConfig.cmake
    INSTALL_DESTINATION ${LAYOUTBOX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LayoutBoxConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LayoutBoxConfig.cmake
    ${PROJECT_BINARY_DIR}/LayoutBoxConfigVersion.cmake
    DESTINATION ${LAYOUTBOX_CMAKE_DIR})

if(TARGET layoutbox)
    install(TARGETS layoutbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The example icon glyphs, for pages that bring their own ("sound" and "help"; the widget has
# its own compiled in).
install(FILES ${PROJECT_SOURCE_DIR}/examples/sound.bmp ${PROJECT_SOURCE_DIR}/examples/sound@2x.bmp
    ${PROJECT_SOURCE_DIR}/examples/help.bmp ${PROJECT_SOURCE_DIR}/examples/help@2x.bmp
    DESTINATION ${CMAKE_INSTALL_DATADIR}/LayoutBox/glyphs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB: one package with all of the above.
set(CPACK_PACKAGE_NAME layoutbox-dev)
set(CPACK_PACKAGE_VENDOR "the LayoutBox developers")
set(CPACK_PACKAGE_CONTACT "the LayoutBox developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY LayoutBox)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-dev (>= 6.2)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_GENERATOR DEB)
include(CPack)
