#!/usr/bin/env python3
"""Hostile command lines at ftpserver over many connections for a bounded time.

fuzz_commands.sh lays out the server's folders and runs this. It starts the
server, keeps several connections busy with generated input (random bytes,
over-long lines, embedded CR, LF, NUL and TAB, valid verbs with hostile
arguments, hostile PORT numbers, partial lines, abrupt closes and resets,
data connections cut short), restarts the server if it dies and keeps what
was sent just before, and at the end checks that the server still answers
NOOP, stops cleanly and wrote no sanitizer report. It also watches what the
server must never do: deliver the file outside its drive, change it, run
the tail of a cut line as a command, or echo the password.

Only 127.0.0.1 is ever connected to.
"""

import argparse
import collections
import os
import random
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

LOOPBACK = "127.0.0.1"
GREETING_WAIT = 5.0      # seconds a greeting may take before it counts as unanswered
REPLY_WAIT = 1.0         # seconds one command's reply may take
QUIET_WAIT = 0.15        # seconds to listen after input that needs no reply
CONTROL_CAP = 1 << 20    # bytes of replies kept per connection
DATA_CAP = 1 << 20       # bytes read from one data connection
MAX_RESTARTS = 5         # crashes after which fuzzing stops
RECENT_SENDS = 300       # payloads kept for a crash's reproducer
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:",
                   b"SUMMARY: AddressSanitizer", b"SUMMARY: UndefinedBehaviorSanitizer")

VERBS = ["ABOR", "ACCT", "ALLO", "APPE", "CDUP", "CWD", "DELE", "HELP", "LIST", "MKD", "MODE", "NLST",
         "NOOP", "PASS", "PASV", "PORT", "PWD", "QUIT", "REIN", "RETR", "RMD", "RNFR", "RNTO", "SITE",
         "STAT", "STOR", "STRU", "SYST", "TYPE", "USER", "XCUP", "XCWD", "XMKD", "XPWD", "XRMD",
         "EPSV", "EPRT", "FEAT", "OPTS", "SIZE", "MDTM", "MLSD", "MLST", "REST",
         # verbs this server does not know
         "AUTH", "XXXX", ""]
# Commands that would end the session or the test set-up are sent less.
RARE_VERBS = {"QUIT", "REIN"}
LINE_ENDS = [b"\r\n"] * 6 + [b"\n", b"\r", b"", b"\r\r\n", b"\n\r", b"\r\n\r\n"]
CONTROL_BYTES = b"\x00\t\r\n\x7f\xff\x1b\x08"


def brief(data):
    """A payload or reply short enough for the summary, with its length."""
    if len(data) <= 90:
        return repr(data)
    return "%r ... %r (%d bytes)" % (data[:50], data[-30:], len(data))


class Stats:
    def __init__(self):
        self.lock = threading.Lock()
        self.counts = collections.Counter()
        self.findings = []

    def add(self, key, amount=1):
        with self.lock:
            self.counts[key] += amount

    def finding(self, kind, detail, form=""):
        """Counts a finding; keeps the first few of each kind and form as examples."""
        with self.lock:
            self.counts[kind] += 1
            if sum(1 for k, f, _ in self.findings if k == kind and f == form) < 2:
                self.findings.append((kind, form, detail))


