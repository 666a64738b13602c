#!/usr/bin/env python3
"""Builds the manual Nerolt7.pdf from its chapters with groff (gropdf).

The chapters are plain text with a little markup:

    # Chapter heading {#Topic}        a chapter: a new page, an outline entry
    ## Section heading {#Topic #More} a section that answers help topics: a named destination per
                                      topic, an outline entry and a line in the table of contents
    ### Heading                       a heading inside a section
    - item                            a list item (continuation lines start with two blanks)
    ![Caption](name)                  a picture of one of the program's windows
        text                          (four blanks) a line shown as it is
    **bold**, `code`, [text](#Topic)  inline

Every help topic of the program (--topics, written by the program's manual tool) must be answered by
exactly one section, and every named destination of the PDF must be a topic: the build fails otherwise.
A chapter without a topic of its own points at its first section's topic.
"""

import argparse
import os
import re
import subprocess
import sys


def fail(message):
    sys.exit("build_manual: " + message)


def read_topics(path):
    topics = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                topic, _, heading = line.partition("\t")
                topics[topic] = heading
    return topics


HEADING = re.compile(r"^(#{1,3})\s+(.*?)\s*(\{((?:#\w+\s*)+)\})?\s*$")
PICTURE = re.compile(r"^!\[(.*)\]\((\w[\w-]*)\)\s*$")


def parse(paths):
    """Blocks: (kind, data) in document order."""
    blocks = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        para = []
        item = None

        def flush():
            nonlocal para, item
            if item is not None:
                blocks.append(("item", " ".join(item)))
                item = None
            if para:
                blocks.append(("para", " ".join(para)))
                para = []

        for n, raw in enumerate(lines, 1):
            where = "%s:%d" % (os.path.basename(path), n)
            line = raw.rstrip()
            if not line:
                flush()
                continue
            m = HEADING.match(line)
            if m:
                flush()
                topics = m.group(4).split() if m.group(4) else []
                blocks.append(("h%d" % len(m.group(1)), (m.group(2), [t[1:] for t in topics], where)))
                continue
            m = PICTURE.match(line)
            if m:
                flush()
                blocks.append(("picture", (m.group(1), m.group(2), where)))
                continue
            if line.startswith("    ") and item is None and not para:
                if blocks and blocks[-1][0] == "verbatim":
                    blocks[-1][1].append(line[4:])
                else:
                    blocks.append(("verbatim", [line[4:]]))
                continue
            if line.startswith("- "):
                flush()
                item = [line[2:].strip()]
                continue
            if item is not None and line.startswith("  "):
                item.append(line.strip())
                continue
            if item is not None:
                flush()
            para.append(line.strip())
        flush()
    return blocks


def escape(text):
    text = text.replace("\\", "\\e")
    # A plain "~" would print as the raised tilde accent, and a path copied from the PDF would be wrong.
    text = text.replace("~", "\\(ti")
    return text


def arg_text(text):
    """Text for a macro argument: no markup, no double quotes."""
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text)
    text = re.sub(r"`(.+?)`", r"\1", text)
    return escape(text.replace('"', "'"))


def inline(text):
    """groff lines for a paragraph: markup turned into fonts, links into .pdfhref lines."""
    out = []
    pos = 0
    current = ""
    for m in re.finditer(r"\[([^\]]+)\]\(#(\w+)\)(\S*)", text):
        current += text[pos:m.start()]
        out.append(("text", current))
        out.append(("link", (m.group(2), m.group(1), m.group(3))))
        current = ""
        pos = m.end()
    out.append(("text", current + text[pos:]))
    lines = []
    for kind, value in out:
        if kind == "text":
            t = escape(value.strip())
            t = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fP", t)
            t = re.sub(r"`(.+?)`", r"\\f(CR\1\\fP", t)
            if t:
                if t[0] in ".'":
                    t = "\\&" + t
                lines.append(t)
        else:
            topic, label, after = value
            line = '.pdfhref L -D %s' % topic
            if after:
                line += ' -A "%s"' % arg_text(after)
            lines.append(line + " -- " + arg_text(label))
    return lines


