# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all): fortified
# libc calls, a strong stack protector, format strings checked, a position-independent
# executable, and read-only relocations bound at start-up. Stack clash and control-flow
# protection are added where the compiler has them, so that hardening-check finds every
# protection on. Applied to every target of the project, in the package's build as in any other.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The fortified functions need the optimiser: glibc warns without it, an error where warnings
# are. The sanitizers check the same calls themselves and do not work well with the fortified ones.
if(NOT VINKERPO_SANITIZE AND NOT VINKERPO_FUZZ)
    add_compile_options(
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
check_cxx_compiler_flag(-fstack-clash-protection VINKERPO_HAVE_STACK_CLASH_PROTECTION)
if(VINKERPO_HAVE_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    check_cxx_compiler_flag(-fcf-protection VINKERPO_HAVE_CF_PROTECTION)
    if(VINKERPO_HAVE_CF_PROTECTION)
        add_compile_options(-fcf-protection)
    endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    check_cxx_compiler_flag(-mbranch-protection=standard VINKERPO_HAVE_BRANCH_PROTECTION)
    if(VINKERPO_HAVE_BRANCH_PROTECTION)
        add_compile_options(-mbranch-protection=standard)
    endif()
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
