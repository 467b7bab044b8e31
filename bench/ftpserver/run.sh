#!/bin/sh
# Throughput of the suite's ftpserver beside Debian's vsftpd serving the same
# files in the same run, curl as the client, on 127.0.0.1 only:
#   one large download, one large upload, 32 concurrent clients (16 up, 16 down),
#   and each of the 32 clients' time to its first byte (curl's starttransfer:
#   connect, login, PASV, RETR or STOR, the first data), median and worst.
# Every figure is the median of ROUNDS rounds (default 3) that alternate
# between the two servers, each in every folder of PLACES (default: tmpfs at
# /dev/shm and a disk folder under ${TMPDIR:-/tmp}).
# usage: bench/ftpserver/run.sh [path/to/ftpserver] [megabytes]
# vsftpd is the copy scripts/install-deps unpacks (VSFTPD=path to choose another).
set -eu
SERVER=${1:-$(dirname "$0")/../../build/bin/ftpserver}
MB=${2:-256}
ROUNDS=${ROUNDS:-3}
DISK=${TMPDIR:-/tmp}
PLACES=${PLACES:-"/dev/shm $DISK"}
VSFTPD=${VSFTPD:-$(cd "$(dirname "$0")/../.." && pwd)/build/deps/vsftpd/usr/sbin/vsftpd}
[ -x "$VSFTPD" ] || { echo "no vsftpd at $VSFTPD: run scripts/install-deps" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "no ftpserver at $SERVER" >&2; exit 1; }
PIDS=""
WORKS=""
cleanup() {
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for w in $WORKS; do rm -rf "$w"; done
}
trap cleanup EXIT INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
now() { date +%s.%N; }
rate() { python3 -c "import sys; print('%.1f' % ($1 / ($3 - $2)))"; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
worst() { tr ' ' '\n' | grep . | sort -g | tail -1; }

# Starts both servers over one folder; sets WORK, OPORT, VPORT.
start_servers() {
  WORK=$(mktemp -d "$1/ftpbench.XXXXXX")
  WORKS="$WORKS $WORK"
  chmod 755 "$WORK"
  mkdir -p "$WORK/root/pub" "$WORK/home/windows" "$WORK/vsroot/pub" "$WORK/empty" "$WORK/out"
  chmod 755 "$WORK/vsroot/pub"
  head -c $((MB * 1048576)) /dev/urandom > "$WORK/big.bin"
  head -c $((MB * 1048576 / 16)) /dev/urandom > "$WORK/part.bin"
  for root in "$WORK/root/pub" "$WORK/vsroot/pub"; do
    cp "$WORK/big.bin" "$root/big.bin"
    for i in $(seq 0 15); do cp "$WORK/part.bin" "$root/p$i.bin"; done
  done

  OPORT=$(free_port)
  printf '[FTP Server Users]\nbench=0\n\n[bench]\nOndrel FTP=\nPASSWORD=bench\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n' \
    > "$WORK/home/windows/QFTPUSER.INI"
  # The default MAX-USERS of 10 would refuse most of the 32 clients with 530.
  printf '[FTP Server Global Data]\nMAX-USERS=40\n' > "$WORK/home/windows/QNAPPS.INI"
  "$SERVER" --home "$WORK/home" --drive "C=$WORK/root" --address 127.0.0.1 --port "$OPORT" > "$WORK/ondrel.out" 2>&1 &
  PIDS="$PIDS $!"

  VPORT=$(free_port)
  cat > "$WORK/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$VPORT
background=NO
anonymous_enable=YES
anon_root=$WORK/vsroot
no_anon_password=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
pasv_enable=YES
connect_from_port_20=NO
secure_chroot_dir=$WORK/empty
run_as_launching_user=YES
ftp_username=$(id -un)
seccomp_sandbox=NO
xferlog_enable=NO
max_clients=64
max_per_ip=64
CONF
  "$VSFTPD" "$WORK/vsftpd.conf" > "$WORK/vsftpd.out" 2>&1 &
  PIDS="$PIDS $!"
  sleep 1
}

# One round against one server: "down up many ttfb-median ttfb-worst".
measure() { # name url-prefix uploaded-file
  name=$1; url=$2; uploaded=$3
  t0=$(now); curl -sS --max-time 600 -o "$WORK/out/$name.down" "$url/big.bin"; t1=$(now)
  cmp -s "$WORK/out/$name.down" "$WORK/big.bin" || { echo "$name: download differs" >&2; exit 1; }
  rm -f "$WORK/out/$name.down"
  down=$(rate "$MB" "$t0" "$t1")
  t0=$(now); curl -sS --max-time 600 -T "$WORK/big.bin" "$url/up.bin"; t1=$(now)
  cmp -s "$uploaded" "$WORK/big.bin" || { echo "$name: upload differs" >&2; exit 1; }
  up=$(rate "$MB" "$t0" "$t1")
  t0=$(now)
  for i in $(seq 0 15); do
    curl -sS --max-time 600 -w '%{time_starttransfer}\n' -o "$WORK/out/$name.p$i" "$url/p$i.bin" > "$WORK/out/$name.t$i" &
    curl -sS --max-time 600 -T "$WORK/part.bin" "$url/u$i.bin" &
  done
  wait; t1=$(now)
  for i in $(seq 0 15); do cmp -s "$WORK/out/$name.p$i" "$WORK/part.bin" || { echo "$name: p$i differs" >&2; exit 1; }; done
  many=$(rate "$((MB * 2))" "$t0" "$t1")
  firsts=$(cat "$WORK"/out/"$name".t*)
  echo "$down $up $many $(echo "$firsts" | median) $(echo "$firsts" | worst)"
}

column() { echo "$1" | awk -v c="$2" '{print $c}' | tr '\n' ' '; }

for place in $PLACES; do
  start_servers "$place"
  OURS=""; THEIRS=""
  for round in $(seq 1 "$ROUNDS"); do
    OURS="$OURS
$(measure ondrel "ftp://bench:bench@127.0.0.1:$OPORT" "$WORK/root/pub/up.bin")"
    THEIRS="$THEIRS
$(measure vsftpd "ftp://anonymous:x@127.0.0.1:$VPORT/pub" "$WORK/vsroot/pub/up.bin")"
  done
  O=""; V=""
  for c in 1 2 3 4 5; do
    O="$O $(column "$OURS" $c | median)"
    V="$V $(column "$THEIRS" $c | median)"
  done
  kind=$(stat -f -c %T "$place")
  echo "$place ($kind), $MB MiB, median of $ROUNDS rounds"
  echo "                download   upload   32 clients   first byte: median    worst (s)"
  echo "$O" | awk '{printf "ftpserver   %10s %8s %12s %20.3f %9.3f\n", $1, $2, $3, $4, $5}'
  echo "$V" | awk '{printf "vsftpd      %10s %8s %12s %20.3f %9.3f\n", $1, $2, $3, $4, $5}'
  echo "$O $V" | awk '{printf "ratio       %10.2f %8.2f %12.2f %20.2f %9.2f\n", $1/$6, $2/$7, $3/$8, $4/$9, $5/$10}'
  echo "(MB/s; the first-byte ratio is ours/vsftpd in time, lower is better)"
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  PIDS=""
  rm -rf "$WORK"
done
