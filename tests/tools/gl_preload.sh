# Sourced by the scripts that start the real program under the sanitizers. Sets the array `preload` to a
# command prefix (empty when there is no software driver to load), and `preloaded` to what it lists in
# LD_PRELOAD (the sanitizer's runtime alone when there is no driver), for a script that preloads more.
#
# SDL closes the display at exit and Mesa then unloads its driver, leaving what the driver keeps for the
# life of the process (the executable heap of its run-time vertex translators) with no reference the leak
# checker can see, in a report that names no frame. Loading the software driver with the program keeps it
# mapped to the end. The same holds for Mesa's EGL library where SDL runs its video without a display (its
# offscreen driver): Mesa keeps the EGL display it made for the life of the process, and SDL unloads the
# library at exit. The sanitizer's runtime has to come first among preloaded libraries.
# Needs: $program, the path of the program.
preload=()
sanitizer_runtime=$(ldd "$program" | awk '$1 ~ /^libasan/ {print $3}')
preloaded=$sanitizer_runtime
multiarch=$(gcc -print-multiarch 2>/dev/null)
gl_driver=${LIBGL_DRIVERS_PATH:-/usr/lib/$multiarch/dri}/swrast_dri.so
egl_library=/usr/lib/$multiarch/libEGL_mesa.so.0
[ -f "$egl_library" ] || egl_library=
if [ -f "$gl_driver" ]; then
    preloaded="${sanitizer_runtime:+$sanitizer_runtime }$gl_driver${egl_library:+ $egl_library}"
    preload=(env "LD_PRELOAD=$preloaded")
fi
