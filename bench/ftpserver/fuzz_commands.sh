#!/bin/sh
# Fuzzes the server's command reader over the network for a bounded time:
# starts ftpserver from a sanitizer build on 127.0.0.1 and a free port and
# throws generated command lines at it over many connections (see
# fuzz_commands.py), then checks that it still answers NOOP, stops cleanly
# and reported nothing. Prints a summary; exit status 0 when nothing was
# found. The work folder (server output, reproducers) is kept when
# something was.
#   usage: bench/ftpserver/fuzz_commands.sh [SECONDS] [FTPSERVER]
# SECONDS defaults to 60; FTPSERVER to build/test/bin/ftpserver, the
# AddressSanitizer build that scripts/test makes. FUZZ_WORKERS (default 12)
# connections run at a time; FUZZ_SEED (default 1) chooses the input.
set -eu
SECONDS_TO_RUN=${1:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SERVER=${2:-$ROOT/build/test/bin/ftpserver}
[ -x "$SERVER" ] || { echo "no ftpserver at $SERVER: build it first (scripts/test)" >&2; exit 2; }
ldd "$SERVER" | grep -q libasan || { echo "$SERVER is not built with AddressSanitizer" >&2; exit 2; }
WORK=${FUZZ_WORK:-$(mktemp -d /tmp/ftpserver-fuzz.XXXXXX)}

# The served drive C: holds pub/, the users' folder; beside the drive, out
# of its reach, lies a file that must never be delivered or changed, and
# links in pub/ point at it.
mkdir -p "$WORK/home/windows" "$WORK/drive/pub/sub" "$WORK/outside"
CANARY=outside-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$CANARY" >"$WORK/outside/canary.txt"
ln -s "$WORK/outside/canary.txt" "$WORK/drive/pub/link"
ln -s "$WORK/outside" "$WORK/drive/pub/dirlink"
printf 'some text\r\n' >"$WORK/drive/pub/file.txt"
head -c 65536 /dev/urandom >"$WORK/drive/pub/up.bin"
PASSWORD=pw$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')
printf '[FTP Server Users]\nfuzz=0\nanonymous=0\n\n[fuzz]\nOndrel FTP=\nPASSWORD=%s\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n[anonymous]\nOndrel FTP=\nANONYMOUS=1\nDEFAULT-DIRECTORY=C:\\pub [rl]\n' \
  "$PASSWORD" >"$WORK/home/windows/QFTPUSER.INI"
# Every command logged, so that the logging of hostile lines runs too, into
# a log large enough to keep the whole run for the password check.
printf '[FTP Server Global Data]\nMAX-USERS=32\nMAX-ANON-USERS=16\nTIMEOUT-SESSION=10\nLOG-TO-DISK=1\nLOGGING-FILTER=255\nMAX-LOG-FILE-SIZE=65535\n' \
  >"$WORK/home/windows/QNAPPS.INI"

status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  python3 "$HERE/fuzz_commands.py" --server "$SERVER" --home "$WORK/home" --root "$WORK/drive" --work "$WORK" \
    --password "$PASSWORD" --canary "$CANARY" --canary-file "$WORK/outside/canary.txt" \
    --seconds "$SECONDS_TO_RUN" --workers "${FUZZ_WORKERS:-12}" --seed "${FUZZ_SEED:-1}" || status=$?
if [ "$status" -eq 0 ] && [ -z "${FUZZ_WORK:-}" ]; then
  rm -rf "$WORK"
else
  echo "server output, logs and reproducers: $WORK"
fi
exit "$status"
