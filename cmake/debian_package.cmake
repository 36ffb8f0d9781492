# What an install holds beyond the program and the examples, in the form
# Debian's policy asks for (a gzipped manual page and changelog, a
# machine-readable copyright file, bash completion), and the Debian
# package CPack makes of it: `cpack -G DEB` in the build directory, or the
# `package` target.

find_program(WIREMESH_GZIP gzip)
if(NOT WIREMESH_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual page and the changelog")
endif()

# -n keeps the name and time out of the header, so that the same text
# always compresses to the same bytes; -9 is what Debian expects.
set(wiremesh_gzipped "")
foreach(pair "man/wiremesh.1;wiremesh.1.gz" "packaging/changelog;changelog.gz")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${to}
                     COMMAND ${WIREMESH_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${from} > ${CMAKE_BINARY_DIR}/${to}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${from} VERBATIM)
  list(APPEND wiremesh_gzipped ${CMAKE_BINARY_DIR}/${to})
endforeach()
add_custom_target(wiremesh_gzipped_docs ALL DEPENDS ${wiremesh_gzipped})
# The README's install builds only the program: it brings these along.
add_dependencies(wiremesh wiremesh_gzipped_docs)

# The copyright file is LICENSE's permission text under a header, each line
# indented by one space and a blank line written " .", so LICENSE stays
# the one copy of the text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright.head)
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright.head wiremesh_copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE wiremesh_license)
string(FIND "${wiremesh_license}" "Permission is hereby granted" wiremesh_permission_at)
if(wiremesh_permission_at LESS 0)
  message(FATAL_ERROR "LICENSE holds no permission text for the copyright file")
endif()
string(SUBSTRING "${wiremesh_license}" ${wiremesh_permission_at} -1 wiremesh_license)
string(STRIP "${wiremesh_license}" wiremesh_license)
string(REPLACE "\n\n" "\n.\n" wiremesh_license "${wiremesh_license}")
string(REPLACE "\n" "\n " wiremesh_license "${wiremesh_license}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright "${wiremesh_copyright} ${wiremesh_license}\n")

install(FILES ${CMAKE_BINARY_DIR}/wiremesh.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/wiremesh.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME wiremesh)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wiremesh)
set(CPACK_PACKAGE_VENDOR "The wiremesh developers")
set(CPACK_PACKAGE_CONTACT "The wiremesh developers <wiremesh@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut wires into segments and write a node and segment report")
set(CPACK_PACKAGE_DESCRIPTION
    "wiremesh reads a compact description of wires (3D polylines, optionally
repeated as shifted copies), cuts every straight span into an even number
of equal segments shorter than a maximum length, and writes a two-section
report of numbered nodes and segments. It can also check a description
and write the mesh as VTK, Gmsh MSH, NEC-2 geometry cards or an SVG
picture.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# With the Python module, a second package beside the program's, as
# Debian's Python policy names it: python3-wiremesh, the module in
# /usr/lib/python3/dist-packages, its own copyright and changelog.
if(WIREMESH_PYTHON_BUILT)
  install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-wiremesh COMPONENT python)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME wiremesh)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
  set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-wiremesh)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The interpreter the module was built for, and numpy, which owns its arrays.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" wiremesh_python_version "${WIREMESH_PYTHON_VERSION}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" wiremesh_python_minor "${wiremesh_python_version}")
  math(EXPR wiremesh_python_next "${wiremesh_python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${wiremesh_python_version}), python3 (<< 3.${wiremesh_python_next}), python3-numpy")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION
      "wire meshes as numpy arrays, from wiremesh's mesher and check
The wiremesh module runs the wiremesh program's mesher, model check and
exports in-process: a description or a NEC-2 card deck meshed into numpy
arrays of nodes and segments, the check's findings as Python objects, and
every export format written byte for byte as the program writes it.")
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_components.cmake)
endif()
include(CPack)
