#!/usr/bin/env python3
"""Builds TARVENIX.DOC from the section sources in manual/src/.

The manual is read two ways: the help viewer opens it at fixed line
numbers, and Print copy of Manual prints it with a fixed layout of 66
lines a page and no reformatting.  So the layout is computed here, line
by line, and every help section is pinned to its line with `.anchor`.

Source format (files in src/, read in name order):
  #1 Title         chapter heading, starts a new page
  #A Title         appendix heading, starts a new page
  #2 Title         section heading (numbered, listed in the contents)
  #3 Title         sub-heading (not numbered)
  .anchor N        the next heading must stand on line N of the file
  .page            start a new page
  .blank N         N blank lines
  .toc N           the table of contents, filled up to N lines
  .head Text       the running head of the following pages
  .keep N          keep the next N lines on one page
  {P} {S} {C}      the manual's page count, the sheets Print copy of
                   Manual asks for (both sides, two blank sheets), and the
                   sheets alone (a printer of single sheets), as the
                   Manual window computes them from the installed file
  text             flowing text, wrapped at WIDTH
  - text           a bullet item, wrapped with a hanging indent
  > text           a paragraph indented by four blanks
  <space>text      a verbatim line (tables, examples, key lists), kept
                   as it stands, leading blank included
  (blank line)     ends a paragraph or a verbatim block

Usage: build_manual.py [--check] [--headings]
  --check     compares, writes nothing
  --headings  lists the line of every heading (for the help topic table)
"""

import os
import re
import sys
import textwrap

WIDTH = 64            # the help window shows 64 columns
PAGE_LINES = 65       # a 66th line followed by a form feed prints a blank page
HEADER_LINES = 2      # running head and a blank line
FF = "\f"

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "src")
OUT = os.path.join(HERE, "TARVENIX.DOC")


NBSP = "\x00"


class Fail(Exception):
    pass


def keep_titles_whole(text):
    """Window titles such as " Print Side One " are never broken."""
    return re.sub(r'(?<![^\s(])" [A-Z][^"]{0,40}"',
                  lambda m: m.group(0).replace(" ", NBSP), text)


def read_sources():
    lines = []
    for name in sorted(os.listdir(SRC)):
        if name.endswith(".txt"):
            with open(os.path.join(SRC, name), encoding="utf-8") as f:
                for n, raw in enumerate(f.read().split("\n"), 1):
                    lines.append((name, n, raw.rstrip()))
            lines.append((name, 0, ""))
    return lines


def parse(lines):
    """Turns source lines into a list of items (kind, payload, where)."""
    items = []
    para = []
    bullet = None

    def flush():
        nonlocal para, bullet
        if para:
            text = keep_titles_whole(" ".join(para))
            if bullet == "indent":
                out = textwrap.wrap(text, WIDTH, initial_indent="    ",
                                    subsequent_indent="    ",
                                    break_on_hyphens=False)
            elif bullet is not None:
                out = textwrap.wrap(text, WIDTH, initial_indent="  - ",
                                    subsequent_indent="    ",
                                    break_on_hyphens=False)
            else:
                out = textwrap.wrap(text, WIDTH, break_on_hyphens=False)
            out = [line.replace(NBSP, " ") for line in out]
            items.append(("text", out, bullet))
        para = []
        bullet = None

    verb = []

    def flush_verb():
        nonlocal verb
        if verb:
            items.append(("verb", verb, None))
        verb = []

    for name, n, raw in lines:
        where = f"{name}:{n}"
        if raw.startswith(" ") and raw.strip():
            flush()
            verb.append(raw)
            continue
        flush_verb()
        if not raw.strip():
            flush()
            continue
        if raw.startswith("#1 ") or raw.startswith("#A ") or \
                raw.startswith("#2 ") or raw.startswith("#3 "):
            flush()
            items.append(("head" + raw[1], raw[3:].strip(), where))
        elif raw.startswith(".anchor "):
            flush()
            items.append(("anchor", int(raw.split()[1]), where))
        elif raw.startswith(".keep "):
            flush()
            items.append(("keep", int(raw.split()[1]), where))
        elif raw.startswith(".blank "):
            flush()
            items.append(("blank", int(raw.split()[1]), where))
        elif raw == ".page":
            flush()
            items.append(("page", None, where))
        elif raw.startswith(".toc "):
            flush()
            items.append(("toc", int(raw.split()[1]), where))
        elif raw.startswith(".head "):
            flush()
            items.append(("runhead", raw[6:].strip(), where))
        elif raw.startswith("- "):
            flush()
            bullet = where
            para = [raw[2:].strip()]
        elif raw.startswith("> "):
            flush()
            bullet = "indent"
            para = [raw[2:].strip()]
        else:
            para.append(raw.strip())
    flush()
    flush_verb()
    return items


