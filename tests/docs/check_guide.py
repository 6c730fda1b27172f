#!/usr/bin/python3
"""Checks the user guide in docs/guide against itself and against the program.

    check_guide.py SOURCE_DIR [PROGRAM]   checks SOURCE_DIR/docs/guide
    check_guide.py --self-test            shows that each kind of fault is caught

Every page's links and images must resolve inside the guide (fragments included), nothing may
come from elsewhere (no scripts, no absolute or remote resources), every image must be one that
scripts/guide-images.sh renders and every rendered image must be used, and the command-line page
must name every option the program accepts and every exit status it gives. The options are read
from src/app/CommandLine.cpp, and from PROGRAM --help when the built program is given, so a new
option cannot be added without the guide noticing.
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []      # (attribute, value) of href and src
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "script":
            self.scripts += 1
        for name in ("href", "src"):
            if name in attrs and attrs[name] is not None:
                self.links.append((tag, name, attrs[name]))


def read_pages(guide):
    pages = {}
    for name in sorted(os.listdir(guide)):
        if name.endswith(".html"):
            page = Page()
            with open(os.path.join(guide, name), encoding="utf-8") as f:
                page.text = f.read()
            page.feed(page.text)
            pages[name] = page
    return pages


def rendered_images(script):
    """The images scripts/guide-images.sh renders: its lines "scene image.png"."""
    if not os.path.exists(script):
        return None
    images = set()
    with open(script, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^\s*([a-z0-9-]+)\s+([a-z0-9-]+\.png)\s*$", line)
            if m:
                images.add(m.group(2))
    return images


def check_links(guide, pages, problems):
    used_images = set()
    for name, page in pages.items():
        if page.scripts:
            problems.append(f"{name}: has a script")
        for tag, attr, value in page.links:
            parts = urllib.parse.urlsplit(value)
            if parts.scheme or parts.netloc or value.startswith("/"):
                # Links out to the web are allowed; nothing the page loads may come from there.
                if tag == "a" and parts.scheme in ("http", "https", "mailto"):
                    continue
                problems.append(f"{name}: {tag} {attr}=\"{value}\" is not a relative link")
                continue
            # A bare "#fragment" points into the page itself.
            target = os.path.normpath(os.path.join(guide, parts.path or name))
            if not target.startswith(os.path.normpath(guide) + os.sep):
                problems.append(f"{name}: {value} leads out of the guide")
                continue
            rel = os.path.relpath(target, guide)
            if rel.startswith("images" + os.sep):
                used_images.add(os.path.basename(rel))
            if not os.path.isfile(target):
                problems.append(f"{name}: {value} does not exist")
                continue
            if parts.fragment:
                other = pages.get(rel)
                if other is None or parts.fragment not in other.ids:
                    problems.append(f"{name}: {value} names no id \"{parts.fragment}\"")
    return used_images


def check_images(guide, used, rendered, problems):
    folder = os.path.join(guide, "images")
    present = set(n for n in os.listdir(folder) if n.endswith(".png")) if os.path.isdir(folder) else set()
    for image in sorted(present - used):
        problems.append(f"images/{image} is used by no page")
    if rendered is None:
        problems.append("scripts/guide-images.sh is missing")
        return
    for image in sorted(used - rendered):
        problems.append(f"images/{image} is not rendered by scripts/guide-images.sh")
    for image in sorted(rendered - used):
        problems.append(f"scripts/guide-images.sh renders {image}, which no page uses")


def program_options(source, program):
    """Every option the program accepts, from the code and from its --help."""
    with open(os.path.join(source, "src/app/CommandLine.cpp"), encoding="utf-8") as f:
        code = f.read()
    options = set()
    # The option tables: {'f', &CommandLineOptions::SessionFile}
    options |= {"/" + c for c in re.findall(r"\{'([a-z])',\s*&CommandLineOptions::", code)}
    # Letters tested on their own, such as the autostart start: OptionLetter(first) == 'i'
    options |= {"/" + c for c in re.findall(r"OptionLetter\([^)]*\)\s*==\s*'([a-z])'", code)}
    # Whole-word options: "-h", "--help", "--version"
    options |= set(re.findall(r'"(--?[a-zA-Z][a-zA-Z-]*)"', code))
    if program:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        with tempfile.TemporaryDirectory() as home:
            env["HOME"] = home
            env.pop("XDG_CONFIG_HOME", None)
            run = subprocess.run([program, "--help"], capture_output=True, text=True, env=env,
                                 timeout=60)
        help_text = run.stdout + run.stderr
        found = set(re.findall(r"^(/[a-z])\b", help_text, re.MULTILINE))
        if not found:
            raise RuntimeError(f"{program} --help listed no options:\n{help_text}")
        options |= found
    return options


def exit_statuses(source):
    with open(os.path.join(source, "src/app/ConsoleRunner.h"), encoding="utf-8") as f:
        return set(re.findall(r"constexpr int Exit\w+\s*=\s*(\d+);", f.read()))


def numbered_pages(list_html, start=1):
    """{page: number} of the links that open the items of one <ol>."""
    pages = re.findall(r'<li>\s*<a href="([^"#]+)"', list_html)
    return {page: start + i for i, page in enumerate(pages)}


def check_numbering(pages, problems):
    """Every page has the same side bar, and the contents of index.html number each page as
    the side bar does."""
    bars = {}
    for name, page in pages.items():
        m = re.search(r"<nav[^>]*>\s*<ol>(.*?)</ol>", page.text, re.S)
        if m:
            bars[name] = numbered_pages(m.group(1))
    index_bar = bars.get("index.html")
    if index_bar is None:
        return
    for name, bar in sorted(bars.items()):
        if bar != index_bar:
            problems.append(f"{name}: its side bar differs from the one of index.html")
    m = re.search(r'<h2>Contents</h2>.*?<ol(?:\s+start="(\d+)")?>(.*?)</ol>',
                  pages["index.html"].text, re.S)
    if not m:
        return
    contents = numbered_pages(m.group(2), int(m.group(1) or 1))
    for page, number in sorted(contents.items()):
        if index_bar.get(page) != number:
            problems.append(f"index.html: the contents number {page} {number}, the side bar "
                            f"{index_bar.get(page)}")


def check_command_line(guide, options, statuses, problems):
    path = os.path.join(guide, "command-line.html")
    if not os.path.isfile(path):
        problems.append("command-line.html is missing")
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Sanity: a change in how the code spells its options must not empty the list silently.
    for needed in ("/f", "/e", "--help"):
        if needed not in options:
            problems.append(f"the option {needed} was not found in the program; update this check")
    for option in sorted(options):
        if not re.search(r"<code>" + re.escape(option) + r"[\s<]", text):
            problems.append(f"command-line.html does not name the option {option}")
    if not statuses:
        problems.append("no exit status was found in the program; update this check")
    for status in sorted(statuses):
        if f"<td><code>{status}</code></td>" not in text:
            problems.append(f"command-line.html does not explain exit status {status}")


def check(source, program=None):
    guide = os.path.join(source, "docs", "guide")
    problems = []
    pages = read_pages(guide)
    if "index.html" not in pages:
        problems.append("index.html is missing")
    used = check_links(guide, pages, problems)
    check_images(guide, used, rendered_images(os.path.join(source, "scripts", "guide-images.sh")),
                 problems)
    check_numbering(pages, problems)
    check_command_line(guide, program_options(source, program), exit_statuses(source), problems)
    return problems


def self_test():
    """A small source tree with one fault of each kind; each must be reported."""
    def write(root, rel, text):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    with tempfile.TemporaryDirectory() as root:
        write(root, "src/app/CommandLine.cpp",
              "{'f', &CommandLineOptions::SessionFile}, {'e', &CommandLineOptions::Execute},\n"
              "{'q', &CommandLineOptions::AskFirst}, if (OptionLetter(first) == 'i')\n"
              'return arg == "-h" || arg == "--help";\n')
        write(root, "src/app/ConsoleRunner.h",
              "inline constexpr int ExitOk = 0;\ninline constexpr int ExitRefused = 1;\n")
        write(root, "scripts/guide-images.sh", "main-window main.png\nfeedback unused.png\n")
        write(root, "docs/guide/images/main.png", "")
        write(root, "docs/guide/images/stray.png", "")
        write(root, "docs/guide/index.html",
              '<a href="command-line.html#options">ok</a> <a href="gone.html">x</a>'
              '<a href="command-line.html#nowhere">x</a> <img src="images/main.png">'
              '<img src="images/missing.png"> <script>1</script>'
              '<link rel="stylesheet" href="https://example.org/s.css">'
              '<a href="../README.md">x</a> <a href="https://example.org/">fine</a>'
              '<p id="here"><a href="#here">fine</a> <a href="#there">x</a>'
              '<nav><ol><li><a href="index.html">I</a></li>'
              '<li><a href="command-line.html">C</a></li></ol></nav>'
              '<h2>Contents</h2><ol><li><a href="command-line.html">C</a></li></ol>')
        write(root, "docs/guide/command-line.html",
              '<table id="options"><tr><td><code>/f <var>f</var></code></td></tr>'
              "<tr><td><code>/e</code></td></tr><tr><td><code>/i</code></td></tr>"
              "<tr><td><code>-h</code>, <code>--help</code></td></tr>"
              "<tr><td><code>0</code></td></tr></table>")
        problems = check(root)
    expected = [
        "index.html: gone.html does not exist",
        'index.html: command-line.html#nowhere names no id "nowhere"',
        "index.html: images/missing.png does not exist",
        "index.html: has a script",
        'index.html: link href="https://example.org/s.css" is not a relative link',
        "index.html: ../README.md leads out of the guide",
        'index.html: #there names no id "there"',
        "images/stray.png is used by no page",
        "images/missing.png is not rendered by scripts/guide-images.sh",
        "scripts/guide-images.sh renders unused.png, which no page uses",
        "index.html: the contents number command-line.html 1, the side bar 2",
        "command-line.html does not name the option /q",
        "command-line.html does not explain exit status 1",
    ]
    missing = [e for e in expected if e not in problems]
    unexpected = [p for p in problems if p not in expected]
    for e in missing:
        print("not reported:", e)
    for p in unexpected:
        print("reported but not expected:", p)
    return 1 if missing or unexpected else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    problems = check(argv[1], argv[2] if len(argv) == 3 else None)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
