#!/usr/bin/env python3
"""Says on the screen why each skipped test was skipped: the reason it printed, as ctest's
JUnit report (ctest --output-junit) keeps it, since ctest itself shows only "Skipped".

    skipped.py CTEST_XML
"""
import sys
import xml.etree.ElementTree as ElementTree

for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is not None:
        reason = (case.findtext("system-out") or "").strip() or "it gave no reason"
        print(f"skipped {case.get('name')}: {reason}")
