#!/bin/sh
# Fails when a source file outside src/platform/ includes an operating-system header: only the
# platform layer may talk to the OS; the rest of the program reaches it through that layer.
# Counted as OS headers (C and C++ spellings alike):
#   POSIX and Linux:  <unistd.h> <fcntl.h> <sys/...> <linux/...> <asm/...> <dirent.h> <pwd.h>
#                     <grp.h> <signal.h>/<csignal> <poll.h> <pthread.h> <sched.h> <spawn.h>
#                     <termios.h> <dlfcn.h> <mntent.h> <utime.h> <libgen.h> <fnmatch.h>
#                     <glob.h> <wordexp.h> <ftw.h> <fts.h> <semaphore.h> <mqueue.h>
#                     <syslog.h> <langinfo.h> <ifaddrs.h> <netdb.h> <netinet/...>
#                     <arpa/...> <net/...>
#   locales by name:  <locale.h> <xlocale.h> (newlocale and the *_l functions; the standard
#                     <clocale> with setlocale stays allowed)
#   errno:            <errno.h> <cerrno> (OS failures reach the core as std::error_code)
#   files through std: <filesystem> <fstream> (files are read and written by platform services)
#   system libraries: <curl/...> <glib...> <gio/...>
# Usage: layers_check.sh <src folder>
src=${1:?usage: layers_check.sh <src folder>}
headers='unistd\.h|fcntl\.h|sys/[^>]*|linux/[^>]*|asm/[^>]*|dirent\.h|pwd\.h|grp\.h|signal\.h|csignal|poll\.h|pthread\.h|sched\.h|spawn\.h|termios\.h|dlfcn\.h|mntent\.h|utime\.h|libgen\.h|fnmatch\.h|glob\.h|wordexp\.h|ftw\.h|fts\.h|semaphore\.h|mqueue\.h|syslog\.h|langinfo\.h|ifaddrs\.h|netdb\.h|netinet/[^>]*|arpa/[^>]*|net/[^>]*|locale\.h|xlocale\.h|errno\.h|cerrno|filesystem|fstream|curl/[^>]*|glib[^>]*|gio/[^>]*'
found=$(find "$src" -path "$src/platform" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sort | xargs grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($headers)>")
if [ -n "$found" ]; then
    echo "OS headers outside src/platform/ (move the code into a platform service):"
    echo "$found"
    exit 1
fi
echo "No OS header outside src/platform/."
