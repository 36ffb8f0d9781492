# Read by cpack, not by cmake: with a package a component, each component's
# description carries its own synopsis as its first line, so the project's
# summary (which cpack would put before every one) stands aside.
if(CPACK_DEB_COMPONENT_INSTALL)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
endif()
