#!/bin/sh
# Fails when a source file outside src/platform/ includes an operating-system header or calls the
# C library's time-zone or environment functions: only the platform layer may talk to the OS; the
# rest of the program reaches it through that layer (platform/CalendarTime.h,
# platform/SystemInfo.h). Which layer may include which is drawn by the build itself (one
# library per layer, each seeing only the headers of the layers below it).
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
# Counted as calls (with or without std:: or ::, not as members): localtime localtime_r gmtime
#   gmtime_r mktime timegm timelocal strftime strptime ctime asctime tzset time getenv
#   secure_getenv setenv unsetenv putenv clearenv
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
calls='localtime|localtime_r|gmtime|gmtime_r|mktime|timegm|timelocal|strftime|strptime|ctime|asctime|tzset|time|getenv|secure_getenv|setenv|unsetenv|putenv|clearenv'
found=$(find "$src" -path "$src/platform" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sort | xargs grep -HnE "(^|[^.>:[:alnum:]_]|[^:[:alnum:]_]::|std::)($calls)[[:space:]]*\(" |
    grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$found" ]; then
    echo "C time or environment calls outside src/platform/ (use platform/CalendarTime.h or"
    echo "platform/SystemInfo.h):"
    echo "$found"
    exit 1
fi
echo "No OS header and no C time or environment call outside src/platform/."