def picture_width(pdfinfo, path):
    info = subprocess.run([pdfinfo, path], capture_output=True, text=True, check=True).stdout
    m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    if not m:
        fail("cannot read the size of " + path)
    w, h = float(m.group(1)), float(m.group(2))
    # At most the text's width, at most 5 inches high, never enlarged.
    width = min(6.0 * 72, 5.0 * 72 * w / h, w)
    return width, width * h / w


def generate(blocks, topics, pages, args):
    out = []
    emit = out.append
    emit('.pdfinfo /Title "Nerolt 7 - Manual"')
    emit('.pdfinfo /Subject "The manual of Nerolt 7, version %s"' % args.version)
    emit(".nr PS 10.5")
    emit(".nr VS 13")
    emit(".nr PI 2n")
    emit(".nr PD 0.5v")
    emit(".nr LL 6.3i")
    emit(".ll 6.3i")
    emit(".nr HM 0.8i")
    emit(".nr FM 0.9i")
    emit(".ds CH")
    emit('.ds CF \\- % \\-')
    emit('.ds LH Nerolt 7')
    emit('.ds RH Manual')
    emit(".defcolor linkblue rgb 0.05 0.2 0.6")
    emit('.ds PDFHREF.COLOUR 0.05 0.2 0.6')
    # Title page
    emit(".DS C")
    emit(".sp 2i")
    emit("\\s+(14\\fBNerolt 7\\fP\\s0")
    emit(".sp 0.5v")
    emit("\\s+6Manual\\s0")
    emit(".sp 1v")
    emit("Version %s" % args.version)
    emit(".DE")
    # A viewer that cannot open the manual at a section shows this page: say what to do.
    emit(".sp 2i")
    emit(".LP")
    emit("\\fIOpened here instead of the section you asked for?\\fP Your PDF viewer cannot be told where to "
         "open the manual. The heading of the section is on the clipboard: press Ctrl+F, paste it "
         "(Ctrl+V) and search.")

    first_topic_after = {}
    pending = []
    for kind, data in blocks:
        if kind == "h1":
            pending.append(data)
            if data[1]:
                pending.clear()
        elif kind == "h2":
            for p in pending:
                first_topic_after[id(p)] = data[1][0] if data[1] else None
            pending.clear()

    toc = []
    for kind, data in blocks:
        if kind in ("h1", "h2"):
            title, ts, where = data
            mark = ts[0] if ts else first_topic_after.get(id(data))
            toc.append((1 if kind == "h1" else 2, title, [mark] if mark else []))

    seen = set()
    for kind, data in blocks:
        if kind in ("h1", "h2"):
            title, ts, where = data
            level = 1 if kind == "h1" else 2
            if kind == "h1":
                # The first chapter follows the title page; the others go on where the last one ended (a
                # page of their own left chapter ends of two or three lines alone on a page), with room
                # for the heading and a few lines of text.
                if seen:
                    emit(".sp 1v")
                    emit(".ne 2i")
                else:
                    emit(".bp")
            for t in ts:
                if t not in topics:
                    fail("%s: {#%s} is not a help topic of the program" % (where, t))
                if t in seen:
                    fail("%s: {#%s} is answered twice" % (where, t))
                seen.add(t)
                heading = topics[t]
                if heading and heading not in title:
                    fail('%s: the heading of {#%s} must contain "%s"' % (where, t, heading))
            if kind == "h2" and not ts:
                fail("%s: a section answers at least one topic" % where)
            mark = ts[0] if ts else first_topic_after.get(id(data))
            if not mark:
                fail("%s: a chapter needs a topic of its own or a first section with one" % where)
            emit(".SH %d" % level)
            emit(".pdfbookmark -T %s %d %s" % (mark, level, arg_text(title)))
            for t in ts[1:]:
                emit(".pdfhref M -N %s" % t)
            size = "\\s+6" if level == 1 else "\\s+2"
            emit("%s%s\\s0" % (size, escape(title)))
            for t in ts:
                emit(".tm NEROLT-PAGE %s \\n%%" % t)
            emit(".LP")
            if ts and ts[0] == "Contents":
                emit_toc(emit, toc, pages)
        elif kind == "h3":
            emit(".SH 3")
            emit(escape(data[0]))
            emit(".LP")
        elif kind == "para":
            emit(".PP")
            out.extend(inline(data))
        elif kind == "item":
            emit(".IP \\(bu 2n")
            out.extend(inline(data))
        elif kind == "verbatim":
            emit(".DS I 2n")
            emit(".ft CR")
            for line in data:
                emit("\\&" + escape(line))
            emit(".ft")
            emit(".DE")
        elif kind == "picture":
            caption, name, where = data
            path = os.path.join(args.pictures, name + ".pdf")
            if not os.path.isfile(path):
                fail("%s: no picture %s" % (where, path))
            width, height = picture_width(args.pdfinfo, path)
            emit(".sp 0.5v")
            emit(".ne %.0fp" % (height + 30))
            emit(".PDFPIC -C %s %.1fp" % (path, width))
            emit(".ce 1")
            emit("\\fI%s\\fP" % escape(caption))
            emit(".sp 0.5v")
    missing = [t for t in topics if t not in seen]
    if missing:
        fail("no section answers the help topics: " + ", ".join(missing))
    return "\n".join(out) + "\n"


