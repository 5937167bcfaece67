#!/usr/bin/env python3
"""Writes the book fixtures of the conversion tests into this folder.

Small EPUB, HTML and Markdown books with chapters, a linked table of contents, links
across pages, entities and characters beyond Windows-1252, and broken variants. The
output is checked in; run again after changing this script.
"""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

CONTAINER = """<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="OPS/package.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
"""


def page(title, body):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" xml:lang="en">
<head><title>{title}</title><link rel="stylesheet" href="style.css"/></head>
<body>
{body}
</body>
</html>
"""


CONTENTS = page("Contents", """<h1>Contents</h1>
<p><a href="chapters/one.xhtml">Chapter One: The Caf&eacute;</a></p>
<p><a href="chapters/two.xhtml#start">Chapter Two &#8212; Travels</a></p>
<p><a href="chapters/two.xhtml#harbour">The Harbour</a></p>""")

ONE = page("One", """<h1 id="one">Chapter One: The Caf&eacute;</h1>
<p>It was a <em>bright</em> &amp; cold day in the caf&eacute;;
   the clocks were    striking thirteen.</p>
<p>She said &#8220;hello&#8221; in Greek: &#915;&#949;&#953;&#945; &#963;&#959;&#965;, and in Japanese: 日本語.</p>
<ul>
  <li>First item</li>
  <li>Second item, see <a href="two.xhtml#harbour">the harbour</a></li>
</ul>
<p>Read on in <a href="../contents.xhtml">the contents</a> or <a href="http://example.org/">the web</a>.</p>""")

TWO = page("Two", """<section>
<h2 id="start">Chapter Two &#8212; Travels</h2>
<p>They left at dawn.<br/>The road was long.</p>
<h3 id="harbour">The Harbour</h3>
<p>Ships &lt;many&gt; lay at anchor. Back to <a href="one.xhtml#one">chapter one</a>.</p>
</section>""")

NAV = page("Navigation", """<nav epub:type="toc" id="toc"><h1>Contents</h1>
<ol>
<li><a href="chapters/one.xhtml">Chapter One: The Caf&eacute;</a></li>
<li><a href="chapters/two.xhtml#start">Chapter Two</a>
  <ol><li><a href="chapters/two.xhtml#harbour">The Harbour</a></li></ol></li>
</ol></nav>""")

NCX = """<?xml version="1.0" encoding="UTF-8"?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
<head><meta name="dtb:uid" content="fixture-book"/></head>
<docTitle><text>Fixture Book</text></docTitle>
<navMap>
<navPoint id="n1" playOrder="1"><navLabel><text>Chapter One: The Caf\u00e9</text></navLabel><content src="chapters/one.xhtml"/></navPoint>
<navPoint id="n2" playOrder="2"><navLabel><text>Chapter Two</text></navLabel><content src="chapters/two.xhtml#start"/>
  <navPoint id="n3" playOrder="3"><navLabel><text>The Harbour</text></navLabel><content src="chapters/two.xhtml#harbour"/></navPoint>
</navPoint>
</navMap>
</ncx>
"""


def package(version, with_nav, spine_ids, extra_manifest=""):
    nav_item = ('<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
                if with_nav else "")
    modified = '<meta property="dcterms:modified">2026-12-17T00:00:00Z</meta>' if version == "3.0" else ""
    itemrefs = "\n".join(f'<itemref idref="{i}"/>' for i in spine_ids)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="{version}" unique-identifier="id">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:identifier id="id">fixture-book</dc:identifier>
<dc:title>Fixture Book</dc:title>
<dc:language>en</dc:language>
{modified}
</metadata>
<manifest>
{nav_item}
<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
<item id="css" href="style.css" media-type="text/css"/>
<item id="contents" href="contents.xhtml" media-type="application/xhtml+xml"/>
<item id="one" href="chapters/one.xhtml" media-type="application/xhtml+xml"/>
<item id="two" href="chapters/two.xhtml" media-type="application/xhtml+xml"/>
{extra_manifest}
</manifest>
<spine toc="ncx">
{itemrefs}
</spine>
</package>
"""


def prefixed(xml, prefix, namespace):
    """`xml` with its default namespace bound to `prefix` instead, and every element of
    that namespace written with the prefix: the same document to a namespace-aware reader."""
    import re
    xml = xml.replace(f'xmlns="{namespace}"', f'xmlns:{prefix}="{namespace}"')
    return re.sub(r"<(/?)([A-Za-z][\w-]*)(?=[\s/>])", lambda m: f"<{m.group(1)}{prefix}:{m.group(2)}", xml)


def write_epub(name, files, mimetype=True):
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as z:
        if mimetype:
            z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        for path, content in files:
            info = zipfile.ZipInfo(path, date_time=(2026, 12, 17, 0, 0, 0))
            z.writestr(info, content, compress_type=zipfile.ZIP_DEFLATED)


