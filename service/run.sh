#!/bin/sh
# Starts Corvane's web service under lighttpd in the foreground (Ctrl+C stops it).
# Usage: service/run.sh [PORT] [DATA_DIR]
#   PORT      default 8080
#   DATA_DIR  default ./service-data; holds the generated lighttpd.conf, pwxp.conf (edit it:
#             latest version, history, support text), feedback.db and the logs
# Environment: CORVANE_SERVICE_BIND (default 127.0.0.1), CORVANE_SERVICE_CGI (default
# build/service/pwxp.cgi beside this script's folder).
set -eu

port=${1:-8080}
data_dir=${2:-service-data}
here=$(cd "$(dirname "$0")" && pwd)
bind=${CORVANE_SERVICE_BIND:-127.0.0.1}
cgi=${CORVANE_SERVICE_CGI:-$here/../build/service/pwxp.cgi}

case $port in
'' | *[!0-9]*) echo "run.sh: the port must be a number: $port" >&2; exit 2 ;;
esac
if [ ! -x "$cgi" ]; then
    echo "run.sh: no CGI program at $cgi (build it: cmake --build build --target pwxp_cgi)" >&2
    exit 2
fi
for value in "$bind" "$data_dir" "$cgi"; do
    case $value in
    *'"'* | *'\'* | *'@'* | *'|'*) echo "run.sh: unsafe character in $value" >&2; exit 2 ;;
    esac
done

mkdir -p "$data_dir/www"
data_dir=$(cd "$data_dir" && pwd)
cgi=$(cd "$(dirname "$cgi")" && pwd)/$(basename "$cgi")

if [ ! -f "$data_dir/pwxp.conf" ]; then
    sed "s|@DATA_DIR@|$data_dir|g" "$here/pwxp.conf" > "$data_dir/pwxp.conf"
fi
sed -e "s|@BIND@|$bind|g" -e "s|@PORT@|$port|g" -e "s|@DATA_DIR@|$data_dir|g" \
    -e "s|@CGI@|$cgi|g" "$here/lighttpd.conf.in" > "$data_dir/lighttpd.conf"

echo "Corvane web service: http://$bind:$port/cgi-bin/pwxp.cgi (data in $data_dir)" >&2
exec lighttpd -D -f "$data_dir/lighttpd.conf"
