#!/usr/bin/env python3
"""Times `less` on the viewer benchmark's files in an 80x25 pseudo-terminal:
the first page of BIG.TXT, and G (end of file) on LINES.TXT, plain and with
line numbers (-N). Also times less on a two-line file: the cost of starting
it and of the terminal round trip, which the in-process viewer figures do
not include."""
import fcntl, os, pty, select, statistics, struct, sys, termios, time

def run(path, keys, marker, options=(), timeout=30.0):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm", LESS="", LESSOPEN="", LESSHISTFILE="-")
        os.execvp("less", ["less", *options, path])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out, start, shown = b"", time.monotonic(), None
    first_page = None
    sent = False
    deadline = start + timeout
    while time.monotonic() < deadline:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
        if first_page is None and b"line 2 " in out:
            first_page = time.monotonic() - start
            if keys:
                out = b""
                sent_at = time.monotonic()
                os.write(fd, keys)
                sent = True
            else:
                break
        if sent and marker in out:
            shown = time.monotonic() - sent_at
            break
    os.write(fd, b"q")
    os.waitpid(pid, 0)
    os.close(fd)
    return first_page, shown

def median(values):
    return statistics.median(v for v in values if v is not None) * 1000.0

def main():
    d = sys.argv[1]
    with open(os.path.join(d, "ONE.TXT"), "w") as f:
        f.write("This is line 1 of a tiny file.\nThis is line 2 of it.\n")
    runs = 11
    base = median(run(os.path.join(d, "ONE.TXT"), b"", b"")[0] for _ in range(runs))
    big = median(run(os.path.join(d, "BIG.TXT"), b"", b"")[0] for _ in range(runs))
    end = median(run(os.path.join(d, "LINES.TXT"), b"G", b"line 16384 ")[1] for _ in range(runs))
    print(f"less_start_tiny_ms {base:.3f}")
    print(f"less_first_page_1gb_ms {big:.3f}")
    # With line numbers less has to count every line, as the viewer indexes them.
    numbered = median(run(os.path.join(d, "LINES.TXT"), b"G", b"line 16384 ", ("-N",))[1] for _ in range(runs))
    print(f"less_end_16384_ms {end:.3f}")
    print(f"less_numbered_end_16384_ms {numbered:.3f}")

main()