def number_headings(items):
    """Gives chapters, appendices and sections their numbers."""
    chapter = 0
    appendix = 0
    section = 0
    label = ""
    out = []
    for kind, payload, where in items:
        if kind == "head1":
            chapter += 1
            section = 0
            label = str(chapter)
            out.append((kind, (f"CHAPTER {chapter}.  {payload.upper()}",
                               f"{chapter}  {payload}", payload), where))
        elif kind == "headA":
            letter = chr(ord("A") + appendix)
            appendix += 1
            section = 0
            label = letter
            out.append((kind, (f"APPENDIX {letter}.  {payload.upper()}",
                               f"{letter}  {payload}", payload), where))
        elif kind == "head2":
            section += 1
            title = f"{label}.{section}  {payload}"
            out.append((kind, (title, title, None), where))
        else:
            out.append((kind, payload, where))
    return out


class Layout:
    def __init__(self, pages_of):
        self.lines = []          # finished file lines (without CR LF)
        self.page = 1
        self.used = 0            # lines used on the current page
        self.chapter = ""
        self.toc = []            # (level, text, page)
        self.pages_of = pages_of  # heading text -> page, from the last pass
        self.report = []

    @property
    def next_line(self):
        return len(self.lines) + 1

    def room(self):
        return PAGE_LINES - self.used

    def emit(self, text):
        if self.used >= PAGE_LINES:
            self.new_page()
        # a figure is filled in later, as two digits
        if len(re.sub(r"\{[PSC]\}", "00", text)) > WIDTH:
            raise Fail(f"line too long ({len(text)}): {text!r}")
        self.lines.append(text)
        self.used += 1

    def new_page(self):
        self.page += 1
        self.used = 0
        right = f"Page {self.page}"
        left = self.chapter
        gap = WIDTH - len(FF) - len(left) - len(right)
        self.lines.append(FF + left + " " * gap + right)
        self.lines.append("")
        self.used = HEADER_LINES

    def at_top(self):
        return self.used <= HEADER_LINES if self.page > 1 else self.used == 0

    def separator(self):
        if not self.at_top() and self.room() > 0 and self.lines[-1] != "":
            self.emit("")

    def block(self, lines, keep, extra=0):
        self.separator()
        if keep and len(lines) + extra > self.room() and not self.at_top():
            self.new_page()
        for text in lines:
            self.emit(text)


def build_once(items, pages_of):
    lay = Layout(pages_of)
    i = 0
    pending_anchor = None
    keep_next = 0
    while i < len(items):
        kind, payload, where = items[i]
        if kind == "anchor":
            pending_anchor = (payload, where)
        elif kind == "keep":
            keep_next = payload
        elif kind == "blank":
            for _ in range(payload):
                lay.emit("")
        elif kind == "page":
            if not lay.at_top():
                lay.new_page()
        elif kind == "runhead":
            lay.chapter = payload
            fix_running_head(lay)
        elif kind == "toc":
            toc_lines = []
            for level, text, _ in pages_of.get("__toc__", []):
                page = pages_of.get(text, 0)
                entry = text if level == 1 else "    " + text
                dots = WIDTH - len(entry) - len(str(page)) - 2
                toc_lines.append(entry + " " + "." * dots + " " + str(page))
            if len(toc_lines) > payload:
                raise Fail(f"{where}: the contents need "
                           f"{len(toc_lines)} lines")
            toc_lines += [""] * (payload - len(toc_lines))
            for text in toc_lines:
                lay.emit(text)
        elif kind in ("head1", "headA", "head2", "head3"):
            if kind in ("head1", "headA"):
                full, toc_text, short = payload
                heading = [full, "=" * len(full)]
                chapter = short
            elif kind == "head2":
                full, toc_text, _ = payload
                heading = [full, "-" * len(full)]
                chapter = None
            else:
                full = payload
                toc_text = None
                heading = [full, "~" * len(full)]
                chapter = None
            # keep a heading with the start of what follows it
            follow = 0
            if i + 1 < len(items) and items[i + 1][0] in ("text", "verb"):
                follow = min(len(items[i + 1][1]), 4)
                # a block that is kept whole comes with its heading
                kept = 24 if items[i + 1][0] == "verb" else 6
                if len(items[i + 1][1]) <= kept:
                    follow = len(items[i + 1][1])
                nxt = items[i + 1][1]
                if items[i + 1][0] == "text" and nxt[-1].endswith(":") and \
                        i + 2 < len(items) and items[i + 2][0] == "verb" and \
                        len(nxt) + len(items[i + 2][1]) < 30:
                    follow = len(nxt) + len(items[i + 2][1]) + 1
            need = len(heading) + follow + (0 if lay.at_top() else 1)
            if pending_anchor:
                target, awhere = pending_anchor
                pending_anchor = None
                place_anchor(lay, target, awhere, heading, need,
                             kind in ("head1", "headA"), chapter)
            else:
                if kind in ("head1", "headA"):
                    lay.chapter = chapter
                    if not lay.at_top():
                        lay.new_page()
                    else:
                        fix_running_head(lay)
                elif need > lay.room():
                    lay.new_page()
                lay.separator()
            if kind != "head3":
                level = 1 if kind in ("head1", "headA") else 2
                lay.toc.append((level, toc_text, lay.page))
            for text in heading:
                lay.emit(text)
        elif kind in ("text", "verb"):
            keep = kind == "verb" and len(payload) <= 24 or \
                kind == "text" and len(payload) <= 6
            if keep_next:
                keep = True
                keep_next = 0
            after_heading = lay.lines and lay.lines[-1] and \
                set(lay.lines[-1]) <= set("=-~")
            explains = kind == "text" and where == "indent" and \
                i > 0 and items[i - 1][0] == "verb"
            if explains:
                # an indented paragraph explains the verbatim line above it
                for text in payload:
                    lay.emit(text)
            elif not after_heading:
                # keep a verbatim line with the paragraph that explains it
                extra = 0
                if kind == "verb" and i + 1 < len(items) and \
                        items[i + 1][0] == "text" and items[i + 1][2] == "indent":
                    extra = len(items[i + 1][1])
                # a paragraph that ends in a colon stays with what it shows
                if kind == "text" and payload[-1].endswith(":") and \
                        i + 1 < len(items) and items[i + 1][0] == "verb" and \
                        len(payload) + len(items[i + 1][1]) < 30:
                    keep = True
                    extra = len(items[i + 1][1]) + 1
                lay.block(payload, keep, extra)
            else:
                if keep and len(payload) > lay.room():
                    raise Fail(f"{where}: block after a heading does not fit: {payload[0]!r}")
                for text in payload:
                    lay.emit(text)
        i += 1
    return lay


