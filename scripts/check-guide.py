#!/usr/bin/env python3
"""Checks that the store staff's guide in the package opens on every store
PC, Internet Explorer 6 (Windows XP's browser) included:

  - the HTML 4.01 Strict document type with its system identifier (Internet
    Explorer 6 lays the page out in standards mode) and the character set
    in a meta element, UTF-8;
  - only elements and attributes of HTML 4.01 that Internet Explorer 6 lays
    out, and the style in <style> elements or style attributes only;
  - every picture a PNG file beside the HTML, named by a relative name (no
    data: URI, which Internet Explorer 6 and 7 cannot show, no address
    elsewhere, no folder), and every PNG file beside the HTML shown;
  - style rules of selectors Internet Explorer 6 matches (type, class and
    id selectors, descendants, groups; no child, sibling or attribute
    selector, no :first-child, no pseudo-element), and properties and
    values it lays out (no flexbox or grid, no min-/max- sizes, no rgba(),
    no rem or viewport units, no fixed positioning, no @import or
    @font-face);
  - the fonts named for Windows XP and for Windows 10/11.

Usage: check-guide.py <guide.html>
       check-guide.py --self-test   (each rule refuses what it is there for)
"""
import html.parser
import os
import re
import sys

DOCTYPE = 'DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN" "http://www.w3.org/TR/html4/strict.dtd"'

# HTML 4.01 elements that Internet Explorer 6 renders as HTML 4.01 says.
ELEMENTS = {
    "html", "head", "title", "meta", "style", "body",
    "h1", "h2", "h3", "h4", "h5", "h6", "p", "br", "hr", "div", "span",
    "ul", "ol", "li", "dl", "dt", "dd", "blockquote", "pre",
    "strong", "em", "b", "i", "code", "kbd", "samp", "var", "sub", "sup",
    "a", "img", "table", "caption", "thead", "tbody", "tfoot", "tr", "th", "td",
    "colgroup", "col",
}
ATTRIBUTES = {
    "lang", "class", "id", "title", "style", "dir",
    "http-equiv", "content", "type", "name",
    "src", "alt", "width", "height", "href",
    "align", "valign", "colspan", "rowspan", "summary",
}

# CSS 1 and the parts of CSS 2 that Internet Explorer 6 lays out; a value
# pattern where some of the property's values are beyond it.
PROPERTIES = {
    "font": None, "font-family": None, "font-size": None, "font-weight": None,
    "font-style": None, "font-variant": None,
    "line-height": None, "letter-spacing": None, "word-spacing": None,
    "color": None, "background": None, "background-color": None,
    "text-align": None, "text-decoration": None, "text-indent": None,
    "text-transform": None, "vertical-align": None,
    "white-space": re.compile(r"^(normal|nowrap|pre)$"),
    "list-style": None, "list-style-type": None, "list-style-position": None,
    "margin": None, "margin-top": None, "margin-right": None, "margin-bottom": None,
    "margin-left": None, "padding": None, "padding-top": None, "padding-right": None,
    "padding-bottom": None, "padding-left": None,
    "border": None, "border-top": None, "border-right": None, "border-bottom": None,
    "border-left": None, "border-color": None, "border-style": None, "border-width": None,
    "border-collapse": None,
    "width": None, "height": None, "float": None, "clear": None,
    "display": re.compile(r"^(block|inline|none|list-item)$"),
    "position": re.compile(r"^(static|relative|absolute)$"),
    "top": None, "right": None, "bottom": None, "left": None, "z-index": None,
    "overflow": None,
}
# In any value: functions and units that Internet Explorer 6 does not know.
BAD_VALUE = re.compile(r"rgba\(|hsla?\(|calc\(|var\(|url\(|\d(rem|vw|vh|vmin|vmax|ch)\b|!important|inherit|initial")
# A simple selector Internet Explorer 6 matches: a type (or *), then classes
# or an id; :link, :visited, :hover and :active on a only.
SIMPLE_SELECTOR = re.compile(r"^(\*|[a-z][a-z0-9]*)?([.#][A-Za-z_][A-Za-z0-9_-]*)*(a?:(link|visited|hover|active))?$")

XP_FONTS = ("MS UI Gothic", "ＭＳ Ｐゴシック")
NEW_FONTS = ("Meiryo UI", "Yu Gothic UI")


