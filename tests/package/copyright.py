#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Checks that a Debian copyright file is machine-readable (copyright-format 1.0), that
# every licence it names has its text, and that one of them is the LICENSE file's.
#
# usage: copyright.py COPYRIGHT-FILE LICENSE-FILE
import sys
from debian import copyright
path, licence = sys.argv[1], sys.argv[2]
try:
    with open(path, encoding="utf-8") as f:
        c = copyright.Copyright(f, strict=True)
except Exception as e:
    sys.exit(f"not machine-readable: {e}")
if c.header.format != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
    sys.exit(f"Format is {c.header.format}")
texts = {p.license.synopsis: p.license.text for p in c.all_license_paragraphs()}
for p in c.all_files_paragraphs():
    name = p.license.synopsis
    if not (p.license.text or name in texts):
        sys.exit(f"no text for the licence {name} of {' '.join(p.files)}")
# The licence's own words, as LICENSE has them after its title and copyright line.
with open(licence, encoding="utf-8") as f:
    words = " ".join(f.read().split("Permission is hereby granted", 1)[1].split())
if not any(" ".join(t.split()).endswith(words) for t in texts.values()):
    sys.exit("no licence text is LICENSE's")
