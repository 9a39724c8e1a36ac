# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CPack before it makes a package: a Debian package names the one who answers for it.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    message(FATAL_ERROR
        "A Debian package needs a maintainer, and the changelog is signed by them. Configure with "
        "-DVINKERPO_MAINTAINER=\"Name <address>\", or set DEBFULLNAME and DEBEMAIL before "
        "configuring a new build directory.")
endif()