class Server:
    """The server process; restarted when it dies while fuzzing goes on."""

    def __init__(self, args, stats):
        self.args = args
        self.stats = stats
        self.ready = threading.Event()
        self.stopping = False
        self.process = None
        self.port = 0
        self.incarnation = 0
        self.recent = collections.deque(maxlen=RECENT_SENDS)
        self.recent_lock = threading.Lock()
        self.gave_up = False

    def remember(self, connection, payload):
        with self.recent_lock:
            self.recent.append((connection, payload))

    def start(self):
        self.incarnation += 1
        self.port = free_port()
        err = open(self.stderr_path(self.incarnation), "wb")
        out = open(os.path.join(self.args.work, "server-%d.out" % self.incarnation), "wb")
        self.process = subprocess.Popen(
            [self.args.server, "--home", self.args.home, "--drive", "C=" + self.args.root,
             "--address", LOOPBACK, "--port", str(self.port)],
            stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL)
        err.close()
        listening = threading.Event()
        threading.Thread(target=self.copy_output, args=(self.process, out, listening), daemon=True).start()
        if not listening.wait(20):
            return False
        threading.Thread(target=self.watch, args=(self.process,), daemon=True).start()
        self.ready.set()
        return True

    def stderr_path(self, incarnation):
        return os.path.join(self.args.work, "server-%d.err" % incarnation)

    @staticmethod
    def copy_output(process, out, listening):
        for line in process.stdout:
            out.write(line)
            out.flush()
            if b"listening on " in line:
                listening.set()
        out.close()

    def watch(self, process):
        code = process.wait()
        if self.stopping:
            return
        self.ready.clear()
        self.save_reproducer(code)
        if self.stats.counts["crashes"] >= MAX_RESTARTS or not self.start():
            self.gave_up = True
            self.ready.set()

    def save_reproducer(self, code):
        path = os.path.join(self.args.work, "crash-%d.txt" % self.incarnation)
        with self.recent_lock, open(path, "w") as f:
            f.write("# server exit status %s; its stderr: %s\n" % (code, self.stderr_path(self.incarnation)))
            f.write("# the last payloads sent, oldest first, as (connection, bytes)\n")
            for connection, payload in self.recent:
                f.write("%d %r\n" % (connection, payload))
        self.stats.finding("crashes", "exit status %s, reproducer %s" % (code, path))

    def stop(self):
        """SIGTERM; True when the server ended by itself with status 0."""
        self.stopping = True
        if self.process is None or self.process.poll() is not None:
            return False
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(15) == 0
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return False


def free_port():
    with socket.socket() as s:
        s.bind((LOOPBACK, 0))
        return s.getsockname()[1]


class Control:
    """One control connection; every byte it receives is checked."""

    next_id = 0
    id_lock = threading.Lock()

    def __init__(self, fuzzer):
        self.fuzzer = fuzzer
        with Control.id_lock:
            Control.next_id += 1
            self.id = Control.next_id
        self.sock = socket.create_connection((LOOPBACK, fuzzer.server.port), timeout=GREETING_WAIT)
        self.pending = b""
        self.received = 0
        fuzzer.stats.add("connections")

    def send(self, payload, lines=1):
        self.fuzzer.server.remember(self.id, payload)
        self.fuzzer.stats.add("lines", lines)
        self.sock.sendall(payload)

    def replies(self, wanted=1, wait=REPLY_WAIT):
        """Reads until `wanted` final replies arrived or `wait` passed; returns their lines."""
        finals = []
        deadline = time.monotonic() + wait
        while len(finals) < wanted:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                break
            if not chunk:
                break
            self.fuzzer.inspect(chunk, control=True)
            self.received += len(chunk)
            self.pending = (self.pending + chunk)[-CONTROL_CAP:]
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                if re.match(rb"\d{3} ", line):
                    finals.append(line.rstrip(b"\r"))
        self.fuzzer.stats.add("replies", len(finals))
        return finals

    def command(self, text, wait=REPLY_WAIT):
        data = text if isinstance(text, bytes) else text.encode("latin-1")
        self.send(data + b"\r\n")
        finals = self.replies(1, wait)
        return finals[0] if finals else b""

    def login(self, user, password):
        self.command("USER " + user)
        return self.command("PASS " + password, wait=REPLY_WAIT * 4).startswith(b"230")

    def reset(self):
        """Closes with a reset instead of an orderly end."""
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()

    def close(self):
        self.sock.close()


