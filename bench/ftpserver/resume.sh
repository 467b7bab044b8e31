#!/bin/sh
# A large download from the suite's ftpserver killed half way and resumed
# with curl -C - (REST), on 127.0.0.1 only; the copy is compared with the
# served file by SHA-256, and the times of both attempts are printed.
# usage: bench/ftpserver/resume.sh [path/to/ftpserver] [megabytes]   (default 1024 MB)
set -eu
SERVER=${1:-$(dirname "$0")/../../build/bin/ftpserver}
MB=${2:-1024}
WORK=$(mktemp -d)
PIDS=""
cleanup() { for p in $PIDS; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
now() { date +%s.%N; }
size() { stat -c %s "$1" 2>/dev/null || echo 0; }

mkdir -p "$WORK/root/pub" "$WORK/home/windows"
head -c $((MB * 1048576)) /dev/urandom > "$WORK/root/pub/big.bin"
WANT=$(sha256sum < "$WORK/root/pub/big.bin" | cut -d' ' -f1)
PORT=$(free_port)
printf '[FTP Server Users]\nbench=0\n\n[bench]\nOndrel FTP=\nPASSWORD=bench\nDEFAULT-DIRECTORY=C:\\pub [rl]\n' > "$WORK/home/windows/QFTPUSER.INI"
printf '[FTP Server Global Data]\nLOGGING-FILTER=255\n' > "$WORK/home/windows/QNAPPS.INI"
"$SERVER" --home "$WORK/home" --drive "C=$WORK/root" --address 127.0.0.1 --port "$PORT" > "$WORK/server.out" 2>&1 &
PIDS="$PIDS $!"
for _ in $(seq 50); do grep -q "listening on" "$WORK/server.out" 2>/dev/null && break; sleep 0.1; done
URL="ftp://bench:bench@127.0.0.1:$PORT/big.bin"

# The first attempt is killed (SIGKILL, no goodbye) once half the file is in.
START=$(now)
curl -sS -o "$WORK/copy.bin" "$URL" &
CURL=$!
HALF=$((MB * 1048576 / 2))
while [ "$(size "$WORK/copy.bin")" -lt "$HALF" ] && kill -0 "$CURL" 2>/dev/null; do sleep 0.05; done
kill -KILL "$CURL" 2>/dev/null || true
wait "$CURL" 2>/dev/null || true
CUT=$(size "$WORK/copy.bin")
MID=$(now)
curl -sS -C - -o "$WORK/copy.bin" "$URL"
END=$(now)
GOT=$(sha256sum < "$WORK/copy.bin" | cut -d' ' -f1)
grep -a "REST " "$WORK/server.out" | tail -1 || true
python3 -c "print('first attempt killed at %d of %d bytes after %.2f s; resumed in %.2f s' % ($CUT, $MB * 1048576, $MID - $START, $END - $MID))"
echo "served  $WANT"
echo "fetched $GOT"
[ "$WANT" = "$GOT" ] && echo "SHA-256 equal" || { echo "SHA-256 DIFFERS"; exit 1; }