def check_declarations(text, where, problems):
    for declaration in filter(None, (d.strip() for d in text.split(";"))):
        if ":" not in declaration:
            problems.append(f"{where}: not a declaration: {declaration}")
            continue
        name, value = (part.strip() for part in declaration.split(":", 1))
        name = name.lower()
        if name not in PROPERTIES:
            problems.append(f"{where}: property {name}, which Internet Explorer 6 does not lay out")
        elif PROPERTIES[name] is not None and not PROPERTIES[name].match(value):
            problems.append(f"{where}: {name}: {value}, a value Internet Explorer 6 does not lay out")
        if BAD_VALUE.search(value):
            problems.append(f"{where}: {name}: {value}, beyond Internet Explorer 6")


def check_style_sheet(css, problems):
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    if "@" in css:
        problems.append("an at-rule (@import, @font-face, @media ...) in the style")
        css = re.sub(r"@[^;{]*(;|\{[^}]*\})", "", css)
    rules = re.findall(r"([^{}]*)\{([^{}]*)\}", css)
    if re.sub(r"([^{}]*)\{([^{}]*)\}", "", css).strip():
        problems.append("the style is not a list of plain rules")
    for selectors, declarations in rules:
        for selector in selectors.split(","):
            selector = selector.strip()
            for part in selector.split():
                if not SIMPLE_SELECTOR.match(part):
                    problems.append(f"selector {selector}: {part} is beyond Internet Explorer 6")
        check_declarations(declarations, selectors.strip(), problems)
    return css


class Guide(html.parser.HTMLParser):
    def __init__(self, folder, problems):
        super().__init__(convert_charrefs=True)
        self.folder = folder
        self.problems = problems
        self.doctype = None
        self.charset = False
        self.in_style = False
        self.style = ""
        self.images = []

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        problems = self.problems
        if tag not in ELEMENTS:
            problems.append(f"element <{tag}>, not one of HTML 4.01 that Internet Explorer 6 lays out")
        values = dict(attrs)
        for name, value in attrs:
            if name not in ATTRIBUTES:
                problems.append(f"<{tag}> attribute {name}, not on the list")
            if name == "style":
                check_declarations(value or "", f"<{tag} style>", problems)
        if tag == "meta" and (values.get("http-equiv") or "").lower() == "content-type":
            self.charset = re.search(r"charset=utf-8$", values.get("content") or "", re.I) is not None
        if tag == "style":
            self.in_style = True
            if values.get("type") != "text/css":
                problems.append("a <style> element without type=\"text/css\"")
        for name in ("src", "href"):
            target = values.get(name)
            if target is None:
                continue
            if name == "href" and target.startswith("#"):
                continue
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I) or "/" in target or "\\" in target:
                problems.append(f"<{tag} {name}=\"{target[:40]}\">: not a file beside the guide")
            elif name == "href":
                problems.append(f"<{tag} href=\"{target}\">: the guide links nowhere")
            elif tag == "img":
                if not target.endswith(".png"):
                    problems.append(f"<img src=\"{target}\">: not a PNG file")
                elif not os.path.isfile(os.path.join(self.folder, target)):
                    problems.append(f"<img src=\"{target}\">: no such file beside the guide")
                self.images.append(target)
                if not values.get("alt"):
                    problems.append(f"<img src=\"{target}\"> without a text for those who cannot see it")

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.style += data


