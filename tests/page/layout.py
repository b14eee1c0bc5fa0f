#!/usr/bin/python3
"""The layout of pages as Chromium lays them out, read through WebDriver.

    layout.py WIDTH[,WIDTH...] PAGE...

Opens each page at each viewport width (a phone's below 600 pixels, with
the mobile viewport) and prints one JSON object per page and width:
{"page", "width", "findings": [...], "charts": [...], "table": {...}}.

A finding is a rule the reader would see broken:
  wider      an element sticks out past the viewport (the page scrolls
             sideways), not inside a box that scrolls or clips
  overflow   a text runs out of its box, unless the box cuts it with an
             ellipsis and its title holds the whole text
  broken     a date or an echo name is laid over two lines
  unreachable  a table column cannot be scrolled into view, or scrolling
             hides the echo's name
  small      a text under 10 pixels
The charts are given as their boxes, so that a test can see how they use
the width. The page's own policy allows no script: WebDriver's scripts run
outside it, as the browser's tools do.
"""
import json
import os
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

MEASURE = r"""
const findings = [];
const vw = window.innerWidth;
const what = el => el.tagName.toLowerCase() + (el.className && el.className.baseVal === undefined && el.className
    ? '.' + el.className.split(' ').join('.') : '') + ' "' + (el.textContent || '').trim().slice(0, 40) + '"';
const clipped = el => {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const s = getComputedStyle(p);
    if (s.overflowX !== 'visible') return true;
  }
  return false;
};
if (document.documentElement.scrollWidth > vw) {
  findings.push('wider page ' + document.documentElement.scrollWidth + ' > ' + vw);
}
for (const el of document.body.querySelectorAll('*')) {
  const r = el.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) continue;
  if ((r.right > vw + 0.5 || r.left < -0.5) && !clipped(el)) findings.push('wider ' + what(el));
}
// The extent of an element's own text (not its children's, each measured
// in its own box): the rectangles of its characters.
const textBox = el => {
  let left = Infinity, right = -Infinity;
  for (const node of el.childNodes) {
    if (node.nodeType !== Node.TEXT_NODE || !node.textContent.trim()) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const b = range.getBoundingClientRect();
    left = Math.min(left, b.left);
    right = Math.max(right, b.right);
  }
  return {left, right};
};
// Cut with an ellipsis where its box ends, the whole text in its title;
// a text the page cut itself ends with the ellipsis it added.
const cut = el => {
  if (getComputedStyle(el).textOverflow !== 'ellipsis') return false;
  const text = el.textContent;
  return el.title === text || (text.endsWith('\u2026') && el.title.startsWith(text.slice(0, -1)));
};
for (const el of document.body.querySelectorAll('span,th,td,li,p,figcaption,h1,h2,time,b,a')) {
  if (el.closest('svg') || !el.textContent.trim()) continue;
  const r = el.getBoundingClientRect();
  if (r.width === 0) continue;
  const s = getComputedStyle(el);
  const over = s.overflowX !== 'visible' ? el.scrollWidth > el.clientWidth + 1
                                          : (t => t.right > r.right + 1 || t.left < r.left - 1)(textBox(el));
  if (over && !cut(el)) findings.push('overflow ' + what(el));
  if (parseFloat(s.fontSize) < 10) findings.push('small ' + what(el) + ' ' + s.fontSize);
}
for (const el of document.body.querySelectorAll('time,.name')) {
  const range = document.createRange();
  range.selectNodeContents(el);
  const tops = new Set([...range.getClientRects()].filter(b => b.width > 0).map(b => Math.round(b.top)));
  if (tops.size > 1) findings.push('broken ' + what(el));
}
let table = null;
for (const box of document.querySelectorAll('.scroll')) {
  const t = box.querySelector('table');
  if (!t) continue;
  const fits = t.scrollWidth <= box.clientWidth + 1;
  const scrolls = ['auto', 'scroll'].includes(getComputedStyle(box).overflowX);
  box.scrollLeft = box.scrollWidth;
  const b = box.getBoundingClientRect();
  const heads = t.querySelectorAll('thead th');
  const last = heads[heads.length - 1].getBoundingClientRect();
  const nameCell = t.querySelector('tbody th');
  const name = nameCell ? nameCell.getBoundingClientRect() : null;
  if (!fits && !scrolls) findings.push('unreachable: the table is wider than its box, which does not scroll');
  if (last.right > b.right + 1) findings.push('unreachable: the last column after scrolling');
  if (name && (name.left < b.left - 1 || name.right > b.right + 1)) {
    findings.push('unreachable: the echo name out of view after scrolling');
  }
  table = {fits, box: b.width, table: t.scrollWidth, columns: heads.length};
  box.scrollLeft = 0;
}
const main = document.querySelector('main');
const cs = getComputedStyle(main);
const content = main.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
const charts = [...document.querySelectorAll('.chart')].map(c => {
  const r = c.getBoundingClientRect();
  return {left: r.left, right: r.right, top: r.top, width: r.width, kind: c.className};
});
return {findings, charts, content, table, viewport: vw};
"""


def main():
    widths = [int(w) for w in sys.argv[1].split(",")]
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--hide-scrollbars"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    # Chromium leaves folders of its own in TMPDIR: they go with this one.
    with tempfile.TemporaryDirectory(prefix="veskarune-layout-", ignore_cleanup_errors=True) as scratch:
        os.environ["TMPDIR"] = scratch
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            for page in sys.argv[2:]:
                for width in widths:
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
                    driver.get("file://" + page)
                    found = driver.execute_script(MEASURE)
                    found.update(page=page, width=width)
                    print(json.dumps(found), flush=True)
        finally:
            driver.quit()


if __name__ == "__main__":
    main()