def book_files(opf, nav=True):
    files = [("META-INF/container.xml", CONTAINER), ("OPS/package.opf", opf), ("OPS/toc.ncx", NCX),
             ("OPS/style.css", "p { margin: 0 }"), ("OPS/contents.xhtml", CONTENTS),
             ("OPS/chapters/one.xhtml", ONE), ("OPS/chapters/two.xhtml", TWO)]
    if nav:
        files.append(("OPS/nav.xhtml", NAV))
    return files


SPINE = ["contents", "one", "two"]


def lie_about_size(path, entry, claimed):
    """Rewrites the uncompressed size that the local header and the central directory
    give for `entry`, as a hostile archive would."""
    data = bytearray(open(path, "rb").read())
    name = entry.encode()
    for signature, size_at, name_len_at, name_at in ((b"PK\x03\x04", 22, 26, 30), (b"PK\x01\x02", 24, 28, 46)):
        at = data.find(signature)
        while at >= 0:
            (length,) = struct.unpack_from("<H", data, at + name_len_at)
            if data[at + name_at:at + name_at + length] == name:
                struct.pack_into("<I", data, at + size_at, claimed)
            at = data.find(signature, at + 4)
    open(path, "wb").write(bytes(data))


def main():
    write_epub("book.epub", book_files(package("3.0", True, SPINE)))
    write_epub("book-ncx.epub", book_files(package("2.0", False, SPINE), nav=False))
    # The same EPUB 2 book with every element of the container, the package and the NCX
    # written with a prefix (<opf:package xmlns:opf=...>), as some tools write them.
    write_epub("book-prefixed.epub", [
        (path, prefixed(content, "odc", "urn:oasis:names:tc:opendocument:xmlns:container") if path.endswith(".xml")
         else prefixed(content, "opf", "http://www.idpf.org/2007/opf") if path.endswith(".opf")
         else prefixed(content, "ncx", "http://www.daisy.org/z3986/2005/ncx/") if path.endswith(".ncx")
         else content)
        for path, content in book_files(package("2.0", False, SPINE), nav=False)])

    # Broken variants.
    write_epub("not-an-epub.epub", [("readme.txt", "just a zip")], mimetype=False)
    write_epub("no-package.epub", [("META-INF/container.xml", CONTAINER)])
    write_epub("missing-spine-item.epub", book_files(package("3.0", True, SPINE + ["three"])))
    write_epub("missing-page.epub", book_files(package(
        "3.0", True, SPINE + ["three"],
        '<item id="three" href="chapters/three.xhtml" media-type="application/xhtml+xml"/>')))
    malformed = page("Broken", "<h1>Broken <b>page<p>text &unknown; &amp <i>never closed <a href='#nowhere'>link")
    write_epub("malformed-page.epub", [(p, malformed if p.endswith("one.xhtml") else c)
                                        for p, c in book_files(package("3.0", True, SPINE))])
    # 8 MB of one letter packs to a few kilobytes: a bomb for a reader limited to less.
    write_epub("bomb.epub", book_files(package(
        "3.0", True, SPINE + ["big"],
        '<item id="big" href="big.xhtml" media-type="application/xhtml+xml"/>')) +
        [("OPS/big.xhtml", page("Big", "<p>" + "a" * (8 << 20) + "</p>"))])
    lying = "bomb-small-claim.epub"
    write_epub(lying, book_files(package(
        "3.0", True, SPINE + ["big"],
        '<item id="big" href="big.xhtml" media-type="application/xhtml+xml"/>')) +
        [("OPS/big.xhtml", page("Big", "<p>" + "a" * (8 << 20) + "</p>"))])
    lie_about_size(os.path.join(HERE, lying), "OPS/big.xhtml", 1000)
    with open(os.path.join(HERE, "not-a-zip.epub"), "w") as f:
        f.write("This is plain text, not an archive.\n")

    with open(os.path.join(HERE, "book.html"), "w", encoding="utf-8") as f:
        f.write("""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fixture Page</title></head>
<body>
<h1>Contents</h1>
<ol><li><a href="#ch1">Chapter One</a></li><li><a href="book.html#ch2">Chapter Two</a></li></ol>
<h2 id="ch1">Chapter One</h2>
<p>Fish &amp; chips cost &pound;5 &mdash; or &euro;6. Cyrillic: &#1055;&#1088;&#1080;&#1074;&#1077;&#1090;.</p>
<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>
<h2 id="ch2">Chapter Two</h2>
<p>Back to <a href="#ch1">one</a>; away to <a href="other.html#x">another page</a>.</p>
<script>document.write("no")</script>
</body></html>
""")
    with open(os.path.join(HERE, "book.md"), "w", encoding="utf-8") as f:
        f.write("""# Fixture Notes

See [the second part](#part-two-the-sea) and [the list](#a-list).

## Part One: Land

Plain *emphasis* and **strong** text &amp; an entity, "quotes" -- and Ελληνικά.
A second line of the same paragraph.

## Part Two: The Sea

- first
- second with [a link back](#part-one-land)

### A List

1. one
2. two

Code:

    indented code  keeps   blanks
""")


if __name__ == "__main__":
    main()