def check(path, text=None):
    """The problems of the guide at path (its text read there unless given)."""
    if text is None:
        with open(path, "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            return ["not UTF-8"]
    problems = []
    folder = os.path.dirname(path)
    guide = Guide(folder, problems)
    guide.feed(text)
    guide.close()
    if guide.doctype != DOCTYPE:
        problems.append(f"document type {guide.doctype}, not HTML 4.01 Strict with its system identifier")
    if not text.lstrip().startswith("<!"):
        problems.append("the document type is not the first thing in the file")
    if not guide.charset:
        problems.append("no <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
    css = check_style_sheet(guide.style, problems)
    for font in XP_FONTS + NEW_FONTS:
        if f'"{font}"' not in css:
            problems.append(f"the style does not name the font {font}")
    pictures = sorted(f for f in os.listdir(folder or ".") if f.endswith(".png")) if path else []
    if path and sorted(set(guide.images)) != pictures:
        problems.append(f"the guide shows {sorted(set(guide.images))}, the folder holds {pictures}")
    return problems


def self_test():
    """Every rule refuses a page that breaks it, and a page that keeps them all passes."""
    fonts = '"Meiryo UI", "Yu Gothic UI", "MS UI Gothic", "ＭＳ Ｐゴシック"'
    head = (f"<!{DOCTYPE}>\n<html lang=\"ja\"><head>"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
            "<title>t</title><style type=\"text/css\">body {{ font-family: " + fonts + "; }} {css}</style>"
            "</head><body>")
    good = head.format(css="h2 { border-left: 6px solid #0086bd; } th, td { padding: 0.3em; }") + "<h2>見出し</h2><p>本文</p></body></html>"
    cases = [
        ("a page that keeps every rule", good, None),
        ("an HTML5 document type", good.replace(f"<!{DOCTYPE}>", "<!DOCTYPE html>"), "document type"),
        ("no character set", good.replace("charset=utf-8", ""), "Content-Type"),
        ("an HTML5 element", good.replace("<p>本文</p>", "<section>本文</section>"), "element <section>"),
        ("an image as data", good.replace("<p>本文</p>", '<p><img src="data:image/png;base64,AAAA" alt="x"></p>'), "not a file beside"),
        ("an image from elsewhere", good.replace("<p>本文</p>", '<p><img src="http://example.com/a.png" alt="x"></p>'), "not a file beside"),
        ("an image in a folder", good.replace("<p>本文</p>", '<p><img src="images/a.png" alt="x"></p>'), "not a file beside"),
        ("a linked style sheet", good.replace("<title>", '<link rel="stylesheet" href="guide.css"><title>'), "element <link>"),
        ("a script", good.replace("<p>本文</p>", "<script>x()</script>"), "element <script>"),
        ("flexbox", good.replace("padding: 0.3em;", "display: flex;"), "display: flex"),
        ("grid", good.replace("padding: 0.3em;", "display: grid;"), "display: grid"),
        ("a maximum width", good.replace("padding: 0.3em;", "max-width: 52em;"), "property max-width"),
        ("rgba()", good.replace("#0086bd", "rgba(0, 134, 189, 0.5)"), "rgba("),
        ("rem", good.replace("0.3em", "0.3rem"), "0.3rem"),
        ("a data: URI in the style", good.replace("padding: 0.3em;", "background: url(data:image/png;base64,AA);"), "url("),
        ("a child selector", good.replace("th, td", "table > td"), "selector"),
        ("an adjacent selector", good.replace("th, td", "h2 + p"), "selector"),
        ("an attribute selector", good.replace("th, td", "td[align]"), "selector"),
        (":first-child", good.replace("th, td", "td:first-child"), "selector"),
        ("a pseudo-element", good.replace("th, td", "p::before"), "selector"),
        ("fixed positioning", good.replace("padding: 0.3em;", "position: fixed;"), "position: fixed"),
        ("@font-face", good.replace("h2 {", "@font-face { font-family: x; } h2 {"), "at-rule"),
        ("no XP font", good.replace('"MS UI Gothic", ', ""), "MS UI Gothic"),
        ("no Windows 10/11 font", good.replace('"Yu Gothic UI", ', ""), "Yu Gothic UI"),
        ("a style attribute beyond IE 6", good.replace("<p>本文", '<p style="border-radius: 4px">本文'), "border-radius"),
    ]
    failed = 0
    for name, text, expected in cases:
        problems = check("", text)
        if expected is None:
            ok = not problems
        else:
            ok = any(expected in p for p in problems)
        if not ok:
            failed += 1
            print(f"check-guide.py --self-test: {name}: {problems or 'passed'}", file=sys.stderr)
    if failed:
        sys.exit(1)
    print(f"check-guide.py --self-test: {len(cases)} pages judged as expected")


def main():
    if sys.argv[1:] == ["--self-test"]:
        self_test()
        return
    path = sys.argv[1]
    problems = check(path)
    if problems:
        for p in problems:
            print(f"{path}: {p}", file=sys.stderr)
        sys.exit(1)
    print(f"{path}: HTML 4.01 and style that Internet Explorer 6 lays out, every picture a PNG file beside it")


if __name__ == "__main__":
    main()