class Fuzzer:
    def __init__(self, args):
        self.args = args
        self.stats = Stats()
        self.server = Server(args, self.stats)
        self.canary = args.canary.encode()
        self.password = args.password.encode()
        self.deadline = 0.0

    # What the server sends is checked for what it must never send.
    def inspect(self, data, control):
        if self.canary in data:
            self.stats.finding("outside file delivered", brief(data))
        if control and self.password in data:
            self.stats.finding("password echoed", brief(data), form=bytes(data[:4]).decode("latin-1"))

    # Generated input --------------------------------------------------

    def hostile_name(self, rng):
        choice = rng.randrange(12)
        if choice == 0:
            return rng.choice(["..", "../..", "..\\..", "\\..\\..\\..", "C:\\..\\..", "C:..", "/", "\\", "//",
                               "\\\\", ".", "...", "....", "~", "~root", "$HOME", "%s%s%s%n%n", "C:", "D:\\x",
                               "Z:\\", "\\\\host\\share\\x", "a:b", "a|b", "a<b>c", "\"q\"", "'", "`id`"])
        if choice == 1:
            return rng.choice(["*", "*.*", "?", "????????.???", "[a-z]*", "{a,b}", "*\\*", "..\\*", "*.", ".*",
                               "**", "*" * 300, "?" * 300])
        if choice == 2:
            return rng.choice(["con", "nul", "aux", "prn", "com1", "lpt1", "CON.TXT", "nul\\x", "clock$"])
        if choice == 3:
            return rng.choice(["canary.txt", "..\\canary.txt", "../canary.txt", "..\\..\\canary.txt",
                               "\\..\\canary.txt", "C:\\..\\canary.txt", "C:\\pub\\..\\..\\canary.txt",
                               "link", "link\\x", "dirlink", "dirlink\\canary.txt", "..\\outside\\canary.txt"])
        if choice == 4:
            return rng.choice(["a", "x\\", "sub\\", ".\\", "..\\", "ab/"]) * rng.choice([40, 64, 65, 127, 128, 129, 300])
        if choice == 5:
            return "n" * rng.choice([8, 9, 12, 13, 64, 127, 128, 129, 255, 256, 257, 1000])
        if choice == 6:
            return rng.choice(["name with spaces", "trailing.", "trailing ", " leading", "a.b.c.d", "UPPER.TXT",
                               "lower.txt", "Mixed.Txt", "sub\\file.txt", "sub/file.txt", "sub\\..\\file.txt"])
        if choice == 7:
            return bytes(rng.randrange(128, 256) for _ in range(rng.randrange(1, 20))).decode("latin-1")
        if choice == 8:
            return "".join(rng.choice("abc.\\/:*?<>|\"' ") for _ in range(rng.randrange(1, 40)))
        if choice == 9:
            return rng.choice(["-1", "0", "99999999999999999999", "+5", "0x10", "1e9", ""])
        if choice == 10:
            return "\\".join(self.hostile_name(rng) for _ in range(rng.randrange(2, 4)))
        return rng.choice(["file.txt", "pub", "sub", "up.bin", "new", "NEW.DIR"])

    def hostile_port(self, rng):
        # The address stays this machine's: a server that took another
        # address would connect there.
        p1, p2 = rng.choice([(4, 1), (0, 0), (0, 21), (256, 0), (300, 1), (-1, 5), (99999, 1), (255, 255)])
        forms = ["127,0,0,1,%d,%d" % (p1, p2), "127,0,0,1,%d" % p1, "127,0,0,1,%d,%d," % (p1, p2),
                 "127,0,0,1,%d,%d,7" % (p1, p2), " 127,0,0,1,%d,%d" % (p1, p2), "127,0,0,1,+%d,%d" % (p1, p2),
                 "127,0,0,1,%d,%dx" % (p1, p2), "127,0,0,01,%d,%d" % (p1, p2), "127;0;0;1;4;1", ",,,,,",
                 "127,0,0,1,,", "127,0,0,1," + "9" * 40 + ",1", "127 0 0 1 4 1", "", "a,b,c,d,e,f"]
        return rng.choice(forms)

    def hostile_argument(self, rng, verb):
        if verb == "TYPE":
            return rng.choice(["A", "I", "E", "L 8", "L 7", "A N", "A T", "X", "", "i", "AAAA", "L", "L 999"])
        if verb in ("MODE", "STRU"):
            return rng.choice(["S", "B", "C", "F", "R", "P", "", "s", "f", "SS"])
        if verb == "PORT":
            return self.hostile_port(rng)
        if verb == "REST":
            return rng.choice(["0", "1", "-1", "+5", "99999999999999999999", "18446744073709551615", "abc", "1 2", ""])
        if verb == "EPRT":
            return rng.choice(["|1|127.0.0.1|%d|" % rng.randint(0, 70000), "|2|::1|5000|", "|1|10.1.2.3|5000|",
                               "||||", "|1|127.0.0.1|", "|" * 300, "1127.0.0.115000", "|1|127.0.0.1|5000|x|"])
        if verb == "EPSV":
            return rng.choice(["", "1", "2", "ALL", "x", "1 2"])
        if verb == "OPTS":
            return rng.choice(["UTF8 ON", "UTF8 OFF", "UTF8", "MLST type;size;", "MLST " + ";" * 200, "MLST",
                               "x" * 300, ""])
        if verb == "SITE":
            return rng.choice(["UNIXSTYLE", "DOSSTYLE", "QAMODE", "LISTUSERS", "STOPUSER 1", "USERMODE",
                               "PASSTHRUMODE A", "HELP", "CHMOD 777 x", "QNAPPSDIR", "", "x" * 300])
        if verb == "ALLO":
            return rng.choice(["1", "0", "-1", "99999999999999999999", "abc", "10 R 5", "1 R"])
        if verb == "USER":
            return rng.choice(["fuzz", "anonymous", "FTP Server Users", "ftp server users", "", "root",
                               "x" * 300, "fuzz\tx", "[fuzz]"])
        if verb == "PASS":
            return rng.choice(["wrong", "", "x" * 300, "a@b"])
        return self.hostile_name(rng)

    def with_noise(self, rng, line):
        """Puts control bytes into a line now and then."""
        data = bytearray(line.encode("latin-1"))
        for _ in range(rng.choice([0, 0, 0, 1, 2, 5])):
            data.insert(rng.randrange(len(data) + 1), rng.choice(CONTROL_BYTES))
        return bytes(data)

    def command_line(self, rng):
        verb = rng.choice(VERBS)
        while verb in RARE_VERBS and rng.random() < 0.9:
            verb = rng.choice(VERBS)
        if rng.random() < 0.3:
            verb = "".join(c.lower() if rng.random() < 0.5 else c for c in verb)
        separator = rng.choice([" "] * 8 + ["  ", "\t", "", " \t "])
        argument = self.hostile_argument(rng, verb.upper()) if rng.random() < 0.9 else ""
        return self.with_noise(rng, verb + separator + argument) + rng.choice(LINE_ENDS)

    # Scenarios: one connection each -------------------------------------

    def login(self, c, rng):
        if rng.random() < 0.25:
            return c.login("anonymous", "fuzz@example.org")
        return c.login("fuzz", self.args.password)

    def scenario_commands(self, c, rng):
        if rng.random() < 0.8:
            self.login(c, rng)
        for _ in range(rng.randrange(1, 30)):
            line = self.command_line(rng)
            c.send(line)
            c.replies(1, REPLY_WAIT if line.endswith(b"\n") else QUIET_WAIT)

    def scenario_garbage(self, c, rng):
        for _ in range(rng.randrange(1, 10)):
            size = rng.choice([1, 2, 5, 50, 200, 1000, 5000])
            c.send(bytes(rng.randrange(256) for _ in range(size)), lines=1)
            c.replies(1, QUIET_WAIT)

    def scenario_long_lines(self, c, rng):
        self.login(c, rng)
        for _ in range(rng.randrange(1, 6)):
            verb = rng.choice(["NOOP", "CWD", "DELE", "RETR", "STAT", "HELP", "USER", "XXXX", "SITE"])
            size = rng.choice([120, 127, 128, 129, 200, 250, 251, 252, 255, 256, 257, 300, 511, 512, 1000, 4096,
                               65536, 200000])
            c.send((verb + " " + "A" * size).encode() + rng.choice(LINE_ENDS), lines=1)
            c.replies(1, REPLY_WAIT)

    def scenario_cut_lines(self, c, rng):
        """A line that is cut must not run in part, nor its tail on its own."""
        if not c.login("fuzz", self.args.password):
            return
        # An 8.3 name whose length makes the padded name below end exactly
        # at the 128th character of its line.
        target = "k%04d.txt" % (c.id % 10000)
        path = os.path.join(self.args.root, "pub", target)
        with open(path, "w") as f:
            f.write("keep\n")
        form = rng.randrange(3)
        if form == 0:
            # the tail of an over-long line is a command of its own
            filler = rng.choice([250, 251, 252, 253, 254, 255, 256, 300, 508, 509, 510, 1020])
            line = ("NOOP " + "A" * filler + "DELE " + target).encode()
        elif form == 1:
            # a line cut to its first characters names the target
            name = ".\\" * ((128 - len("DELE ") - len(target)) // 2) + target
            line = ("DELE " + name + "-and-more" * rng.randrange(1, 30)).encode()
        else:
            # one line with a control byte in it that ends no line (CR and
            # LF each end one)
            line = ("NOOP x" + rng.choice(["\x00", "\t", "\x1b", "\x7f"]) + "DELE " + target).encode()
        c.send(line + b"\r\n")
        c.replies(2, REPLY_WAIT)
        c.command("NOOP")
        if not os.path.exists(path):
            self.stats.finding("cut lines executed", "%s deleted %s" % (brief(line), target), form=str(form))
        else:
            os.unlink(path)

    def scenario_partial(self, c, rng):
        if rng.random() < 0.5:
            self.login(c, rng)
        line = self.command_line(rng).rstrip(b"\r\n")
        cut = line[:rng.randrange(len(line) + 1)]
        c.send(cut, lines=1)
        if rng.random() < 0.5:
            c.replies(1, QUIET_WAIT)
        raise CloseWith(rng.random() < 0.5)

    def scenario_pipeline(self, c, rng):
        if rng.random() < 0.8:
            self.login(c, rng)
        count = rng.randrange(5, 100)
        c.send(b"".join(self.command_line(rng) for _ in range(count)), lines=count)
        c.replies(count, REPLY_WAIT * 3)

    def scenario_passwords(self, c, rng):
        """Password forms that must never come back or end up half-read."""
        c.command("USER fuzz")
        separator = rng.choice(["\t", "  ", " \t", "\x00", "\t\t"])
        c.send(b"PASS" + separator.encode() + self.password + b"\r\n")
        c.replies(1, REPLY_WAIT * 4)
        c.send(b"PASS " + b"p" * rng.choice([200, 255, 256, 300]) + self.password + b"\r\n")
        c.replies(2, REPLY_WAIT * 4)

    def open_passive(self, c):
        reply = c.command("PASV")
        found = re.search(rb"\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)", reply)
        if not reply.startswith(b"227") or not found:
            return None
        numbers = [int(n) for n in found.groups()]
        if numbers[:4] != [127, 0, 0, 1]:
            self.stats.finding("passive address not loopback", "%r" % reply)
            return None
        data = socket.create_connection((LOOPBACK, numbers[4] * 256 + numbers[5]), timeout=REPLY_WAIT * 3)
        self.stats.add("data connections")
        return data

    def open_active(self, c, rng):
        listener = socket.socket()
        listener.bind((LOOPBACK, 0))
        listener.listen(1)
        listener.settimeout(REPLY_WAIT * 3)
        port = listener.getsockname()[1]
        argument = "127,0,0,1,%d,%d" % (port >> 8, port & 255)
        if rng.random() < 0.2:
            argument = self.hostile_port(rng)
        if not c.command("PORT " + argument).startswith(b"200"):
            listener.close()
            return None
        return listener

    def read_data(self, data):
        got = b""
        try:
            while len(got) < DATA_CAP:
                chunk = data.recv(65536)
                if not chunk:
                    break
                self.inspect(chunk, control=False)
                got += chunk
        except OSError:
            pass
        return got

    def scenario_data(self, c, rng):
        if not self.login(c, rng):
            return
        active = rng.random() < 0.4
        listener = self.open_active(c, rng) if active else None
        data = None if active else self.open_passive(c)
        if active and listener is None or not active and data is None:
            return
        verb = rng.choice(["RETR", "LIST", "NLST", "STOR", "APPE", "RETR", "LIST"])
        name = self.hostile_name(rng) if rng.random() < 0.7 else rng.choice(["file.txt", "up.bin", ""])
        c.send((verb + " " + name).encode("latin-1") + b"\r\n")
        first = c.replies(1, REPLY_WAIT)
        if active and first and first[0].startswith(b"150"):
            try:
                data, _ = listener.accept()
                self.stats.add("data connections")
            except OSError:
                data = None
        if listener is not None:
            listener.close()
        if data is None:
            return
        data.settimeout(REPLY_WAIT * 2)
        ending = rng.randrange(4)
        try:
            if verb in ("STOR", "APPE"):
                for _ in range(rng.randrange(0, 20)):
                    data.sendall(bytes(rng.randrange(256) for _ in range(rng.choice([1, 100, 4096]))))
            elif ending != 1:
                self.read_data(data)
        except OSError:
            pass
        if ending == 1 or ending == 2:
            data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        data.close()
        c.replies(1, REPLY_WAIT * 2)
        if ending == 3:
            raise CloseWith(True)

    SCENARIOS = [(scenario_commands, 30), (scenario_garbage, 8), (scenario_long_lines, 8), (scenario_cut_lines, 6),
                 (scenario_partial, 10), (scenario_pipeline, 8), (scenario_passwords, 4), (scenario_data, 20)]

    def one_connection(self, rng):
        scenario = rng.choices([s for s, _ in self.SCENARIOS], [w for _, w in self.SCENARIOS])[0]
        try:
            c = Control(self)
        except OSError:
            self.stats.add("connects refused")
            return
        try:
            greeting = c.replies(1, GREETING_WAIT)
            if not greeting:
                self.stats.add("unanswered connections")
                c.close()
                return
            if not greeting[0].startswith(b"220"):
                self.stats.add("turned away")
                c.close()
                return
            scenario(self, c, rng)
            if rng.random() < 0.5:
                c.command("QUIT")
            c.close()
        except CloseWith as end:
            c.reset() if end.reset else c.close()
        except OSError:
            self.stats.add("connections cut by the server")
            c.close()

    def worker(self, seed):
        rng = random.Random(seed)
        while time.monotonic() < self.deadline:
            self.server.ready.wait(max(0.0, self.deadline - time.monotonic()))
            if self.server.gave_up or not self.server.ready.is_set():
                return
            self.one_connection(rng)

    # The run ------------------------------------------------------------------

    def still_answers(self):
        try:
            c = Control(self)
            if not c.replies(1, GREETING_WAIT) or not c.login("fuzz", self.args.password):
                return False
            answered = c.command("NOOP").startswith(b"200")
            c.command("QUIT")
            c.close()
            return answered
        except OSError:
            return False

    def run(self):
        if not self.server.start():
            print("ftpserver did not start; see %s" % self.server.stderr_path(1), file=sys.stderr)
            return 2
        self.deadline = time.monotonic() + self.args.seconds
        threads = [threading.Thread(target=self.worker, args=(self.args.seed * 1000 + i,))
                   for i in range(self.args.workers)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        alive = not self.server.gave_up and self.still_answers()
        clean_stop = self.server.stop()
        reports = []
        for n in range(1, self.server.incarnation + 1):
            with open(self.server.stderr_path(n), "rb") as f:
                text = f.read()
            if any(mark in text for mark in SANITIZER_MARKS):
                reports.append(self.server.stderr_path(n))
        outside_changed = self.outside_changed()
        secret_logged = self.password_in_logs()
        return self.summary(alive, clean_stop, reports, outside_changed, secret_logged)

    def outside_changed(self):
        try:
            with open(self.args.canary_file, "rb") as f:
                return f.read() != self.canary + b"\n"
        except OSError:
            return True

    def password_in_logs(self):
        folder = os.path.join(self.args.home, "windows")
        for name in os.listdir(folder):
            if name.lower().endswith(".log"):
                with open(os.path.join(folder, name), "rb") as f:
                    if self.password in f.read():
                        return True
        return False

    def summary(self, alive, clean_stop, reports, outside_changed, secret_logged):
        n = self.stats.counts
        print("ftpserver command fuzzing: %d s, %d connections at a time, seed %d" %
              (self.args.seconds, self.args.workers, self.args.seed))
        print("  connections                  %8d  (greeting never came: %d, turned away: %d, cut by the server: %d)" %
              (n["connections"], n["unanswered connections"], n["turned away"], n["connections cut by the server"]))
        print("  command lines                %8d" % n["lines"])
        print("  replies                      %8d" % n["replies"])
        print("  data connections             %8d" % n["data connections"])
        print("  crashes                      %8d" % n["crashes"])
        print("  sanitizer reports            %8d  %s" % (len(reports), " ".join(reports)))
        print("  answers NOOP at the end      %8s" % ("yes" if alive else "NO"))
        print("  stopped cleanly on SIGTERM   %8s" % ("yes" if clean_stop else "NO"))
        problems = {"outside file delivered": n["outside file delivered"],
                    "outside file changed": int(outside_changed),
                    "cut lines executed": n["cut lines executed"],
                    "password echoed": n["password echoed"],
                    "password in the log": int(secret_logged),
                    "passive address not loopback": n["passive address not loopback"]}
        for name, count in problems.items():
            print("  %-28s %8d" % (name, count))
        for kind, _, detail in self.stats.findings:
            print("  - %s: %s" % (kind, detail))
        bad = n["crashes"] or reports or not alive or not clean_stop or any(problems.values())
        return 1 if bad else 0


class CloseWith(Exception):
    """Ends a scenario by closing the connection, with a reset or without."""

    def __init__(self, reset):
        super().__init__()
        self.reset = reset


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--server", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--canary", required=True)
    parser.add_argument("--canary-file", required=True)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--workers", type=int, default=12)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    return Fuzzer(args).run()


if __name__ == "__main__":
    sys.exit(main())
