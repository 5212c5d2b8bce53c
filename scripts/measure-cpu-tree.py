#!/usr/bin/env python3
"""Runs several subjects side by side, each under a child subreaper of its own, and
prints the CPU time of each whole process tree over one measuring period.

Used by scripts/measure-cpu.sh. A subject is given as one argument
    LABEL|KIND|DIR|PREFIX|PROGRAM|COMMAND...   (fields separated by '|', COMMAND by blanks)
KIND is 'wine' (PREFIX is its own Wine prefix; it is stopped with `wineserver -k`) or
'plain' (PREFIX unused; stopped by signalling its processes). PROGRAM is the name that
tells the program's process from the rest of its tree.

Every process a subject starts stays below its subreaper, daemons included (a
wineserver leaves its parent and is adopted by the nearest subreaper), so its time
counts to the subject. Times are utime + stime from /proc/PID/stat; processes that end
within the period count through the subreaper's cutime + cstime once reaped.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
TICKS = os.sysconf("SC_CLK_TCK")


def read_stat(pid):
    """(comm, ppid, utime + stime, cutime + cstime) of a process, or None when gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            data = f.read()
    except OSError:
        return None
    # comm may hold blanks and parentheses: it ends at the last ')'.
    comm = data[data.index("(") + 1:data.rindex(")")]
    fields = data[data.rindex(")") + 2:].split()
    # fields[0] is field 3 (state): utime is field 14, stime 15, cutime 16, cstime 17.
    return comm, int(fields[1]), int(fields[11]) + int(fields[12]), int(fields[13]) + int(fields[14])


def cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


def snapshot():
    """pid -> (comm, ppid, ticks, child ticks) for every process."""
    table = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            st = read_stat(int(name))
            if st:
                table[int(name)] = st
    return table


def descendants(table, root):
    children = {}
    for pid, (_, ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        for c in children.get(p, []):
            out.append(c)
            todo.append(c)
    return out


def start_subreaper(argv, cwd, env):
    """Forks a subreaper that runs `argv` and reaps everything below it until all is gone."""
    pid = os.fork()
    if pid:
        return pid
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            os._exit(3)
        with open(os.devnull, "rb") as nul_in, open(os.devnull, "wb") as nul_out:
            subprocess.Popen(argv, cwd=cwd, env=env, stdin=nul_in, stdout=nul_out, stderr=nul_out)
        while True:
            try:
                os.wait()
            except ChildProcessError:
                break
            except InterruptedError:
                pass
    finally:
        os._exit(0)


class Subject:
    def __init__(self, description):
        parts = description.split("|")
        self.label, self.kind, self.dir, self.prefix, self.program = parts[:5]
        self.argv = " ".join(parts[5:]).split()
        self.reaper = None

    def env(self):
        env = dict(os.environ)
        if self.kind == "wine":
            env["WINEPREFIX"] = self.prefix
        return env

    def classify(self, pid, comm):
        if self.kind == "wine" and comm.startswith("wineserver"):
            return "wineserver"
        if comm.startswith(self.program[:15]) or self.program in cmdline(pid):
            return "program"
        return "helpers"

    def measure(self, table):
        """{pid: (part, name, ticks)} of the tree, plus the reaper's reaped-children ticks."""
        tree = {}
        for pid in descendants(table, self.reaper):
            comm, _, ticks, _ = table[pid]
            tree[pid] = (self.classify(pid, comm), comm, ticks)
        reaped = table[self.reaper][3] if self.reaper in table else 0
        return tree, reaped

    def stop(self):
        if self.kind == "wine":
            subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=self.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            for pid in descendants(snapshot(), self.reaper):
                try:
                    os.kill(pid, signal.SIGTERM)
                except OSError:
                    pass


def main():
    settle, seconds = float(sys.argv[1]), float(sys.argv[2])
    subjects = [Subject(s) for s in sys.argv[3:]]
    for s in subjects:
        s.reaper = start_subreaper(s.argv, s.dir, s.env())
    time.sleep(settle)
    table0 = snapshot()
    start = [s.measure(table0) for s in subjects]
    t0 = time.monotonic()
    time.sleep(seconds)
    table1 = snapshot()
    elapsed = time.monotonic() - t0
    end = [s.measure(table1) for s in subjects]
    missing = [s.label for s, (tree, _) in zip(subjects, end)
               if not any(part == "program" for part, _, _ in tree.values())]

    rows = []
    for s, (tree0, reaped0), (tree1, reaped1) in zip(subjects, start, end):
        parts = {"program": 0, "wineserver": 0, "helpers": reaped1 - reaped0}
        names = {}
        for pid, (part, name, ticks) in tree1.items():
            before = tree0[pid][2] if pid in tree0 else 0
            parts[part] += ticks - before
            if part == "helpers" and ticks - before > 0:
                names[name] = names.get(name, 0) + ticks - before
        pct = {k: 100.0 * v / TICKS / elapsed for k, v in parts.items()}
        pct["total"] = sum(pct.values())
        rows.append((s, pct, names))

    for s in subjects:
        s.stop()
    deadline = time.monotonic() + 15
    for s in subjects:
        while time.monotonic() < deadline:
            pid, _ = os.waitpid(s.reaper, os.WNOHANG)
            if pid:
                break
            time.sleep(0.2)
        else:
            # Whatever is left of this subject's own tree, by id.
            for pid in descendants(snapshot(), s.reaper) + [s.reaper]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            os.waitpid(s.reaper, 0)

    idle = next((pct["total"] for s, pct, _ in rows if s.label.startswith("idle")), 0)
    print(f"{'per cent of one core':<36} {'program':>8} {'wineserver':>10} {'helpers':>8} {'total':>7} {'x idle':>7}")
    for s, pct, names in rows:
        ratio = f"{pct['total'] / idle:7.1f}" if idle > 0 else "      -"
        server = f"{pct['wineserver']:10.2f}" if s.kind == "wine" else f"{'-':>10}"
        print(f"{s.label:<36} {pct['program']:8.2f} {server} {pct['helpers']:8.2f} {pct['total']:7.2f} {ratio}")
    print("helpers by name (ticks):")
    for s, _, names in rows:
        if names:
            top = sorted(names.items(), key=lambda kv: -kv[1])[:4]
            print(f"  {s.label}: " + ", ".join(f"{n} {t}" for n, t in top))
    if missing:
        print("no program process at the end of the period (ended early?): " + ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
