#!/usr/bin/env python3
"""Writes the filter's help page, which the dialog's Help button opens from
the Help folder beside the module.

    python3 tools/make_help_page.py            # rewrites resources/Help/clarivex.html
    python3 tools/make_help_page.py --check    # fails when the file is stale
"""

import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artwork_common import write_or_check  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "Help", "clarivex.html")

TITLE = "Clarivex help"

INTRO = (
    "Clarivex sharpens a photograph: it steepens edges, deepens fine lines and can leave "
    "noise alone. It works on "
    "Grayscale and RGB documents of 8 or 16 bits per channel, with or without transparency, "
    "and only inside the selection when there is one. Choose Corvane &gt; Clarivex... "
    "from the host's filter menu to open the dialog."
)

# (heading, [(control, text)]) in the order the dialog shows them.
SECTIONS = [
    ("Sharpening", [
        ("Radius (1 to 10)",
         "How far around each pixel the filter looks, in pixels. Small values suit fine detail "
         "and small images; larger values bring out broad edges in big photographs."),
        ("Edge sharpness (0 to 100 %)",
         "How hard the transitions between light and dark areas are pushed: at 0 % edges keep "
         "their softness, at 100 % they become as steep as the radius allows. The small graph "
         "beside the slider shows the response."),
        ("Line contrast (0 to 500 %)",
         "How much thin lines and small details that stand out from their surroundings are "
         "strengthened. 100 % keeps them as they are; higher values make them darker or brighter."),
    ]),
    ("Noise", [
        ("Prevent noise amplification",
         "When ticked, differences no larger than the noise of the image are not sharpened, so "
         "grain and sensor noise do not grow. When cleared, every difference is sharpened and the "
         "noise controls below are dimmed."),
        ("Noise level (0 to 300 %)",
         "How much of the measured noise is treated as noise. Raise it when grain still grows, "
         "lower it when fine texture is lost."),
        ("Noise sample",
         "The small picture shows the part of the image where the noise is measured; the dialog "
         "picks a quiet, even area when it opens. Click the button beside it to choose another "
         "sample: a view of the whole image opens, move the square over a plain area such as sky "
         "or a wall and release the mouse button. Esc keeps the old sample."),
    ]),
    ("Other settings", [
        ("Remove JPEG artefacts",
         "Smooths the blocks and ringing left by strong JPEG compression before sharpening, so "
         "they are not sharpened with the picture."),
        ("Presets",
         "Pick a saved set of values from the list to use it at once. The disk button saves the "
         "values shown under a name of your choice; the cross button deletes the chosen preset."),
    ]),
    ("Preview", [
        ("Zoom tool",
         "Click the preview to zoom in, right-click to zoom out, or turn the mouse wheel. The "
         "percentage under the preview shows the zoom."),
        ("Pan tool",
         "Drag the preview to move around the image. Click the image to see the original "
         "without sharpening."),
        ("Progress",
         "The preview is worked out again shortly after a value changes; the bar under the "
         "preview shows how far it has come."),
    ]),
    ("Finishing", [
        ("OK",
         "Applies the filter to the whole image (or the selection) with the values shown and "
         "keeps them for the next time. When the preview has not yet covered the whole image, "
         "the dialog finishes that first and then closes."),
        ("Cancel",
         "Closes the dialog and leaves the image as it was. While the preview is being worked "
         "out, Cancel first stops that work; press it again to close."),
        ("Help", "Opens this page."),
    ]),
]

STYLE = """body { font-family: Segoe UI, Tahoma, Arial, sans-serif; font-size: 10pt; margin: 1.5em; max-width: 46em; }
h1 { font-size: 15pt; }
h2 { font-size: 12pt; margin-top: 1.4em; border-bottom: 1px solid #bbb; }
dt { font-weight: bold; margin-top: 0.7em; }
dd { margin-left: 1.5em; }"""


def page():
    out = ["<!DOCTYPE html>", "<html lang=\"en\">", "<head>", "<meta charset=\"utf-8\">",
           "<title>%s</title>" % html.escape(TITLE), "<style>", STYLE, "</style>", "</head>", "<body>",
           "<h1>%s</h1>" % html.escape(TITLE), "<p>%s</p>" % INTRO]
    for heading, items in SECTIONS:
        out.append("<h2>%s</h2>" % html.escape(heading))
        out.append("<dl>")
        for control, text in items:
            out.append("<dt>%s</dt>" % html.escape(control))
            out.append("<dd>%s</dd>" % html.escape(text))
        out.append("</dl>")
    out += ["</body>", "</html>", ""]
    # CRLF: the page is read on Windows.
    return "\r\n".join(out).encode("utf-8")


def main():
    check = "--check" in sys.argv[1:]
    if write_or_check(OUT, page(), check):
        print("stale: %s (run tools/make_help_page.py)" % os.path.relpath(OUT, ROOT))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