def fix_running_head(lay):
    """A chapter that starts at the top of a page names itself in the head."""
    if lay.page > 1 and lay.used == HEADER_LINES:
        right = f"Page {lay.page}"
        gap = WIDTH - len(FF) - len(lay.chapter) - len(right)
        lay.lines[-2] = FF + lay.chapter + " " * gap + right


def place_anchor(lay, target, where, heading, need, chapter_start, chapter):
    here = lay.next_line
    if chapter_start:
        lay.chapter = chapter
    # On the current page, after at most three extra blank lines.
    sep = 0 if lay.at_top() or lay.lines[-1] == "" else 1
    pad = target - here - sep
    if not chapter_start and 0 <= pad <= 3 and \
            need + pad <= lay.room():
        if sep:
            lay.emit("")
        for _ in range(pad):
            lay.emit("")
        lay.report.append(f"anchor {target}: same page, {pad} extra blank")
        return
    # At the top of the next page, the rest of this page left blank.
    pad = target - here - HEADER_LINES
    if lay.at_top():
        pad = target - here
        if pad == 0:
            fix_running_head(lay)
            lay.report.append(f"anchor {target}: top of page")
            return
    if pad < 0:
        raise Fail(f"{where}: anchor {target} overshot: remove "
                   f"{-pad} lines before it")
    if pad > lay.room():
        raise Fail(f"{where}: anchor {target}: the text before it ends "
                   f"on line {here - 1}, line {lay.used} of page "
                   f"{lay.page}; fill this page or remove lines")
    for _ in range(pad):
        lay.lines.append("")
        lay.used += 1
    lay.new_page()
    lay.report.append(f"anchor {target}: new page, {pad} blank at end of "
                      f"page {lay.page - 1}")


def fill_figures(lay):
    """The front page names the manual's pages and the sheets they need."""
    pages = lay.page
    cut = (pages + 1) // 2          # both sides of single sheets
    sheets = cut + 2                # and the tractor's blanks
    lines = [text.replace("{P}", str(pages)).replace("{S}", str(sheets))
             .replace("{C}", str(cut)) for text in lay.lines]
    for text in lines:
        if len(text) > WIDTH:
            raise Fail(f"line too long with its figures: {text!r}")
    return lines


def build():
    items = number_headings(parse(read_sources()))
    pages_of = {}
    lay = None
    for _ in range(4):
        lay = build_once(items, pages_of)
        new = {"__toc__": lay.toc}
        for level, text, page in lay.toc:
            new[text] = page
        if new == pages_of:
            break
        pages_of = new
    return lay


def main():
    check = "--check" in sys.argv
    try:
        lay = build()
    except Fail as e:
        print("build_manual:", e, file=sys.stderr)
        return 1
    for r in lay.report:
        print(r)
    print(f"{lay.page} pages, {len(lay.lines)} lines")
    try:
        lines = fill_figures(lay)
    except Fail as e:
        print("build_manual:", e, file=sys.stderr)
        return 1
    if "--headings" in sys.argv:
        for n, text in enumerate(lay.lines[:-1], 1):
            under = lay.lines[n]
            if under and set(under) <= set("=-~") and \
                    len(under) == len(text.lstrip(FF)):
                print(f"{n:5}  {text.lstrip(FF)}")
    data = "".join(text + "\r\n" for text in lines)
    raw = data.encode("cp437")
    if check:
        with open(OUT, "rb") as f:
            if f.read() != raw:
                print("build_manual: TARVENIX.DOC is out of date",
                      file=sys.stderr)
                return 1
        return 0
    with open(OUT, "wb") as f:
        f.write(raw)
    return 0


if __name__ == "__main__":
    sys.exit(main())