def emit_toc(emit, toc, pages):
    # Page numbers first, right-aligned, then the linked heading (a leader after a link would be
    # measured wrongly by the link macro).
    emit(".nf")
    for level, title, ts in toc:
        target = ts[0] if ts else None
        if not target:
            continue
        page = pages.get(target, "000")
        column = "0.55i" if level == 1 else "0.75i"
        prefix = "\\h'|(0.35i-\\w'%s'u)'%s\\h'|%s'" % (page, page, column)
        if level == 1:
            emit(".sp 0.4v")
            emit(".ft B")
        emit('.pdfhref L -D %s -P "%s" -- %s' % (target, prefix, arg_text(title)))
        if level == 1:
            emit(".ft R")
    emit(".fi")


def run_groff(args, source, out_pdf):
    src_path = os.path.join(args.work, "Nerolt7.ms")
    with open(src_path, "w", encoding="utf-8") as f:
        f.write(source)
    with open(out_pdf, "wb") as pdf:
        r = subprocess.run([args.groff, "-Tpdf", "-P-e", "-k", "-U", "-ms", "-mpdfmark", "-mpdfpic", src_path],
                           stdout=pdf, stderr=subprocess.PIPE, text=False)
    err = r.stderr.decode("utf-8", "replace")
    pages = {}
    problems = []
    for line in err.splitlines():
        m = re.match(r"NEROLT-PAGE (\w+) (\d+)$", line)
        if m:
            pages[m.group(1)] = m.group(2)
        elif line.strip():
            problems.append(line)
    if r.returncode != 0 or problems:
        fail("groff failed:\n" + "\n".join(problems))
    return pages


def check_destinations(args, pdf, topics):
    text = subprocess.run([args.pdfinfo, "-dests", pdf], capture_output=True, text=True, check=True).stdout
    dests = set(re.findall(r'"([^"]+)"\s*$', text, re.M))
    if dests != set(topics):
        fail("destinations differ from the topics: missing %s, extra %s"
             % (sorted(set(topics) - dests), sorted(dests - set(topics))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--topics", required=True)
    ap.add_argument("--pictures", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--groff", default="groff")
    ap.add_argument("--pdfinfo", default="pdfinfo")
    ap.add_argument("--version", default="")
    ap.add_argument("--out", required=True)
    ap.add_argument("chapters", nargs="+")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    topics = read_topics(args.topics)
    blocks = parse(sorted(args.chapters))
    # Two passes: the first learns the page of every section for the table of contents.
    draft = os.path.join(args.work, "draft.pdf")
    pages = run_groff(args, generate(blocks, topics, {}, args), draft)
    tmp = args.out + ".tmp"
    final_pages = run_groff(args, generate(blocks, topics, pages, args), tmp)
    if final_pages != pages:
        fail("the table of contents moved the pages")
    check_destinations(args, tmp, topics)
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
