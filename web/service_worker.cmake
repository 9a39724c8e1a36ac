# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker, SITE/sw.js, from its TEMPLATE: the name of the cache it keeps
# the site in, "vinkerpo-VERSION-" and the first 16 hex digits of a SHA-256 over every file of
# FILES (names separated by commas) with its own SHA-256, and the names of those files. A build
# that changes any file of the site has a worker of other bytes, which the browsers take up.
#   cmake -DTEMPLATE=... -DSITE=... -DVERSION=... -DFILES=a,b -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(lines "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND lines "${file} ${digest}\n")
endforeach()
string(SHA256 build "${lines}")
string(SUBSTRING "${build}" 0 16 build)
set(VINKERPO_CACHE "vinkerpo-${VERSION}-${build}")
list(JOIN files " " VINKERPO_SITE_FILES)
file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${SITE}/sw.js" "${text}")
