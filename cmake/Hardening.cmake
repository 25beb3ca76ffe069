# The hardening Debian's dpkg-buildflags gives a package (with hardening=+all): fortified libc
# calls, stack protection, full RELRO with immediate binding, and a position-independent
# executable. FORTIFY needs optimisation (glibc warns without it) and conflicts with the
# sanitizers' own interceptors, so it is left out of Debug and sanitizer builds.
option(TALLYHOP_HARDENING "Build with the distribution's hardening flags (off with sanitizers)" ON)
if(TALLYHOP_SANITIZE OR TALLYHOP_THREAD_SANITIZER OR TALLYHOP_FUZZ)
    set(TALLYHOP_HARDENING OFF)
endif()

if(TALLYHOP_HARDENING)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES C CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    if(NOT APPLE)
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()
endif()
